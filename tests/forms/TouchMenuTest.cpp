// The touch menu: its buttons from a menu tree, their heights and the form's growth, its place on the
// screen, the item it runs (the one touched, after the form is gone), closing without a choice, the
// framework's menus in touch-screen mode, and its screenshot.
#include "forms/TouchMenu.h"
#include "controls/VelmPanels.h"
#include "toolforms/SmarComp.h"
#include "controls/VelmButtons.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmGlobals.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <gtest/gtest.h>

namespace {

class TouchMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Form = CreateNew<TForm>(Application);
        Form->SetBounds(0, 0, 600, 400);
        Menu = new TPopupMenu(Form);
        Menu->SetName("PopTest");
    }
    void TearDown() override
    {
        delete Form;
        TouchScreenMode = false;
    }
    TMenuItem *Add(TMenuItem *Parent, const QString &Caption, const QString &Name = {})
    {
        auto *I = new TMenuItem(Menu);
        I->SetCaption(Caption);
        if (!Name.isEmpty())
            I->SetName(Name);
        I->OnClick = [this, I](TObject *) {
            Ran << I->Caption();
            FormGoneWhenRun = FrmTouchMenu == nullptr;
        };
        Parent->Add(I);
        return I;
    }
    // The captions of the buttons, top to bottom, read while the menu shows; then Then runs.
    void Read(std::function<void(TFrmTouchMenu *)> Then)
    {
        H.OnModal([this, Then](TCustomForm *F) {
            auto *T = dynamic_cast<TFrmTouchMenu *>(F);
            ASSERT_NE(T, nullptr);
            Buttons.clear();
            QList<TControl *> Cs;
            for (int i = 0; i < T->PBut->ControlCount(); ++i)
                Cs << T->PBut->Controls(i);
            std::sort(Cs.begin(), Cs.end(), [](TControl *A, TControl *B) { return A->Top() < B->Top(); });
            for (TControl *C : Cs)
                Buttons << C->Name() + "=" + C->Text();
            Then(T);
        });
    }
    void Touch(TFrmTouchMenu *T, const QString &Name)
    {
        TTestHarness::Click(static_cast<TControl *>(T->FindComponent(Name)));
    }
    vltest::TUnits Units;
    TTestHarness H;
    TForm *Form = nullptr;
    TPopupMenu *Menu = nullptr;
    QStringList Buttons, Ran;
    bool FormGoneWhenRun = false;
};

// Leaves become buttons captioned with their own parent's caption, accelerator marks gone; separators,
// hidden and disabled items give none. The chosen item runs once, after the form has closed.
TEST_F(TouchMenuTest, ButtonsOfTheMenuTreeAndTheItemRun)
{
    TMenuItem *Root = Menu->Items();
    TMenuItem *Fisier = Add(Root, "Fisier");
    Add(Fisier, "Nou");
    Add(Fisier, "&Deschide");
    Add(Root, "-");
    Add(Root, "Ascuns")->SetVisible(false);
    Add(Root, "Oprit")->SetEnabled(false);
    Add(Root, "Iesire");
    TMenuItem *Unelte = Add(Root, "Unelte");
    TMenuItem *Export = Add(Unelte, "Export");
    Add(Export, "CSV");
    Read([this](TFrmTouchMenu *T) {
        EXPECT_EQ(T->SaveName, "PopTest");
        EXPECT_EQ(FrmTouchMenu, T);
        Touch(T, "Touch2");
    });
    TFrmTouchMenu::ExecuteMenu(10, 10, Menu);
    EXPECT_EQ(Buttons, (QStringList{"Touch1=Fisier - Nou", "Touch2=Fisier - Deschide", "Touch3=Iesire",
                                    "Touch4=Export - CSV"}));
    EXPECT_EQ(Ran, QStringList{"&Deschide"});
    EXPECT_TRUE(FormGoneWhenRun);
    EXPECT_EQ(FrmTouchMenu, nullptr);
}

