/*
 * Runs the modal dialog in which a user orders, shows, hides and formats the columns of a grid.
 * ShowColumnsDialog creates the form for one grid; on show, the columns are renumbered and spread
 * over four check lists, whose items carry the column objects themselves. Dragging changes the
 * lists alone, and btOKClick writes their order, ticks and groups back to the grid. Titles,
 * remarks, formats, bold settings and colours go another way: they are written to the column in
 * ObsCol at once, without waiting for OK.
 */
#include "dataviews/SelCol.h"

#include "toolforms/SelColor.h"
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBGrids.h"
#include "controls/VelmTitle.h"
#include "platform/db/DB.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <memory>

// Set while ShowColumnsDialog runs, null otherwise.
TFrmSelCol *FrmSelCol = nullptr;

namespace {

// A title as the lists show it: lower case with a capital first letter.
QString ItemText(const TVelmDBColumn *C)
{
    QString T = C->Title()->Caption().toLower();
    if (!T.isEmpty())
        T[0] = T[0].toUpper();
    return T;
}

TVelmDBColumn *ColumnOf(TCheckListBox *List, int Index)
{
    // The unchecked cast holds because items are added with a TVelmDBColumn as their object, both
    // when the lists are filled and when a column is dropped.
    return static_cast<TVelmDBColumn *>(List->Items()->Objects(Index));
}

// The item under client row Y: the first shown item plus whole rows down.
int RowAt(TCheckListBox *List, int Y, int Last)
{
    // The height comes from a real item where there is one. The fallback is at least 1, so the
    // division below cannot be by zero.
    int H = List->ItemRect(List->TopIndex()).height();
    if (H <= 0)
        H = std::max(1, List->ItemHeight());
    // With TopIndex 3, rows 20 high and Y = 45 the result is 3 + 2 = 5. A negative Last still
    // yields 0.
    return std::clamp(List->TopIndex() + Y / H, 0, std::max(0, Last));
}

TCheckBoxState BoldState(int Value)
{
    // A column's bold setting has three values: -1 shows as the grayed state, 1 as checked,
    // anything else as unchecked. BoldValue is the way back.
    return Value == -1 ? cbGrayed : Value == 1 ? cbChecked : cbUnchecked;
}

int BoldValue(TCheckBoxState State)
{
    return State == cbGrayed ? -1 : State == cbChecked ? 1 : 0;
}

}  // namespace

void ShowColumnsDialog(TVelmDBCustomGrid *Grid, bool NoColors)
{
    std::unique_ptr<TFrmSelCol> F(New<TFrmSelCol>(nullptr));
    FrmSelCol = F.get();
    // Declared after F and so destroyed before it: the global is cleared while the form still
    // exists, also when ShowModal raises.
    struct Forget {
        ~Forget() { FrmSelCol = nullptr; }
    } forget;
    F->Grid = Grid;
    // A grid without a separator column has one group, so the dialog shrinks to the first list.
    F->Slim = Grid->SeparatorColumn() == -1;
    F->Tag = F->Slim ? 0 : 1;
    // The border widths on both sides, which are added to or taken from the width of the panels
    // when the form is sized.
    F->WSuplim = 2 * (F->BorderWidth() + F->PData->BorderWidth());
    if (F->Slim) {
        F->PPrincipale->SetVisible(false);
        F->PSecundare->SetVisible(false);
        F->PTertiare->SetVisible(false);
        F->SetWidth(F->PBaza->Width() + F->WSuplim);
    }
    F->PColors->SetVisible(!NoColors);
    F->ShowModal();
    Grid->Invalidate();
}

