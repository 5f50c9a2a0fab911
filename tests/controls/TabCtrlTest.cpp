// The framework's page control and its menu-style strip: tab geometry, the recoloured face, disabled
// pages, the lighted tab, the recorder line, and screenshots.
#include "controls/VelmTabCtrl32.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "forms/VelmWindows.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class TabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Form = CreateNew<TForm>(Application);
        Form->SetName("FTest");
        Form->SetBounds(0, 0, 440, 260);
        Form->SetColor(0x9A8B7A);
    }
    void TearDown() override
    {
        delete Form;
        RecorderActive = false;
        ScriptMemo = nullptr;
    }
    void Record()
    {
        RecorderActive = true;
        ScriptMemo = &Lines;
    }
    TVelmTabCtrl32 *MakeTabs(int Pages, int Width = 400)
    {
        auto *T = new TVelmTabCtrl32(Form);
        T->SetName("Tabs");
        T->SetParent(Form);
        T->SetBounds(10, 10, Width, 200);
        const char *Captions[] = {"&Date", "Liste", "&Service", "Altele", "Cinci"};
        for (int i = 0; i < Pages; ++i) {
            auto *P = new TVelmTabSheet(Form);
            P->SetPageControl(T);
            P->SetCaption(Captions[i % 5]);
        }
        return T;
    }
    vltest::TUnits Units;
    TTestHarness H;
    TForm *Form = nullptr;
    TStringList Lines;
};

// The tabs share the width equally (2 pixels apart) whatever their captions.
TEST_F(TabCtrlTest, TabsShareTheWidth)
{
    struct Case {
        int Pages, Width, TabWidth;
    } Cases[] = {{4, 400, 98}, {1, 400, 398}, {3, 300, 98}, {5, 420, 82}};
    for (const Case &c : Cases) {
        TVelmTabCtrl32 *T = MakeTabs(c.Pages, c.Width);
        Form->Show();
        TTestHarness::Grab(T);
        EXPECT_EQ(T->TabWidth(), c.TabWidth) << c.Pages << " pages in " << c.Width;
        for (int i = 0; i < c.Pages; ++i)
            EXPECT_EQ(T->TabRect(i).width(), c.TabWidth);
        delete T;
    }
}

// Height: 34 by default, the face's height for the menu strip, otherwise at least the face less 12.
TEST_F(TabCtrlTest, TabHeightFollowsTabHSizeAndTheFace)
{
    TBitmap *&Slot = ImageSource->FacesImg()->FacesImageList[faceTabCtrl];
    TBitmap *const Saved = Slot;
    TBitmap Small(140, 24);
    struct Case {
        TBitmap *Face;
        int TabHSize, Height;
    } Cases[] = {{&Small, 10, 12}, {&Small, 0, 34}, {&Small, 30, 30}, {Saved, 10, 34}, {Saved, 40, 40}};
    for (const Case &c : Cases) {
        Slot = c.Face;
        TVelmTabCtrl32 *T = MakeTabs(2);
        T->SetTabHSize(c.TabHSize);
        EXPECT_EQ(T->TabHeight(), c.Height) << "TabHSize " << c.TabHSize << ", face " << c.Face->Height();
        delete T;
    }
    Slot = Saved;

    auto *M = new TVelmMenuTabCtrl32(Form);
    M->SetParent(Form);
    new TVelmTabSheet(Form);
    auto *P = new TVelmTabSheet(Form);
    P->SetPageControl(M);
    EXPECT_EQ(M->TabHeight(), M->TabCtlFace()->Height());
    EXPECT_EQ(M->Align(), alTop);
}

