// The framework's forms: the base form's first-show pass (translation, button list), the button
// states kept over a disable, the right press, the test-run hooks; the title form's frame, hit tests,
// maximise limit, owner and customizers; the framework message form's colours and clicks.
#include "forms/VelmForms.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmTabCtrl32.h"
#include "core/TexteCtrl32.h"
#include "core/VelmCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "dataviews/VelmDBGrids.h"
#include "dataviews/VelmDBNavigatorToolBar.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/WinApi.h"
#include "tests/common/multilang.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A title form that records the messages posted to it.
class TRecordingForm : public TVelmTitleForm {
public:
    using TVelmTitleForm::TVelmTitleForm;
    QList<std::pair<UINT, WPARAM>> Posted;

protected:
    void Dispatch(TMessage &Message) override
    {
        if (Message.Msg == RecordAtPointMessage || Message.Msg == WM_KEYDOWN)
            Posted.append({Message.Msg, Message.WParam});
        TVelmTitleForm::Dispatch(Message);
    }
};

class Forms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        Units.Start("VelmTranslate");
        InteractiveMode = true;
    }
    void TearDown() override
    {
        Units.Stop();
        MultiLanguage = TestareMode = RecorderActive = TouchScreenMode = InteractiveMode = false;
        CurrentLanguage = QStringLiteral("RO");
        ScriptMemo = nullptr;
        OverrideExeDir({});
    }
    // A title form of ClientWidth x ClientHeight, made without a resource, with its bar and label.
    template <class T = TVelmTitleForm>
    T *TitleForm(TFormBorderStyle Border = bsSizeable, TComponent *Owner = nullptr)
    {
        auto *F = CreateNew<T>(Owner ? Owner : Application);
        F->SetBorderStyle(Border);
        F->SetBounds(100, 100, 400, 300);
        F->Loaded();   // as the resource's end does: the bar and label are made
        return F;
    }
    static QString Shot(const QString &Name) { return vltest::outputDir(QStringLiteral("forms")) + u'/' + Name; }
    QTemporaryDir Dir;
    TTestHarness H;
    vltest::TUnits Units;
};

// ---- first show: lists, translation, test hooks ------------------------------------------------------

TEST_F(Forms, FirstShowListsTheButtonsOnceAndTranslatesOnce)
{
    vltest::MakeMultilang(Dir.path());
    MultiLanguage = true;
    CurrentLanguage = QStringLiteral("EN");
    auto *F = TitleForm();
    F->SetName(QStringLiteral("FrmTest"));
    F->SetCaption(QStringLiteral("Formular"));
    auto *Save = new TButton(F);
    Save->SetName(QStringLiteral("BtnSave"));
    Save->SetParent(F);
    Save->SetCaption(QStringLiteral("Salveaza"));
    auto *Off = new TButton(F);
    Off->SetParent(F);
    Off->SetEnabled(false);
    auto *Lbl = new TLabel(F);
    Lbl->SetName(QStringLiteral("lblnume"));
    Lbl->SetParent(F);
    Lbl->SetCaption(QStringLiteral("Nume client"));

    F->Show();
    EXPECT_FALSE(F->FirstShowPending());
    EXPECT_EQ(F->Caption(), "Test form");
    EXPECT_EQ(F->GetCaption(), "Test form") << "the translated caption shows in the title bar";
    EXPECT_EQ(Save->Caption(), "Save");
    EXPECT_EQ(Lbl->Caption(), "Customer name");
    ASSERT_EQ(F->ButtonList()->Count(), 2);
    EXPECT_TRUE(F->ButtonList()->GetEnabled(0));
    EXPECT_FALSE(F->ButtonList()->GetEnabled(1));

    // a second show neither lists nor translates again
    Lbl->SetCaption(QStringLiteral("Nume client"));
    F->Hide();
    F->Show();
    EXPECT_EQ(F->ButtonList()->Count(), 2);
    EXPECT_EQ(Lbl->Caption(), "Nume client");
    F->Retranslate();
    EXPECT_EQ(Lbl->Caption(), "Customer name");
    EXPECT_EQ(F->CurrentReaderT, nullptr) << "no reader is kept after a pass";
    delete F;
}