void TFrmSelCol::VelmDBEditFormShow(TObject *)
{
    // the four lists share the handlers of moving a column
    for (TCheckListBox *L : {Baza, Principale, Secundare, Tertiare}) {
        // Attached in code, unlike the handlers registered by name at the end of the file.
        L->OnStartDrag = [this](TObject *Sender) { BazaStartDrag(Sender); };
        L->OnDragOver = [this](TObject *Sender, TObject *Source, int X, int Y, bool &Accept) {
            BazaDragOver(Sender, Source, X, Y, Accept);
        };
        L->OnDragDrop = [this](TObject *Sender, TObject *Source, int X, int Y) { BazaDragDrop(Sender, Source, X, Y); };
        L->OnEndDrag = [this](TObject *Sender, TObject *Target, int X, int Y) { BazaEndDrag(Sender, Target, X, Y); };
    }
    LPath->SetCaption(ConfigFolder);
    LName->SetCaption(Grid->SaveName);
    Cale->SetText(ConfigFolder + Grid->SaveName);
    const int Count = Grid->Columns()->Count();
    // Without a separator S is Count, past the last index, so no column counts as lying after it.
    const int S = Grid->SeparatorColumn() == -1 ? Count : Grid->SeparatorColumn();

    // Visible before hidden within each group; the separator keeps its place between the groups.
    int Counter = 0;
    // One pass gives the next free numbers to the selectable columns that Keep accepts, in their
    // present order. The order of the passes therefore decides the order of the groups, and
    // columns within a group keep their relative order.
    auto Number = [&](auto Keep) {
        for (int I = 0; I < Count; ++I) {
            TVelmDBColumn *C = Grid->VelmColumn(I);
            if (C->CanSelect() && Keep(I, C))
                C->SetInternalIndex(Counter++);
        }
    };
    auto Plain = [](TVelmDBColumn *C) { return !C->IsSecondary() && !C->IsTertiary(); };
    // Example: A, hidden B, C, separator, hidden D, E has S = 3. The passes number A 0, C 1, B 2,
    // the separator 3, E 4 and D 5.
    if (Grid->SeparatorMode != smsNone && S < Count) {
        Number([&](int I, TVelmDBColumn *C) { return I < S && C->OldVisible(); });
        Number([&](int I, TVelmDBColumn *C) { return I < S && !C->OldVisible(); });
        Grid->VelmColumn(S)->SetInternalIndex(S);
        // Numbering resumes right after the separator even if fewer than S numbers were used
        // before it, as columns that cannot be selected take none.
        Counter = S + 1;
        Number([&](int I, TVelmDBColumn *C) { return I > S && C->OldVisible() && Plain(C); });
        Number([&](int I, TVelmDBColumn *C) { return I > S && !C->OldVisible() && Plain(C); });
        Number([&](int I, TVelmDBColumn *C) { return I > S && C->OldVisible() && C->IsSecondary(); });
        Number([&](int I, TVelmDBColumn *C) { return I > S && !C->OldVisible() && C->IsSecondary(); });
        Number([&](int I, TVelmDBColumn *C) { return I > S && C->OldVisible() && C->IsTertiary(); });
        Number([&](int I, TVelmDBColumn *C) { return I > S && !C->OldVisible() && C->IsTertiary(); });
    } else {
        Number([](int, TVelmDBColumn *C) { return C->OldVisible(); });
        Number([](int, TVelmDBColumn *C) { return !C->OldVisible(); });
    }
    // Moves the columns to their numbers one position at a time. Each move shifts the columns
    // between, so the search starts afresh for every N. Numbers 2, 0, 1 become 0, 2, 1 after N = 0
    // and 0, 1, 2 after N = 1.
    for (int N = 0; N < Count; ++N)
        for (int J = 0; J < Count; ++J)
            if (Grid->VelmColumn(J)->InternalIndex() == N) {
                if (J != N)
                    Grid->Columns()->Items(J)->SetIndex(N);
                break;
            }

    for (TCheckListBox *L : {Baza, Principale, Secundare, Tertiare})
        L->Items()->Clear();
    for (int I = 0; I < Count; ++I) {
        TVelmDBColumn *C = Grid->VelmColumn(I);
        if (C->IsSelector() || !C->CanSelect())
            continue;
        // The secondary and tertiary marks outrank the position: a column goes by its place
        // relative to the separator when it has neither mark.
        TCheckListBox *L = C->IsSecondary() ? Secundare : C->IsTertiary() ? Tertiare : I > S ? Principale : Baza;
        L->Items()->AddObject(ItemText(C), C);
        // The tick belongs to the item just added, hence the last index.
        L->SetChecked(L->Items()->Count() - 1, C->OldVisible());
    }
}

