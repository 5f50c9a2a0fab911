/*
 * Drives a master table from a toolbar, and lets the table's state decide which buttons are shown
 * and enabled. A click goes from ClickMe, which may record it in a script, to ExecuteOperation,
 * which runs one table operation between BeforeOperation and AfterOperation. In the other
 * direction the data link reports activation, record moves and edit state to three handlers that
 * recompute the buttons. The order inside them matters: general rules first, then
 * LockedRecordRule, and ClosingRule last, because the later ones override the earlier. The derived
 * default toolbar creates its own seven buttons and lays them out in Loaded.
 */
#include "dataviews/VelmDBNavigatorToolBar.h"

#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmCustomizers.h"
#include "dataviews/VelmDBDataView.h"
#include "forms/VelmForms.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"

#include <algorithm>

// ---- data link -------------------------------------------------------------------------------------

void TVelmDBParentDataLink::ActiveChanged()
{
    // The three overrides work alike: inherited handling first, then the callback if one is set,
    // so the toolbar sees the link already up to date.
    TDataLink::ActiveChanged();
    if (FOnActiveChanged)
        FOnActiveChanged(this);
}

void TVelmDBParentDataLink::DataSetChanged()
{
    TDataLink::DataSetChanged();
    if (FOnDataSetChanged)
        FOnDataSetChanged(this);
}

void TVelmDBParentDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    if (FOnEditingChanged)
        FOnEditingChanged(this);
}

// ---- navigator -------------------------------------------------------------------------------------

namespace {

bool Designing(const TComponent *C) { return C->ComponentState() & csDesigning; }

// A failure anywhere puts the cursor back.
struct CursorGuard {
    CursorGuard()
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
    }
    ~CursorGuard()
    {
        if (Screen)
            Screen->SetCursor(crDefault);
    }
};

}  // namespace

TVelmDBNavigatorToolbar::TVelmDBNavigatorToolbar(TComponent *AOwner)
    : TVelmBtnToolbar(AOwner), FDataLink(std::make_unique<TVelmDBParentDataLink>())
{
    FDataLink->FOnActiveChanged = [this](TObject *Sender) { DataLinkActiveChanged(Sender); };
    FDataLink->FOnDataSetChanged = [this](TObject *Sender) { DataLinkDataSetChanged(Sender); };
    FDataLink->FOnEditingChanged = [this](TObject *Sender) { DataLinkEditingChanged(Sender); };
}

void TVelmDBNavigatorToolbar::AfterConstruction()
{
    TVelmBtnToolbar::AfterConstruction();
    if (Designing(this) || !GlobalCustomizersManager())
        return;
    // Each registered factory makes a separate customizer for this toolbar. This cannot move into
    // the constructor, where in C++ the object does not yet have its derived class and ClassType()
    // could not report it.
    for (TVelmCustomizerClass Make : GlobalCustomizersManager()->GetCustomizers(&ClassType()))
        AddCustomizer(Make());
}

TVelmDBNavigatorToolbar::~TVelmDBNavigatorToolbar()
{
    // Customizers still in the list are deleted here, including those handed over through
    // AddCustomizer, so a caller that wants to keep one must take it out first.
    if (!Designing(this))
        RemoveAll(true);
    // The callbacks capture this, so they are emptied before the link is released and can notify
    // no one during its destruction.
    FDataLink->FOnActiveChanged = nullptr;
    FDataLink->FOnDataSetChanged = nullptr;
    FDataLink->FOnEditingChanged = nullptr;
    FDataLink.reset();
}

void TVelmDBNavigatorToolbar::SetDataSource(TDataSource *Value)
{
    FDataLink->SetDataSource(Value);
}

void TVelmDBNavigatorToolbar::SetNavigateOptions(TVelmDBNavigateOptions Value)
{
    FNavigateOptions = Value;
    UpdateButtonStates();
}

