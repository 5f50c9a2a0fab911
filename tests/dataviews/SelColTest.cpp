// The column selection dialog: the lists it fills (and the order it gives the grid on opening), what
// OK applies, moving a column between the lists, and the edits of the current column, which stay
// even without OK.
#include "tests/grid/gridfixture.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "core/VelmGlobals.h"
#include "dataviews/SelCol.h"
#include "forms/VelmMultiLangDlg.h"
#include "tests/common/units.h"

#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ExtCtrls.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Returns field names in grid order and skips hidden columns. Two columns on the same field give
// the same name twice, so tests that repeat a field tell its columns apart by title.
QStringList Shown(TVelmDBCustomGrid *G)
{
    QStringList Out;
    for (int I = 0; I < G->Columns()->Count(); ++I)
        if (G->Columns()->Items(I)->Visible())
            Out << G->Columns()->Items(I)->FieldName();
    return Out;
}

// The items of a list as "text" or "text*" when checked.
QStringList Items(TCheckListBox *L)
{
    QStringList Out;
    for (int I = 0; I < L->Items()->Count(); ++I)
        Out << L->Items()->Strings(I) + (L->Checked(I) ? QStringLiteral("*") : QString());
    return Out;
}

// Builds a grid with chosen columns and runs the column dialog on it. A test calls Columns first,
// sets any separator or set flags, then calls Open with the actions to perform inside the dialog,
// and checks the grid once Open returns.
struct SelCol : GridFixture {
    QTemporaryDir Dir;
    // Captured when the fixture is constructed, before SetUp replaces the global, so that TearDown
    // can put the old value back.
    QString WasConfig = ConfigFolder;
    vltest::TUnits Units;
    void SetUp() override
    {
        // The trailing slash is needed because file paths are made by appending the name directly
        // to ConfigFolder.
        ConfigFolder = Dir.path() + u'/';
        Units.Start("TexteCtrl32");
    }
    void TearDown() override
    {
        ConfigFolder = WasConfig;
        // Destroys the grid and the data source, both owned by the form, before the units are
        // stopped.
        Form.reset();
        Units.Stop();
    }
    // Columns of the given fields and titles over the rows' fields; "-" before a name hides it.
    void Columns(std::initializer_list<std::pair<const char *, const char *>> Cols)
    {
        Form->SetBounds(0, 0, 460, 260);
        Table = MakeRows(4);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        Grid = new TTestGrid(Form.get());
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        for (auto [Field, Title] : Cols) {
            // The marker is only a prefix: "-Id" gives a hidden column on field Id, the name being
            // read from the second character.
            const bool Hidden = Field[0] == '-';
            auto *C = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            C->SetFieldName(QLatin1String(Hidden ? Field + 1 : Field));
            C->Title()->SetCaption(QLatin1String(Title));
            C->SetWidth(60);
            C->SetVisible(!Hidden);
            // The remembered visibility starts equal to the current one, so a later difference
            // comes from the dialog.
            C->SetOldVisible(!Hidden);
        }
        Grid->SetDataSource(Source);
        // This name is the last part of the path the dialog shows in Cale.
        Grid->SaveName = QStringLiteral("FrmDoc_Grid_0");
    }
    // Opens the dialog; Handler acts on it while it is shown.
    void Open(std::function<void(TFrmSelCol *)> Handler, bool NoColors = false)
    {
        // The handler must be registered before the dialog opens, because ShowColumnsDialog does
        // not return until the dialog has closed.
        H.OnModal([&](TCustomForm *F) {
            auto *D = dynamic_cast<TFrmSelCol *>(F);
            ASSERT_NE(D, nullptr);
            ASSERT_EQ(D, FrmSelCol);
            Handler(D);
            // A handler that did not close the dialog itself gets Cancel here; otherwise the modal
            // loop would never end. A click on OK has already set a result, which is kept.
            if (D->ModalResult() == mrNone)
                D->SetModalResult(mrCancel);
        });
        ShowColumnsDialog(Grid, NoColors);
        EXPECT_THAT(H.UnexpectedModal, testing::IsEmpty());
        // The global pointer must be cleared once the dialog is gone; inside the handler it had to
        // equal the open dialog.
        EXPECT_EQ(FrmSelCol, nullptr);
    }
};

}  // namespace