TEST_F(Forms, DamagedLanguageFileIsShownAndTheFormOpensUntranslated)
{
    vltest::MakeMultilang(Dir.path());
    MultiLanguage = true;
    CurrentLanguage = QStringLiteral("EN");
    {
        QFile Bad(Dir.path() + QStringLiteral("/Multilang/EN/FrmBroken.FDS"));
        ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
        Bad.write("not a table at all");
    }
    QStringList Shown;
    H.OnModal([&](TCustomForm *F) {
        Shown << F->ClassName();
        F->SetModalResult(mrOk);
    });
    auto *Broken = TitleForm();
    Broken->SetName(QStringLiteral("FrmBroken"));
    Broken->SetCaption(QStringLiteral("Stricat"));
    Broken->Show();
    EXPECT_TRUE(Broken->Visible());
    EXPECT_EQ(Broken->Caption(), "Stricat");
    // the program's error handler shows it in its message
    EXPECT_EQ(Shown, QStringList{"TMessageForm"}) << "the failure is shown";
    EXPECT_TRUE(H.UnexpectedModal.isEmpty() && H.Exceptions.isEmpty() && H.MessageBoxes.isEmpty()) << "and only once";

    // the next form reads its own file, not the broken one nor a reader left behind
    auto *Good = TitleForm();
    Good->SetName(QStringLiteral("FrmTest"));
    Good->SetCaption(QStringLiteral("Formular"));
    Good->Show();
    EXPECT_EQ(Good->Caption(), "Test form");
    delete Good;
    delete Broken;
}

TEST_F(Forms, TestRunMarkerAndScriptLines)
{
    struct Case {
        bool Recorder;
        TColor TransparentValue;
        bool SkipWiz;
        QString Caption;   // after the show
        QStringList Lines;
    };
    const Case Cases[] = {
        {false, 0, false, "Clienti**ReadyToGo", {"Clienti"}},
        {true, 0, false, "Clienti**ReadyToGo", {"  WaitFor(FrmClienti,'FrmClienti', 'Clienti');"}},
        {false, 999, false, "Clienti", {"Clienti"}},
        {false, 0, true, "Clienti**ReadyToGo", {}},
    };
    TStringList Script;
    ScriptMemo = &Script;
    TestareMode = true;
    for (const Case &C : Cases) {
        Script.Clear();
        RecorderActive = C.Recorder;
        auto *F = TitleForm();
        F->SetName(QStringLiteral("FrmClienti"));
        F->SetCaption(QStringLiteral("Clienti"));
        F->SetTransparentColorValue(C.TransparentValue);
        F->VL_SkipWiz = C.SkipWiz;
        F->Show();
        EXPECT_EQ(F->Caption(), C.Caption);
        EXPECT_EQ(Script.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), C.Lines) << C.Caption.toStdString();
        delete F;
    }
}

// ---- buttons over a disable and enable ---------------------------------------------------------------

TEST_F(Forms, ButtonStatesComeBackAfterAModalWindow)
{
    struct Case {
        const char *Name;
        bool Skip;
        bool ChangedWhileDisabled;   // code enables the second button while the form is disabled
        bool After[3];
    };
    const Case Cases[] = {
        {"restored", false, false, {true, false, true}},
        {"remembered states win", false, true, {true, false, true}},
        {"skipped", true, false, {true, false, true}},
    };
    for (const Case &C : Cases) {
        auto *F = TitleForm();
        TButton *B[3];
        for (int I = 0; I < 3; ++I) {
            B[I] = new TButton(F);
            B[I]->SetParent(F);
            B[I]->SetBounds(10 + 90 * I, 60, 80, 25);
        }
        B[1]->SetEnabled(false);
        F->SkipBotoane = C.Skip;
        F->Show();
        F->SetEnabled(false);
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(B[I]->Enabled(), C.Skip && I != 1) << C.Name << " button " << I << " while disabled";
        if (C.ChangedWhileDisabled)
            B[1]->SetEnabled(true);
        F->SetEnabled(true);
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(B[I]->Enabled(), C.After[I]) << C.Name << " button " << I;
        delete F;
    }
}

TEST_F(Forms, FocusedButtonGetsTheFocusBackAndAFreedButtonIsForgotten)
{
    auto *F = TitleForm();
    auto *A = new TButton(F);
    A->SetParent(F);
    auto *B = new TButton(F);
    B->SetParent(F);
    B->SetTop(40);
    F->Show();
    F->SetActiveControl(B);
    B->SetFocus();
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return B->Focused(); }));
    F->SetEnabled(false);
    delete A;   // freed while the form is disabled
    F->SetEnabled(true);
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return B->Focused(); }));
    EXPECT_TRUE(B->Enabled());
    EXPECT_EQ(F->ButtonList()->GetButton(0), nullptr);
    delete F;
}

