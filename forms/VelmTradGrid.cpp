/*
 * Translates the column titles and pick lists of another grid, GridOrig, which must be set after
 * creation and before the show. The show copies its columns into Grid and fills two memory tables.
 * CD, shown in the grid, holds the titles: row 1 Romanian, row 2 the current language. CDP holds
 * the pick lists in the same two rows, and in rows 3 and 4 the title and pick list as loaded, to
 * detect changes. Selecting a cell brings its pick list into the memos, MemoTExit stores it back,
 * and closing with OK saves row 2 and applies it to GridOrig.
 */
#include "forms/VelmTradGrid.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "core/uCustomStrings.h"
#include "dataviews/VelmDBDataSource.h"
#include "dataviews/VelmDBDataView.h"
#include "dataviews/VelmDBSearchBaseForm.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmTranslate.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QSet>

namespace {

const QString AutoNumbering = QStringLiteral("AUTONUMBERING");

// The cast is unchecked: the grid's columns must be TVelmDBColumn objects.
TVelmDBColumn *ColumnOf(TVelmDBGrid *G, int Index) { return static_cast<TVelmDBColumn *>(G->Columns()->Items(Index)); }

// Whether the column's title shows a live control, whose caption is then filed under ".Button.".
bool TitleControlActive(TVelmDBColumn *C)
{
    auto *T = dynamic_cast<TVelmDBColumnTitle *>(C->Title());
    return T && T->ControlActive();
}

// Needs a TVelmDBColumnTitle, as the cast is unchecked; the show calls this for each column, not
// only where TitleControlActive has tested the type.
TVelmDBColumnTitleCtrlProps *ButtonPropsOf(TVelmDBColumn *C)
{
    return static_cast<TVelmDBColumnTitle *>(C->Title())->ButtonProps();
}

}  // namespace

int TFrmTradGrid::Execute(bool, QString &, QString &) { return 0; }

// The form's destroy event would come from the base form's destructor, after this class is gone.
TFrmTradGrid::~TFrmTradGrid() { VelmDBEditFormDestroy(this); }

void TFrmTradGrid::VelmDBEditFormCreate(TObject *)
{
    GridOrig = nullptr;
    CD = CDP = nullptr;
    LastField.clear();
    Grid->OnSelectCell = [this](TObject *S, int ACol, int ARow, bool &Can) { GridSelectCell(S, ACol, ARow, Can); };
}

// The data source lets go of CD before it is deleted. The pointers are nulled, so a second call
// deletes nothing and MemoTExit can tell that the tables are gone.
void TFrmTradGrid::VelmDBEditFormDestroy(TObject *)
{
    if (DSTrad)
        DSTrad->SetDataSet(nullptr);
    delete std::exchange(CD, nullptr);
    delete std::exchange(CDP, nullptr);
}

// The name of a column's field in both tables. A selector column gets a fixed name, whatever its
// own FieldName.
QString TFrmTradGrid::ColumnField(TVelmDBGrid *G, int Index)
{
    TVelmDBColumn *C = ColumnOf(G, Index);
    return C->IsSelector() ? QStringLiteral("Selector") : C->FieldName();
}

bool TFrmTradGrid::Translatable(int Index) const
{
    TVelmDBColumn *C = ColumnOf(GridOrig, Index);
    return !C->IsSelector() && UpperCase(C->FieldName()) != AutoNumbering;
}

// Rows count from 1. The table is left on Row, which for CD also moves the record the grid shows
// as current.
QString TFrmTradGrid::Value(TFDMemTable *T, int Row, const QString &Field) const
{
    T->SetRecNo(Row);
    return T->FieldByName(Field)->AsString();
}

void TFrmTradGrid::SetValue(TFDMemTable *T, int Row, const QString &Field, const QString &Text)
{
    T->SetRecNo(Row);
    T->Edit();
    T->FieldByName(Field)->SetAsString(Text);
    T->Post();
}

