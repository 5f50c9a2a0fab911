/*
 * Keeps a check state for each list row beside the Qt list widget and runs drag and drop between
 * check lists on plain mouse events. FStates is the record: a user's click is copied into it from
 * the widget, while SetState and edits of the items write it first and push it out through
 * ShowStates. FShadow remembers the items those states belong to, so that an edit can carry them
 * over. A drag is armed in MouseDown, started in MouseMove and settled in MouseUp, the last two
 * finding the list under the mouse through TargetAt.
 */
#include "platform/vcl/CheckLst.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Controls_p.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

QListWidget *listWidget(const TWinControl *c) { return static_cast<QListWidget *>(c->Widget()); }

Qt::CheckState ToQt(TCheckBoxState S)
{
    return S == cbChecked ? Qt::Checked : S == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

TCheckListBox::TCheckListBox(TComponent *AOwner) : TListBox(AOwner)
{
    QObject::connect(listWidget(this), &QListWidget::itemChanged, FHandle, [this](QListWidgetItem *Item) {
        // ShowStates raises itemChanged for the rows it writes. Taken for clicks, a grey state set
        // from code with AllowGrayed off would come back here as unchecked and overwrite FStates.
        if (FShowing)
            return;
        const int I = listWidget(this)->row(Item);
        if (I < 0 || I >= FStates.size())
            return;
        TCheckBoxState S = Item->checkState() == Qt::Checked ? cbChecked
                           : Item->checkState() == Qt::PartiallyChecked && FAllowGrayed ? cbGrayed
                                                                                         : cbUnchecked;
        if (S == FStates[I])
            return;
        // Stored before the handler runs, so State already gives the new value inside
        // OnClickCheck.
        FStates[I] = S;
        GuardedHandler(this, [this] {
            if (OnClickCheck)
                OnClickCheck(this);
        });
    });
}

TCheckBoxState TCheckListBox::State(int Index) const
{
    if (Index < 0 || Index >= FStates.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FStates[Index];
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value)
{
    if (Index < 0 || Index >= FStates.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FStates[Index] = Value;
    ShowStates();
}

// The items changed by one insertion or deletion at a time, as lists are edited: each item that is
// still there keeps its state, a new one starts unchecked.
void TCheckListBox::ItemsChanged()
{
    QList<QPair<QString, TObject *>> Now;
    for (int I = 0; I < Items()->Count(); ++I)
        Now.append({Items()->Strings(I), Items()->Objects(I)});
    QList<TCheckBoxState> States;
    int J = 0;
    // FShadow is the list before the edit and J walks it. From A, B, C to A, C, the C misses B,
    // matches one further on and takes its state; from A, B to A, X, B, the X matches neither,
    // gets unchecked and leaves J on B.
    for (int I = 0; I < Now.size(); ++I) {
        if (J < FShadow.size() && FShadow[J] == Now[I]) {
            States.append(FStates[J]);
            ++J;
        } else if (J + 1 < FShadow.size() && FShadow[J + 1] == Now[I]) {
            States.append(FStates[J + 1]);   // the item before it was deleted
            J += 2;
        } else {
            States.append(cbUnchecked);      // inserted here
        }
    }
    FShadow = Now;
    FStates = States;
    TListBox::ItemsChanged();
    ShowStates();
}

void TCheckListBox::ShowStates()
{
    QListWidget *W = listWidget(this);
    FShowing = true;
    for (int I = 0; I < W->count() && I < FStates.size(); ++I) {
        QListWidgetItem *Item = W->item(I);
        Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
        Item->setCheckState(ToQt(FStates[I]));
    }
    FShowing = false;
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    FArmed = Button == mbLeft && FDragMode == dmAutomatic;
    FPressed = QPoint(X, Y);
    // the item pressed is the one a drag takes
    FPressedIndex = FArmed ? ItemAtPos(FPressed, true) : -1;
    if (FPressedIndex >= 0)
        SetItemIndex(FPressedIndex);
    TListBox::MouseDown(Button, Shift, X, Y);
}

// Takes the first list in the owner's component order that is visible, has a parent and contains
// the point; it may be this list itself. Accept stays false when that list has no OnDragOver.
// Local counts only when a list is returned.
TCheckListBox *TCheckListBox::TargetAt(int X, int Y, QPoint &Local, bool &Accept)
{
    Accept = false;
    const QPoint Screen = ClientToScreen(QPoint(X, Y));
    TComponent *Root = Owner();
    for (int I = 0; Root && I < Root->ComponentCount(); ++I) {
        auto *L = dynamic_cast<TCheckListBox *>(Root->Components(I));
        if (!L || !L->Visible() || !L->Parent())
            continue;
        Local = L->ScreenToClient(Screen);
        if (!QRect(0, 0, L->Width(), L->Height()).contains(Local))
            continue;
        if (L->OnDragOver)
            L->OnDragOver(L, this, Local.x(), Local.y(), Accept);
        return L;
    }
    return nullptr;
}

void TCheckListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    TListBox::MouseMove(Shift, X, Y);
    if (!FArmed || !Shift.Contains(ssLeft))
        return;
    if (!FDragging) {
        // The distance is the sum of both axes: 2 right and 2 down is still a click, 3 and 2
        // starts the drag.
        if ((QPoint(X, Y) - FPressed).manhattanLength() < 5)
            return;
        FDragging = true;
        // moving with the button held has meanwhile selected the rows passed over
        if (FPressedIndex >= 0 && FPressedIndex < Items()->Count())
            SetItemIndex(FPressedIndex);
        if (OnStartDrag)
            OnStartDrag(this);
    }
    QPoint Local;
    bool Accept = false;
    // The result is dropped: the call is made for the OnDragOver handler it runs on the way.
    TargetAt(X, Y, Local, Accept);
}

void TCheckListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Read before the flags are cleared; Dragging is then already false in the drop handlers.
    const bool Dropping = FDragging && Button == mbLeft;
    FArmed = false;
    FDragging = false;
    if (!Dropping) {
        TListBox::MouseUp(Button, Shift, X, Y);
        return;
    }
    QPoint Local;
    bool Accept = false;
    TCheckListBox *Target = TargetAt(X, Y, Local, Accept);
    if (!Accept)
        Target = nullptr;
    if (Target && Target->OnDragDrop)
        Target->OnDragDrop(Target, this, Local.x(), Local.y());
    if (OnEndDrag)
        OnEndDrag(this, Target, Target ? Local.x() : X, Target ? Local.y() : Y);
}

VL_BEGIN_CLASS(TCheckListBox, TListBox)
    .Prop("DragMode", &TCheckListBox::DragMode, &TCheckListBox::SetDragMode).Default(qint64(dmManual))
    .Prop("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed).Default(qint64(false))
    .Event("OnClickCheck", &TCheckListBox::OnClickCheck)
VL_END_CLASS
