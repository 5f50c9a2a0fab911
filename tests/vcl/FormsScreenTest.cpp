/*
 * Compares single pixels of screen captures with known colours, to show which of several
 * overlapping windows or controls a capture contains and what appears when one of them is left out
 * by its handle. The fixture makes borderless one-colour windows, lists them and deletes them
 * after the test. Points are given in screen coordinates and moved into the capture's own before
 * the pixel is read. The steps of a test build on each other, since each changes the stacking that
 * the next one captures.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/WinApi.h"
#include "tests/common/testenv.h"

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <vector>

namespace {

class ScreenCapture : public ::testing::Test {
protected:
    // The windows go with the test: one left shown would lie in the captures of the next.
    void TearDown() override
    {
        for (TForm *f : Windows)
            delete f;
    }
    // A shown window of one colour at a place on the screen.
    TForm *Window(TColor Color, const QRect &Bounds)
    {
        auto *f = CreateNew<TForm>(Application);
        // Listed before it is shown, so that TearDown finds the window even when the test ends
        // early on a failed assertion.
        Windows.push_back(f);
        f->SetBorderStyle(bsNone);
        f->SetColor(Color);
        f->SetBoundsRect(Bounds);
        f->Show();
        TTestHarness::ProcessEvents();
        return f;
    }
    // The colour shown at a screen point of the capture of Area.
    static TColor At(const QImage &Capture, const QRect &Area, int X, int Y)
    {
        // The capture starts at the corner of Area: screen point (60, 60) of an area at (50, 50)
        // is its pixel (10, 10).
        const QColor c = Capture.pixelColor(X - Area.left(), Y - Area.top());
        return TColor(c.red() | c.green() << 8 | c.blue() << 16);
    }
    TTestHarness H;
    std::vector<TForm *> Windows;
};

// Red sits in the lowest byte, the order in which At puts a pixel together.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF;

}  // namespace

TEST_F(ScreenCapture, OurWindowsAtTheirPlacesOverTheDesktop)
{
    const TColor desktop = ColorToRGB(clBackground);
    const QRect area(50, 50, 450, 350);
    TForm *a = Window(Red, QRect(100, 100, 200, 150));
    TForm *b = Window(Green, QRect(250, 200, 200, 150));
    struct Probe {
        const char *What;
        int X, Y;
    };
    // A covers x 100 to 299 and y 100 to 249, B covers x 250 to 449 and y 200 to 349, so (275,
    // 225) lies in both.
    const Probe outside{"outside both", 60, 60}, onlyA{"A alone", 150, 150}, overlap{"both", 275, 225},
        onlyB{"B alone", 400, 300};
    // A failed ASSERT inside leaves only this lambda; the test goes on with its next step.
    auto check = [&](const char *When, HWND Except, std::initializer_list<std::pair<Probe, TColor>> Expected) {
        const QImage shot = CaptureScreenRect(area, Except);
        ASSERT_EQ(shot.size(), area.size());
        for (const auto &[p, colour] : Expected)
            EXPECT_EQ(At(shot, area, p.X, p.Y), colour) << When << ": " << p.What;
    };
    check("B shown last lies on top", nullptr, {{outside, desktop}, {onlyA, Red}, {overlap, Green}, {onlyB, Green}});
    check("B left out", b->Handle(), {{onlyA, Red}, {overlap, Red}, {onlyB, desktop}});

    a->SetFocus();
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return a->Active(); }));
    check("A activated comes up", nullptr, {{overlap, Red}, {onlyB, Green}});

    b->SetFormStyle(fsStayOnTop);
    // Showing A again would otherwise put it on top, as the window shown last.
    a->Hide();
    a->Show();
    TTestHarness::ProcessEvents();
    check("B stays on top of A shown again", nullptr, {{overlap, Green}});

    b->Hide();
    check("hidden B", nullptr, {{overlap, Red}, {onlyB, desktop}});

    a->SetAlphaBlend(true);
    a->SetAlphaBlendValue(128);
    const QImage blended = CaptureScreenRect(area);
    const QColor c = blended.pixelColor(onlyA.X - area.left(), onlyA.Y - area.top());
    const QColor d = ToQColor(desktop);
    // B is hidden by now, so A mixes with the desktop alone; the tolerance of 2 takes up 128 not
    // being exactly half of 255.
    EXPECT_NEAR(c.red(), (255 + d.red()) / 2, 2) << "half-transparent A over the desktop";
    EXPECT_NEAR(c.blue(), d.blue() / 2, 2);
}

TEST_F(ScreenCapture, ControlLeftOutShowsWhatLiesBehindIt)
{
    TForm *f = Window(Blue, QRect(300, 300, 120, 100));
    auto *panel = new TPanel(f);
    panel->SetParent(f);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(Yellow);
    panel->SetBounds(20, 10, 60, 50);
    auto *inner = new TPanel(f);
    inner->SetParent(panel);
    inner->SetBevelOuter(bvNone);
    inner->SetColor(Red);
    inner->SetBounds(5, 5, 10, 10);
    auto *sibling = new TPanel(f);
    sibling->SetParent(f);
    sibling->SetBevelOuter(bvNone);
    sibling->SetColor(Green);
    // Covers x 70 to 109 and y 50 to 89 of the form, and so the panel's last 10 columns and rows,
    // which end at (79, 59).
    sibling->SetBounds(70, 50, 40, 40);
    TTestHarness::ProcessEvents();

    const QRect area(panel->ClientOrigin(), QSize(panel->Width(), panel->Height()));
    const QImage with = CaptureScreenRect(area);
    EXPECT_EQ(At(with, area, area.left() + 1, area.top() + 1), Yellow);
    EXPECT_EQ(At(with, area, area.left() + 7, area.top() + 7), Red);
    EXPECT_EQ(At(with, area, area.right(), area.bottom()), Green) << "the sibling over the panel's corner";

    const QImage behind = CaptureScreenRect(area, panel->Handle());
    EXPECT_EQ(At(behind, area, area.left() + 1, area.top() + 1), Blue);
    EXPECT_EQ(At(behind, area, area.left() + 7, area.top() + 7), Blue) << "what the panel holds goes with it";
    EXPECT_EQ(At(behind, area, area.right(), area.bottom()), Green) << "the other controls stay";
}
