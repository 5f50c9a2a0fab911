/*
 * Searches one target at a time for an upper-cased text and moves the target's own selection or
 * cursor to the match. Each opening or repeating operation sets one target pointer and hands over
 * to the search routine for that kind; in the dialog, Search picks the routine by the pointer that
 * is set. The position lives in FCurrentCol, which is a column, row or node index by target kind,
 * or in FCurrentPos for rich edits. Text, position and history outlast an operation so that a
 * repeat can go on from them, while the target pointers are cleared when it ends. SearchTextMode
 * guards against a second operation starting inside a running one.
 */
#include "toolforms/FindText.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmDBTools.h"
#include "dataviews/VelmDBGrids.h"
#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace {
// The Application owns the dialog, yet FreeShared may delete it earlier. The destructor resets
// this pointer, so either way of dying leaves no stale address behind.
TFrmFindText *SharedDialog = nullptr;
// The placement rules of PlaceBy: plGrid serves data grids, plText string grids and rich edits,
// plTree trees.
enum TPlace { plGrid, plText, plTree };
}  // namespace

TFrmFindText::TFrmFindText(TComponent *AOwner) : TVelmTitleForm(AOwner), Suplimentare(std::make_unique<TStringList>())
{
}

TFrmFindText::~TFrmFindText()
{
    // The hidden copy was created without an owner, so it is deleted here, before the base
    // destructor takes down the form with its parent panel.
    delete std::exchange(FRichSec, nullptr);
    // FreeShared has already emptied the pointer when it deletes the dialog; this test matters
    // when the owner does the deleting.
    if (SharedDialog == this)
        SharedDialog = nullptr;
}

void TFrmFindText::AfterConstruction()
{
    TVelmTitleForm::AfterConstruction();
    ClearTarget();
}

TFrmFindText *TFrmFindText::Shared() { return SharedDialog; }

// The pointer is emptied before the delete runs, so Shared and the repeat operations see no dialog
// while it is being destroyed. Calling this with no dialog made does nothing.
void TFrmFindText::FreeShared() { delete std::exchange(SharedDialog, nullptr); }

TFrmFindText *TFrmFindText::Make()
{
    if (!SharedDialog)
        SharedDialog = New<TFrmFindText>(Application);   // lives to the end of the run
    return SharedDialog;
}

// Drops only what belongs to the target. FText, FCurrentCol, FCurrentPos, FExtraFound and the rich
// edit's copy stay, because the repeat operations continue from them.
void TFrmFindText::ClearTarget()
{
    FDataSet = nullptr;
    FCursorCloned = false;
    FRich = nullptr;
    FColGrid = nullptr;
    FGrid = nullptr;
    FTree = nullptr;
    FSGrid = nullptr;
}

// ---- placement and the run of one operation --------------------------------------------------------

void TFrmFindText::PlaceBy(TControl *Target, int Kind)
{
    // All placement is worked out in screen coordinates, starting from the target's client origin.
    const QPoint O = Target->ClientOrigin();
    const int X = O.x(), Y = O.y();
    const int SW = Screen ? Screen->Width() : 0, SH = Screen ? Screen->Height() : 0;
    int T = 0, L = 0;
    if (Kind == plTree) {
        // A tree gets the dialog at its right side, or at its left when that would pass the screen
        // edge. With the tree at Y 200 and 400 high, T is 200 - 400 - 30 = -230, which is
        // negative, so the dialog goes to 170.
        T = Y - Target->Height() - 30;
        L = X + Target->ClientWidth();
        if (T < 0)
            T = Y - 30;
        if (L + Width() > SW)
            L = X - Width();
    } else {
        // Other targets get the dialog 30 above them, or near their lower edge when there is no
        // room. A grid at Y 100, 500 high, with a dialog 150 high gives -80 and so 100 + 500 - 30
        // = 570; on a screen 700 high that ends at 720, so the dialog falls back to the grid's
        // top, 100.
        T = Y - Height() - 30;
        L = X;
        if (T < 0)
            T = Y + Target->Height() - 30;
        if (Kind == plGrid) {
            if (T + Height() > SH)
                T = Y;
            if (L + Width() > SW)
                L = SW - Width();
        } else {
            // Text targets are limited by the main form's height instead of the screen's; a dialog
            // that would pass it is lifted to fit and moved to the left of the target.
            TCustomForm *Main = Application ? Application->MainForm() : nullptr;
            const int MH = Main ? Main->Height() : SH;
            if (T + Height() > MH) {
                T = MH - Height();
                L = X - Width();
            }
            if (L + Width() > SW)
                L = L - Target->Width();
        }
    }
    SetTop(T);
    SetLeft(L);
}