TEST_F(SelCol, WithoutASeparatorOnlyTheBaseListShowsAndOKAppliesItsChecksAndOrder)
{
    Columns({{"-Id", "COD"}, {"Name", "nume partener"}, {"Amount", "Valoare"}});
    Open([&](TFrmSelCol *D) {
        EXPECT_TRUE(D->Slim);
        EXPECT_EQ(D->Tag, 0);
        EXPECT_FALSE(D->PPrincipale->Visible());
        EXPECT_FALSE(D->PSecundare->Visible());
        EXPECT_FALSE(D->PTertiare->Visible());
        EXPECT_TRUE(D->PColors->Visible());
        EXPECT_EQ(D->Cale->Text(), ConfigFolder + QStringLiteral("FrmDoc_Grid_0"));
        EXPECT_THAT(Items(D->Baza), ElementsAre("Nume partener*", "Valoare*", "Cod")) << "visible first, re-cased";
        EXPECT_TRUE(TTestHarness::SaveToPng(D, vltest::outputDir("dataviews") + "/column_dialog_base.png"));
        // Indexes refer to the dialog's list, not to the order given to Columns: 0 is Name and 2
        // is the hidden Id.
        D->Baza->SetChecked(0, false);
        D->Baza->SetChecked(2, true);
        D->btOK->Click();
    });
    // Checks do not move anything: the order is the one the dialog listed, with Name keeping first
    // place although it is now hidden.
    EXPECT_THAT(Order(Grid), ElementsAre("Name", "Amount", "Id"));
    EXPECT_THAT(Shown(Grid), ElementsAre("Amount", "Id"));
    // Confirming also updates the remembered visibility, not just the current one.
    EXPECT_FALSE(Grid->VelmColumn(0)->OldVisible());
    EXPECT_EQ(Grid->VelmColumn(2)->Width(), 60) << "a column shown again takes its remembered width";
    EXPECT_FALSE(Grid->VelmColumn(1)->DynamicWidth() && Grid->SeparatorColumn() != -1);
}

TEST_F(SelCol, OpeningAlreadyReordersTheGridAndCancelKeepsTheVisibility)
{
    Columns({{"-Id", "Cod"}, {"-Name", "Nume"}, {"Amount", "Valoare"}});
    Open([&](TFrmSelCol *D) {
        D->Baza->SetChecked(1, true);   // Cod: would be shown on OK
    });
    // Amount, the one visible column, comes first; the hidden Id and Name follow in their earlier
    // relative order. The handler sets no result, so Open cancelled the dialog and the new order
    // still stayed.
    EXPECT_THAT(Order(Grid), ElementsAre("Amount", "Id", "Name"));
    EXPECT_THAT(Shown(Grid), ElementsAre("Amount"));
}

TEST_F(SelCol, UncheckingEveryColumnAndConfirmingHidesThemAll)
{
    Columns({{"Id", "Cod"}, {"Name", "Nume"}, {"Amount", "Valoare"}});
    Open([&](TFrmSelCol *D) {
        for (int I = 0; I < D->Baza->Items()->Count(); ++I)
            D->Baza->SetChecked(I, false);
        D->btOK->Click();
    });
    // The dialog accepts an empty selection and does not force a column to remain visible.
    EXPECT_THAT(Shown(Grid), testing::IsEmpty());
}

