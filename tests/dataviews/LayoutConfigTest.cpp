// The grid's layout configuration: the layout file's name and reading, the configuration button and
// mode with its pop-up, the colour reset, the reset and import commands, the separator's bookkeeping
// while columns move, and the data-entry form ending its grids' configuration when it closes.
#include "tests/grid/gridfixture.h"
#include "tests/core/docmodel.h"

#include "controls/VelmButtons.h"
#include "core/VelmGlobals.h"
#include "core/VelmPersistent.h"
#include "dataviews/VelmDBGridsTitle.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmMultiLangDlg.h"
#include "tests/common/units.h"

#include "platform/rtl/Files.h"
#include "platform/vcl/Menus.h"

#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Rows of a layout file written by the settings store, as "KEY.PROPERTY=value".
QStringList LayoutRows(const QString &File)
{
    // Asks for five properties of each of the three fields. An empty value gives no row, so a
    // property missing from the file and one stored empty look the same to the tests.
    QStringList Rows;
    TVelmXMLControlReader R;
    R.SetFileName(File);
    for (const char *Field : {"ID", "NAME", "AMOUNT"})
        for (const char *Prop : {"INDEX", "WIDTH", "VISIBLE", "COLOR", "TITLECOLOR"}) {
            // Declared inside the loop so that a value read for one property cannot be taken for
            // the next one's.
            QString V;
            R.ReadProperty(QStringLiteral("GRID@GRID@") + QLatin1String(Field), QLatin1String(Prop), V);
            if (!V.isEmpty())
                Rows << QStringLiteral("%1.%2=%3").arg(QLatin1String(Field), QLatin1String(Prop), V);
        }
    return Rows;
}

struct LayoutConfig : GridFixture {
    QTemporaryDir Dir;
    // Taken when the fixture is constructed, before SetUp changes the global, so that TearDown can
    // put the program's folder back.
    QString WasConfig = ConfigFolder;
    vltest::TUnits Units;
    void SetUp() override
    {
        // The final slash is needed because file names are appended to ConfigFolder directly.
        ConfigFolder = Dir.path() + u'/';
        Units.Start("VelmPersistent");
        Build(6);
    }
    void TearDown() override
    {
        // Cleared here for the tests that switch it on and do not switch it off themselves. Left
        // on, it would stop later tests from reading their layout files.
        TestareMode = false;
        ConfigFolder = WasConfig;
        Form.reset();
        Units.Stop();
        // no store for the forms of the next test, as when the program started
        TVelmPersistenceConfig::SetReaderClass(nullptr);
        TVelmPersistenceConfig::SetWriterClass(nullptr);
    }
    // A layout file under ConfigFolder that puts Amount first and Id last.
    void WriteReorderedLayout(const QString &Name)
    {
        // The path is set before the writer is taken, and the writer is flushed before it is
        // released. The path belongs to the persistence configuration, not to a grid, so this call
        // also changes it for whatever uses the store next.
        TVelmPersistenceConfig::SetPersistencePath(ConfigFolder + Name);
        IVelmWriter *W = TVelmPersistenceConfig::GetWriter();
        W->WriteProperty(QStringLiteral("Grid@Grid@Amount"), QStringLiteral("Index"), QStringLiteral("0"));
        W->WriteProperty(QStringLiteral("Grid@Grid@Name"), QStringLiteral("Index"), QStringLiteral("1"));
        W->WriteProperty(QStringLiteral("Grid@Grid@Id"), QStringLiteral("Index"), QStringLiteral("2"));
        W->Flush();
        TVelmPersistenceConfig::ReleaseWriter();
    }
};

}  // namespace