TEST_F(Forms, EnableBotoaneLeavesTheRememberedStates)
{
    auto *F = TitleForm();
    auto *A = new TButton(F);
    A->SetParent(F);
    F->Show();
    F->EnableBotoane(false);
    EXPECT_FALSE(A->Enabled());
    EXPECT_TRUE(F->ButtonList()->GetEnabled(0));
    delete F;
}

// The first show lists the tab controls, trees and data grids by name, and the buttons of the button
// toolbars with the form's own; the default navigator keeps its buttons to itself.
TEST_F(Forms, FirstShowCollectsTabsTreesGridsAndToolbarButtons)
{
    struct Case {
        const char *Name;
        TFormBorderStyle Border;
        bool ColorForm;
    };
    const Case Cases[] = {
        {"sizeable: the grids edit through the form", bsSizeable, false},
        {"fixed: the grids keep their own", bsSingle, false},
        {"colour form: the buttons keep their colour flag", bsSizeable, true},
    };
    for (const Case &C : Cases) {
        auto *F = TitleForm(C.Border);
        F->IsColorForm = C.ColorForm;
        auto *Tabs = new TVelmTabCtrl32(F);
        Tabs->SetName(QStringLiteral("TcPagini"));
        Tabs->SetParent(F);
        Tabs->SetBounds(10, 200, 200, 80);
        auto *Tree = new TVelmTreeView(F);
        Tree->SetName(QStringLiteral("TvMeniu"));
        Tree->SetParent(F);
        Tree->SetBounds(220, 200, 160, 80);
        auto *Grid = new TVelmDBGrid(F);
        Grid->SetName(QStringLiteral("GrdClienti"));
        Grid->SetParent(F);
        Grid->SetBounds(10, 100, 370, 90);

        auto *Bar = new TVelmBtnToolbar(F);
        Bar->SetParent(F);
        Bar->SetBounds(10, 35, 220, 50);
        auto *Add = new TVelmNiceButton(F);   // the form's, kept by the toolbar
        Add->SetParent(Bar);
        Add->SetKind(mkAdd);
        Add->SetBounds(5, 8, 65, 35);
        auto *Del = new TVelmButton(F, mkDelete);
        Del->SetParent(Bar);
        Del->SetKind(mkDelete);
        Del->SetBounds(75, 8, 65, 35);
        Del->SetEnabled(false);
        auto *Own = new TVelmNiceButton(Bar);   // the toolbar's own
        Own->SetParent(Bar);
        Own->SetKind(mkPrint);
        Own->SetBounds(145, 8, 65, 35);
        ASSERT_EQ(Bar->ChildAt(mkAdd), Add);
        ASSERT_EQ(Bar->ChildAt(mkPrint), Own);

        auto *Nav = new TVelmDBDefNavigatorToolbar(F);
        Nav->SetParent(F);
        auto *OnNav = new TButton(F);   // the form's, placed on the navigator
        OnNav->SetParent(Nav);

        Add->IsColorButton = Del->IsColorButton = true;
        F->Show();
        if (C.Border == bsSizeable && !C.ColorForm)
            TTestHarness::SaveToPng(F, Shot("base_form_rows.png"));
        EXPECT_EQ(F->TabList()->Text(), "TcPagini\r\n") << C.Name;
        EXPECT_EQ(F->TabList()->Objects(0), Tabs) << C.Name;
        EXPECT_EQ(F->TreeList()->Text(), "TvMeniu\r\n") << C.Name;
        EXPECT_EQ(F->TreeList()->Objects(0), Tree) << C.Name;
        EXPECT_EQ(F->GridList()->Text(), "GrdClienti\r\n") << C.Name;
        EXPECT_EQ(F->GridList()->Objects(0), Grid) << C.Name;
        EXPECT_EQ(Grid->EditForm, C.Border == bsSizeable ? F : nullptr) << C.Name;
        EXPECT_EQ(Add->IsColorButton, C.ColorForm) << C.Name;
        EXPECT_EQ(Del->IsColorButton, C.ColorForm) << C.Name;

        QList<TButton *> Listed;
        for (int I = 0; I < F->ButtonList()->Count(); ++I)
            Listed << F->ButtonList()->GetButton(I);
        EXPECT_EQ(Listed.count(Add), 1) << C.Name;
        EXPECT_EQ(Listed.count(Del), 1) << C.Name;
        EXPECT_EQ(Listed.count(Own), 1) << C.Name;
        EXPECT_FALSE(Listed.contains(OnNav)) << C.Name;
        EXPECT_FALSE(Listed.contains(Nav->BtnSave())) << C.Name;

        // over a modal window: the toolbar's buttons come back as they were; the navigator's stay
        F->SetEnabled(false);
        EXPECT_FALSE(Add->Enabled()) << C.Name;
        EXPECT_FALSE(Own->Enabled()) << C.Name;
        EXPECT_TRUE(OnNav->Enabled()) << C.Name;
        EXPECT_TRUE(Nav->BtnIesire()->Enabled()) << C.Name;
        F->SetEnabled(true);
        EXPECT_TRUE(Add->Enabled()) << C.Name;
        EXPECT_FALSE(Del->Enabled()) << C.Name;
        EXPECT_TRUE(Own->Enabled()) << C.Name;

        // controls freed before the form leave the lists; a toolbar's own button is forgotten
        delete Grid;
        delete Tree;
        delete Bar;
        EXPECT_EQ(F->GridList()->Count(), 0) << C.Name;
        EXPECT_EQ(F->TreeList()->Count(), 0) << C.Name;
        EXPECT_FALSE(Listed.isEmpty());
        for (int I = 0; I < F->ButtonList()->Count(); ++I)
            EXPECT_TRUE(F->ButtonList()->GetButton(I) == nullptr || F->ButtonList()->GetButton(I) == OnNav ||
                        F->ButtonList()->GetButton(I)->Owner() == F)
                << C.Name;
        F->SetEnabled(false);
        F->SetEnabled(true);
        delete F;
    }
}