TVelmDBMasterTable *TVelmDBNavigatorToolbar::MasterTable() const
{
    TDataSet *D = FDataLink->DataSet();
    if (!D)
        return nullptr;
    // Null means only that no dataset is attached. A dataset of another class raises an exception,
    // so callers need no more than a null test.
    auto *M = dynamic_cast<TVelmDBMasterTable *>(D);
    if (!M)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return M;
}

TVelmDBEditMode TVelmDBNavigatorToolbar::ViewEditMode() const
{
    TVelmDBMasterTable *M = MasterTable();
    // Without a table or view properties the result is an empty set, which reads as "nothing
    // allowed" wherever the buttons are computed.
    if (!M)
        return {};
    TVelmDBDataViewProps *P = GetDataViewProps(M->CurrentViewDataset());
    if (!P)   // a view dataset that is no view class of its own still has the table's properties
        P = dynamic_cast<TVelmDBDataViewProps *>(M->CurrentView());
    return P ? P->EditMode() : TVelmDBEditMode();
}

void TVelmDBNavigatorToolbar::ClickMe(int Kind)
{
    if (Kind == mkClose) {
        // Close is carried out here only while the link is inactive; with an active dataset the
        // click goes straight to OnClick below.
        if (!FDataLink->Active()) {
            RecordClick(Kind);
            CloseForm();
        }
    } else if (FDataLink->Active()) {
        switch (Kind) {
        case mkPrev:
        case mkNext:
        case mkPlus:
            RecordClick(Kind);
            // While AutoClosing is set, moving, appending and editing are recorded but not carried
            // out, and saving is left only to forms marked by eMesagerie. Delete and cancel do not
            // look at the flag.
            if (!AutoClosing)
                ExecuteOperation(Kind == mkPrev ? nopPrev : Kind == mkNext ? nopNext : nopAppend);
            break;
        case mkDelete:
            RecordClick(Kind);
            ExecuteOperation(nopDelete);
            break;
        case mkCancel:
            RecordClick(Kind);
            ExecuteOperation(nopCancel);
            break;
        case mkEdit:
            RecordClick(Kind);
            if (AutoClosing)
                SetButtonEnabled(mkEdit, false);
            else
                ExecuteOperation(nopEdit);
            break;
        case mkSave:
            RecordClick(Kind);
            if (AutoClosing) {
                SetButtonEnabled(mkSave, eMesagerie);
                if (eMesagerie)
                    ExecuteOperation(nopPost);
            } else {
                ExecuteOperation(nopPost);
            }
            break;
        default:
            break;
        }
    }
    // Raised for every kind, including those the switch ignores, and only after the operation,
    // when the form may already have been told to close.
    if (OnClick)
        OnClick(this);
}

void TVelmDBNavigatorToolbar::RecordClick(int Kind)
{
    // The range test protects the index into BtnInfoTable below. ClickMe records before it
    // executes, so the script line stays even if the operation then fails.
    if (FaraAddWiz || !RecorderActive || !ScriptMemo || RecorderFormName(this).isEmpty() || Kind < 0 ||
        Kind >= BtnInfoCount)
        return;
    // The prefix has to end with the opening quote: for a toolbar named Toolbar and a button named
    // X, the part added here reads Toolbar', 'X', '');
    ScriptMemo->Add(RecorderExecuteFormPrefix(this) + Name() + QStringLiteral("', '") + BtnInfoTable[Kind].Name +
                    QStringLiteral("', '');"));
}