TEST_F(LayoutConfig, LayoutFileIsNamedPerFormGridAndDocumentUnlessAMasterNameIsGiven)
{
    // "?" as the master name means that none is given, and the file name is then form, grid and
    // document joined by underscores. The underscores stay when the parts are empty, which gives
    // "_Grid_" in the last case. Any other master name is used as it stands, whatever the form and
    // document are.
    struct Case {
        const char *Frm, *Doc, *Master, *File;
    } const Cases[] = {
        {"FrmDoc", "12", "?", "FrmDoc_Grid_12"},
        {"FrmDoc", "0", "Comun.cfg", "Comun.cfg"},
        {"", "", "?", "_Grid_"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.File);
        // Each case needs columns in their first order, Id, Name, Amount. On a grid already
        // rearranged by the case before, the order would prove nothing about the new file.
        Form.reset(CreateNew<TForm>(nullptr));
        Build(3);
        WriteReorderedLayout(QLatin1String(C.File));
        Grid->InitConfig(QLatin1String(C.Frm), QLatin1String(C.Doc), QLatin1String(C.Master));
        EXPECT_EQ(Grid->SaveName, QLatin1String(C.File));
        EXPECT_THAT(Order(Grid), ElementsAre("Amount", "Name", "Id")) << "read from ConfigFolder + SaveName";
    }
    // in test-run mode nothing is read
    Form.reset(CreateNew<TForm>(nullptr));
    Build(3);
    // FrmDoc_Grid_12 is still in the folder from the first case, so the unchanged order shows that
    // reading was skipped, not that there was no file to read.
    TestareMode = true;
    Grid->InitConfig(QStringLiteral("FrmDoc"), QStringLiteral("12"), QStringLiteral("?"));
    EXPECT_THAT(Order(Grid), ElementsAre("Id", "Name", "Amount"));
}

TEST_F(LayoutConfig, ConfigurationButtonSitsOverTheCornerAndARefreshGridGetsNone)
{
    WriteReorderedLayout(QStringLiteral("F_Grid_0"));
    ASSERT_TRUE(Grid->HasRefreshButton());
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    EXPECT_EQ(Grid->BConfig, nullptr) << "the refresh button takes the corner";
    EXPECT_THAT(Order(Grid), ElementsAre("Amount", "Name", "Id")) << "the layout is read all the same";

    Form.reset(CreateNew<TForm>(nullptr));
    Build(6);
    Grid->SetLeft(20);
    Grid->SetTop(30);
    // Must come before InitConfig, which decides there whether the grid gets a configuration
    // button.
    Grid->SetHasRefreshButton(false);
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    TVelmTouchButton *B = Grid->BConfig;
    ASSERT_NE(B, nullptr);
    // Without an owner the button depends on its parent, the form, to free it.
    EXPECT_EQ(B->Owner(), nullptr);
    EXPECT_EQ(B->Parent(), Form.get());
    // The grid stands at (20, 30), so the button starts one pixel inside its corner, at (21, 31).
    // Its height is that of the title row less one pixel at the top and one at the bottom.
    EXPECT_EQ(B->BoundsRect(), QRect(21, 31, 10, Grid->RowHeights(0) - 2));
    EXPECT_EQ(B->Kind(), mkSagRight);
    EXPECT_EQ(B->Caption(), QStringLiteral("Configurare grila"));
    EXPECT_FALSE(B->CaptionVisible());
    EXPECT_EQ(B->Hint(), QStringLiteral("START#Configurare grila"));
    EXPECT_TRUE(B->ShowHint());
    EXPECT_EQ(B->Color(), TColor(0xFFFFFF));
    EXPECT_FALSE(B->TabStop());
    EXPECT_FALSE(B->IsColorButton) << "made as a plain nice button";
    Form->Show();
    EXPECT_TRUE(TTestHarness::SaveToPng(Form.get(), vltest::outputDir("dataviews") + "/grid_config_button.png"));
    // the button goes with the form, and the grid does not free it again
    Form.reset();
    // The grid was freed with the form, so the fixture's pointer is cleared instead of being left
    // dangling.
    Grid = nullptr;
}