namespace {
// The end of every operation, also when an exception passes: the target gets the focus back, the
// dialog forgets it and the next operation may run.
struct TOperationEnd {
    TFrmFindText *F;
    TWinControl *Target;
    TComponent *ParentFrm;
    std::function<void()> Forget;
    ~TOperationEnd()
    {
        // Destructors may not let an exception out, least of all while another one unwinds the
        // stack, so a failing focus change is swallowed and the steps below still run.
        try {
            if (Target && Target->CanFocus())
                Target->SetFocus();
        } catch (...) {
        }
        // ClearTarget is private to the dialog and this struct is not a member, so the call comes
        // in as a lambda written inside the class.
        Forget();
        // The cast gives null for a null parent as well as for another kind of form, so ParentFrm
        // is optional.
        if (auto *VF = dynamic_cast<TVelmForm *>(ParentFrm))
            VF->SetBackgroundMoveEnabled(false);
        // Released last: focus handlers started by SetFocus above still find the flag set, and an
        // operation they call returns at once.
        F->SearchTextMode = false;
    }
};
}  // namespace

void TFrmFindText::Execute(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid, const QString &)
{
    TFrmFindText *F = Make();
    // The guard stands before the flag and the end object. A refused call therefore returns
    // without clearing the flag or the target of the operation already running.
    if (F->SearchTextMode || !aGrid)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aGrid, ParentFrm, [F] { F->ClearTarget(); }};
    F->FGrid = aGrid;
    // Passes the grid the list of extra field names that ExtraMatches reads for every record.
    aGrid->AddSuplimentare(F->Suplimentare.get());
    F->PlaceBy(aGrid, plGrid);
    F->PEOF->Hide();
    F->FCurrentCol = aGrid->FindedColumn();
    F->SetActiveControl(F->Combo);
    F->ShowModal();
}

void TFrmFindText::ExecuteCol(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid, const QString &)
{
    TFrmFindText *F = Make();
    if (F->SearchTextMode || !aGrid)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aGrid, ParentFrm, [F] { F->ClearTarget(); }};
    F->FColGrid = aGrid;
    aGrid->AddSuplimentare(F->Suplimentare.get());
    F->PlaceBy(aGrid, plGrid);
    F->PEOF->Hide();
    F->FCurrentCol = aGrid->SelectedIndex();
    F->SetActiveControl(F->Combo);
    F->ShowModal();
}

void TFrmFindText::ExecuteString(TComponent *ParentFrm, TStringGrid *aSGrid, const QString &)
{
    TFrmFindText *F = Make();
    if (F->SearchTextMode || !aSGrid)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aSGrid, ParentFrm, [F] { F->ClearTarget(); }};
    F->FSGrid = aSGrid;
    F->PlaceBy(aSGrid, plText);
    F->PEOF->Hide();
    // For string grids FCurrentCol holds a row number, so the onward search begins at the row
    // below the current one.
    F->FCurrentCol = aSGrid->Row();
    F->SetActiveControl(F->Combo);
    F->ShowModal();
}

void TFrmFindText::ExecuteTree(TWinControl *ParentFrm, TTreeView *aTree, const QString &DefText)
{
    TFrmFindText *F = Make();
    if (F->SearchTextMode || !aTree)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aTree, ParentFrm, [F] { F->ClearTarget(); }};
    F->FTree = aTree;
    F->PlaceBy(aTree, plTree);
    F->PEOF->Hide();
    // Without a selected node the onward search starts at the first node itself.
    TTreeNode *S = aTree->Selected();
    F->FCurrentCol = S ? S->AbsoluteIndex() : -1;
    if (!DefText.isEmpty()) {
        // The text travels through the combo because TakeText reads it from there; this also puts
        // it into the history, as if it had been typed.
        F->Combo->SetText(DefText.toUpper());
        F->FindNode(true);
    } else {
        F->SetActiveControl(F->Combo);
        F->ShowModal();
    }
}