TEST_F(SelCol, WithASeparatorEachSetHasItsListAndADraggedColumnJoinsItsNewSet)
{
    // Id and Name appear twice, once before the separator and once after it, which is why the
    // lists are compared by title.
    Columns({{"Id", "cod"}, {"Name", "nume"}, {"Sel", "Sel"}, {"Amount", "valoare"}, {"Id", "cod doi"}, {"-Name", "nume doi"}});
    // The selector column splits the grid: columns before it form the base set. Those after it are
    // principal unless flagged secondary or tertiary, so Valoare is principal without any flag.
    Grid->VelmColumn(2)->SetIsSelector(true);
    Grid->VelmColumn(4)->SetIsSecondary(true);
    Grid->VelmColumn(5)->SetIsTertiary(true);
    // Called after the flags are set, and the separator position is checked before the dialog
    // relies on it.
    Grid->InitForLoaded();
    ASSERT_EQ(Grid->SeparatorColumn(), 2);
    Open([&](TFrmSelCol *D) {
        EXPECT_FALSE(D->Slim);
        EXPECT_EQ(D->Tag, 1);
        EXPECT_THAT(Items(D->Baza), ElementsAre("Cod*", "Nume*"));
        EXPECT_THAT(Items(D->Principale), ElementsAre("Valoare*"));
        EXPECT_THAT(Items(D->Secundare), ElementsAre("Cod doi*"));
        EXPECT_THAT(Items(D->Tertiare), ElementsAre("Nume doi"));
        D->SetWidth(900);
        // The four lists share the width left after WSuplim equally, so each panel gets a quarter.
        EXPECT_EQ(D->PPrincipale->Width(), (900 - D->WSuplim) / 4);
        EXPECT_TRUE(TTestHarness::SaveToPng(D, vltest::outputDir("dataviews") + "/column_dialog_sets.png"));
        // Valoare from the principal list to the end of the secondary one
        D->Principale->SetItemIndex(0);
        // The drag handlers are called by hand in the order of a real drag. They receive the list
        // and not the item, so the item index has to be set beforehand.
        D->BazaStartDrag(D->Principale);
        bool Accept = false;
        D->BazaDragOver(D->Secundare, D->Principale, 5, 2, Accept);
        EXPECT_TRUE(Accept);
        // A Y of 400 lies far below the single item, so the column is added after it.
        D->BazaDragDrop(D->Secundare, D->Principale, 5, 400);
        D->BazaEndDrag(D->Principale, D->Secundare, 5, 400);
        EXPECT_THAT(Items(D->Principale), testing::IsEmpty());
        EXPECT_THAT(Items(D->Secundare), ElementsAre("Cod doi*", "valoare*")) << "the dropped title is not re-cased";
        EXPECT_EQ(D->DragCol, nullptr);
        D->btOK->Click();
    });
    // Valoare was at index 3. Now the secondary "cod doi" takes that place and Valoare follows it
    // at 4, ahead of the tertiary column.
    TVelmDBColumn *Amount = Grid->VelmColumn(4);
    ASSERT_EQ(Amount->Title()->Caption(), QStringLiteral("valoare"));
    EXPECT_TRUE(Amount->IsSecondary());
    EXPECT_TRUE(Amount->DynamicWidth());
    EXPECT_EQ(Grid->SeparatorColumn(), 2);
    EXPECT_TRUE(Grid->VelmColumn(Grid->SeparatorColumn())->IsSelector());
    EXPECT_FALSE(Grid->VelmColumn(0)->DynamicWidth()) << "base columns keep their width";
}