// The button lives on the grid's parent: it goes where the grid goes, painted or not.
TEST_F(LayoutConfig, ConfigurationButtonFollowsTheGrid)
{
    Grid->SetHasRefreshButton(false);
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    TVelmTouchButton *B = Grid->BConfig;
    ASSERT_NE(B, nullptr);
    // Taken once, before the moves: the button follows the grid's corner but keeps its own size,
    // also when the grid is resized. A grid at (40, 25) puts it at (41, 26), one at (7, 90) at (8,
    // 91).
    const QSize Size = B->BoundsRect().size();
    const struct {
        const char *How;
        QRect Bounds;
    } Moves[] = {{"moved", QRect(40, 25, 300, 150)}, {"moved and sized", QRect(7, 90, 200, 80)}};
    for (const auto &M : Moves) {
        SCOPED_TRACE(M.How);
        Grid->SetBoundsRect(M.Bounds);
        EXPECT_EQ(B->BoundsRect(), QRect(M.Bounds.topLeft() + QPoint(1, 1), Size));
    }
}

TEST_F(LayoutConfig, ConfigurationModeSwapsThePopupAndWritesTheLayoutWhenItEnds)
{
    Grid->SetHasRefreshButton(false);
    // The grid's own pop-up, which must give way to the configuration pop-up during the mode and
    // come back after it.
    auto *Own = new TPopupMenu(Form.get());
    Grid->SetPopupMenu(Own);
    QStringList Events;
    Grid->OnStartConfig = [&](TObject *) { Events << "start"; };
    Grid->OnStopConfig = [&](TObject *) { Events << "stop"; };
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    const QString File = ConfigFolder + QStringLiteral("F_Grid_0");

    // Called before the mode has started, to show that StopConfig does nothing then. The event
    // list checked after the first click holds only "start", so this call raised no stop event
    // either.
    Grid->StopConfig();
    EXPECT_FALSE(QFile::exists(File)) << "outside configuration mode nothing is written";

    // The same button starts and ends the mode. Its hint and colour tell the user which of the two
    // the next click will do.
    Grid->BConfig->Click();
    EXPECT_TRUE(Grid->ConfigState);
    ASSERT_NE(Grid->PopupConfig(), nullptr);
    EXPECT_EQ(Grid->PopupMenu(), Grid->PopupConfig()) << "no user known: every right";
    QStringList Captions;
    for (int I = 0; I < Grid->PopupConfig()->Items()->Count(); ++I)
        Captions << Grid->PopupConfig()->Items()->Items(I)->Caption();
    EXPECT_THAT(Captions, ElementsAre("Configurare coloane", "Import configurari", "Resetare configurari", "Color",
                                      "FixedColor"));
    EXPECT_TRUE(Grid->Options().Contains(dgColumnResize));
    EXPECT_EQ(Grid->BConfig->Hint(), QStringLiteral("STOP#Configurare grila"));
    EXPECT_EQ(Grid->BConfig->Color(), TColor(7721603));
    EXPECT_THAT(Events, ElementsAre("start"));
    Form->Show();
    QStringList Shown;
    // The handler has to be in place before the right click opens the menu. It copies the captions
    // out, because the expectation runs after the menu has closed.
    H.OnMenu([&](QMenu *M) {
        Shown = TTestHarness::MenuCaptions(M);
        M->grab().save(vltest::outputDir("dataviews") + "/grid_config_popup.png");
        M->close();
    });
    TTestHarness::RightClick(Grid, CellCenter(2, 2));
    EXPECT_THAT(Shown, ElementsAre("Configurare coloane", "Import configurari", "Resetare configurari", "Color",
                                   "FixedColor"))
        << "a right click on the grid shows the configuration pop-up";

    Grid->MoveColumnTo(3, 1);   // Amount first (grid positions count the indicator)
    // A direct call during the mode saves the layout without leaving it. Only the button's second
    // click further down puts the pop-up, hint and colour back.
    Grid->StopConfig();
    EXPECT_TRUE(Grid->ConfigState) << "StopConfig writes and stays in the mode";
    EXPECT_THAT(LayoutRows(File), testing::Contains("AMOUNT.INDEX=0"));
    // Removed so that the rows read after the second click can only come from the write made when
    // the mode ends.
    ASSERT_TRUE(QFile::remove(File));

    Grid->BConfig->Click();
    EXPECT_FALSE(Grid->ConfigState);
    EXPECT_EQ(Grid->PopupMenu(), Own);
    EXPECT_FALSE(Grid->Options().Contains(dgColumnResize));
    EXPECT_EQ(Grid->BConfig->Hint(), QStringLiteral("START#Configurare grila"));
    EXPECT_EQ(Grid->BConfig->Color(), TColor(0xFFFFFF));
    // Two stops for one start: the first comes from the direct StopConfig call inside the mode,
    // the second from the click that ended it. A handler of OnStopConfig must therefore not count
    // on one call for each start.
    EXPECT_THAT(Events, ElementsAre("start", "stop", "stop"));
    // Moving Amount from the third place to the first pushes the others back by one: Amount 0, Id
    // 1, Name 2.
    EXPECT_THAT(LayoutRows(File), testing::IsSupersetOf({"AMOUNT.INDEX=0", "NAME.INDEX=2", "ID.INDEX=1"}));

    // a new grid on the same names finds the layout
    Form.reset(CreateNew<TForm>(nullptr));
    Build(3);
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    EXPECT_THAT(Order(Grid), ElementsAre("Amount", "Id", "Name"));
}