void TVelmDBNavigatorToolbar::ExecuteOperation(TVelmDBNavigatorOperation op)
{
    // Cleared at the start of every operation; only a refused cancel sets it, so a caller reads it
    // right after the call.
    CancelAborted = false;
    CursorGuard Cursor;
    CronoStartTime = Time();
    if (auto *F = dynamic_cast<TVelmForm *>(GetParentForm(this))) {
        // This preparation is optional: an Exception from either call is swallowed and the
        // operation goes on. If clearing the selections fails, SetCommonInfo is skipped too.
        try {
            F->ClearGridsSelections();
            if (auto *T = dynamic_cast<TVelmTitleForm *>(F))
                T->SetCommonInfo();
        } catch (const Exception &) {
        }
    }
    if (BeforeOperation)
        BeforeOperation(this, op);
    TVelmDBMasterTable *M = MasterTable();
    // Read before the operation changes the state. It decides below whether a cancel closes the
    // form and which operation AfterOperation is told about.
    const bool WasInserting = M && M->NetState() == dsNetInsert;
    switch (op) {
    case nopCancel:
        if (M) {
            if (TestareMode)
                M->SkipCancelMess = true;
            // If the user keeps the changes, CancelAborted tells the caller that nothing was
            // dropped. After dropping a new document the form is closed, while a cancelled edit
            // leaves it open.
            if (!AskDiscardChanges(M))
                CancelAborted = true;
            else if (WasInserting)
                CloseForm();
        }
        break;
    case nopDelete:
        // a document being appended (the record-editing tables append in edit state) is dropped,
        // never deleted on the server
        if (M && (M->State() == dsInsert || M->NetState() == dsNetInsert)) {
            // The nested call raises its own pair of events for the cancel before this one ends
            // with AfterOperation for nopDelete. CancelAborted keeps the nested result, so a
            // refused cancel remains visible to the caller.
            ExecuteOperation(nopCancel);
        } else if (M) {
            M->NetDelete();
            CloseForm();
        }
        break;
    case nopAppend:
        // A false answer leaves the table on its record with the changes pending; moving to the
        // next or previous record follows the same rule.
        if (M && AskSaveChanges(M))
            M->NetAppend();
        break;
    case nopEdit:
        if (M) {
            TField *First = M->FieldCount() > 0 ? M->Fields()->Fields(0) : nullptr;
            // The code is remembered before the refresh, because the record may have been removed
            // meanwhile and the refresh may land on another row. If it was 15 and is 16
            // afterwards, or no row is left, the user is warned and the form closes.
            const int64_t Code = First ? First->AsLargeInt() : 0;
            M->NetRefresh();
            // Fetched again, since the refresh may have rebuilt the fields and the earlier pointer
            // must not be used after it.
            First = M->FieldCount() > 0 ? M->Fields()->Fields(0) : nullptr;
            if (First && First->AsLargeInt() == Code && !M->IsEmpty()) {
                M->NetEdit();
            } else {
                VelmMessageDlg(MLCtrl32 ? MLCtrl32->mlInregistrareaCurentaNuEsteDisponibilaPentruEditare->Text()
                                        : QString(),
                               QString(), mtWarning, TMsgDlgButtons{mbOK}, mbOK, 0);
                CloseForm();
                // Leaves without AfterOperation, so a handler that pairs the two events gets only
                // BeforeOperation in this case.
                return;
            }
        }
        break;
    case nopPost:
        if (M)
            M->NetPost();
        break;
    case nopNext:
        if (M && AskSaveChanges(M))
            M->NetNext();
        break;
    case nopPrev:
        if (M && AskSaveChanges(M))
            M->NetPrev();
        break;
    case nopCancelAppend:
        break;
    }
    if (TestareMode)
        VelmMessageDlg(QStringLiteral("Finish"), QString(), mtInformation, TMsgDlgButtons{mbOK}, mbOK, 0);
    if (AfterOperation)
        AfterOperation(this, op == nopCancel && WasInserting ? nopCancelAppend : op);
}

void TVelmDBNavigatorToolbar::CloseForm()
{
    // The detail tables are closed while the form and its controls still exist.
    if (TVelmDBMasterTable *M = MasterTable())
        M->CloseDetails();
    if (TCustomForm *F = GetParentForm(this)) {
        // Puts the buttons back into their viewing state first, so a form that stays alive after
        // Close, or is not closed because of AutoClosing, does not keep the editing buttons.
        View();
        if (!AutoClosing)
            F->Close();
    }
}