// The item touched runs: an unnamed one too, and of two items of one name the second when it was
// touched; a hidden item of that name never. An item with an action runs its action once.
TEST_F(TouchMenuTest, TheTouchedItemRunsNotTheFirstOfItsName)
{
    TMenuItem *Root = Menu->Items();
    Add(Root, "Ascuns", "Dublu")->SetVisible(false);
    Add(Add(Root, "Grup"), "Primul", "Dublu2");
    Add(Root, "Fara nume");
    auto *Act = new TAction(Form);
    int Executed = 0;
    Act->OnExecute = [&](TObject *) { ++Executed; };
    TMenuItem *WithAction = Add(Root, "Cu actiune");
    WithAction->OnClick = nullptr;
    WithAction->SetAction(Act);
    // items of another owner may carry the names already taken
    for (const auto &[Caption, Name] : {std::pair{"Al doilea", "Dublu2"}, std::pair{"Al treilea", "Dublu"}}) {
        auto *I = new TMenuItem(Form);
        I->SetCaption(Caption);
        I->SetName(Name);
        I->OnClick = [this, I](TObject *) { Ran << I->Caption(); };
        Root->Add(I);
    }
    struct Case {
        const char *Button;
        QStringList Ran;
        int Executed;
    };
    const Case Cases[] = {{"Touch2", {"Fara nume"}, 0}, {"Touch4", {"Al doilea"}, 0}, {"Touch5", {"Al treilea"}, 0},
                          {"Touch3", {}, 1}};
    for (const Case &C : Cases) {
        Ran.clear();
        Executed = 0;
        Read([this, &C](TFrmTouchMenu *T) { Touch(T, C.Button); });
        TFrmTouchMenu::ExecuteMenu(0, 0, Menu);
        EXPECT_EQ(Ran, C.Ran) << C.Button;
        EXPECT_EQ(Executed, C.Executed) << C.Button;
    }
}