bool TFrmTradGrid::CheckFieldNames()
{
    QSet<QString> Seen;
    for (int I = 0; I < GridOrig->Columns()->Count(); ++I) {
        if (ColumnOf(GridOrig, I)->IsSelector())
            continue;
        // the field name is the column's key in the file and its field here: without one, or with
        // one shared, the translations of two columns would overwrite each other
        const QString F = ColumnOf(GridOrig, I)->FieldName();
        // The comparison ignores case: after "Cod", a column "COD" is refused, and the message
        // gives its position counted from 1.
        if (F.isEmpty() || Seen.contains(UpperCase(F)) || F == QLatin1String("Selector")) {
            VelmMessageDlg(Format(MLCtrl32->mlGrilaFaraCampUnicSds->Text(), {GridOrig->Name(), I + 1, F}), {},
                           mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
            return false;
        }
        Seen.insert(UpperCase(F));
    }
    return true;
}

void TFrmTradGrid::VelmTitleFormShow(TObject *)
{
    // Leaving here creates no tables and cancels the dialog, so the close writes nothing.
    if (!GridOrig || !CheckFieldNames()) {
        SetModalResult(mrCancel);
        return;
    }
    // Names. A search form's grid is filed under its view's data module and view definition; its
    // pick lists under the grid's own name, where the search form reads them back.
    TComponent *Owner = GridOrig->Owner();
    auto *Search = dynamic_cast<TVelmDBSearchBaseForm *>(Owner);
    // An owner that is not a form, or none at all, leaves GridOrigName empty, and the keys then
    // start with a dot, as in ".Title.Cod".
    if (!dynamic_cast<TCustomForm *>(Owner)) {
        FormaName = Owner ? Owner->Name() : QString();
        GridOrigName.clear();
    } else if (Search && Search->_Info() && Search->_Info()->Owner()) {
        FormaName = Search->_Info()->Owner()->Name();
        GridOrigName = Search->_Info()->Name();
    } else {
        FormaName = TranslationFileName(Owner);
        GridOrigName = GridOrig->Name();
    }

    CD = new TFDMemTable(nullptr);
    CDP = new TFDMemTable(nullptr);
    const int NewWidth = GridOrig->Width() + 2 * BorderWidth();
    // Both tables get the same fields in column order, so one field name reaches a column's title
    // in CD and its pick list in CDP.
    for (TFDMemTable *T : {CD, CDP}) {
        for (int I = 0; I < GridOrig->Columns()->Count(); ++I)
            T->FieldDefs()->Add(ColumnField(GridOrig, I), ftWideString, 500);
        T->CreateDataSet();
    }
    // The copy of the columns: how each looks and which set it belongs to, so that the copy lays out
    // as the original; nothing of what edits or translates values is taken.
    Grid->Columns()->Clear();
    for (int I = 0; I < GridOrig->Columns()->Count(); ++I) {
        TVelmDBColumn *Src = ColumnOf(GridOrig, I);
        auto *C = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
        C->SetFieldName(ColumnField(GridOrig, I));
        C->SetSortable(Src->Sortable());
        C->SetButtonStyle(cbsNone);
        C->SetTranslateValue(false);
        C->SetHidden(Src->Hidden());
        C->SetDataType(0);
        C->SetIsSelector(Src->IsSelector());
        C->SetCanSelect(Src->CanSelect());
        C->SetIsSecondary(Src->IsSecondary());
        C->SetIsTertiary(Src->IsTertiary());
        C->SetDynamicWidth(Src->DynamicWidth());
        C->SetInvisibleWidth(Src->InvisibleWidth());
        C->SetWidth(Src->Width());
        C->SetColor(Src->Color());
        C->SetVisible(Src->Visible());
        C->SetOldVisible(Src->OldVisible());
        C->Title()->SetCaption(Src->Title()->Caption());
        C->Title()->SetColor(Src->Title()->Color());
        TVelmDBColumnTitleCtrlProps *From = ButtonPropsOf(Src), *To = ButtonPropsOf(C);
        To->SetAlign(From->Align());
        To->SetAlignment(From->Alignment());
        To->SetActive(From->Active());
        To->SetKind(From->Kind());
        To->SetCaption(From->Caption());
        To->SetWidth(From->Width());
        To->SetLeft(From->Left());
        To->Font()->SetColor(From->Font()->Color());
        C->SetReadOnly(UpperCase(Src->FieldName()) == AutoNumbering);
    }
    Grid->InitForLoaded();
    Grid->ResetVisibleColls();
    DSTrad->SetDataSet(CD);
    SetWidth(std::max(Width(), NewWidth));
    Grid->ExpandToGridWidth();
    // LoadRow addresses rows by number and edits them, so they must exist first.
    for (int R = 0; R < 2; ++R) {
        CD->Append();
        CD->Post();
    }
    for (int R = 0; R < 4; ++R) {
        CDP->Append();
        CDP->Post();
    }
    LoadRow(1, QStringLiteral("RO"));
    // Needs CurrentLanguage as it was before the Romanian load; were it not put back, both rows
    // would be read in Romanian.
    LoadRow(2, CurrentLanguage);
    CD->First();
    if (Grid->CanFocus())
        Grid->SetFocus();
}

QString TFrmTradGrid::PickListPrefix() const
{
    return GridOrig && dynamic_cast<TVelmDBSearchBaseForm *>(GridOrig->Owner()) ? GridOrig->Name() : GridOrigName;
}

// Reads the texts of one language by switching the global CurrentLanguage for the length of the
// call. Locals are destroyed in reverse order, so the reader is released while Lang is still set,
// also when a read throws. With no reader, the present texts of GridOrig fill the row.
void TFrmTradGrid::LoadRow(int Row, const QString &Lang)
{
    TLanguageGuard Restore;
    CurrentLanguage = Lang;
    TVelmPersistenceTrad::SetPersistencePath(FormaName);
    struct Release {
        ~Release() { TVelmPersistenceTrad::ReleaseReader(); }
    } Guard;
    IVelmReader *Reader = TVelmPersistenceTrad::GetReader();
    auto Read = [Reader](const QString &Key, int Kind, const QString &Default) {
        return Reader ? Reader->ReadValue(Key, Kind, Default) : Default;
    };
    for (int I = 0; I < GridOrig->Columns()->Count(); ++I) {
        if (!Translatable(I))
            continue;
        TVelmDBColumn *C = ColumnOf(GridOrig, I);
        const QString F = C->FieldName();
        // A title showing a live control is filed under ".Button." with the control's caption.
        const QString V = TitleControlActive(C)
                              ? Read(GridOrigName + QStringLiteral(".Button.") + F, 1, ButtonPropsOf(C)->Caption())
                              : Read(GridOrigName + QStringLiteral(".Title.") + F, 1, C->Title()->Caption());
        SetValue(CD, Row, F, V);
        // Kept unedited for the close, which compares it with the title then in CD.
        if (Row == 2)
            SetValue(CDP, 3, F, V);
        if (C->TranslateValue()) {
            const QString P = Read(PickListPrefix() + QStringLiteral(".PickList.") + F, 3, C->PickList()->Text());
            SetValue(CDP, Row, F, P);
            if (Row == 2)
                SetValue(CDP, 4, F, P);
        }
    }
}

void TFrmTradGrid::GridSelectCell(TObject *, int ACol, int ARow, bool &)
{
    // Cleared before the checks, so that after a refused cell MemoTExit cannot file the memos
    // under the previous column.
    LastField.clear();
    if (!CD || !CD->Active() || CD->IsEmpty() || ARow > 2)
        return;
    // The indicator takes grid column 0: with it shown, cell 3 is column 2, and the indicator
    // itself gives -1.
    const int Index = ACol - (Grid->Options().Contains(dgIndicator) ? 1 : 0);
    if (Index < 0 || Index >= Grid->Columns()->Count())
        return;
    const QString F = ColumnOf(Grid, Index)->FieldName();
    if (F.isEmpty() || !CDP->FindField(F))
        return;
    const int Keep = CD->RecNo();
    Memo->SetText(Value(CDP, 1, F));
    MemoT->SetText(Value(CDP, 2, F));
    CD->SetRecNo(Keep);
    LastField = F;
}

// Stores both memos under the field of the last selected cell, then forgets the field; a second
// exit stores nothing until a cell is selected again.
void TFrmTradGrid::MemoTExit(TObject *)
{
    if (LastField.isEmpty() || !CDP || CDP->IsEmpty() || !CDP->FindField(LastField))
        return;
    SetValue(CDP, 1, LastField, Memo->Text());
    SetValue(CDP, 2, LastField, MemoT->Text());
    LastField.clear();
}

void TFrmTradGrid::BTradClick(TObject *)
{
    CallWithLexicon([this](TFDMemTable *Lexicon) {
        CD->DisableControls();
        // Enables the controls again even when a lookup throws; normally it runs after CD->First,
        // so the grid redraws on row 1.
        struct Enable {
            TFDMemTable *T;
            ~Enable() { T->EnableControls(); }
        } Guard{CD};
        // Out is written only on a hit, so a text the lexicon does not know keeps its present
        // translation.
        auto Lookup = [Lexicon](const QString &Ro, QString &Out) {
            if (!Lexicon->FindKey({NormaliseLexiconKey(Ro)}))
                return false;
            Out = Lexicon->FieldByName(QStringLiteral("Text"))->AsString();
            return true;
        };
        for (int I = 0; I < Grid->Columns()->Count(); ++I) {
            TVelmDBColumn *C = ColumnOf(Grid, I);
            const QString F = C->FieldName();
            if (C->IsSelector() || UpperCase(F) == AutoNumbering)
                continue;
            QString T;
            if (CD->FindField(F) && Lookup(Value(CD, 1, F), T))
                SetValue(CD, 2, F, T);
            // The whole pick list is looked up as one text, not line by line; an empty one is
            // skipped.
            if (CDP->FindField(F) && !Value(CDP, 1, F).isEmpty() && Lookup(Value(CDP, 1, F), T))
                SetValue(CDP, 2, F, T);
        }
        CD->First();
    });
    if (Grid->CanFocus())
        Grid->SetFocus();
}

void TFrmTradGrid::BGenLexClick(TObject *) { GenerateLexicon(); }

void TFrmTradGrid::VelmDBEditFormResize(TObject *)
{
    // PFenta gets half the space that P1 and P2 leave: with PName 800 wide and the two panels 100
    // each, (800 - 200) / 2 = 300. When they leave none, the width is 0 and not negative.
    if (PFenta && PName && P1 && P2)
        PFenta->SetWidth(std::max(0, (PName->Width() - P1->Width() - P2->Width()) / 2));
    if (Grid)
        Grid->ExpandToGridWidth();
}

void TFrmTradGrid::VelmDBEditFormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    if (ModalResult() != mrOk || !GridOrig || !CD)
        return;
    MemoTExit(this);   // a pick list typed just now counts
    // A title cell still being edited is posted before its value is read below.
    if (CD->State() == dsEdit || CD->State() == dsInsert)
        CD->Post();
    TVelmPersistenceTrad::SetPersistencePath(FormaName);
    struct Release {
        ~Release() { TVelmPersistenceTrad::ReleaseWriter(); }
    } Guard;
    IVelmWriter *W = TVelmPersistenceTrad::GetWriter();
    for (int I = 0; I < GridOrig->Columns()->Count(); ++I) {
        if (!Translatable(I))
            continue;
        TVelmDBColumn *C = ColumnOf(GridOrig, I);
        const QString F = C->FieldName();
        const QString Ro = Value(CD, 1, F), Tr = Value(CD, 2, F);
        // A title with a live control is written under both keys, ".Button." here and ".Title."
        // below, and both captions change.
        if (TitleControlActive(C)) {
            W->WriteProperty(GridOrigName + QStringLiteral(".Button.") + F, 1, Tr);
            ButtonPropsOf(C)->SetCaption(Tr);
        }
        // Only a title that differs from the one loaded goes to the lexicon: "Code" loaded and
        // still "Code" writes nothing, while "Item code" is stored under the Romanian text. A
        // different translation filled in by BTradClick counts as a change too.
        if (LocalLexicon && Value(CDP, 3, F) != Tr)
            LocalLexicon->Write(Ro, Tr);
        W->WriteProperty(GridOrigName + QStringLiteral(".Title.") + F, 1, Tr);
        C->Title()->SetCaption(Tr);
        if (C->TranslateValue()) {
            const QString P = Value(CDP, 2, F);
            W->WriteProperty(PickListPrefix() + QStringLiteral(".PickList.") + F, 3, P);
            C->PickList()->SetText(P);
            if (LocalLexicon && Value(CDP, 4, F) != P)
                LocalLexicon->Write(Value(CDP, 1, F), P);
        }
    }
    // Flushed while the writer is still held; Guard releases it on return.
    W->Flush();
}