// The texts of the framework's controls read from the form's language file.
TEST_F(Forms, FrameworkControlsTranslateFromTheFormsFile)
{
    vltest::MakeMultilang(Dir.path());
    MultiLanguage = true;
    CurrentLanguage = QStringLiteral("EN");
    TranslateTextHolder(MLCtrl32);   // the navigator's texts come from the text module

    auto *F = TitleForm();
    F->SetName(QStringLiteral("FrmRows"));
    F->SetCaption(QStringLiteral("Randuri"));
    auto *Grid = new TVelmDBGrid(F);
    Grid->SetName(QStringLiteral("GrdClienti"));
    Grid->SetParent(F);
    Grid->SetBounds(10, 40, 300, 80);
    struct Col {
        const char *Field, *Title, *PickList;
    };
    const Col Cols[] = {
        {"DEN", "Denumire", ""},
        {"TIP", "Tip", "1==Firma\r\n2==Persoana"},
        {"ZONA", "Zona", "[SHOWRECORD]ZONE"},
        {"COD", "Cod", ""},
    };
    for (const Col &C : Cols) {
        TColumn *Column = Grid->Columns()->Add();
        Column->SetFieldName(QString::fromLatin1(C.Field));
        Column->Title()->SetCaption(QString::fromLatin1(C.Title));
        Column->PickList()->SetText(QString::fromLatin1(C.PickList));
    }
    auto *Chk = new TVelmActiveCheckBox(F);
    Chk->SetName(QStringLiteral("ChkActiv"));
    Chk->SetParent(F);
    Chk->SetCaption(QStringLiteral("Activ"));
    Chk->SetBounds(10, 130, 120, 22);
    auto *Rg = new TVelmRadioGroup(F);
    Rg->SetName(QStringLiteral("RgTip"));
    Rg->SetParent(F);
    Rg->Items()->SetText(QStringLiteral("Firma\r\nPersoana"));
    Rg->SetBounds(140, 125, 160, 60);
    auto *Tabs = new TVelmTabCtrl32(F);
    Tabs->SetParent(F);
    Tabs->SetBounds(10, 190, 300, 90);
    auto *Sheet = new TVelmTabSheet(F);
    Sheet->SetName(QStringLiteral("TsGeneral"));
    Sheet->SetPageControl(Tabs);
    Sheet->SetCaption(QStringLiteral("General RO"));
    auto *Nav = new TVelmDBDefNavigatorToolbar(F);
    Nav->SetParent(F);
    // a data-aware combo showing the text of its field's code, and one whose list comes from records
    TFDMemTable Table;
    Table.FieldDefs()->Add(QStringLiteral("TIP"), ftInteger);
    Table.CreateDataSet();
    Table.Append();
    Table.FieldByName(QStringLiteral("TIP"))->SetAsInteger(2);
    Table.Post();
    auto *Src = new TDataSource(F);
    Src->SetDataSet(&Table);
    auto MakeCombo = [&](const char *Name, int Left, std::initializer_list<const char *> Items) {
        auto *Cmb = new TVelmDBActiveCombo(F);
        Cmb->SetName(QString::fromLatin1(Name));
        Cmb->SetParent(F);
        Cmb->SetBounds(Left, 160, 125, 22);
        Cmb->SetTranslateValue(true);
        for (const char *I : Items)
            Cmb->AddItem(QString::fromLatin1(I));
        Cmb->SetDataSource(Src);
        Cmb->SetDataField(QStringLiteral("TIP"));
        return Cmb;
    };
    auto *Cmb = MakeCombo("CmbTip", 10, {"1==Furnizor", "2==Client"});
    auto *CmbRec = MakeCombo("CmbZona", 310, {"[SHOWRECORD]ZONE"});
    ASSERT_EQ(Cmb->Text(), "Client");

    F->Show();
    EXPECT_EQ(F->Caption(), "Rows form");
    auto Title = [&](int I) { return static_cast<TColumn *>(Grid->Columns()->Items(I))->Title()->Caption(); };
    auto Picks = [&](int I) { return static_cast<TColumn *>(Grid->Columns()->Items(I))->PickList()->Text(); };
    EXPECT_EQ(Title(0), "Name");
    EXPECT_EQ(Title(1), "Tip") << "no row: the title stays";
    EXPECT_EQ(Picks(1), "1==Company\r\n2==Person\r\n");
    EXPECT_EQ(Picks(2), "[SHOWRECORD]ZONE\r\n") << "a list filled from records stays";
    EXPECT_EQ(Title(3), "Cod");
    EXPECT_EQ(Chk->Caption(), "Active");
    EXPECT_EQ(Rg->Items()->Text(), "Company\r\nPerson\r\n");
    EXPECT_EQ(Sheet->Caption(), "General");
    EXPECT_EQ(Cmb->Items()->Text(), "Supplier\r\nCustomer\r\n");
    EXPECT_EQ(Cmb->GetOrigItems()->Text(), "1==Supplier\r\n2==Customer\r\n") << "the codes are kept";
    EXPECT_EQ(Cmb->Text(), "Customer") << "the field's value shows in the new text";
    EXPECT_EQ(CmbRec->GetOrigItems()->Text(), "[SHOWRECORD]ZONE\r\n") << "a list filled from records stays";
    EXPECT_EQ(Nav->BtnSave()->Caption(), "&Save");
    EXPECT_EQ(Nav->BtnEdit()->Caption(), "&Edit");
    EXPECT_EQ(Nav->BtnIesire()->Caption(), "E&xit");
    EXPECT_EQ(Nav->BtnRenunt()->Caption(), "&Cancel");
    EXPECT_EQ(Nav->BtnPrev()->Hint(), "Previous#<Alt P>");
    EXPECT_EQ(Nav->BtnAdd()->Hint(), "Add#<Alt A>");
    EXPECT_EQ(Nav->BtnNext()->Hint(), "Next#<Alt U>");
    EXPECT_EQ(Nav->BtnPrev()->Caption(), "&p") << "a small button keeps its letter";
    TTestHarness::SaveToPng(F, Shot("base_form_rows_en.png"));

    // Retranslate reads them again
    Sheet->SetCaption(QStringLiteral("General RO"));
    Chk->SetCaption(QStringLiteral("Activ"));
    F->Retranslate();
    EXPECT_EQ(Sheet->Caption(), "General");
    EXPECT_EQ(Chk->Caption(), "Active");
    delete F;
}