void TVelmDBNavigatorToolbar::ForceCancel()
{
    // Cancels without asking; unlike nopCancel it raises no events, leaves CancelAborted alone and
    // keeps the form open.
    if (TVelmDBMasterTable *M = MasterTable())
        M->NetCancel();
}

void TVelmDBNavigatorToolbar::Edit()
{
    SetButtonVisible(mkSave, true);
    auto *F = GetParentForm(this);
    // Worked out only here, from the form's class name. ClickMe and ClosingRule use it to let such
    // forms save while AutoClosing is set.
    eMesagerie = F && UpperCase(F->ClassName()).startsWith(QLatin1String("TFRMMESAJE"));
    const auto *V = dynamic_cast<TVelmForm *>(F);
    // Navigation is hidden only by a TVelmForm that asks for it with SkipNavigate; other forms, or
    // no form at all, keep the buttons.
    const bool Navigate = !(V && V->SkipNavigate);
    for (TVelmButtonKind K : {mkPlus, mkPrev, mkNext})
        SetButtonVisible(K, Navigate);
    SetButtonEnabled(mkPlus, ViewEditMode().Contains(eoAdd) && FNavigateOptions.Contains(noInsert));
    SetButtonVisible(mkClose, false);
    SetButtonVisible(mkCancel, true);
    SetButtonVisible(mkEdit, false);
}

void TVelmDBNavigatorToolbar::View()
{
    const auto *V = dynamic_cast<TVelmForm *>(GetParentForm(this));
    const bool Navigate = !(V && V->SkipNavigate);
    for (TVelmButtonKind K : {mkPlus, mkPrev, mkNext})
        SetButtonVisible(K, Navigate);
    SetButtonEnabled(mkPlus, ViewEditMode().Contains(eoAdd) && FNavigateOptions.Contains(noInsert));
    SetButtonVisible(mkClose, true);
    SetButtonVisible(mkSave, false);
    SetButtonVisible(mkCancel, false);
    // Edit is shown only if the options allow it, while Edit() hides it in any case. Whether it is
    // also enabled is decided by the callers, since this method changes its visibility alone.
    SetButtonVisible(mkEdit, FNavigateOptions.Contains(noEdit));
}

void TVelmDBNavigatorToolbar::UpdateButtonStates()
{
    const bool Insert = FNavigateOptions.Contains(noInsert), EditOpt = FNavigateOptions.Contains(noEdit),
               Navigate = FNavigateOptions.Contains(noNavigate);
    // The first pass uses the options alone and is the final state when no table is attached. With
    // a table, the second pass narrows it by the toolbar's own state, the view's edit mode and the
    // position: at the first of several rows, First and Prev are off while Next and Last stay
    // available.
    SetButtonEnabled(mkAdd, Insert);
    SetButtonEnabled(mkPlus, Insert);
    SetButtonEnabled(mkEdit, EditOpt);
    SetButtonEnabled(mkPrev, Navigate);
    SetButtonEnabled(mkNext, Navigate);
    TVelmDBMasterTable *M = MasterTable();
    if (!M)
        return;
    const bool Bof = M->IsBOF(), Eof = M->IsEOF();
    const bool E = Enabled();
    const TVelmDBEditMode R = ViewEditMode();
    SetButtonEnabled(mkAdd, E && R.Contains(eoAdd) && Insert);
    SetButtonEnabled(mkEdit, E && R.Contains(eoEdit) && EditOpt);
    SetButtonEnabled(mkPlus, E && R.Contains(eoAdd) && Insert);
    SetButtonEnabled(mkPrev, E && R.Contains(eoView) && Navigate && !Bof);
    SetButtonEnabled(mkNext, E && R.Contains(eoView) && Navigate && !Eof);
    SetButtonEnabled(mkFirst, !Bof);
    SetButtonEnabled(mkLast, !Eof);
    // Must follow the lines that may enable Edit, because this rule only ever switches it off.
    LockedRecordRule();
}