void TFrmFindText::ExecuteRich(TWinControl *ParentFrm, TRichEdit *aREdit, const QString &)
{
    TFrmFindText *F = Make();
    if (F->SearchTextMode || !aREdit)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aREdit, ParentFrm, [F] { F->ClearTarget(); }};
    F->FRich = aREdit;
    F->PlaceBy(aREdit, plText);
    F->PEOF->Hide();
    F->FCurrentPos = 0;
    // The copy is rebuilt for each showing and kept afterwards, since FindRichNext searches it
    // without opening the dialog. Being upper-cased once here, it spares FindRich converting the
    // text at every step.
    delete std::exchange(F->FRichSec, nullptr);
    F->FRichSec = new TRichEdit(nullptr);
    F->FRichSec->SetVisible(false);
    F->FRichSec->SetParent(F->PAll);
    F->FRichSec->SetText(aREdit->Text().toUpper());
    F->BFindNext->Hide();
    F->bFindNextAll->Hide();
    F->SetActiveControl(F->Combo);
    F->ShowModal();
}

void TFrmFindText::FindNext(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid)
{
    // A repeat takes the existing dialog and never makes one: before the first showing there is no
    // text to repeat, and the call does nothing.
    TFrmFindText *F = SharedDialog;
    if (!F || F->SearchTextMode || !aGrid)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aGrid, ParentFrm, [F] { F->ClearTarget(); }};
    F->FGrid = aGrid;
    aGrid->AddSuplimentare(F->Suplimentare.get());
    TDataSet *D = aGrid->DataSource() ? aGrid->DataSource()->DataSet() : nullptr;
    // The grid has already stepped FindedColumn past its last match (to 0 after the last column):
    // the onward search tests that column first, or the next record when the grid wrapped.
    if (D && !D->Eof())
        F->FCurrentCol = F->FExtraFound ? -1 : aGrid->FindedColumn() - 1;
    F->FindText(false);
}

void TFrmFindText::FindNextCol(TWinControl *ParentFrm, TVelmDBCustomGrid *aGrid)
{
    TFrmFindText *F = SharedDialog;
    if (!F || F->SearchTextMode || !aGrid)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aGrid, ParentFrm, [F] { F->ClearTarget(); }};
    F->FColGrid = aGrid;
    if (aGrid->SelectedIndex() < aGrid->Columns()->Count() - 1)
        F->FCurrentCol = aGrid->SelectedIndex();
    F->FindCol(false);
}

void TFrmFindText::FindStringNext(TComponent *ParentFrm, TStringGrid *aSGrid)
{
    TFrmFindText *F = SharedDialog;
    if (!F || F->SearchTextMode || !aSGrid)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aSGrid, ParentFrm, [F] { F->ClearTarget(); }};
    F->FSGrid = aSGrid;
    // The user may have moved to another row since the last match, so the repeat starts from the
    // grid's current row and not from the remembered one.
    F->FCurrentCol = aSGrid->Row();
    F->FindString(false);
}

void TFrmFindText::FindTreeNext(TWinControl *ParentFrm, TTreeView *aTree)
{
    TFrmFindText *F = SharedDialog;
    if (!F || F->SearchTextMode || !aTree)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aTree, ParentFrm, [F] { F->ClearTarget(); }};
    F->FTree = aTree;
    TTreeNode *S = aTree->Selected();
    F->FCurrentCol = S ? S->AbsoluteIndex() : -1;
    F->FindNode(false);
}

void TFrmFindText::FindRichNext(TWinControl *ParentFrm, TRichEdit *aREdit)
{
    TFrmFindText *F = SharedDialog;
    // FRichSec exists only after ExecuteRich, so a repeat without it has nothing to search.
    // FCurrentPos still points just behind the last match.
    if (!F || F->SearchTextMode || !aREdit || !F->FRichSec)
        return;
    F->SearchTextMode = true;
    TOperationEnd End{F, aREdit, ParentFrm, [F] { F->ClearTarget(); }};
    F->FRich = aREdit;
    F->FindRich(false);
}

// ---- buttons and keys ------------------------------------------------------------------------------