// ---- right press -------------------------------------------------------------------------------------

TEST_F(Forms, RightPressRules)
{
    // the receiver: the active form; the press: on a button of another framework form
    auto *Main = CreateNew<TForm>(Application);
    Main->SetBounds(0, 0, 200, 100);
    auto *Pressed = TitleForm();
    auto *Btn = new TButton(Pressed);
    Btn->SetParent(Pressed);
    Btn->SetBounds(10, 40, 80, 25);
    Pressed->Show();

    struct Case {
        const char *Name;
        bool MessageFormActive;
        bool MainFormSet;
        UINT Expected;   // 0: nothing posted
    };
    const Case Cases[] = {
        {"message form answers Enter", true, true, WM_KEYDOWN},
        {"other forms hear where", false, true, RecordAtPointMessage},
        {"no main form: a beep only", false, false, 0},
    };
    for (const Case &C : Cases) {
        TVelmTitleForm *Active = C.MessageFormActive ? static_cast<TVelmTitleForm *>(CreateNew<TVelmMessageForm>(Application))
                                                     : TitleForm<TRecordingForm>();
        Active->SetBounds(300, 300, 200, 100);
        Active->Show();
        Active->SetFocus();
        ASSERT_TRUE(TTestHarness::WaitFor([&] { return Screen->ActiveForm() == Active; })) << C.Name;
        auto *Rec = dynamic_cast<TRecordingForm *>(Active);
        TCustomForm *SavedMain = Application->MainForm();
        if (!C.MainFormSet)
            TTestHarness::SetMainForm(nullptr);
        else
            TTestHarness::SetMainForm(Main);
        bool Entered = false;
        if (auto *M = dynamic_cast<TVelmMessageForm *>(Active))
            M->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { Entered |= Key == VK_RETURN; };
        Active->SetKeyPreview(true);
        TTestHarness::MouseDown(Btn, mbRight, QPoint(5, 5));
        TTestHarness::MouseUp(Btn, mbRight, QPoint(5, 5));
        TTestHarness::ProcessEvents(50);
        TTestHarness::SetMainForm(SavedMain);
        if (C.Expected == WM_KEYDOWN) {
            EXPECT_TRUE(Entered) << C.Name;
        } else {
            ASSERT_NE(Rec, nullptr);
            const bool Posted = std::any_of(Rec->Posted.begin(), Rec->Posted.end(),
                                            [](const auto &P) { return P.first == RecordAtPointMessage; });
            EXPECT_EQ(Posted, C.Expected != 0) << C.Name;
        }
        delete Active;
    }
    delete Pressed;
    delete Main;
}