// Writes one list back to its columns. Position is the last number given out and is carried from
// list to list, so the caller passes one less than the first number wanted.
void TFrmSelCol::ApplyList(TCheckListBox *List, int &Position, bool DynamicWidth, bool Secondary, bool Tertiary)
{
    for (int I = 0; I < List->Items()->Count(); ++I) {
        TVelmDBColumn *C = ColumnOf(List, I);
        const bool Checked = List->Checked(I);
        // The width is saved before the column can be hidden, and restored below if the column is
        // shown with no width. A column hidden at 80 comes back at 80 even if its width has
        // dropped to 0.
        if (C->Visible())
            C->SetInvisibleWidth(C->Width());
        // The next opening of the dialog sorts and ticks by OldVisible, so it must follow the tick
        // too.
        C->SetOldVisible(Checked);
        C->SetVisible(Checked);
        if (C->Visible() && C->Width() < 1)
            C->SetWidth(C->InvisibleWidth());
        C->SetDynamicWidth(DynamicWidth);
        C->SetIsSecondary(Secondary);
        C->SetIsTertiary(Tertiary);
        C->SetInternalIndex(++Position);
    }
}

void TFrmSelCol::btOKClick(TObject *)
{
    // The first increment makes this 0 for the first column.
    int Position = -1;
    // The first group gets a dynamic width when it is the sole one; beside a separator it is fixed
    // and the other three groups are dynamic.
    ApplyList(Baza, Position, Slim, false, false);
    if (!Slim) {
        // With three columns in the first list they take 0 to 2, the separator 3, and the next
        // list starts at 4. Position is set to 3 for that, which steps over the separator's
        // number.
        if (TVelmDBColumn *Sep = Grid->VelmColumn(Grid->SeparatorColumn()))
            Sep->SetInternalIndex(Baza->Items()->Count());
        Position = Baza->Items()->Count();
        ApplyList(Principale, Position, true, false, false);
        ApplyList(Secundare, Position, true, true, false);
        ApplyList(Tertiare, Position, true, false, true);
    }
    // Called once all numbers are set, since it works on the complete order.
    Grid->ReorderColumns();
    // Columns dragged across the separator change its index, so it is looked up again after the
    // reordering.
    if (!Slim)
        for (int I = 0; I < Grid->Columns()->Count(); ++I)
            if (Grid->VelmColumn(I)->IsSelector()) {
                Grid->SetSeparatorColumn(I);
                break;
            }
}

void TFrmSelCol::BazaClick(TObject *Sender)
{
    // The old details are blanked first, so a click that selects nothing does not leave another
    // column's name and remarks on view.
    LColoana->SetCaption(QStringLiteral("?"));
    MObs->Lines()->Clear();
    auto *L = dynamic_cast<TCheckListBox *>(Sender);
    if (!L || L->Items()->Count() == 0 || L->ItemIndex() < 0)
        return;
    // From here on the edit boxes and colour panels act on this column.
    ObsCol = ColumnOf(L, L->ItemIndex());
    LColoana->SetCaption(ObsCol->Title()->Caption());
    MObs->SetText(ObsCol->Observatii());
    eTit->SetText(ObsCol->Titlu());
    ShowColors();
    // The grayed state must be allowed, as it stands for the value -1.
    CBold->SetAllowGrayed(true);
    TBold->SetAllowGrayed(true);
    CBold->SetState(BoldState(ObsCol->ColBold()));
    TBold->SetState(BoldState(ObsCol->TitluBold()));
    // A column without its own format shows that of its field, for the float and BCD types.
    QString Format = ObsCol->DisplayFormat();
    if (Format.isEmpty())
        if (TField *F = ObsCol->Field())
            if (F->DataType() == ftFloat || F->DataType() == ftBCD || F->DataType() == ftFMTBcd)
                Format = F->DisplayFormat;
    eFormat->SetText(Format);
}

void TFrmSelCol::ShowColors()
{
    if (!ObsCol)
        return;
    CColor->SetColor(ObsCol->Color());
    CTitleColor->SetColor(ObsCol->Title()->Color());
    CColorOld->SetColor(ObsCol->OldColColor());
    CTitleColorOld->SetColor(ObsCol->OldTitleColor());
}

void TFrmSelCol::BazaStartDrag(TObject *Sender)
{
    // Forgets the previous drop, so that BazaEndDrag cannot tick an item for a drag that ended
    // without one.
    DropIndex = -1;
    FDropList = nullptr;
    auto *L = dynamic_cast<TCheckListBox *>(Sender);
    if (!L || L->Items()->Count() == 0 || L->ItemIndex() < 0)
        return;
    // Index, column and tick are noted now: BazaDragOver moves the selection while dragging, and
    // deleting the item in BazaDragDrop loses its tick.
    DragIndex = L->ItemIndex();
    DragCol = ColumnOf(L, DragIndex);
    DragChecked = L->Checked(DragIndex);
}