void TVelmDBNavigatorToolbar::LockedRecordRule()
{
    TDataSet *D = FDataLink->DataSet();
    if (!D || !D->Active())
        return;
    // Either field blocks editing when it is not zero, and the first such field settles it. A
    // missing field, or a value that cannot be read as a number, counts as 0.
    for (const char *Name : {"Anulat", "Blocat"}) {
        int64_t Value = 0;
        try {
            if (TField *F = D->FindField(QString::fromLatin1(Name)))
                Value = F->AsLargeInt();
        } catch (const Exception &) {
            Value = 0;
        }
        if (Value != 0) {
            SetButtonEnabled(mkEdit, false);
            return;
        }
    }
}

void TVelmDBNavigatorToolbar::ClosingRule()
{
    if (!AutoClosing)
        return;
    // The toolbar itself is enabled as well, so that Close stays usable even when the dataset is
    // inactive and the handler has just disabled everything.
    SetEnabled(true);
    SetButtonEnabled(mkClose, true);
    SetButtonEnabled(mkEdit, false);
    SetButtonEnabled(mkSave, eMesagerie);
}

void TVelmDBNavigatorToolbar::DataLinkActiveChanged(TObject *)
{
    SetEnabled(FDataLink->Active());
    if (FDataLink->Active()) {
        // Marks the button as a cancel button before the states are computed; this and the updates
        // below are skipped for an inactive link, whose toolbar is disabled as a whole.
        SetButtonIsCancel(mkCancel, true);
        UpdateButtonStates();
        // Called directly so that the right set of buttons, editing or viewing, is on screen from
        // the moment of activation, without waiting for a change of edit state.
        DataLinkEditingChanged(FDataLink.get());
    }
    // Customizers run after the standard rules and may override them, but not ClosingRule, which
    // comes after them.
    if (!Designing(this))
        ApplyCustomizers();
    SetBorderStyle(bsNone);
    ClosingRule();
}

// Every move re-reads the record's "Anulat" and "Blocat": a blocked or annulled record is never
// offered for editing, whichever way the user came to it.
void TVelmDBNavigatorToolbar::DataLinkDataSetChanged(TObject *)
{
    // A disabled toolbar is left alone; its buttons are computed again when the link becomes
    // active.
    if (!FDataLink->Active() || !Enabled())
        return;
    const TVelmDBEditMode R = ViewEditMode();
    const bool EditOpt = FNavigateOptions.Contains(noEdit), Navigate = FNavigateOptions.Contains(noNavigate);
    TVelmDBMasterTable *M = MasterTable();
    SetButtonEnabled(mkEdit, DataSource() && R.Contains(eoEdit) && EditOpt);
    // Without a table both ends count as reached, which switches off the four navigation buttons
    // and Delete.
    const bool Bof = M ? M->IsBOF() : true, Eof = M ? M->IsEOF() : true;
    SetButtonEnabled(mkFirst, !Bof);
    SetButtonEnabled(mkLast, !Eof);
    SetButtonEnabled(mkPrev, !Bof && R.Contains(eoView) && Navigate);
    SetButtonEnabled(mkNext, !Eof && R.Contains(eoView) && Navigate);
    // Both ends at once is taken as an empty table, where there is nothing to delete.
    SetButtonEnabled(mkDelete, R.Contains(eoDelete) && !(Bof && Eof));
    LockedRecordRule();
    if (!Designing(this))
        ApplyCustomizers();
    ClosingRule();
}