// ---- title form --------------------------------------------------------------------------------------

TEST_F(Forms, TitleFormOwnerDefaultsToTheVisibleMainWindow)
{
    auto *Main = CreateNew<TForm>(Application);
    TTestHarness::SetMainForm(Main);
    EXPECT_EQ(TitleFormOwner(nullptr), Application) << "hidden main window";
    Main->Show();
    EXPECT_EQ(TitleFormOwner(nullptr), Main);
    EXPECT_EQ(TitleFormOwner(Application), Main);
    auto *Other = CreateNew<TForm>(Application);
    EXPECT_EQ(TitleFormOwner(Other), Other);
    auto *F = CreateNew<TVelmTitleForm>(nullptr);
    EXPECT_EQ(F->Owner(), Main);
    delete F;
    TTestHarness::SetMainForm(nullptr);
    delete Other;
    delete Main;
}

TEST_F(Forms, FrameHitTests)
{
    auto *F = TitleForm();
    F->Show();
    ASSERT_NE(F->TitleBar(), nullptr);
    const QPoint O = F->ClientToScreen(QPoint(0, 0));   // the client area's corner on the screen
    const QPoint W = F->Widget()->mapToGlobal(QPoint(0, 0));
    struct Case {
        const char *Name;
        QPoint At;          // on the screen
        bool Touch;
        intptr_t Tag;
        LRESULT Expected;
    };
    const Case Cases[] = {
        {"bar after its first 32 pixels", O + QPoint(40, 5), false, 0, HTCAPTION},
        {"bar's first 32 pixels", O + QPoint(20, 5), false, 0, HTCLIENT},
        {"below the bar", O + QPoint(40, 60), false, 0, HTCLIENT},
        {"touch screen: no drag", O + QPoint(40, 5), true, 0, HTCLIENT},
        {"touch screen, tag 990", O + QPoint(40, 5), true, 990, HTCAPTION},
        {"left edge", W + QPoint(1, 150), false, 0, HTLEFT},
        {"bottom right corner", W + QPoint(F->Width() - 2, F->Height() - 2), false, 0, HTBOTTOMRIGHT},
        {"outside", W + QPoint(-5, -5), false, 0, HTNOWHERE},
    };
    for (const Case &C : Cases) {
        TouchScreenMode = C.Touch;
        F->Tag = C.Tag;
        EXPECT_EQ(F->Perform(WM_NCHITTEST, 0, MAKELPARAM(C.At.x(), C.At.y())), C.Expected) << C.Name;
    }
    EXPECT_EQ(F->FrameWidth(), 7);
    EXPECT_EQ(O - W, QPoint(7, 7)) << "the client area lies inside the painted frame";
    delete F;
}