void TFrmFindText::Search(bool FromStart)
{
    // One operation sets one of these pointers, so the order of the tests decides nothing. With no
    // target set the buttons have no effect.
    if (FGrid)
        FindText(FromStart);
    else if (FColGrid)
        FindCol(FromStart);
    else if (FSGrid)
        FindString(FromStart);
    else if (FTree)
        FindNode(FromStart);
    else if (FRich)
        FindRich(FromStart);
}

void TFrmFindText::bFindClick(TObject *) { Search(true); }
void TFrmFindText::BFindNextClick(TObject *) { Search(false); }
void TFrmFindText::bFindNextAllClick(TObject *) { Search(false); }

// Goes back to the start of the target without searching.
void TFrmFindText::bHomeClick(TObject *)
{
    FCurrentCol = 0;
    if (FGrid) {
        TDataSet *D = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
        if (D && D->Active()) {
            D->First();
            // After First, Eof holds only when there are no records, so the end panel appears here
            // just for an empty data set.
            PEOF->SetVisible(D->Eof());
        }
        FGrid->SetSelectedIndex(0);
        FGrid->SetFindedColumn(-1);
    } else if (FColGrid) {
        PEOF->Hide();
        FColGrid->SetSelectedIndex(0);
        FColGrid->SetFindedColumn(-1);
    } else if (FTree) {
        if (FTree->Items()->Count() > 0)
            FTree->SetSelected(FTree->Items()->Item(0));
    } else if (FSGrid) {
        FSGrid->SetRow(0);
    } else if (FRich) {
        FCurrentPos = 0;
    }
}

void TFrmFindText::FormKeyPress(TObject *, QChar &Key)
{
    if (Key != QChar(13))
        return;
    // Enter is consumed before the click so that the key is not handled a second time by the
    // focused control. It starts the onward search, not the one from the start.
    Key = QChar(0);
    bFindNextAll->Click();
}

void TFrmFindText::PanelClick(TObject *) { Combo->DoTouchScreen(); }

// ---- the search text and its history ---------------------------------------------------------------

bool TFrmFindText::TakeText()
{
    // The sought text and the compared values are both upper-cased, which makes the searches
    // ignore case. An empty text is refused, since it would be contained in every value.
    const QString T = Combo->Text().toUpper();
    if (T.isEmpty())
        return false;
    FText = T;
    if (FText != FLastText) {
        TStrings *Items = Combo->Items();
        // Runs from the end so that a deletion does not shift the items still to be tested. With
        // ABC and DEF in the list, searching "def" removes DEF and puts it back on top, giving
        // DEF, ABC.
        for (int i = Items->Count() - 1; i >= 0; --i)
            if (Items->Strings(i) == FText)
                Items->Delete(i);
        Items->Insert(0, FText);
        FLastText = FText;
    }
    Combo->SetText(FText);
    return true;
}

bool TFrmFindText::Matches(const QString &Value) const { return Value.toUpper().contains(FText); }

void TFrmFindText::AddSuplimentare(const QString &FldName) { Suplimentare->Add(FldName); }

// ---- records of a grid -----------------------------------------------------------------------------

void TFrmFindText::BindDataSet()
{
    // Binds once per operation; ClearTarget resets the flag. The data set is the grid's own, so
    // searching moves the grid's current record. While it is closed nothing is bound, and the next
    // press tries again.
    if (FCursorCloned)
        return;
    TDataSource *S = FGrid->DataSource();
    if (S && S->DataSet() && S->DataSet()->Active()) {
        FDataSet = S->DataSet();
        FCursorCloned = true;
    }
}

bool TFrmFindText::CellMatches(int Column)
{
    try {
        // An index outside the columns gives no column and so no match, which covers -1 and a grid
        // without columns.
        TVelmDBColumn *C = Column >= 0 && Column < FGrid->Columns()->Count() ? FGrid->VelmColumn(Column) : nullptr;
        if (!C || C->IsSelector() || !C->Visible())
            return false;
        TField *Fld = FDataSet->FindField(C->FieldName());
        if (!Fld)
            return false;
        QString Value;
        // The compared text is the one the column stands for: the pick list's translation first,
        // then the looked-up text, and the raw field value only when neither applies.
        if (C->TranslateValue())
            FieldToValueListText(Fld, Value, C->PickList());
        else if (C->IsLookupBtn())
            Value = C->GetLookupText(Fld->AsLargeInt());
        else
            Value = Fld->AsString();
        return Matches(Value);
    } catch (const std::exception &) {
        // A cell that cannot give its text (a failing lookup) is no match; the search goes on.
        return false;
    }
}

