// The menu bar in the module theme: the theme by the owner's kind, the colours of entries and items with
// and without the themes, and the bar with an open drop-down menu as screenshots.
#include "controls/VelmActionMainMenu.h"
#include "controls/VelmColors.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "forms/VelmWindows.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"

#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class ActionMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ImageSource)
            InitializeVelmImageSource();
    }
    void TearDown() override
    {
        NewDesignEnabled = true;
        DesignObjects[mListe]->SetDark();
    }
    TTestHarness H;
};

TEST_F(ActionMenuTest, ThemeComesFromTheMainWindowsKindElseTheFirst)
{
    std::unique_ptr<TVelmMainWnd> Main(CreateNew<TVelmMainWnd>(Application));
    Main->SetKind(mListe);
    auto *Bar = new TVelmActionMainMenuBar(Main.get());
    EXPECT_EQ(Bar->Kind, mListe);
    EXPECT_EQ(Bar->Theme(), DesignObjects[mListe]);
    std::unique_ptr<TForm> Plain(CreateNew<TForm>(Application));
    auto *Other = new TVelmActionMainMenuBar(Plain.get());
    EXPECT_EQ(Other->Kind, mDate);
    EXPECT_EQ(Bar->Color(), 7500402);
}

TEST_F(ActionMenuTest, ColoursWithAndWithoutTheThemes)
{
    std::unique_ptr<TForm> F(CreateNew<TForm>(Application));
    auto *Bar = new TVelmActionMainMenuBar(F.get());
    TDesignObj *T = Bar->Theme();
    Bar->ColorMap()->SetFontColor(0x123456);
    struct Case {
        bool Themes, Selected, Enabled;
        TColor Back, Text;
    };
    const TColor Sep = ShadeColor(T->SubMenuColor, 10, 2);
    const Case Cases[] = {
        {true, false, true, T->SubMenuColor, T->SubMenuFontColor},
        {true, true, true, T->SubMenuSelColor, T->SubMenuSelFontColor},
        {true, true, false, T->SubMenuColor, Sep},
        {true, false, false, T->SubMenuColor, Sep},
        {false, true, true, 8388608, T->SubMenuSelFontColor},
    };
    for (const Case &c : Cases) {
        NewDesignEnabled = c.Themes;
        const TVelmMenuColors Got = Bar->ItemColors(c.Selected, c.Enabled);
        EXPECT_EQ(Got.Back, c.Back) << c.Themes << c.Selected << c.Enabled;
        EXPECT_EQ(Got.Text, c.Text) << c.Themes << c.Selected << c.Enabled;
    }
    NewDesignEnabled = true;
    EXPECT_EQ(Bar->EntryTextColor(true), T->MainMenuSelFontColor);
    EXPECT_EQ(Bar->EntryTextColor(false), 0x123456);
    NewDesignEnabled = false;
    EXPECT_EQ(Bar->EntryTextColor(true), 0x3686FE);
}

// The bar of each theme kind, and a drop-down menu with a checked, a disabled and a selected item.
TEST_F(ActionMenuTest, Screenshots)
{
    for (int Tip : {0, 1}) {
        if (Tip)
            DesignObjects[mListe]->SetLight();
        std::unique_ptr<TVelmMainWnd> Main(CreateNew<TVelmMainWnd>(Application));
        Main->SetKind(mListe);
        Main->SetBounds(0, 0, 360, 200);
        auto *Manager = new TActionManager(Main.get());
        auto *Bar = new TVelmActionMainMenuBar(Main.get());
        Bar->SetParent(Main.get());
        Bar->SetBounds(0, 0, 360, 24);
        Bar->ColorMap()->SetColor(DesignObjects[mListe]->BaraColor);
        Bar->ColorMap()->SetFontColor(DesignObjects[mListe]->MainMenuFontColor);
        auto *BarItem = static_cast<TActionBarItem *>(Manager->ActionBars()->Add());
        BarItem->SetActionBar(Bar);
        TActionClientItem *File = BarItem->Items()->AddItem();
        File->SetCaption("&Fisier");
        auto add = [&](const char *Caption, bool Enabled, bool Checked) {
            auto *A = new TAction(Main.get());
            A->SetCaption(Caption);
            A->SetEnabled(Enabled);
            A->SetChecked(Checked);
            A->SetActionList(Manager);
            File->Items()->AddItem()->SetAction(A);
        };
        add("&Deschide", true, false);
        add("&Bifat", true, true);
        File->Items()->AddItem()->SetCaption("-");
        add("&Inactiv", false, false);
        BarItem->Items()->AddItem()->SetCaption("&Ajutor");
        Main->Show();
        const QString Dir = vltest::outputDir("controls");
        ASSERT_TRUE(TTestHarness::SaveToPng(Bar, Dir + QStringLiteral("/menu_bar_theme%1.png").arg(Tip)));
        bool Grabbed = false;
        H.OnMenu([&](QMenu *M) {
            M->setActiveAction(M->actions().value(1));
            Grabbed = M->grab().save(Dir + QStringLiteral("/menu_popup_theme%1.png").arg(Tip));
            M->close();
        });
        Bar->ClickItem(0);
        EXPECT_TRUE(Grabbed);
    }
}

}  // namespace