TEST_F(Forms, DraggingTheBarMovesTheForm)
{
    auto *F = TitleForm();
    F->Show();
    const QPoint Start(F->Left(), F->Top());
    TTestHarness::MouseDown(F, mbLeft, QPoint(100, 5));
    TTestHarness::MouseMove(F, QPoint(130, 25), {ssLeft});
    TTestHarness::MouseUp(F, mbLeft, QPoint(100, 5));   // the same place on the screen: the form moved
    EXPECT_EQ(QPoint(F->Left(), F->Top()), Start + QPoint(30, 20));
    delete F;
}

TEST_F(Forms, MaximisingIsLimitedToTheMainWindow)
{
    struct Case {
        bool WithMain;
        QSize MainSize;
    };
    for (const Case &C : {Case{true, QSize(640, 480)}, Case{true, QSize(300, 200)}, Case{false, {}}}) {
        TForm *Main = nullptr;
        if (C.WithMain) {
            Main = CreateNew<TForm>(Application);
            Main->SetBounds(50, 50, C.MainSize.width(), C.MainSize.height());
            TTestHarness::SetMainForm(Main);
        }
        auto *F = TitleForm();
        TMinMaxInfo Info;
        Info.ptMaxSize = QPoint(5000, 5000);
        Info.ptMaxPosition = QPoint(9, 9);
        F->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
        EXPECT_EQ(Info.ptMinTrackSize, QPoint(30, 10));
        EXPECT_EQ(Info.ptMaxPosition, QPoint(0, 0));
        if (C.WithMain) {
            EXPECT_EQ(Info.ptMaxSize, QPoint(C.MainSize.width(), C.MainSize.height()));
            F->Show();
            F->SetWindowState(wsMaximized);
            EXPECT_EQ(F->Width(), C.MainSize.width());
            EXPECT_EQ(F->Height(), C.MainSize.height());
        } else {
            EXPECT_EQ(Info.ptMaxSize, QPoint(5000, 5000)) << "without a main window the screen decides";
        }
        delete F;
        TTestHarness::SetMainForm(nullptr);
        delete Main;
    }
}

TEST_F(Forms, VisibleTitleBarAndCaptionReachTheBar)
{
    auto *F = TitleForm();
    EXPECT_TRUE(F->VisibleTitleBar());
    F->SetCaption(QStringLiteral("Clienti"));
    EXPECT_EQ(F->TitleBar()->Caption(), "Clienti");
    F->SetVisibleTitleBar(false);
    EXPECT_FALSE(F->TitleBar()->Visible());
    F->SetEnabled(false);
    EXPECT_TRUE(F->TitleBar()->Grayed());
    F->SetEnabled(true);
    EXPECT_FALSE(F->TitleBar()->Grayed());
    EXPECT_EQ(F->LabelInfo()->Name(), "FmtLabelInfo1");
    delete F;
}

TEST_F(Forms, HiddenColourToggles)
{
    auto *F = TitleForm();
    EXPECT_EQ(F->GetHiddenColor(QStringLiteral("Edit1"), 0x123456), TColor(0x7C7CFC));
    EXPECT_EQ(F->GetHiddenColor(QStringLiteral("Edit1"), 0x999999), TColor(0x123456));
    EXPECT_EQ(F->Ascunse->Count(), 0);
    delete F;
}

TEST_F(Forms, CustomizersKeepTheirOrderAndRunAtEnableAndDisable)
{
    struct TCounting : TVelmCustomizer {
        int *Calls;
        explicit TCounting(int *C) : Calls(C) {}
        void Customize(TObject *) override { ++*Calls; }
    };
    int Calls = 0;
    auto *F = TitleForm();
    auto *A = new TCounting(&Calls), *B = new TCounting(&Calls), *C = new TCounting(&Calls);
    F->AddCustomizer(A);
    F->AddCustomizer(B);
    F->AddCustomizer(C);
    F->AddCustomizer(A);
    F->AddCustomizer(nullptr);
    ASSERT_EQ(F->CustomizerCount(), 3);
    F->RemoveCustomizer(A);
    EXPECT_EQ(F->GetCustomizer(0), C);
    EXPECT_EQ(F->GetCustomizer(1), B);
    EXPECT_EQ(F->GetCustomizer(2), nullptr);
    EXPECT_EQ(F->GetCustomizer(-1), nullptr);
    F->SetEnabled(false);
    F->SetEnabled(true);
    EXPECT_EQ(Calls, 4);
    F->RemoveAll(true);   // frees B and C
    EXPECT_EQ(F->CustomizerCount(), 0);
    delete A;
    delete F;
}