void TVelmDBNavigatorToolbar::DataLinkEditingChanged(TObject *)
{
    if (!FDataLink->Active() || !Enabled())
        return;
    TVelmDBMasterTable *M = MasterTable();
    // Save and Cancel follow this state and Edit is its opposite, so a record already being edited
    // cannot be put into edit again.
    const bool Editing = M && (M->State() == dsEdit || M->State() == dsInsert);
    SetButtonEnabled(mkSave, Editing);
    SetButtonEnabled(mkCancel, Editing);
    SetButtonEnabled(mkEdit, !Editing && ViewEditMode().Contains(eoEdit) && FNavigateOptions.Contains(noEdit));
    LockedRecordRule();
    if (Editing)
        Edit();
    else
        View();
    // Has to come after Edit(), which works out the eMesagerie value used here.
    ClosingRule();
}

void TVelmDBNavigatorToolbar::ApplyCustomizers()
{
    // Goes by index and reads the size on each turn, since a customizer that adds or removes
    // another during Customize would invalidate an iterator.
    for (size_t I = 0; I < FCustomizers.size(); ++I)
        FCustomizers[I]->Customize(this);
}

void TVelmDBNavigatorToolbar::AddCustomizer(TVelmCustomizer *obj)
{
    // A null pointer or one already in the list is ignored. A duplicate would be applied twice
    // and, worse, deleted twice by RemoveAll(true).
    if (!obj || std::find(FCustomizers.begin(), FCustomizers.end(), obj) != FCustomizers.end())
        return;
    FCustomizers.push_back(obj);
}

void TVelmDBNavigatorToolbar::RemoveCustomizer(TVelmCustomizer *obj)
{
    // The customizer is taken out but not deleted, so it belongs to the caller again. The order is
    // not kept: removing A from A, B, C leaves C, B.
    auto It = std::find(FCustomizers.begin(), FCustomizers.end(), obj);
    if (It == FCustomizers.end())
        return;
    *It = FCustomizers.back();   // the last takes its place
    FCustomizers.pop_back();
}

void TVelmDBNavigatorToolbar::RemoveAll(bool FreeThem)
{
    std::vector<TVelmCustomizer *> Old;
    // The list is emptied before anything is deleted, so a destructor that calls RemoveCustomizer
    // finds no entry instead of changing the vector being walked. Without FreeThem the objects are
    // only forgotten.
    Old.swap(FCustomizers);
    if (FreeThem)
        for (TVelmCustomizer *C : Old)
            delete C;
}

TVelmCustomizer *TVelmDBNavigatorToolbar::GetCustomizer(int Index) const
{
    return Index >= 0 && Index < int(FCustomizers.size()) ? FCustomizers[Index] : nullptr;
}

// ---- default toolbar -------------------------------------------------------------------------------