TEST_F(LayoutConfig, ResettingAllColoursGivesTheRememberedColoursEveryTimeAndTheLayoutKeepsEveryColumn)
{
    // Set before InitRunTimeConfig, because that call is where the grid remembers the colours a
    // reset returns to. Yellow set afterwards would count as a change to be undone.
    Column(0)->SetColor(clYellow);
    Grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    const TColor GridColor = Grid->Color(), Fixed = Grid->FixedColor();
    // Copies, so that the checks below compare with the first values even if a reset altered the
    // grid's own memory of them.
    const TColor Remembered[3] = {Column(0)->OldColColor(), Column(1)->OldColColor(), Column(2)->OldColColor()};
    const TColor TitleRemembered = Column(1)->OldTitleColor();
    EXPECT_EQ(Remembered[0], clYellow);
    for (int I = 0; I < 3; ++I) {
        Column(I)->SetColor(clRed);
        Column(I)->Title()->SetColor(clBlue);
        Column(I)->FZebraColor = clGreen;
    }
    Grid->SetColor(clAqua);
    Grid->SetFixedColor(clLime);
    // The colours are changed once but reset three times. The second and third rounds start from
    // restored colours and would show a reset that overwrites the remembered values with something
    // else.
    for (int Reset = 1; Reset <= 3; ++Reset) {
        SCOPED_TRACE(Reset);
        Grid->AllColorsClick(nullptr);
        for (int I = 0; I < 3; ++I) {
            EXPECT_EQ(Column(I)->Color(), Remembered[I]);
            EXPECT_EQ(Column(I)->OldColColor(), Remembered[I]) << "the memory does not drift";
            EXPECT_EQ(Column(I)->FZebraColor, 0);
        }
        EXPECT_EQ(Column(1)->Title()->Color(), TitleRemembered);
        EXPECT_EQ(Column(1)->OldTitleColor(), TitleRemembered);
        EXPECT_EQ(Grid->Color(), GridColor);
        EXPECT_EQ(Grid->FixedColor(), Fixed);
        EXPECT_EQ(Grid->OldGridColor, GridColor);
        EXPECT_EQ(Grid->OldFixedColor, Fixed);
    }
    const QString File = ConfigFolder + QStringLiteral("F_Grid_0");
    Grid->WriteConfigFile(File);
    const QStringList Rows = LayoutRows(File);
    // Exactly one index row for each field: a column left out of the file gives 0.
    for (const char *Field : {"ID", "NAME", "AMOUNT"})
        EXPECT_EQ(Rows.filter(QLatin1String(Field) + QStringLiteral(".INDEX=")).size(), 1) << Field;
    // The filter matches any part of a row, so this one word covers both COLOR and TITLECOLOR.
    EXPECT_THAT(Rows.filter(QStringLiteral("COLOR")), testing::IsEmpty())
        << "restored colours equal the remembered ones and are not stored";

    // the next load shows the same colours
    Form.reset(CreateNew<TForm>(nullptr));
    Build(3);
    // The file holds no colours, so yellow has to be set again before the load, as a form does
    // with its design colours. Otherwise column 0 would have nothing to take it from.
    Column(0)->SetColor(clYellow);
    Grid->InitRunTimeConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Column(I)->Color(), Remembered[I]);
}

