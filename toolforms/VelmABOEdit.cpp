/*
 * Edits a board's exchange file as a table held in memory. Execute hands the file name and the
 * board to a modal form, VelmTitleFormShow loads the file into CD, and the hooks set in Loaded
 * raise Modificat on each post or delete. The file is written in two places: by BApplyClick, which
 * also reloads the board, and by Execute after OK, where reloading is left to the caller.
 * Modificat decides whether closing asks a question.
 */
#include "toolforms/VelmABOEdit.h"

#include "toolforms/SelColor.h"
#include "controls/VelmButtons.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "dataviews/VelmDBGrids.h"
#include "forms/VelmMultiLangDlg.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "toolforms/VelmGraphTools.h"

int TVelmABOEditFrm::Execute(TABO_Obj *aABO, const QString &aFName)
{
    if (!FileExists(ToSlashes(aFName)))
        return 0;
    std::unique_ptr<TVelmABOEditFrm> F(New<TVelmABOEditFrm>(nullptr));
    // Both must be set before ShowModal, since the show handler already reads the file name.
    F->FNAme = ToSlashes(aFName);
    F->ABO = aABO;
    const int R = F->ShowModal();
    if (R == mrOk)
        F->CD->SaveToFile(F->FNAme);
    return R;
}

void TVelmABOEditFrm::Loaded()
{
    TVelmDBEditForm::Loaded();
    TVelmDBAllowedOps Ops;
    Ops.Include(aoInsert).Include(aoDelete);
    Grid->SetAllowedOps(Ops);
    Grid->OnDrawACell = [this](TObject *S, TCanvas *Cv, const QRect &R, int DC, TVelmDBColumn *Col, TGridDrawState St,
                               bool &Painted) { GridDrawACell(S, Cv, R, DC, Col, St, Painted); };
    // A change of the table is what Renunt would lose: it is asked about.
    CD->AfterPost = [this](TDataSet *) { Modificat = true; };
    CD->AfterDelete = [this](TDataSet *) { Modificat = true; };
}

void TVelmABOEditFrm::VelmTitleFormShow(TObject *)
{
    try {
        CD->LoadFromFile(FNAme);
    } catch (const Exception &E) {
        // a damaged exchange file: said, and the editor closes without touching the board
        VelmMessageDlg(E.Message, QString(), mtError, TMsgDlgButtons{mbOK}, mbOK, 0);
        // Setting a modal result ends ShowModal with mrCancel, so Execute does not write the table
        // over the damaged file.
        SetModalResult(mrCancel);
        return;
    }
    // Hooked after loading, so that filling the table does not run through the board marking
    // icons.
    CD->AfterScroll = [this](TDataSet *D) { CDAfterScroll(D); };
    Grid->InitConfig(Name(), QStringLiteral("0"), QStringLiteral("?"));
    Grid->SetMultiSelectField(0);
    // Cleared last: whatever opening the table did is not a change by the user.
    Modificat = false;
}

void TVelmABOEditFrm::CDAfterScroll(TDataSet *)
{
    if (!ABO || CD->IsEmpty())
        return;
    if (TVelmGraph *Last = ABO->LastIcon())
        Last->SetSelectat(false);
    // The first field is the record's IndexLocal, the number the icon carries too. The first icon
    // with that number is selected; a number no icon has selects nothing.
    const int Index = CD->Fields()->Fields(0)->AsInteger();
    for (TVelmGraph *I : std::as_const(ABO->IconsColl)) {
        ABO->SetLastIcon(I);
        if (I->IndexLocal == Index) {
            I->SetSelectat(true);
            I->Invalidate();
            break;
        }
    }
}

void TVelmABOEditFrm::BDelClick(TObject *)
{
    if (!CD->IsEmpty())
        CD->Delete();
}

void TVelmABOEditFrm::GridEditButtonClick(TObject *)
{
    TField *F = Grid->SelectedField();
    if (!F || CD->IsEmpty())
        return;
    // Positions follow the record order of board files: 5 and 12 are the icon and font colours, 13
    // and 15 the Is3D and TxtShadow flags. A flag flips between 0 and 1, as (0 + 1) % 2 = 1 and (1
    // + 1) % 2 = 0.
    const int Position = CD->Fields()->IndexOf(F);
    if (CD->State() != dsEdit && CD->State() != dsInsert)
        CD->Edit();
    if (Position == 5 || Position == 12)
        F->SetAsInteger(int(SelectColor(TColor(F->AsInteger()), QString())));
    else if (Position == 13 || Position == 15)
        F->SetAsInteger((F->AsInteger() + 1) % 2);
    // Posting at once fires AfterPost, which records the change in Modificat.
    CD->Post();
}

void TVelmABOEditFrm::GridDrawACell(TObject *, TCanvas *Canvas, const QRect &, int, TVelmDBColumn *Column,
                                    TGridDrawState, bool &)
{
    // Colour columns are known by name, in any letter case. Brush and font get the same colour, so
    // the cell becomes a swatch in which its number cannot be seen.
    if (!Column || !Column->Field() || !UpperCase(Column->FieldName()).contains(QLatin1String("COLOR")))
        return;
    const TColor C = TColor(Column->Field()->AsInteger());
    Canvas->Brush()->SetColor(C);
    Canvas->Font()->SetColor(C);
}

void TVelmABOEditFrm::BApplyClick(TObject *)
{
    // A row still being edited is posted first so that it reaches the file. Posting raises
    // Modificat, hence the reset after saving, and the file has to be complete before LoadIcons
    // reads it.
    if (CD->State() == dsEdit || CD->State() == dsInsert)
        CD->Post();
    CD->SaveToFile(FNAme);
    Modificat = false;
    if (ABO)
        ABO->LoadIcons(aboLocal, FNAme, true);
}

void TVelmABOEditFrm::VelmDBEditFormResize(TObject *)
{
    if (Grid)
        Grid->ExpandToGridWidth();
}

void TVelmABOEditFrm::VelmDBEditFormCloseQuery(TObject *, bool &CanClose)
{
    // OK is not asked about because Execute then saves. After BApplyClick there is nothing left to
    // lose, so closing is silent until the next change.
    if (Modificat && ModalResult() != mrOk)
        CanClose = VelmMessageDlg(MLCtrl32->mlObiectulAFostModificatRenuntiLaModificarileFacute->Text(), QString(),
                                  mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) == mrYes;
}

VL_BEGIN_CLASS(TVelmABOEditFrm, TVelmDBEditForm)
    .Field("PButtons", &TVelmABOEditFrm::PButtons)
    .Field("BDel", &TVelmABOEditFrm::BDel)
    .Field("BApply", &TVelmABOEditFrm::BApply)
    .Field("BOk", &TVelmABOEditFrm::BOk)
    .Field("BClose", &TVelmABOEditFrm::BClose)
    .Field("Grid", &TVelmABOEditFrm::Grid)
    .Field("DataSource1", &TVelmABOEditFrm::DataSource1)
    .Field("CD", &TVelmABOEditFrm::CD)
    .Method("VelmTitleFormShow", &TVelmABOEditFrm::VelmTitleFormShow)
    .Method("BDelClick", &TVelmABOEditFrm::BDelClick)
    .Method("GridEditButtonClick", &TVelmABOEditFrm::GridEditButtonClick)
    .Method("VelmDBEditFormResize", &TVelmABOEditFrm::VelmDBEditFormResize)
    .Method("VelmDBEditFormCloseQuery", &TVelmABOEditFrm::VelmDBEditFormCloseQuery)
    .Method("BApplyClick", &TVelmABOEditFrm::BApplyClick)
VL_END_CLASS