void TFrmSelCol::BazaDragOver(TObject *Sender, TObject *, int, int Y, bool &Accept)
{
    auto *L = dynamic_cast<TCheckListBox *>(Sender);
    // The selection follows the mouse and marks where the column would land.
    if (L && L->Items()->Count() > 0)
        L->SetItemIndex(RowAt(L, Y, L->Items()->Count() - 1));
    // Any source is accepted here; BazaDragDrop does the checking.
    Accept = true;
}

void TFrmSelCol::BazaDragDrop(TObject *Sender, TObject *Source, int, int Y)
{
    auto *Target = dynamic_cast<TCheckListBox *>(Sender);
    auto *From = dynamic_cast<TCheckListBox *>(Source);
    if (!DragCol || !Target || !From || DragIndex < 0 || DragIndex >= From->Items()->Count())
        return;
    // Removed before the target row is computed, so a move within one list counts rows without the
    // dragged item. The column itself lives on in DragCol.
    From->Items()->Delete(DragIndex);
    // Count rather than Count - 1 is the limit, so a drop below the last item appends.
    DropIndex = RowAt(Target, Y, Target->Items()->Count());
    Target->Items()->InsertObject(DropIndex, DragCol->Title()->Caption(), DragCol);
    FDropList = Target;
}

void TFrmSelCol::BazaEndDrag(TObject *, TObject *Target, int, int)
{
    // Runs after the drop and finishes it by giving the moved item its tick. Where Target is not a
    // check list, the list noted in BazaDragDrop is used; DropIndex is still -1 if nothing was
    // dropped.
    DragCol = nullptr;
    auto *L = dynamic_cast<TCheckListBox *>(Target);
    if (!L)
        L = FDropList;
    if (DropIndex >= 0 && L && DropIndex < L->Items()->Count())
        L->SetChecked(DropIndex, DragChecked);
    FDropList = nullptr;
}

void TFrmSelCol::MObsExit(TObject *)
{
    // Remarks are cut to their first 250 characters.
    if (ObsCol)
        ObsCol->SetObservatii(MObs->Text().left(250));
}

void TFrmSelCol::eTitExit(TObject *)
{
    if (ObsCol)
        ObsCol->SetTitlu(eTit->Text());
}

void TFrmSelCol::eFormatExit(TObject *)
{
    if (ObsCol)
        ObsCol->SetDisplayFormat(eFormat->Text());
}

void TFrmSelCol::CBoldExit(TObject *)
{
    if (ObsCol)
        ObsCol->SetColBold(BoldValue(CBold->State()));
}

void TFrmSelCol::TBoldExit(TObject *)
{
    if (ObsCol)
        ObsCol->SetTitluBold(BoldValue(TBold->State()));
}

void TFrmSelCol::CColorClick(TObject *)
{
    if (!ObsCol)
        return;
    ObsCol->SetColor(SelectColor(ObsCol->Color(), ObsCol->Title()->Caption()));
    // Cleared with each change of the column's colour, here and in CColorOldClick.
    ObsCol->FZebraColor = 0;
    // Read back from the column, so the panel shows the colour the column really has.
    CColor->SetColor(ObsCol->Color());
}

void TFrmSelCol::CTitleColorClick(TObject *)
{
    if (!ObsCol)
        return;
    ObsCol->Title()->SetColor(SelectColor(ObsCol->Title()->Color(), ObsCol->Title()->Caption()));
    CTitleColor->SetColor(ObsCol->Title()->Color());
}

void TFrmSelCol::CColorOldClick(TObject *)
{
    if (!ObsCol)
        return;
    // Takes back a colour chosen earlier by returning to the one kept in OldColColor.
    ObsCol->SetColor(ObsCol->OldColColor());
    ObsCol->FZebraColor = 0;
    CColor->SetColor(ObsCol->Color());
}

void TFrmSelCol::CTitleColorOldClick(TObject *)
{
    if (!ObsCol)
        return;
    ObsCol->Title()->SetColor(ObsCol->OldTitleColor());
    CTitleColor->SetColor(ObsCol->Title()->Color());
}

void TFrmSelCol::BResetClick(TObject *Sender)
{
    if (!ObsCol)
        return;
    // Works on the grid, not just on the column shown.
    Grid->AllColorsClick(Sender);
    // the panels show what the column now has
    ShowColors();
}