// The page control recolours its face's edge shades towards its page colour and, once the face is
// rebuilt, fills surround and page areas with its own colours.
TEST_F(TabCtrlTest, FaceIsRecolouredForItsColours)
{
    TBitmap *Original = ImageSource->FacesImg()->FacesGetImage(faceTabCtrl);
    ASSERT_NE(Original, nullptr);
    TVelmTabCtrl32 *T = MakeTabs(2);
    TBitmap *F = T->TabCtlFace();
    ASSERT_NE(F, nullptr);
    ASSERT_NE(F, Original);   // a copy: the repository's face stays as it was
    // page colour D6D6D6: highlight steps of (214 - 255) / 4 = -10.25 from white, shadow towards 173
    const TColor M = 0xD6D6D6;
    auto grey = [](int v) { return TColor(v | (v << 8) | (v << 16)); };
    EXPECT_EQ(T->MiddleColor(), M);
    EXPECT_EQ(F->Canvas()->Pixel(1, 15), grey(244));
    EXPECT_EQ(F->Canvas()->Pixel(2, 15), grey(234));
    EXPECT_EQ(F->Canvas()->Pixel(3, 15), grey(224));
    EXPECT_EQ(F->Canvas()->Pixel(67, 15), grey(209));   // 214 + (173 - 214) / 10
    EXPECT_EQ(F->Canvas()->Pixel(71, 15), grey(203));   // 214 - 10.25
    EXPECT_EQ(F->Canvas()->Pixel(68, 15), grey(193));
    EXPECT_EQ(F->Canvas()->Pixel(69, 15), grey(173));
    EXPECT_NE(Original->Canvas()->Pixel(1, 15), grey(244));

    T->SetMiddleColor(0x30A0F0);
    F = T->TabCtlFace();
    EXPECT_EQ(F->Canvas()->Pixel(190, 20), TColor(0x30A0F0));
    EXPECT_EQ(F->Canvas()->Pixel(0, 0), T->MisterColor());
    EXPECT_EQ(F->Canvas()->Pixel(5, 0), T->MisterColor());   // the whole surround, not one pixel
}

// A layout with the page colour equal to the surround lightens the page colour from the control's.
TEST_F(TabCtrlTest, PageColourEqualToSurroundIsLightened)
{
    TVelmTabCtrl32 *T = MakeTabs(2);
    T->SetColor(0x405060);
    T->SetMisterColor(0x112233);
    T->SetMiddleColor(0x112233);
    EXPECT_EQ(T->MiddleColor(), LightenColor(0x405060, 30));
    EXPECT_EQ(T->Pages(1)->Color(), T->MiddleColor());
    // with white everywhere lightening changes nothing: the layout must still end
    T->SetColor(clWhite);
    T->SetMisterColor(0xFFFFFF);
    T->SetMiddleColor(0xFFFFFF);
    T->SetTabHSize(5);
    EXPECT_EQ(T->MiddleColor(), TColor(0xFFFFFF));
}

// A disabled page: no click, no keyboard, no code selects it; the others still can.
TEST_F(TabCtrlTest, DisabledPageCannotBeSelected)
{
    TVelmTabCtrl32 *T = MakeTabs(3);
    Form->Show();
    Record();
    static_cast<TVelmTabSheet *>(T->Pages(1))->SetTabEnabled(false);
    int Changes = 0;
    T->OnChange = [&](TObject *) { ++Changes; };
    TTestHarness::Grab(T);
    TTestHarness::MouseDown(T, mbLeft, T->TabRect(1).center());
    TTestHarness::MouseUp(T, mbLeft, T->TabRect(1).center());
    EXPECT_EQ(T->ActivePageIndex(), 0);
    T->SetTabIndex(1);
    EXPECT_EQ(T->ActivePageIndex(), 0);
    T->SetActivePageIndex(1);
    EXPECT_EQ(T->ActivePageIndex(), 0);
    T->SetTabIndex(-1);
    EXPECT_EQ(T->ActivePageIndex(), 0);
    EXPECT_EQ(Lines.Count(), 0);
    EXPECT_EQ(Changes, 0);
    TTestHarness::MouseDown(T, mbLeft, T->TabRect(2).center());
    EXPECT_EQ(T->ActivePageIndex(), 2);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(T->CanShowTab(0));
    EXPECT_FALSE(T->CanShowTab(1));
    EXPECT_FALSE(T->CanShowTab(3));
}

// The user's change of page is recorded unless FaraAddWiz is set.
TEST_F(TabCtrlTest, PageChangeWritesRecorderLine)
{
    TVelmTabCtrl32 *T = MakeTabs(3);
    Form->Show();
    Record();
    T->SelectTab(2);
    ASSERT_EQ(Lines.Count(), 1);
    EXPECT_EQ(Lines[0], "  ExecuteForm(Aliases.VLE.FTest,'Tabs', '2', 'Service'); //ActivePageIndex");
    T->SetTabIndex(0);
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines[1], "  ExecuteForm(Aliases.VLE.FTest,'Tabs', '0', 'Date'); //ActivePageIndex");
    T->FaraAddWiz = true;
    T->SelectTab(1);
    EXPECT_EQ(Lines.Count(), 2);
}