TEST_F(LayoutConfig, ResetCommandEndsConfigurationAndDeletesTheFile)
{
    Grid->SetHasRefreshButton(false);
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    const QString File = ConfigFolder + QStringLiteral("F_Grid_0");
    // Outside the mode the command must not toggle it, or a reset would leave the user in
    // configuration mode.
    Grid->DelconfigurariClick(nullptr);
    EXPECT_FALSE(Grid->ConfigState) << "outside configuration mode the reset does not start it";

    // The handler is called directly and has the same effect as a click on the button, which
    // starts the mode.
    Grid->BConfigClick(nullptr);
    Grid->MoveColumnTo(3, 1);
    Grid->DelconfigurariClick(nullptr);
    EXPECT_FALSE(Grid->ConfigState);
    // Ending the mode with the button writes the layout, but ending it with this command must
    // leave no file, or the arrangement just reset would be loaded again next time.
    EXPECT_FALSE(QFile::exists(File));
    EXPECT_THAT(Order(Grid), ElementsAre("Amount", "Id", "Name")) << "the columns keep their arrangement";
}

TEST_F(LayoutConfig, ImportReadsTheChosenLayoutFile)
{
    Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
    // Written under a name that differs from the grid's own F_Grid_0 and only after InitConfig, so
    // the order expected below can come from the import alone.
    WriteReorderedLayout(QStringLiteral("Altul.cfg"));
    QString Chosen;
    // Registered before the command runs, because the command opens the file dialog and goes on
    // only after it has been answered.
    H.OnDialog([&](QDialog *D) { TTestHarness::AcceptFileDialog(D, ConfigFolder + QStringLiteral("Altul.cfg")); });
    Grid->ImportconfigurariClick(nullptr);
    EXPECT_THAT(H.UnexpectedModal, testing::IsEmpty());
    EXPECT_THAT(Order(Grid), ElementsAre("Amount", "Name", "Id"));

    H.OnDialog([](QDialog *D) { D->reject(); });
    // Moves Amount from first to last, giving Name, Id, Amount. The order now differs from the
    // file's, so a cancelled import that still read the file would be noticed.
    Grid->MoveColumnTo(1, 3);
    Grid->ImportconfigurariClick(nullptr);
    EXPECT_THAT(Order(Grid), ElementsAre("Name", "Id", "Amount")) << "a cancelled import changes nothing";
}