TVelmDBDefNavigatorToolbar::TVelmDBDefNavigatorToolbar(TComponent *AOwner) : TVelmDBNavigatorToolbar(AOwner)
{
    VL_ForceKeepAlive = nullptr;
    SetName(QStringLiteral("Toolbar"));
    SetColor(cl3);
    SetBorderStyle(bsNone);
    SetBorderWidth(0);
    SetBevelOuter(bvLowered);
    Font()->SetStyle({fsBold});
    SetCaption({});
    // An owner that is not a control, or is null, counts as width 0. With an owner 800 wide the
    // left edge is 800 - 152 - 10 = 638, ten pixels short of its right side.
    const int OwnerWidth = dynamic_cast<TControl *>(AOwner) ? static_cast<TControl *>(AOwner)->Width() : 0;
    SetBounds(OwnerWidth - 152 - 10, 25, 152, 66);

    // One row describes one button through member pointers: Field says which member receives it,
    // and Text which entry of MLCtrl32 to read, so the table can be written without touching
    // MLCtrl32, which may be null.
    struct Row {
        TVelmGlassButton *TVelmDBDefNavigatorToolbar::*Field;
        const char *Name;
        TVelmButtonKind Kind;
        QRect Bounds;
        TmlText *TMLCtrl32::*Text;   // the caption, or the hint of a small button
        const char *Caption;         // a small button's caption
    };
    // Save and Close share one rectangle, and so do Edit and Cancel. This works because Edit() and
    // View() show at most one button of each pair; a change to those methods must keep that.
    const Row Rows[] = {
        {&TVelmDBDefNavigatorToolbar::FBtnSave, "BSave", mkSave, {4, 4, 116, 28}, &TMLCtrl32::mlSalvez, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnEdit, "BEdit", mkEdit, {4, 35, 116, 28}, &TMLCtrl32::mlModific, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnIesire, "BClose", mkClose, {4, 4, 116, 28}, &TMLCtrl32::mlIesire, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnRenunt, "BCancel", mkCancel, {4, 35, 116, 28}, &TMLCtrl32::mlRenunt, nullptr},
        {&TVelmDBDefNavigatorToolbar::FBtnPrev, "BPrev", mkPrev, {123, 4, 21, 19}, &TMLCtrl32::mlPrecedentaaltP, "&p"},
        {&TVelmDBDefNavigatorToolbar::FBtnAdd, "BAdd", mkPlus, {123, 24, 21, 19}, &TMLCtrl32::mlAdaugaaltA, "&a"},
        {&TVelmDBDefNavigatorToolbar::FBtnNext, "BNext", mkNext, {123, 44, 21, 19}, &TMLCtrl32::mlUrmatoareaaltU, "&u"},
    };
    for (const Row &R : Rows) {
        auto *B = new TVelmGlassButton(this);
        B->SetName(QLatin1String(R.Name));
        B->SetParent(this);
        B->SetKind(R.Kind);
        // Lets Notification clear the matching member if a button is destroyed on its own.
        B->FreeNotification(this);
        B->Font()->SetStyle(Font()->Style());
        B->FaraAddWiz = true;
        B->SetBounds(R.Bounds.x(), R.Bounds.y(), R.Bounds.width(), R.Bounds.height());
        const QString Text = MLCtrl32 ? (MLCtrl32->*R.Text)->Text() : QString();
        // The small buttons show a single accelerator letter and carry the full text as a hint.
        // They start hidden and appear when Edit() or View() shows the navigation.
        if (R.Caption) {
            B->SetCaption(QLatin1String(R.Caption));
            B->SetHint(Text);
            B->SetShowHint(true);
            B->SetVisible(false);
        } else {
            B->SetCaption(Text);
            B->IsNavBtn = true;
        }
        this->*R.Field = B;
    }
    FBtnSave->SetModalResult(0);
    FBtnEdit->SetModalResult(0);
    // Only Close has a modal result other than 0, so in a modal form it alone ends the dialog; the
    // others leave that to ExecuteOperation. Close and Cancel both answer Escape, which does not
    // clash as they are never shown together by Edit() or View().
    FBtnIesire->SetModalResult(2);
    FBtnIesire->SetCancel(true);
    FBtnRenunt->SetModalResult(0);
    FBtnRenunt->SetCancel(true);
    FBtnSave->SendToBack();
    FBtnRenunt->SendToBack();
}