// GridSelectCell and VelmDBEditFormDestroy are not listed: the create handler connects the first
// in code and the destructor calls the second.
VL_BEGIN_CLASS(TFrmTradGrid, TVelmDBEditForm)
    .Field("Panel4", &TFrmTradGrid::Panel4)
    .Field("Panel7", &TFrmTradGrid::Panel7)
    .Field("Panel10", &TFrmTradGrid::Panel10)
    .Field("BOk", &TFrmTradGrid::BOk)
    .Field("VelmGlassButton1", &TFrmTradGrid::VelmGlassButton1)
    .Field("Grid", &TFrmTradGrid::Grid)
    .Field("PName", &TFrmTradGrid::PName)
    .Field("PMemo", &TFrmTradGrid::PMemo)
    .Field("P2", &TFrmTradGrid::P2)
    .Field("MemoT", &TFrmTradGrid::MemoT)
    .Field("P1", &TFrmTradGrid::P1)
    .Field("Memo", &TFrmTradGrid::Memo)
    .Field("Label3", &TFrmTradGrid::Label3)
    .Field("DSTrad", &TFrmTradGrid::DSTrad)
    .Field("PFenta", &TFrmTradGrid::PFenta)
    .Field("BTrad", &TFrmTradGrid::BTrad)
    .Field("BGenLex", &TFrmTradGrid::BGenLex)
    .Method("VelmDBEditFormCreate", &TFrmTradGrid::VelmDBEditFormCreate)
    .Method("VelmDBEditFormResize", &TFrmTradGrid::VelmDBEditFormResize)
    .Method("VelmTitleFormShow", &TFrmTradGrid::VelmTitleFormShow)
    .Method("VelmDBEditFormCloseQuery", &TFrmTradGrid::VelmDBEditFormCloseQuery)
    .Method("MemoTExit", &TFrmTradGrid::MemoTExit)
    .Method("BTradClick", &TFrmTradGrid::BTradClick)
    .Method("BGenLexClick", &TFrmTradGrid::BGenLexClick)
VL_END_CLASS