void TFrmSelCol::VelmTitleFormResize(TObject *)
{
    // A resize can arrive before the panels exist, hence the null test; in the slim form these
    // panels are hidden.
    if (Slim || !PPrincipale)
        return;
    // A quarter each for three panels leaves the last quarter to PBaza: a width of 820 with 20 of
    // borders gives 200.
    const int W = (Width() - WSuplim) / 4;
    for (TPanel *P : {PPrincipale, PSecundare, PTertiare})
        P->SetWidth(W);
}

// Binds the quoted names to members, so a renamed component or handler must be changed here as
// well. The four drag handlers are left out because VelmDBEditFormShow attaches them.
VL_BEGIN_CLASS(TFrmSelCol, TVelmDBEditForm)
    .Field("VelmTitleBar1", &TFrmSelCol::VelmTitleBar1)
    .Field("FmtLabelInfo1", &TFrmSelCol::FmtLabelInfo1)
    .Field("PTop", &TFrmSelCol::PTop)
    .Field("Label1", &TFrmSelCol::Label1)
    .Field("Cale", &TFrmSelCol::Cale)
    .Field("LPath", &TFrmSelCol::LPath)
    .Field("LName", &TFrmSelCol::LName)
    .Field("Panel4", &TFrmSelCol::Panel4)
    .Field("btOK", &TFrmSelCol::btOK)
    .Field("PData", &TFrmSelCol::PData)
    .Field("PBaza", &TFrmSelCol::PBaza)
    .Field("LBaza", &TFrmSelCol::LBaza)
    .Field("Baza", &TFrmSelCol::Baza)
    .Field("PEdit", &TFrmSelCol::PEdit)
    .Field("LColoana", &TFrmSelCol::LColoana)
    .Field("LObs", &TFrmSelCol::LObs)
    .Field("MObs", &TFrmSelCol::MObs)
    .Field("LTit", &TFrmSelCol::LTit)
    .Field("eTit", &TFrmSelCol::eTit)
    .Field("LFormat", &TFrmSelCol::LFormat)
    .Field("eFormat", &TFrmSelCol::eFormat)
    .Field("PCBold", &TFrmSelCol::PCBold)
    .Field("CBold", &TFrmSelCol::CBold)
    .Field("TBold", &TFrmSelCol::TBold)
    .Field("PColors", &TFrmSelCol::PColors)
    .Field("LCulori", &TFrmSelCol::LCulori)
    .Field("CTitleColor", &TFrmSelCol::CTitleColor)
    .Field("CColor", &TFrmSelCol::CColor)
    .Field("CTitleColorOld", &TFrmSelCol::CTitleColorOld)
    .Field("CColorOld", &TFrmSelCol::CColorOld)
    .Field("BReset", &TFrmSelCol::BReset)
    .Field("PPrincipale", &TFrmSelCol::PPrincipale)
    .Field("LPrincipale", &TFrmSelCol::LPrincipale)
    .Field("Principale", &TFrmSelCol::Principale)
    .Field("PSecundare", &TFrmSelCol::PSecundare)
    .Field("LSecundare", &TFrmSelCol::LSecundare)
    .Field("Secundare", &TFrmSelCol::Secundare)
    .Field("PTertiare", &TFrmSelCol::PTertiare)
    .Field("LTertiare", &TFrmSelCol::LTertiare)
    .Field("Tertiare", &TFrmSelCol::Tertiare)
    .Method("VelmDBEditFormShow", &TFrmSelCol::VelmDBEditFormShow)
    .Method("VelmTitleFormResize", &TFrmSelCol::VelmTitleFormResize)
    .Method("btOKClick", &TFrmSelCol::btOKClick)
    .Method("BazaClick", &TFrmSelCol::BazaClick)
    .Method("MObsExit", &TFrmSelCol::MObsExit)
    .Method("eTitExit", &TFrmSelCol::eTitExit)
    .Method("eFormatExit", &TFrmSelCol::eFormatExit)
    .Method("CBoldExit", &TFrmSelCol::CBoldExit)
    .Method("TBoldExit", &TFrmSelCol::TBoldExit)
    .Method("CColorClick", &TFrmSelCol::CColorClick)
    .Method("CTitleColorClick", &TFrmSelCol::CTitleColorClick)
    .Method("CColorOldClick", &TFrmSelCol::CColorOldClick)
    .Method("CTitleColorOldClick", &TFrmSelCol::CTitleColorOldClick)
    .Method("BResetClick", &TFrmSelCol::BResetClick)
VL_END_CLASS