void TVelmDBDefNavigatorToolbar::Loaded()
{
    TVelmDBNavigatorToolbar::Loaded();
    TBitmap *Face = ImageSource && ImageSource->FacesImg() ? ImageSource->FacesImg()->FacesGetImage(faceButton) : nullptr;
    const int H = Face ? Face->Height() : 28;
    // The rest of the layout is measured from these four buttons, so it is skipped when one has
    // been destroyed. The small ones are tested singly.
    if (!FBtnIesire || !FBtnEdit || !FBtnSave || !FBtnRenunt)
        return;
    // Centres two rows of height H with a gap of 3. At height 66 and H 28 the upper row starts at
    // (66 - 56 - 3) / 2 = 3 and the lower at 34.
    FBtnIesire->SetTop((Height() - 2 * H - 3) / 2);
    FBtnEdit->SetTop(FBtnIesire->Top() + H + 3);
    FBtnSave->SetTop(FBtnIesire->Top());
    FBtnRenunt->SetTop(FBtnEdit->Top());
    for (TVelmGlassButton *B : {FBtnIesire, FBtnEdit, FBtnSave, FBtnRenunt}) {
        B->SetHeight(H);
        B->SetWidth(90);
        B->SetCentered(true);
    }
    for (TVelmGlassButton *B : {FBtnPrev, FBtnAdd, FBtnNext}) {
        if (!B)
            continue;
        B->SetHeight(19);
        // 95 is the width of 90 given above plus a gap of 5, so the small column stands just right
        // of the large buttons.
        B->SetLeft(FBtnSave->Left() + 95);
        B->SetCentered(true);
    }
    if (FBtnAdd)
        FBtnAdd->SetTop((Height() - 19) / 2);
    if (FBtnPrev)
        FBtnPrev->SetTop(FBtnIesire->Top());
    if (FBtnNext)
        FBtnNext->SetTop(FBtnRenunt->Top() + H - 19);
    // From here on the colour set in the constructor gives way to that of the parent, and a parent
    // panel in turn follows its own parent.
    SetParentColor(true);
    if (auto *P = dynamic_cast<TPanel *>(Parent()))
        P->SetParentColor(true);
}

void TVelmDBDefNavigatorToolbar::ClickMe(int Kind)
{
    if (Kind == mkSave) {
        // An Exception from the hook or from the change of focus is swallowed, so the save below
        // is still attempted.
        try {
            if (VL_ForceKeepAlive)
                VL_ForceKeepAlive();
            // focusing the button ends the editing of the focused control first
            if (FBtnSave && FBtnSave->CanFocus())
                FBtnSave->SetFocus();
        } catch (const Exception &) {
        }
    }
    TVelmDBNavigatorToolbar::ClickMe(Kind);
}

void TVelmDBDefNavigatorToolbar::ApplyCustomizers() { TVelmDBNavigatorToolbar::ApplyCustomizers(); }

void TVelmDBDefNavigatorToolbar::Notification(TComponent *AComponent, TOperation Operation)
{
    TVelmDBNavigatorToolbar::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The loop holds the addresses of the members, so it can null the member itself; Loaded and
    // ClickMe test these pointers before using them.
    for (TVelmGlassButton **B : {&FBtnSave, &FBtnEdit, &FBtnIesire, &FBtnRenunt, &FBtnPrev, &FBtnAdd, &FBtnNext})
        if (*B == AComponent)
            *B = nullptr;
}

// Both properties here can be written by name, while the default toolbar's buttons below are
// registered with a getter only, since its constructor creates them.
VL_BEGIN_CLASS(TVelmDBNavigatorToolbar, TVelmBtnToolbar)
    .Prop("NavigateOptions", &TVelmDBNavigatorToolbar::NavigateOptions, &TVelmDBNavigatorToolbar::SetNavigateOptions)
    .Prop("DataSource", &TVelmDBNavigatorToolbar::DataSource, &TVelmDBNavigatorToolbar::SetDataSource)
VL_END_CLASS

VL_BEGIN_CLASS(TVelmDBDefNavigatorToolbar, TVelmDBNavigatorToolbar)
    .Prop("BtnSave", &TVelmDBDefNavigatorToolbar::BtnSave)
    .Prop("BtnEdit", &TVelmDBDefNavigatorToolbar::BtnEdit)
    .Prop("BtnIesire", &TVelmDBDefNavigatorToolbar::BtnIesire)
    .Prop("BtnRenunt", &TVelmDBDefNavigatorToolbar::BtnRenunt)
    .Prop("BtnPrev", &TVelmDBDefNavigatorToolbar::BtnPrev)
    .Prop("BtnAdd", &TVelmDBDefNavigatorToolbar::BtnAdd)
    .Prop("BtnNext", &TVelmDBDefNavigatorToolbar::BtnNext)
VL_END_CLASS