// The close picture and Escape close without running anything; an empty menu shows an empty form.
TEST_F(TouchMenuTest, ClosingWithoutAChoiceRunsNothing)
{
    Add(Menu->Items(), "Unu");
    Read([](TFrmTouchMenu *T) { TTestHarness::Click(T->BClose); });
    TFrmTouchMenu::ExecuteMenu(0, 0, Menu);
    Read([](TFrmTouchMenu *T) { TTestHarness::PressKey(T, VK_ESCAPE); });
    TFrmTouchMenu::ExecuteMenu(0, 0, Menu);
    EXPECT_TRUE(Ran.isEmpty());
    Menu->Items()->Items(0)->SetEnabled(false);
    Read([](TFrmTouchMenu *T) { T->SetModalResult(mrCancel); });
    TFrmTouchMenu::ExecuteMenu(0, 0, Menu);
    EXPECT_TRUE(Buttons.isEmpty());
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// Ten buttons on the 267-pixel panel grow the form by 133 and are 38 high after the resize; two keep
// the form's size and are 123 high.
TEST_F(TouchMenuTest, ButtonHeightsAndGrowth)
{
    struct Case {
        int Items, Growth, Height;
    };
    // The form is a sizeable data-entry form, so the collapsed calculator strip takes its height
    // from the top of the panel: (267 - s) for a strip s high.
    const std::unique_ptr<TFrmTouchMenu> Probe(New<TFrmTouchMenu>(nullptr));
    const int S = Probe->SComp ? Probe->SComp->CompPanel->Height() : 0;
    for (const Case &C : {Case{10, 133 + S, 38}, Case{2, 0, (267 - S - 20) / 2}}) {
        Menu->Items()->Clear();
        for (int i = 0; i < C.Items; ++i)
            Add(Menu->Items(), QString::number(i));
        Read([&C, S](TFrmTouchMenu *T) {
            const std::unique_ptr<TFrmTouchMenu> Fresh(New<TFrmTouchMenu>(nullptr));
            EXPECT_EQ(Fresh->PBut->Height(), 267 - S);
            EXPECT_EQ(T->Height() - Fresh->Height(), C.Growth) << C.Items;
            for (int i = 0; i < T->PBut->ControlCount(); ++i)
                EXPECT_EQ(T->PBut->Controls(i)->Height(), C.Height) << C.Items;
            T->SetModalResult(mrCancel);
        });
        TFrmTouchMenu::ExecuteMenu(0, 0, Menu);
    }
}

// Above the screen: at its top; taller than the screen: cut and at the top; past the main form's right
// edge: moved left to end there.
TEST_F(TouchMenuTest, PlacedOnTheScreenAndWithinTheMainForm)
{
    Add(Menu->Items(), "Unu");
    TTestHarness::SetMainForm(Form);
    const int SH = Screen->Height();
    QRect Got;
    const auto Grab = [&](int X, int Y, int Height = 0) {
        Read([&Got](TFrmTouchMenu *T) {
            Got = QRect(T->Left(), T->Top(), T->Width(), T->Height());
            T->SetModalResult(mrCancel);
        });
        if (Height)
            Read([&Got, Height](TFrmTouchMenu *T) {
                T->xTop = 50;
                T->SetHeight(Height);
                T->VelmDBEditFormShow(T);
                Got = QRect(T->Left(), T->Top(), T->Width(), T->Height());
                T->SetModalResult(mrCancel);
            });
        TFrmTouchMenu::ExecuteMenu(X, Y, Menu);
    };
    Grab(20, -30);
    EXPECT_EQ(Got.top(), 0);
    EXPECT_EQ(Got.left(), 20);
    Grab(20, SH - 10);
    EXPECT_EQ(Got.top(), 0);
    Grab(590, 40);
    EXPECT_EQ(Got.top(), 40);
    EXPECT_EQ(Got.left(), Form->Left() + Form->Width() - Got.width());
    TTestHarness::SetMainForm(nullptr);
    H.OnModal([&](TCustomForm *F) {
        auto *T = static_cast<TFrmTouchMenu *>(F);
        T->SetHeight(SH + 100);
        T->VelmDBEditFormShow(T);
        EXPECT_EQ(T->Top(), 0);
        EXPECT_EQ(T->Height(), SH);
        T->SetModalResult(mrCancel);
    });
    TFrmTouchMenu::ExecuteMenu(0, 10, Menu);
}

// In touch-screen mode the framework's menus under a control open as touch menus (the touch menu's
// unit, started before the pictures, hooks itself into them).
TEST_F(TouchMenuTest, MenusUnderAControlOpenAsTouchMenusInTouchMode)
{
    Add(Menu->Items(), "Unu");
    Add(Menu->Items(), "Doi");
    auto *B = new TButton(Form);
    B->SetParent(Form);
    B->SetBounds(30, 40, 80, 25);
    Form->Show();
    TouchScreenMode = true;
    QPoint At;
    Read([&At, this](TFrmTouchMenu *T) {
        At = QPoint(T->xLeft, T->xTop);
        Touch(T, "Touch2");
    });
    PopupMenuUnderControl(B, Menu);
    EXPECT_EQ(At, Form->ClientToScreen(QPoint(30, 65)));
    EXPECT_EQ(Ran, QStringList{"Doi"});
}

TEST_F(TouchMenuTest, Screenshot)
{
    TMenuItem *Fisier = Add(Menu->Items(), "Fisier");
    Add(Fisier, "Nou");
    Add(Fisier, "&Deschide");
    Add(Menu->Items(), "Iesire");
    Read([](TFrmTouchMenu *T) {
        EXPECT_TRUE(TTestHarness::SaveToPng(T, vltest::outputDir("forms") + "/touchmenu.png"));
        T->SetModalResult(mrCancel);
    });
    TFrmTouchMenu::ExecuteMenu(0, 0, Menu);
}

}  // namespace