bool TFrmFindText::ExtraMatches()
{
    for (int i = 0; i < Suplimentare->Count(); ++i) {
        TField *Fld = FDataSet->FindField(Suplimentare->Strings(i));
        // A name the data set does not have is skipped, so the list may hold fields that a given
        // query leaves out.
        if (Fld && Matches(Fld->AsString()))
            return true;
    }
    return false;
}

void TFrmFindText::FindText(bool FromStart)
{
    if (!FGrid || !TakeText())
        return;
    BindDataSet();
    if (!FDataSet)
        return;
    // Keeps the attached controls from following every Next of the walk. The local object turns
    // them on again at each way out, exceptions included.
    FDataSet->DisableControls();
    struct TEnable {
        TDataSet *D;
        ~TEnable() { D->EnableControls(); }
    } Enable{FDataSet};
    const int Last = FGrid->Columns()->Count() - 1;
    // Steps one cell to the right, or to column 0 of the next record from the last column. With
    // three columns the walk is 0, 1, 2, next record 0; a column of -1 leaves the record at once.
    auto Advance = [&] {
        if (FCurrentCol < 0 || FCurrentCol >= Last) {
            FDataSet->Next();
            FCurrentCol = 0;
        } else {
            ++FCurrentCol;
        }
    };
    if (FromStart) {
        FDataSet->First();
        FCurrentCol = 0;
    } else {
        Advance();
    }
    FTextFound = false;
    bool Extra = false;
    while (!FDataSet->Eof() && !FTextFound) {
        // The cell at the starting position is tested before any further step, so the first move
        // has to be made above: to the first record, or one cell past the last match.
        if (CellMatches(FCurrentCol)) {
            FTextFound = true;
        } else if (FCurrentCol == Last && ExtraMatches()) {
            FTextFound = true;
            Extra = true;
            FCurrentCol = -1;
        } else {
            Advance();
        }
    }
    FExtraFound = Extra;
    if (FTextFound) {
        // An extra field has no column of its own to mark, so the record's first column is marked.
        const int Col = Extra ? 0 : FCurrentCol;
        FGrid->SetFindedColumn(Col);
        FGrid->SetSelectedIndex(Col);
        PEOF->Hide();
    } else if (FDataSet->Eof()) {
        PEOF->Show();
    }
}

// ---- columns of a grid -----------------------------------------------------------------------------

void TFrmFindText::FindCol(bool FromStart)
{
    if (!FColGrid || !FColGrid->DataSource() || Combo->Text().isEmpty() || !TakeText())
        return;
    PEOF->Hide();
    // The "%" signs are stripped and remembered as flags: "NUM" needs the whole field name, "NUM%"
    // its beginning, "%NUM%" any part of it.
    QString Pattern = FText.toUpper();
    bool FreeStart = false, FreeEnd = false;
    if (Pattern.startsWith(u'%')) {
        Pattern.remove(0, 1);
        FreeStart = true;
    }
    // Only a closing "%" that is also the first one left in the pattern counts as a wildcard; in
    // "A%B" the sign stays part of the name. A lone "%" leaves an empty pattern, which matches
    // nothing.
    const qsizetype P = Pattern.indexOf(u'%');
    if (P >= 0 && P == Pattern.size() - 1) {
        Pattern.chop(1);
        FreeEnd = true;
    }
    auto NameMatches = [&](const QString &Name) {
        if (Pattern.isEmpty())
            return false;
        if (!FreeStart && !FreeEnd)
            return Name == Pattern;
        if (!FreeStart)
            return Name.startsWith(Pattern);
        if (FreeEnd)
            return Name.contains(Pattern);
        const qsizetype At = Name.indexOf(Pattern);
        return At >= 0 && At + Pattern.size() == Name.size();
    };
    FTextFound = false;
    const int Count = FColGrid->Columns()->Count();
    // The onward search starts behind the selected column, so with the last column selected the
    // loop does not run and the end panel appears.
    for (int i = FromStart ? 0 : FColGrid->SelectedIndex() + 1; i < Count; ++i)
        if (NameMatches(FColGrid->VelmColumn(i)->FieldName().toUpper())) {
            FCurrentCol = i;
            FColGrid->SetFindedColumn(i);
            FColGrid->SetSelectedIndex(i);
            // The grid's left column is counted in raw columns, so the data column index is
            // converted before scrolling the match into view.
            FColGrid->SetLeftCol(FColGrid->DataToRawColumn(i));
            FTextFound = true;
            break;
        }
    if (!FTextFound)
        PEOF->Show();
}