// Columns A, B, the selector S and C, D: moves across the separator change the columns' sets.
TEST_F(LayoutConfig, TheSeparatorFollowsColumnMoves)
{
    // The expected places follow from the move. In the second case A goes from 0 to 3, which gives
    // B, S, C, A, D: the separator slides to 1 and A, now behind it, joins the secondary set. In
    // the fourth case D goes from 4 to 0, which gives D, A, B, S, C: the separator is pushed to 3
    // and D leaves the set.
    struct Case {
        const char *Name;
        TSeparatorModeStyle Mode;
        int From, To;        // data columns
        int Separator;       // afterwards
        bool Secondary;      // the moved column
        bool Dynamic;
    } const Cases[] = {
        {"separator itself", smsPrincipale, 2, 3, 3, false, false},
        {"base column behind it, secondary set shown", smsSecundare, 0, 3, 1, true, true},
        {"base column behind it, principal set shown", smsPrincipale, 1, 4, 1, false, true},
        {"set column before it", smsSecundare, 4, 0, 3, false, false},
        {"within the base", smsPrincipale, 0, 1, 2, false, false},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // The form is replaced first because it owns the grid and source of the round before, and
        // these still point at the table that is replaced next.
        Form.reset(CreateNew<TForm>(nullptr));
        Table = MakeRows(3);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        Grid = new TTestGrid(Form.get());
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        for (const char *F : {"A", "B", "S", "C", "D"}) {
            auto *Col = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            Col->SetFieldName(QLatin1String(F));
            Col->SetWidth(40);
            // C and D start as secondary only when the secondary set is shown, so the fourth case
            // sees D lose the mark and the second sees A gain it.
            Col->SetIsSecondary(C.Mode == smsSecundare && (F[0] == 'C' || F[0] == 'D'));
            // Dynamic width is switched on for each column at the start, so a false in the table
            // is a real change. A column that ends up before the separator is expected without it.
            Col->SetDynamicWidth(true);
            Col->SetIsSelector(F[0] == 'S');
        }
        Grid->SetDataSource(Source);
        Grid->InitForLoaded();
        Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
        ASSERT_EQ(Grid->SeparatorColumn(), 2);
        Grid->SeparatorMode = C.Mode;
        // The table counts data columns, while MoveColumnTo counts the indicator as position 0,
        // hence the 1 added to both.
        Grid->MoveColumnTo(C.From + 1, C.To + 1);
        EXPECT_EQ(Grid->SeparatorColumn(), C.Separator);
        TVelmDBColumn *Moved = Column(C.To);
        // When the separator itself is moved, the table's two flags do not apply, and only its
        // place and its fixed width are checked.
        if (C.From != 2) {
            EXPECT_EQ(Moved->IsSecondary(), C.Secondary);
            EXPECT_EQ(Moved->DynamicWidth(), C.Dynamic);
        }
        EXPECT_FALSE(Column(Grid->SeparatorColumn())->DynamicWidth()) << "the separator never shares the width";
    }
}

TEST_F(LayoutConfig, ADataEntryFormEndsItsGridsConfigurationAndResetsTheirColoursWithItsOwn)
{
    // This form borrows the fixture's data source. Being local, it is freed at the end of the test
    // body, before TearDown frees the fixture's form.
    std::unique_ptr<TVelmDBEditForm> F(CreateNew<TVelmDBEditForm>(nullptr));
    F->SetName(QStringLiteral("FrmEdit"));
    F->SetBounds(0, 0, 460, 260);
    auto *G = new TVelmDBGrid(F.get());
    G->SetName(QStringLiteral("Grid"));
    G->SetParent(F.get());
    G->SetBounds(0, 0, 400, 200);
    for (const char *Name : {"Id", "Name", "Amount"}) {
        auto *C = static_cast<TVelmDBColumn *>(G->Columns()->Add());
        C->SetFieldName(QLatin1String(Name));
        C->SetWidth(80);
    }
    G->SetDataSource(Source);
    G->SetHasRefreshButton(false);
    G->InitForLoaded();
    F->Show();
    G->InitConfig(F->Name(), QStringLiteral("0"), QStringLiteral("?"));
    // Red is set after InitConfig has remembered the column's colour, so it counts as a change
    // that the form's reset has to undo.
    G->VelmColumn(1)->SetColor(clRed);
    F->ResetColors();
    EXPECT_EQ(G->VelmColumn(1)->Color(), G->VelmColumn(1)->OldColColor()) << "the columns' colours come back too";

    // The form is closed while its grid is still in configuration mode. No second click ends the
    // mode, so the layout file can only come from the closing itself.
    G->BConfigClick(nullptr);
    G->MoveColumnTo(3, 1);
    F->Close();
    EXPECT_THAT(LayoutRows(ConfigFolder + QStringLiteral("FrmEdit_Grid_0")), testing::Contains("AMOUNT.INDEX=0"))
        << "closing the form wrote the grid's layout";
}

namespace {

// The document model's user 7 holds no right "CONFIGGRILE".
class LayoutRights : public DocModelTest {};

}  // namespace