// The lighted tab follows the mouse and goes when the mouse leaves.
TEST_F(TabCtrlTest, HotTabFollowsTheMouse)
{
    TVelmTabCtrl32 *T = MakeTabs(3);
    Form->Show();
    const QImage Before = TTestHarness::Grab(T);
    TTestHarness::MouseMove(T, T->TabRect(1).center());
    EXPECT_EQ(T->LastFocused, 1);
    const QImage Lighted = TTestHarness::Grab(T);
    const QPoint Probe = T->TabRect(1).topLeft() + QPoint(T->TabRect(1).width() / 2, 12);
    EXPECT_NE(Lighted.pixel(Probe), Before.pixel(Probe));
    TTestHarness::MouseMove(T, T->TabRect(2).center());
    EXPECT_EQ(T->LastFocused, 2);
    T->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(T->LastFocused, -1);
    EXPECT_EQ(TTestHarness::Grab(T).pixel(Probe), Before.pixel(Probe));
}

// The accelerator letter in ShortcutColor, a disabled caption in the button shadow; no tabs away from
// the top; nothing without pages.
TEST_F(TabCtrlTest, CaptionsAndPositions)
{
    TVelmTabCtrl32 *T = MakeTabs(2);
    static_cast<TVelmTabSheet *>(T->Pages(1))->SetTabEnabled(false);
    T->SetShortcutColor(0x00FF00);
    Form->Show();
    QImage Img = TTestHarness::Grab(T);
    auto count = [&](const QRect &R, QRgb C) {
        int n = 0;
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                n += (Img.pixel(x, y) & 0xFFFFFF) == (C & 0xFFFFFF);
        return n;
    };
    EXPECT_GT(count(T->TabRect(0), qRgb(0, 255, 0)), 5);   // the D of "&Date"
    EXPECT_EQ(count(T->TabRect(1), qRgb(0, 255, 0)), 0);
    const QRgb Shadow = QColor::fromRgb(ColorToRGB(clBtnShadow) & 0xFF, (ColorToRGB(clBtnShadow) >> 8) & 0xFF,
                                        (ColorToRGB(clBtnShadow) >> 16) & 0xFF).rgb();
    EXPECT_GT(count(T->TabRect(1), Shadow), 5);
    TTestHarness::SaveToPng(T, vltest::outputDir("controls") + "/tabctrl.png");

    T->SetTabPosition(tpBottom);
    Img = TTestHarness::Grab(T);
    EXPECT_EQ(count(T->TabRect(0), qRgb(0, 255, 0)), 0);

    auto *Empty = new TVelmTabCtrl32(Form);
    Empty->SetParent(Form);
    Empty->SetBounds(0, 0, 100, 60);
    EXPECT_EQ(Empty->TabIndex(), -1);
    TTestHarness::Grab(Empty);
    EXPECT_EQ(Empty->MisterColor(), 0);   // not painted: the parent's colour was never taken
}

// The menu strip in every module theme; a kind beyond the themes paints without one.
TEST_F(TabCtrlTest, MenuStripInEachTheme)
{
    Form->SetBounds(0, 0, 520, 120);
    for (int Kind = 0; Kind <= mRestaurant + 1; ++Kind) {
        auto *Main = CreateNew<TVelmMainWnd>(Application);
        Main->SetBounds(0, 0, 520, 110);
        Main->SetKind(TVelmModuleKind(std::min(Kind, int(mRestaurant))));
        auto *M = new TVelmMenuTabCtrl32(Main);
        M->SetParent(Main);
        M->SetHeight(90);
        if (Kind > mRestaurant)
            M->SetTipTab(0x100 | Kind);
        EXPECT_EQ(M->TipTab() & 0xFF, Kind);
        M->SetCustomTabWidth(120);
        for (const char *C : {"&Fisiere", "Rapoarte", "Con&figurare"}) {
            auto *P = new TVelmTabSheet(Main);
            P->SetPageControl(M);
            P->SetCaption(C);
        }
        M->SetActivePageIndex(1);
        Main->Show();
        EXPECT_EQ(M->TabWidth(), 120);
        const QImage Img = TTestHarness::Grab(M);
        if (Kind <= mRestaurant) {
            const TColor Strip = ColorToRGB(DesignObjects[Kind]->StartTabInactivColor);
            EXPECT_EQ(Img.pixel(M->Width() - 3, 3) & 0xFFFFFF,
                      qRgb(Strip & 0xFF, (Strip >> 8) & 0xFF, (Strip >> 16) & 0xFF) & 0xFFFFFF);
        }
        TTestHarness::SaveToPng(M, vltest::outputDir("controls") + QString("/menutabctrl-%1.png").arg(Kind));
        delete Main;
    }
}

}  // namespace