TEST_F(SelCol, EditsOfTheCurrentColumnApplyAtOnceAndStayWithoutOK)
{
    Columns({{"Id", "Cod"}, {"Amount", "Valoare"}});
    // The format is set on the field, not on the column, yet the dialog must offer it for editing.
    Table->FieldByName(QStringLiteral("Amount"))->DisplayFormat = QStringLiteral("#,##0.00");
    TVelmDBColumn *Amount = Grid->VelmColumn(1);
    Amount->SetOldColColor(clYellow);
    Amount->SetColor(clRed);
    Amount->FZebraColor = clGreen;
    Amount->SetColBold(1);
    Open([&](TFrmSelCol *D) {
        D->MObs->SetText(QStringLiteral("x"));
        // Nothing has been clicked yet, so the text has no column to go to and must not land on
        // the first one.
        D->MObsExit(D->MObs);   // no current column: nothing
        EXPECT_EQ(Grid->VelmColumn(0)->Observatii(), QString());
        D->Baza->SetItemIndex(1);
        // Makes Amount the current column and loads its values into the editors; the exit handlers
        // below write to this column.
        D->BazaClick(D->Baza);
        EXPECT_EQ(D->ObsCol, Amount);
        EXPECT_EQ(D->LColoana->Caption(), QStringLiteral("Valoare"));
        EXPECT_EQ(D->eFormat->Text(), QStringLiteral("#,##0.00")) << "a float field's own format";
        // The bold boxes have three states: 1 shows as checked, 0 as unchecked and -1 as grayed.
        EXPECT_EQ(D->CBold->State(), cbChecked);
        EXPECT_EQ(D->TBold->State(), cbGrayed) << "-1: not set";
        EXPECT_EQ(D->CColor->Color(), clRed);
        EXPECT_EQ(D->CColorOld->Color(), clYellow);
        D->MObs->SetText(QString(300, u'o'));
        D->MObsExit(D->MObs);
        D->eTit->SetText(QStringLiteral("Suma"));
        // Each editor writes its value when its exit handler runs, so setting the text alone would
        // not change the column.
        D->eTitExit(D->eTit);
        D->eFormat->SetText(QStringLiteral("0.0"));
        D->eFormatExit(D->eFormat);
        D->CBold->SetState(cbUnchecked);
        D->CBoldExit(D->CBold);
        D->TBold->SetState(cbChecked);
        D->TBoldExit(D->TBold);
        // Takes the remembered yellow back as the current colour in place of red; the zebra colour
        // is expected to be 0 afterwards.
        D->CColorOldClick(D->CColorOld);
        EXPECT_EQ(D->CColor->Color(), clYellow);
        D->Baza->SetChecked(1, false);   // not applied: no OK
    });
    EXPECT_EQ(Amount->Observatii().size(), 250) << "the hint is cut to 250 characters";
    EXPECT_EQ(Amount->Titlu(), QStringLiteral("Suma"));
    EXPECT_EQ(Amount->DisplayFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(Amount->ColBold(), 0);
    EXPECT_EQ(Amount->TitluBold(), 1);
    EXPECT_EQ(Amount->Color(), clYellow);
    EXPECT_EQ(Amount->FZebraColor, 0);
    // Visibility waits for OK, unlike the edits above, so the unchecked column is still shown.
    EXPECT_TRUE(Amount->Visible());
}

TEST_F(SelCol, TheConfigurationPopupOpensItWithoutColoursForTag999)
{
    Columns({{"Id", "Cod"}, {"Name", "Nume"}});
    bool Opened = false;
    // Registers its own handler instead of using Open, because here the grid's menu click must
    // open the dialog.
    H.OnModal([&](TCustomForm *F) {
        auto *D = dynamic_cast<TFrmSelCol *>(F);
        ASSERT_NE(D, nullptr);
        Opened = true;
        EXPECT_FALSE(D->PColors->Visible());
        D->SetModalResult(mrCancel);
    });
    TComponent Sender(nullptr);
    Sender.Tag = 999;
    Grid->AratacoloaneClick(&Sender);
    // Without this flag the test would pass even if no dialog appeared, since the checks in the
    // handler would simply not run.
    EXPECT_TRUE(Opened);
}

TEST_F(SelCol, AColumnDraggedWithTheMouseMovesToTheListItIsDroppedOn)
{
    // No column is flagged secondary or tertiary, so both columns after the separator are
    // principal and the target list starts empty.
    Columns({{"Id", "cod"}, {"Sel", "Sel"}, {"Amount", "valoare"}, {"-Name", "nume"}});
    Grid->VelmColumn(1)->SetIsSelector(true);
    Grid->InitForLoaded();
    Open([&](TFrmSelCol *D) {
        ASSERT_THAT(Items(D->Principale), ElementsAre("Valoare*", "Nume"));
        TCheckListBox *From = D->Principale, *To = D->Tertiare;
        const QPoint Start = From->ItemRect(0).center();
        // The mouse events go to the source list for the whole drag, so the drop point in the
        // target is converted through screen coordinates into the source's own.
        const QPoint Over = From->ScreenToClient(To->ClientToScreen(QPoint(20, 5)));
        TTestHarness::MouseDown(From, mbLeft, Start);
        EXPECT_EQ(From->ItemIndex(), 0) << "the item pressed";
        // A press alone selects the item; this 12-pixel move with the button held is what starts
        // the drag and records its index.
        TTestHarness::MouseMove(From, Start + QPoint(0, 12), {ssLeft});
        EXPECT_EQ(D->DragIndex, 0);
        EXPECT_TRUE(From->Dragging());
        TTestHarness::MouseMove(From, Over, {ssLeft});
        TTestHarness::MouseUp(From, mbLeft, Over);
        EXPECT_FALSE(From->Dragging());
        EXPECT_THAT(Items(D->Principale), ElementsAre("Nume"));
        EXPECT_THAT(Items(D->Tertiare), ElementsAre("valoare*")) << "dropped with its check";
        D->btOK->Click();
    });
    // Looked up by field because the move can change its index; each field is used once here, so
    // the result is unambiguous.
    TVelmDBColumn *Amount = Grid->GetColumnByFieldName(QStringLiteral("Amount"));
    ASSERT_NE(Amount, nullptr);
    // The set changes on the grid column only through OK; the drop itself was checked on the
    // dialog's lists.
    EXPECT_TRUE(Amount->IsTertiary());
    EXPECT_TRUE(Amount->OldVisible());
}