TEST_F(LayoutRights, WithoutTheRightConfigurationModeLeavesTheGridWithoutAPopup)
{
    VL_REQUIRE_PG();
    // The test rests on this user lacking the right. With another user the mode would put up its
    // pop-up and the null check below would fail for the wrong reason.
    ASSERT_EQ(CurrentUserId, 7);
    TTestHarness H;
    std::unique_ptr<TForm> F(CreateNew<TForm>(nullptr));
    auto *G = new TVelmDBGrid(F.get());
    G->SetName(QStringLiteral("Grid"));
    G->SetParent(F.get());
    auto *Own = new TPopupMenu(F.get());
    G->SetPopupMenu(Own);
    G->BConfigClick(nullptr);
    EXPECT_TRUE(G->ConfigState);
    // The grid's own pop-up is taken away even though the configuration pop-up is refused, so a
    // right click has no menu to show during the mode.
    EXPECT_EQ(G->PopupMenu(), nullptr);
    EXPECT_THAT(Shown.Texts(), testing::IsEmpty()) << "the denial is not shown";
    TestareMode = true;   // nothing written
    G->BConfigClick(nullptr);
    // Switched off by hand, because this fixture does not derive from LayoutConfig and so lacks
    // its TearDown.
    TestareMode = false;
    EXPECT_EQ(G->PopupMenu(), Own) << "the grid's own pop-up comes back when the mode ends";
}

TEST_F(LayoutConfig, ConfigurationModeSwitchesTheSetColumnsTitleButtonsOffAndBringsBackThoseWithACaption)
{
    // Looks the column up at each call, so it keeps working after the loop has replaced the grid.
    // A stored title pointer would dangle in the second round.
    auto Props = [&](int I) { return static_cast<TVelmDBColumnTitle *>(Column(I)->Title())->ButtonProps(); };
    struct Case {
        const char *Name;
        bool WithSelector;
    } const Cases[] = {{"with a separator column", true}, {"without one", false}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        Form.reset(CreateNew<TForm>(nullptr));
        Table = MakeRows(3);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        Grid = new TTestGrid(Form.get());
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetHasRefreshButton(false);
        for (const char *F : {"A", "B", "S", "C", "D"}) {
            auto *Col = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            Col->SetFieldName(QLatin1String(F));
            Col->SetWidth(40);
            // In the second round S is an ordinary column and SeparatorColumn gives -1. The
            // configuration mode then has no boundary and treats the whole grid as the set.
            Col->SetIsSelector(C.WithSelector && F[0] == 'S');
        }
        Grid->SetDataSource(Source);
        Grid->InitForLoaded();
        Grid->InitConfig(QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("?"));
        ASSERT_EQ(Grid->SeparatorColumn(), C.WithSelector ? 2 : -1);
        // A: a captionless check box before the separator; C: a captioned button; D: a captionless one
        for (int I : {0, 3, 4})
            Props(I)->SetActive(true);
        Props(3)->SetCaption(QStringLiteral("Copiaza"));
        // The loop above leaves column 2 alone, so an active button here was switched on by the
        // grid itself for its separator.
        ASSERT_EQ(Props(2)->Active(), C.WithSelector) << "the separator's own button";

        Grid->BConfig->Click();
        ASSERT_TRUE(Grid->ConfigState);
        // A stands before the separator and keeps its button in the first round. In the second
        // there is no separator, so A is switched off with the rest.
        EXPECT_EQ(Props(0)->Active(), C.WithSelector) << "only the columns from the separator on are switched";
        for (int I : {2, 3, 4})
            EXPECT_FALSE(Props(I)->Active()) << I;

        Grid->BConfig->Click();
        ASSERT_FALSE(Grid->ConfigState);
        // Without a separator A was switched off and has no caption, so it stays off like D. With
        // one it was never touched.
        EXPECT_EQ(Props(0)->Active(), C.WithSelector);
        EXPECT_TRUE(Props(3)->Active()) << "a captioned button comes back";
        EXPECT_FALSE(Props(4)->Active()) << "a captionless one stays off";
        EXPECT_EQ(Props(2)->Active(), C.WithSelector) << "the layout read back prepares the separator again";
    }
}