// ---- string grids, trees, rich edits ---------------------------------------------------------------

void TFrmFindText::FindString(bool FromStart)
{
    if (!FSGrid || !TakeText())
        return;
    FTextFound = false;
    for (int r = FromStart ? 0 : FCurrentCol + 1; r < FSGrid->RowCount(); ++r)
        if (Matches(FSGrid->Cells(1, r))) {
            FCurrentCol = r;
            FSGrid->SetRow(r);
            FTextFound = true;
            break;
        }
    PEOF->SetVisible(!FTextFound);
}

void TFrmFindText::FindNode(bool FromStart)
{
    if (!FTree || !TakeText())
        return;
    FTextFound = false;
    TTreeNodes *Nodes = FTree->Items();
    // Nodes are walked by absolute index, the same numbering as the AbsoluteIndex stored by the
    // callers, so children of collapsed nodes are searched too. MakeVisible opens their parents
    // before the node is selected.
    for (int i = FromStart ? 0 : FCurrentCol + 1; i < Nodes->Count(); ++i) {
        TTreeNode *N = Nodes->Item(i);
        if (Matches(N->Text())) {
            FCurrentCol = i;
            if (!N->IsVisible())
                N->MakeVisible();
            FTree->SetSelected(N);
            FTextFound = true;
            break;
        }
    }
    PEOF->SetVisible(!FTextFound);
}

void TFrmFindText::FindRich(bool FromStart)
{
    if (!FRich || !FRichSec || !TakeText())
        return;
    if (FromStart)
        FCurrentPos = 0;
    // The copy is cut to the length of the visible text, because a position found in it is used as
    // a selection there; a match can then not end behind that text.
    const QString Hay = FRichSec->Text().left(FRich->Text().size());
    const qsizetype At = FCurrentPos <= Hay.size() ? Hay.indexOf(FText, FCurrentPos) : -1;
    FTextFound = At >= 0;
    if (FTextFound) {
        if (FRich->CanFocus())
            FRich->SetFocus();
        FRich->Lines()->BeginUpdate();
        FRich->SetSelStart(int(At));
        FRich->SetSelLength(int(FText.size()));
        FRich->Lines()->EndUpdate();
        // The next search starts behind the whole match, so matches do not overlap: "AA" in "AAAA"
        // is found at 0 and then at 2.
        FCurrentPos = int(At + FText.size());
    }
    PEOF->SetVisible(!FTextFound);
}

void FinalizeFindText() { TFrmFindText::FreeShared(); }

// The class itself creates none of these controls, and the operations use them without a null
// test, so they have to be filled in by these names before the first operation. A renamed member
// needs its entry changed too.
VL_BEGIN_CLASS(TFrmFindText, TVelmTitleForm)
    .Field("bclose", &TFrmFindText::bclose)
    .Field("PAll", &TFrmFindText::PAll)
    .Field("PText", &TFrmFindText::PText)
    .Field("Combo", &TFrmFindText::Combo)
    .Field("PButt", &TFrmFindText::PButt)
    .Field("bFind", &TFrmFindText::bFind)
    .Field("BFindNext", &TFrmFindText::BFindNext)
    .Field("bFindNextAll", &TFrmFindText::bFindNextAll)
    .Field("bHome", &TFrmFindText::bHome)
    .Field("PEOF", &TFrmFindText::PEOF)
    .Field("VelmActiveLabel1", &TFrmFindText::VelmActiveLabel1)
    .Field("Button1", &TFrmFindText::Button1)
    .Method("bFindClick", &TFrmFindText::bFindClick)
    .Method("BFindNextClick", &TFrmFindText::BFindNextClick)
    .Method("bFindNextAllClick", &TFrmFindText::bFindNextAllClick)
    .Method("bHomeClick", &TFrmFindText::bHomeClick)
    .Method("FormKeyPress", &TFrmFindText::FormKeyPress)
    .Method("PanelClick", &TFrmFindText::PanelClick)
VL_END_CLASS