TEST_F(Forms, PaintedFormShowsTheHatchOfItsColour)
{
    auto *F = CreateNew<TVelmPaintedForm>(Application);
    F->SetBounds(0, 0, 120, 80);
    F->SetColor(0x3060C0);
    F->MustPaint = true;
    F->Show();
    const QImage I = TTestHarness::Grab(F);
    const QPoint C = F->ClientToScreen(QPoint(10, 10)) - F->Widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(QColor(I.pixel(C)), ToQColor(0x3060C0)) << "x + y even: the form's colour";
    EXPECT_EQ(QColor(I.pixel(C + QPoint(1, 0))), QColor(Qt::white));
    TTestHarness::SaveToPng(F, Shot(QStringLiteral("painted_form.png")));
    delete F;
}

// ---- framework message form --------------------------------------------------------------------------

TEST_F(Forms, MessageColoursComeFromDesignIniOfTheirTypeOnly)
{
    auto *F = CreateNew<TVelmMessageForm>(Application);
    EXPECT_EQ(F->DlgColor[mtWarning], TColor(0x83CEE7));
    EXPECT_EQ(F->DlgFSize[mtError][1], 8);
    {
        // the file's name in another letter case is the same file
        TMemIniFile Ini(Dir.path() + QStringLiteral("/DESIGN.INI"));
        Ini.WriteInteger("VLE_DESIGN", "MSG_COLOR_1", 0x010203);
        Ini.WriteString("VLE_DESIGN", "MSG_FNAME_1_2", "Arial");
        Ini.WriteInteger("VLE_DESIGN", "MSG_FSIZE_1_3", 12);
        Ini.WriteInteger("VLE_DESIGN", "MSG_FSIZE_1_1", INT_MIN);   // no font's size: the default stays
        Ini.WriteInteger("VLE_DESIGN", "MSG_FSIZE_1_2", MaxFontSize + 1);
        Ini.WriteString("VLE_DESIGN", "MSG_FSTYLE_1_1", "bold?");   // not a number: the default stays
        Ini.WriteInteger("VLE_DESIGN", "MSG_COLOR_0", 0x0A0B0C);
        Ini.UpdateFile();
    }
    F->InitMsgColors(mtError);
    EXPECT_EQ(F->Tip, mtError);
    EXPECT_EQ(F->DlgColor[mtError], TColor(0x010203));
    EXPECT_EQ(F->DlgFName[mtError][1], "Arial");
    EXPECT_EQ(F->DlgFSize[mtError][2], 12);
    EXPECT_EQ(F->DlgFSize[mtError][0], 11);
    EXPECT_EQ(F->DlgFSize[mtError][1], 8);
    EXPECT_EQ(F->DlgFStyle[mtError][0], 0);
    EXPECT_EQ(F->DlgColor[mtWarning], TColor(0x83CEE7)) << "other types are left alone";
    delete F;
}

TEST_F(Forms, MessageFormClicks)
{
    struct Case {
        int Buttons;
        bool DefaultSet;
        int Clicks;
        int ExpectedResult;
    };
    const Case Cases[] = {{1, true, 3, mrIgnore}, {2, true, 3, mrOk}, {2, true, 2, mrNone}, {2, false, 3, mrNone}};
    for (const Case &C : Cases) {
        auto *F = CreateNew<TVelmMessageForm>(Application);
        F->CurrentMess = QStringLiteral("Mesajul");
        auto *Lbl = new TLabel(F);
        Lbl->SetParent(F);
        for (int I = 0; I < C.Buttons; ++I) {
            auto *B = new TButton(F);
            B->SetParent(F);
            B->SetModalResult(I == C.Buttons - 1 ? mrOk : mrCancel);
            B->SetDefault(C.DefaultSet && I == C.Buttons - 1);
        }
        for (int I = 0; I < C.Clicks; ++I)
            F->DoMouse(Lbl, mbLeft, {}, 0, 0);
        EXPECT_EQ(F->ModalResult(), C.ExpectedResult) << C.Buttons << " buttons, " << C.Clicks << " clicks";
        EXPECT_EQ(Clipboard()->AsText(), "Mesajul");
        delete F;
    }
    auto *F = CreateNew<TVelmMessageForm>(Application);
    F->CurrentMess = QStringLiteral("Fara implicit");
    F->DoMouse(F, mbRight, {}, 0, 0);
    EXPECT_EQ(Clipboard()->AsText(), "Fara implicit") << "a right click copies without a default button";
    delete F;
}

}  // namespace
