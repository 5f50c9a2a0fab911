// The title bar (greying, gradient, palette), the panels (moving and snapping, the transparent
// overlay, the collapsible bar), the balloon on the test clock, the input query, and the pictures
// of every form kind and of the installer's windows in English.
#include "forms/VelmForms.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/OptiuniVizualizare.h"
#include "core/TexteCtrl32.h"
#include "core/VelmGlobals.h"
#include "forms/VelmHolderWindow.h"
#include "forms/VelmMessage.h"
#include "forms/VelmProgres.h"
#include "controls/VelmTitle.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "installer/LoginInstallFrm.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "toolforms/SelColor.h"
#include "tests/common/multilang.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include <QColorDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Every test runs against a temporary directory as the program's directory, so Design.ini and the
// translation files are written there. Much of what the tests touch is process-wide (language,
// modes, palette, themes, the balloon), so whatever a test changes has to be put back, either in
// TearDown or by the test itself.
class TitleAndPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, but TearDown still runs.
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        Units.Start("VelmTranslate");
        InteractiveMode = true;
    }
    void TearDown() override
    {
        // A test may end with its balloon still open. ShowBalloon ignores a call while one exists,
        // so a leftover would swallow the next test's balloon.
        if (BalloonForm)
            delete BalloonForm;
        TTestHarness::SetManualTimers(false);
        Units.Stop();
        MultiLanguage = TranslationEditMode = TouchScreenMode = InteractiveMode = false;
        CurrentLanguage = QStringLiteral("RO");
        // Dir deletes its directory when the fixture is destroyed, after TearDown, so the override
        // has to go first.
        OverrideExeDir({});
    }
    // Gives a 360 by 200 title form built in code. Nothing is streamed in, so Loaded is called by
    // hand. The form is not shown, and the caller deletes it.
    TVelmTitleForm *TitleForm(const QString &Caption = QStringLiteral("Formular"))
    {
        auto *F = CreateNew<TVelmTitleForm>(Application);
        F->SetBounds(100, 100, 360, 200);
        F->Loaded();
        F->SetCaption(Caption);
        return F;
    }
    static QString Shot(const QString &Name) { return vltest::outputDir(QStringLiteral("forms")) + u'/' + Name; }
    // The colour picker shows Colour and is confirmed.
    void AnswerPicker(TColor Colour)
    {
        // The handler runs later, when the tested code opens its modal form, so Colour is captured
        // by value: the parameter is gone by then. It must be registered before the click that
        // opens the picker. A failed ASSERT leaves only the handler, not the test.
        H.OnModal([Colour](TCustomForm *F) {
            auto *P = dynamic_cast<TESelColor *>(F);
            ASSERT_NE(P, nullptr) << F->ClassName().toStdString();
            P->ShowColor(Colour);
            P->BColorClick(P);
            P->SetModalResult(mrOk);
        });
    }
    // Members are destroyed in reverse order, so the directory outlives the harness and the units.
    QTemporaryDir Dir;
    TTestHarness H;
    vltest::TUnits Units;
};

// ---- title bar ---------------------------------------------------------------------------------------

TEST_F(TitleAndPanels, GreyingFollowsAllowGrayed)
{
    auto *F = TitleForm();
    TVelmTitleBar *Bar = F->TitleBar();
    // With AllowGrayed off, SetGrayed(true) has to leave the bar ungreyed. The first round ends
    // with the greying cleared, so the second cannot pass or fail on a leftover state.
    for (bool Allow : {true, false}) {
        Bar->AllowGrayed = Allow;
        Bar->SetGrayed(true);
        EXPECT_EQ(Bar->Grayed(), Allow);
        Bar->SetGrayed(false);
        EXPECT_FALSE(Bar->Grayed());
    }
    delete F;
}

TEST_F(TitleAndPanels, GradientFillsOncePerDistinctColour)
{
    auto *F = TitleForm();
    TVelmTitleBar *Bar = F->TitleBar();
    Bar->SetIconStyle(isHoriz);
    struct Case {
        // TColor holds blue in the high byte and red in the low one, so 0x0000FF is red. From 0 to
        // 3 over 360 columns the truncated red takes the values 0, 1 and 2, hence 3 fills; from 0
        // to 255 the last column gives 359 * 255 / 360 = 254, hence the 255 values 0 to 254.
        TColor Start, End;
        int Fills;
    };
    // the bar is 360 wide; each channel is truncated and never quite reaches the end value
    for (const Case &C : {Case{0x404040, 0x404040, 1}, Case{0x000000, 0x000003, 3}, Case{0x000000, 0x0000FF, 255}}) {
        Bar->SetStartColor(C.Start);
        Bar->SetEndColor(C.End);
        // GradientFills reports on painting already done, so each pair of colours is painted
        // before the count is read.
        TTestHarness::Grab(F);
        EXPECT_EQ(Bar->GradientFills(), C.Fills) << std::hex << C.End;
    }
    // the ends are the start colour at the left and, nearly, the end colour at the right
    Bar->SetStartColor(0xFF0000);
    Bar->SetEndColor(0x0000FF);
    F->Show();
    const QImage I = TTestHarness::Grab(Bar);
    EXPECT_EQ(QColor(I.pixel(0, 5)), ToQColor(0xFF0000));
    // Truncation keeps the last column a little short of 255, so the check allows a margin instead
    // of asking for the exact end colour.
    EXPECT_GE(QColor(I.pixel(Bar->Width() - 1, 5)).red(), 250);
    delete F;
}

TEST_F(TitleAndPanels, PaletteAppliesAndStoresFormColours)
{
    auto *F = TitleForm();
    TVelmTitleBar *Bar = F->TitleBar();
    Bar->SetIconStyle(isNone);
    EXPECT_EQ(Bar->PickColor(12, 20), 0) << "no palette without a data-entry form";
    // EditForm is what switches the palette on. The same point (12, 20) that gave 0 above lies in
    // a cell from here on, and the picked colour goes to this form.
    Bar->EditForm = F;
    Bar->AdjustTextArea();
    EXPECT_EQ(Bar->TextLeft(), 50) << "room for the palette";
    // cell i = 2 (second column), j = 3 (third row)
    const QPoint Cell(8 + 4, 16 + 4);
    // Cells are 8 pixels square, so (12, 20) is the middle of the cell spanning 8 to 15 across and
    // 16 to 23 down. FormsPalette is indexed from zero, column first: [1][2].
    EXPECT_EQ(Bar->PickColor(Cell.x(), Cell.y()), FormsPalette[1][2]);
    // Here y = 5 would fall in the first row; x = 30 alone puts the point past the last column.
    EXPECT_EQ(Bar->PickColor(30, 5), 0) << "outside the palette square";

    F->Show();
    TTestHarness::MouseDown(Bar, mbLeft, Cell);
    TTestHarness::MouseUp(Bar, mbLeft, Cell);
    EXPECT_EQ(F->Color(), FormsPalette[1][2]);

    // PickColor also answers 0 for a point that hits no cell, so a black cell looks the same as no
    // cell. The palette is global, so the real colour is kept and put back after the check.
    const TColor Saved = FormsPalette[0][0];
    FormsPalette[0][0] = 0;
    F->SetColor(0x123456);
    // The point (3, 3) lies in the first cell, [0][0], which was just made black.
    TTestHarness::MouseDown(Bar, mbLeft, QPoint(3, 3));
    TTestHarness::MouseUp(Bar, mbLeft, QPoint(3, 3));
    EXPECT_EQ(F->Color(), TColor(0x123456)) << "a black cell is never applied";
    FormsPalette[0][0] = Saved;

    // a right click redefines the cell through the colour picker, stores it under "2.3" and applies it
    const TColor Old = FormsPalette[1][2];
    AnswerPicker(0x0A0B0C);
    TTestHarness::MouseDown(Bar, mbRight, Cell);
    TTestHarness::MouseUp(Bar, mbRight, Cell);
    EXPECT_EQ(FormsPalette[1][2], TColor(0x0A0B0C));
    EXPECT_EQ(F->Color(), TColor(0x0A0B0C));
    // The key counts from one, column then row, so [1][2] is stored as "2.3". The value is
    // decimal: 0x0A0B0C = 10 * 65536 + 11 * 256 + 12 = 658188.
    EXPECT_EQ(TMemIniFile(ExeFilePath("DESIGN.INI")).ReadString("VLE_FORMS_PALETTE", "2.3", ""), "658188");
    // cancelled: nothing stored, nothing applied
    H.OnModal([](TCustomForm *P) { P->SetModalResult(mrClose); });
    // A colour different from the cell's, so that a cancelled picker that still applied the cell
    // would show.
    F->SetColor(0x222222);
    TTestHarness::MouseDown(Bar, mbRight, Cell);
    TTestHarness::MouseUp(Bar, mbRight, Cell);
    EXPECT_EQ(F->Color(), TColor(0x222222));
    EXPECT_EQ(FormsPalette[1][2], TColor(0x0A0B0C));
    // The redefined cell is restored in the global array; the stored copy disappears with the
    // temporary directory.
    FormsPalette[1][2] = Old;
    TTestHarness::SaveToPng(F, Shot("titlebar_palette.png"));
    delete F;
}

TEST_F(TitleAndPanels, BarPictures)
{
    auto *F = CreateNew<TForm>(Application);
    F->SetBounds(0, 0, 420, 10 * 30);
    F->SetColor(0x808080);
    struct Row {
        TVelmIconStyle Style;
        bool Grayed, Palette, Marker;
        const char *Caption;
    };
    // One bar per row, stacked with 4 pixels between them. Six bars of 25 and the isMain one of 40
    // take 218 pixels with their gaps, which fits the form's height of 300. The translation row
    // must stay last, because the marker check below takes Bars.last().
    const Row Rows[] = {
        {isHoriz, false, false, false, "Orizontal"}, {isVert, false, false, false, "Vertical"},
        {isHoriz, true, false, false, "Dezactivat"}, {isDetail, false, false, false, "Detaliu"},
        {isMain, false, false, false, "Principal"},  {isNone, false, true, false, "Paleta formei"},
        {isNone, false, false, true, "Traducere"},
    };
    int Top = 0;
    QList<TVelmTitleBar *> Bars;
    for (const Row &R : Rows) {
        auto *B = new TVelmTitleBar(F);
        B->SetParent(F);
        B->SetAlign(alNone);
        B->SetBounds(0, Top, 420, R.Style == isMain ? 40 : 25);
        B->SetIconStyle(R.Style);
        B->SetCaption(QString::fromLatin1(R.Caption));
        B->SetGrayed(R.Grayed);
        // Set before AdjustTextArea, which makes room for the palette only when the bar has a form
        // to edit.
        if (R.Palette)
            B->EditForm = F;
        B->AdjustTextArea();
        Top += B->Height() + 4;
        Bars << B;
    }
    F->Show();
    // The first picture is taken with the mode off and the second with it on, so the marker
    // appears only in the second.
    TranslationEditMode = false;
    TTestHarness::SaveToPng(F, Shot("titlebar_styles.png"));
    TranslationEditMode = true;
    F->Invalidate();
    TTestHarness::SaveToPng(Bars.last(), Shot("titlebar_translation_marker.png"));
    const QImage M = TTestHarness::Grab(Bars.last());
    // In TColor's byte order 0x8080FF is red 255, green 128, blue 128: a light red.
    EXPECT_EQ(QColor(M.pixel(10, 10)), ToQColor(0x8080FF)) << "the translation target's marker";
    TranslationEditMode = false;
    delete F;
}

TEST_F(TitleAndPanels, MessageFormTopPanelColourIsSavedForItsType)
{
    auto *F = CreateNew<TVelmMessageForm>(Application);
    F->Tip = mtInformation;
    // The loop goes over the addresses of the form's own panel fields, so each new panel is stored
    // in the form. DblClick compares its sender with these fields, so they must be filled before
    // it is called.
    for (TPanel **P : {&F->TopPanel, &F->MsgPanel, &F->BottPanel}) {
        *P = new TPanel(F);
        (*P)->SetParent(F);
    }
    AnswerPicker(0x906030);
    F->DblClick(F->TopPanel);
    // One double click has three effects: the colour is kept for the message type, the message
    // panel takes it as it is, and the bottom panel takes it darkened by 15.
    EXPECT_EQ(F->DlgColor[mtInformation], TColor(0x906030));
    EXPECT_EQ(F->MsgPanel->Color(), TColor(0x906030));
    EXPECT_EQ(F->BottPanel->Color(), DarkenColor(0x906030, 15));
    // A second form has never seen the picker, so it can get the colour only from what the first
    // one stored.
    auto *Other = CreateNew<TVelmMessageForm>(Application);
    Other->InitMsgColors(mtInformation);
    EXPECT_EQ(Other->DlgColor[mtInformation], TColor(0x906030)) << "read back from Design.ini";
    EXPECT_EQ(Other->DlgFSize[mtInformation][0], 11);
    F->DblClick(F);   // not one of its panels: nothing
    // A picker opened by the double click on the form itself, with no answer prepared for it,
    // would be listed here.
    EXPECT_THAT(H.UnexpectedModal, ::testing::IsEmpty());
    delete Other;
    delete F;
}

TEST_F(TitleAndPanels, TransparentModeShowsOnlyTheFrameAndTheControls)
{
    auto *F = TitleForm();
    F->SetTransparentMode(true);
    auto *B = new TButton(F);
    B->SetParent(F);
    B->SetBounds(40, 60, 80, 25);
    F->Show();
    ASSERT_TRUE(F->TransparentRegionApplied());
    const QRegion R = F->TransparentRegion();
    // The region is in window coordinates, while the button's position is in client coordinates.
    // Half the width difference is the side frame; the height difference less one such frame,
    // taken as the bottom one, is the offset at the top.
    const int X0 = (F->Width() - F->ClientWidth()) / 2, Y0 = F->Height() - F->ClientHeight() - X0;
    // The button covers 40 to 119 across and 60 to 84 down, so client point (50, 70) is inside it,
    // and (250, 150) in the next check is clear of it.
    EXPECT_TRUE(R.contains(QPoint(X0 + 50, Y0 + 70))) << "the button";
    EXPECT_FALSE(R.contains(QPoint(X0 + 250, Y0 + 150))) << "bare client area";
    EXPECT_TRUE(R.contains(QPoint(1, 100))) << "the frame";
    B->Hide();
    F->Hide();
    // The form is hidden and shown again so that the region is read after a fresh showing without
    // the button.
    F->Show();
    EXPECT_FALSE(F->TransparentRegion().contains(QPoint(X0 + 50, Y0 + 70))) << "a hidden control is left out";
    delete F;
}

// ---- panels ------------------------------------------------------------------------------------------

TEST_F(TitleAndPanels, MovePanelSnapsToTheMainWindowsChildArea)
{
    auto *Main = CreateNew<TVelmMainWnd>(Application);
    Main->SetBounds(0, 0, 800, 600);
    Main->Show();
    struct Case {
        const char *Name;
        int DragX;
        bool Touch;
        int ExpectedLeft;   // -1: wherever the drag left it
    };
    // Each form starts at 300. A drag of 11 pixels to the left sends it to the left edge, while
    // one of 10 still sends it right, so the limit lies between the two. The right edge works out
    // as 800 - 5 - 200 = 595.
    const Case Cases[] = {
        {"11 left: the left edge", -11, false, 0},
        // the child area ends 5 pixels inside the main window's right edge
        {"10 left: the right edge", -10, false, 800 - 5 - 200},
        {"right: the right edge", 30, false, 800 - 5 - 200},
        {"touch screen: no move", -40, true, 300},
    };
    for (const Case &C : Cases) {
        // The last case leaves the flag on; TearDown clears it.
        TouchScreenMode = C.Touch;
        auto *F = CreateNew<TForm>(Main);
        F->SetBorderStyle(bsNone);
        F->SetBounds(300, 50, 200, 150);
        auto *P = new TVelmMovePanel(F);
        P->SetParent(F);
        P->SetBounds(0, 0, 200, 30);
        // With AutoArange the panel also fits the form vertically between MinY and MaxY: the top
        // goes from 50 to 40 and the height from 150 to 400 - 40 = 360. In touch mode only the
        // left edge is checked.
        P->AutoArange = true;
        P->MinY = 40;
        P->MaxY = 400;
        F->Show();
        TTestHarness::MouseDown(P, mbLeft, QPoint(50, 10));
        TTestHarness::MouseMove(P, QPoint(50 + C.DragX, 10), {ssLeft});
        TTestHarness::MouseUp(P, mbLeft, QPoint(50, 10));
        EXPECT_EQ(F->Left(), C.ExpectedLeft) << C.Name;
        if (!C.Touch) {
            EXPECT_EQ(F->Top(), 40) << C.Name;
            EXPECT_EQ(F->Height(), 360) << C.Name;
        }
        // Main owns the form, but each round deletes its own, so the next case starts with no
        // other child window in the area.
        delete F;
    }
    delete Main;
}

TEST_F(TitleAndPanels, TransparentPanelBlendsItsBackground)
{
    auto *F = TitleForm();
    F->SetColor(0x00C000);
    F->Show();
    F->CreateTransparentPanel(false);
    TVelmTransparentPanel *P = F->BackGroundPanel;
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->BlendAlpha(), 150);
    ASSERT_NE(P->Background(), nullptr);
    const QPoint At(200, 120);   // client area below the bar: the form's colour
    // The reference is read from the captured background, not taken from the form's colour, so the
    // blend is checked against exactly what the panel blends with.
    const TColor Behind = P->Background()->Canvas()->Pixel(At.x(), At.y());
    P->SetBlendAlpha(0);
    EXPECT_EQ(P->GetColor(At.x(), At.y()), Behind) << "alpha 0: the background unchanged";
    P->SetBlendColor(0x0000FF);
    P->SetBlendAlpha(255);
    EXPECT_EQ(P->GetColor(At.x(), At.y()), TColor(0x0000FF)) << "alpha 255: only the blend colour";
    // Black at 150 of 255, roughly 59 percent, darkens the form in the picture instead of hiding
    // it.
    P->SetBlendColor(0);
    P->SetBlendAlpha(150);
    F->ShowTransparentPanel();
    TTestHarness::SaveToPng(F, Shot("title_form_overlay.png"));
    delete F;
}

// Over a main window the panel shows the slice of the window's theme gradient behind it, and a
// theme changed meanwhile is taken at the next resize.
TEST_F(TitleAndPanels, TransparentPanelOverTheMainWindowsThemeGradient)
{
    TDesignObj *Theme = DesignObjects[mListe];
    ASSERT_NE(Theme, nullptr);
    // The theme objects are global and changed in place, so both colours are kept here and put
    // back at the end.
    const TColor OldStart = Theme->StartBkColor, OldEnd = Theme->EndBkColor;
    // The two colours differ only in the top byte, blue, so a single channel carries the whole
    // gradient. They are set before the capture, which reads them.
    Theme->StartBkColor = 0x200000;
    Theme->EndBkColor = 0xE00000;
    auto *Main = CreateNew<TVelmMainWnd>(Application);
    Main->SetKind(mListe);
    Main->SetBounds(0, 0, 600, 500);
    Main->SetColor(0x00FF00);   // not what the panel paints
    Main->Show();
    auto *P = new TVelmTransparentPanel(Main);
    P->SetParent(Main);
    P->SetBounds(50, 100, 200, 150);
    P->Show();
    P->CaptureBackground();
    EXPECT_TRUE(P->MainWndParent);
    EXPECT_FALSE(P->UniColor);
    EXPECT_EQ(P->AStartColor, TColor(0x200000));
    EXPECT_EQ(P->AEndColor, TColor(0xE00000));
    const double Rows = Main->ClientHeight();
    for (int Y : {0, 149}) {
        const TColor C = P->Background()->Canvas()->Pixel(10, Y);
        // The gradient spans the window's whole client height, and the panel starts 100 rows down.
        // 0xC0 is the distance from 0x20 to 0xE0. With a client height of 500, row 0 would give 32
        // + 100 * 192 / 500 = 70 and row 149 would give 127. The tolerance of 1 absorbs rounding.
        const int Expected = 0x20 + int((Y + 100) * 0xC0 / Rows);
        EXPECT_NEAR((C >> 16) & 0xFF, Expected, 1) << "row " << Y;
        // Red and green must stay zero. The window's own colour is pure green, so it would show up
        // here if it were painted instead of the gradient.
        EXPECT_EQ(C & 0xFFFF, 0) << "row " << Y;
    }
    TTestHarness::SaveToPng(Main, Shot("transparent_panel_theme_gradient.png"));

    // one colour: painted as it is
    Theme->StartBkColor = Theme->EndBkColor = 0x3070A0;
    // Only the width changes, from 200 to 220. This resize is what makes the panel notice the new
    // theme and drop its old background.
    P->SetBounds(50, 100, 220, 150);
    EXPECT_EQ(P->Background(), nullptr) << "a changed theme is captured anew";
    P->CaptureBackground();
    EXPECT_TRUE(P->UniColor);
    EXPECT_EQ(P->AStartColor, TColor(0x3070A0));
    // Read through TColor's byte order, 0x3070A0 is red A0, green 70, blue 30, hence the reversed
    // arguments.
    EXPECT_EQ(TTestHarness::Grab(P).pixelColor(5, 5), QColor(0xA0, 0x70, 0x30));

    delete Main;
    Theme->StartBkColor = OldStart;
    Theme->EndBkColor = OldEnd;
}

TEST_F(TitleAndPanels, CollapsibleBarKeepsItsLowerEdge)
{
    auto *F = CreateNew<TForm>(Application);
    F->SetBounds(0, 0, 300, 200);
    auto *T = new TVelmNetscapeToolbar(F);
    T->SetParent(F);
    T->SetAlign(alBottom);
    auto *B = new TButton(F);
    B->SetParent(T);
    B->SetBounds(20, 5, 60, 25);
    int Fired = 0;
    T->OnShowHide = [&](TObject *) { ++Fired; };
    F->Show();
    // Taken after Show, when the alignment has placed the bar. Collapsing and expanding change the
    // top and the height together, so this sum has to stay the same.
    const int Bottom = T->Top() + T->Height();
    T->SetHidden(true);
    EXPECT_EQ(T->Height(), 15);
    EXPECT_EQ(T->Top() + T->Height(), Bottom);
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(T->Button()->Hint(), "Arata#bara de butoane");
    T->SetHidden(true);
    // One call from each SetHidden(true), although the second changes nothing. A handler must
    // therefore not treat the event as proof that the state changed.
    EXPECT_EQ(Fired, 2) << "setting the same value still fires";
    TTestHarness::Click(T->Button());
    EXPECT_FALSE(T->Hidden());
    EXPECT_EQ(T->Height(), 38);
    EXPECT_EQ(T->Top() + T->Height(), Bottom);
    EXPECT_TRUE(B->Visible());
    // The click adds two calls to the two counted before. It leaves the bar shown, so handlers
    // have to cope with being called twice for one change.
    EXPECT_EQ(Fired, 4) << "a click fires twice";
    delete F;
}

// ---- balloon -----------------------------------------------------------------------------------------

TEST_F(TitleAndPanels, BalloonSizesAndSecondCallIgnored)
{
    // With manual timers the balloon cannot close by itself between the checks.
    TTestHarness::SetManualTimers(true);
    ShowBalloon(2, nullptr, QPoint(50, 60), 100, 30, faceStopMark);
    ASSERT_NE(BalloonForm, nullptr);
    // The balloon comes out larger than asked: 100 by 30 becomes 140 by 70 with the stop mark, and
    // further down a height of 10 becomes 30 with faceNoFilter.
    EXPECT_EQ(BalloonForm->Width(), 140);
    EXPECT_EQ(BalloonForm->Height(), 70);
    EXPECT_EQ(QPoint(BalloonForm->Left(), BalloonForm->Top()), QPoint(50, 60));
    EXPECT_EQ(TTestHarness::TimerInterval(BalloonForm->Handle(), BalloonTimerId), 400);
    TVelmTimeMessageForm *First = BalloonForm;
    ShowBalloon(1, nullptr, QPoint(0, 0), 300, 300, faceNoFilter);
    EXPECT_EQ(BalloonForm, First);
    TTestHarness::SaveToPng(BalloonForm, Shot("balloon_stop_mark.png"));
    // Deleting the balloon clears the global pointer, so the next ShowBalloon builds a new one.
    // That last one is left for TearDown.
    delete BalloonForm;
    ShowBalloon(1, nullptr, QPoint(0, 0), 160, 10, faceNoFilter);
    EXPECT_EQ(BalloonForm->Height(), 30);
    TTestHarness::SaveToPng(BalloonForm, Shot("balloon_no_filter.png"));
}

TEST_F(TitleAndPanels, BalloonOnTheTestClock)
{
    TTestHarness::SetManualTimers(true);
    struct Case {
        const char *Name;
        bool Click;
        bool ButtonEnabled;
        bool FreeButtonsForm;
        int TicksToClose;
        int Clicked;
    };
    // A click does not close the balloon at once; it makes the next tick close it and press the
    // button. The button's state counts at that tick, not at the click: disabled or destroyed in
    // between, it is not pressed.
    const Case Cases[] = {
        {"untouched: four periods, no press", false, true, false, 4, 0},
        {"clicked: next tick, pressed", true, true, false, 1, 1},
        {"clicked, button disabled by then", true, false, false, 1, 0},
        {"clicked, the button's form gone", true, true, true, 1, 0},
    };
    for (const Case &C : Cases) {
        auto *Owner = CreateNew<TForm>(Application);
        auto *Btn = new TButton(Owner);
        Btn->SetParent(Owner);
        int Clicked = 0;
        Btn->OnClick = [&](TObject *) { ++Clicked; };
        ShowBalloon(1, Btn, QPoint(10, 10), 140, 70, faceStopMark);
        ASSERT_NE(BalloonForm, nullptr) << C.Name;
        // The handle is taken now because BalloonForm becomes null when the balloon closes, while
        // the loop still needs a window to address.
        const HWND Wnd = BalloonForm->Handle();
        if (C.Click)
            TTestHarness::MouseDown(BalloonForm, mbLeft, QPoint(70, 35));
        // Has to come before the owner is deleted, since Btn is destroyed with it.
        Btn->SetEnabled(C.ButtonEnabled);
        if (C.FreeButtonsForm) {
            delete Owner;
            // Cleared so that the delete at the end of the round does nothing in this case.
            Owner = nullptr;
        }
        int Ticks = 0;
        // The limit of 10 ends the loop if the balloon never closes; the checks below then fail
        // instead of the test hanging.
        while (BalloonForm && Ticks < 10) {
            ASSERT_TRUE(TTestHarness::FireTimer(Wnd, BalloonTimerId)) << C.Name;
            ++Ticks;
        }
        EXPECT_EQ(BalloonForm, nullptr) << C.Name;
        EXPECT_EQ(Ticks, C.TicksToClose) << C.Name;
        EXPECT_EQ(Clicked, C.Clicked) << C.Name;
        delete Owner;
    }
}

// ---- input query -------------------------------------------------------------------------------------

TEST_F(TitleAndPanels, InputQuery)
{
    // Start is the value passed in, Shown what the edit displays at first, Typed what replaces it,
    // and Result what the variable holds afterwards. With Base64 the caller's side is encoded and
    // the edit plain: "YWJj" is shown as "abc", and a typed "xyz" comes back as "eHl6".
    struct Case {
        const char *Name;
        bool Password, Base64, Confirm;
        QString Start, Typed, Shown, Result;
        bool Returned;
    };
    const Case Cases[] = {
        {"confirmed", false, false, true, "vechi", "nou", "vechi", "nou", true},
        {"cancelled leaves the value", false, false, false, "vechi", "nou", "vechi", "vechi", false},
        {"base64 both ways", false, true, true, "YWJj", "xyz", "abc", "eHl6", true},
        {"password", true, false, true, "", "secret", "", "secret", true},
    };
    for (const Case &C : Cases) {
        QString Seen, Mask, Caption;
        int Width = 0;
        // The handler runs inside VelmInputQuery, so it only notes what it sees and the
        // comparisons follow after the call. Capturing by reference is sound because the call ends
        // within the same round.
        H.OnModal([&](TCustomForm *F) {
            auto *D = dynamic_cast<TVelmMessageForm *>(F);
            ASSERT_NE(D, nullptr);
            // Finding the edit through ActiveControl also checks that it has the focus when the
            // dialog opens.
            auto *E = dynamic_cast<TVelmActiveEdit *>(D->ActiveControl());
            ASSERT_NE(E, nullptr);
            ASSERT_NE(E->AssocLabel(), nullptr);
            EXPECT_EQ(E->AssocLabel()->Caption(), "Numele sablonului");
            EXPECT_EQ(E->AssocLabel()->FocusControl(), E);
            Seen = E->Text();
            Mask = E->PasswordChar().isNull() ? QString() : QString(E->PasswordChar());
            Caption = D->GetCaption();
            Width = D->Width();
            E->SetText(C.Typed);
            if (QString::fromLatin1(C.Name) == "confirmed")
                TTestHarness::SaveToPng(D, Shot("input_query.png"));
            TTestHarness::Click(D->FindComponent(C.Confirm ? "BtnOK" : "BtnRenunt")
                                    ? static_cast<TControl *>(D->FindComponent(C.Confirm ? "BtnOK" : "BtnRenunt"))
                                    : D);
            // If the click set no result, one is given here so that the modal loop ends.
            if (D->ModalResult() == mrNone)
                D->SetModalResult(C.Confirm ? mrOk : mrCancel);
        });
        QString Value = C.Start;
        EXPECT_EQ(VelmInputQuery("Sablon", "Numele sablonului", Value, C.Password, C.Base64), C.Returned) << C.Name;
        EXPECT_EQ(Value, C.Result) << C.Name;
        EXPECT_EQ(Seen, C.Shown) << C.Name;
        EXPECT_EQ(Mask, C.Password ? "*" : "") << C.Name;
        EXPECT_EQ(Caption, "Sablon") << C.Name;
        EXPECT_GE(Width, 600) << C.Name;
    }
    EXPECT_THAT(H.UnexpectedModal, ::testing::IsEmpty());
}

// The bar of a built dialog takes its font and colours from the theme the user chose for views.
TEST_F(TitleAndPanels, BuiltDialogBarFollowsTheViewTheme)
{
    struct Saved {
        QString Name;
        int Size, Bold;
        TColor View, Text;
    } Before[mRestaurant + 1];
    // Each theme gets values derived from its index, so the bar shows which one was used. Theme 3
    // becomes "Tema3", size 12, bold, with view colour 0x404040 and title colour 0x000A00.
    for (int K = 0; K <= int(mRestaurant); ++K) {
        TDesignObj *T = DesignObjects[K];
        ASSERT_NE(T, nullptr);
        Before[K] = {T->VTitleFontName, T->VTitleFontSIZE, T->VTitleFontBold, T->ViewColor, T->VTitleFontColor};
        T->VTitleFontName = QStringLiteral("Tema%1").arg(K);
        T->VTitleFontSIZE = 9 + K;
        T->VTitleFontBold = K % 2;
        T->ViewColor = 0x101010 * (K + 1);
        T->VTitleFontColor = 0x000100 * (K + 7);
    }
    struct Case {
        const char *Name;
        bool Options;
        int DateSauListe;
        int ActiveTag;
        int Theme;
        bool White;   // the colours white and black; the font still the theme's
    };
    // Every index that names no theme, 17 or -2, falls back to theme 0, as does having no options
    // at all. The last case shows that the tag changes the colours only: name, size and boldness
    // still come from theme 3.
    const Case Cases[] = {
        {"no options: the first theme", false, 0, 0, 0, false},
        {"the chosen theme", true, 3, 0, 3, false},
        {"an odd theme is bold", true, 1, 0, 1, false},
        {"a theme out of range: the first", true, 17, 0, 0, false},
        {"a negative theme: the first", true, -2, 0, 0, false},
        {"over a form tagged 1234: white", true, 3, 1234, 3, true},
    };
    for (const Case &C : Cases) {
        std::unique_ptr<TOptObj> Options(C.Options ? new TOptObj : nullptr);
        if (Options)
            Options->DateSauListe = C.DateSauListe;
        // OptObj only borrows the object, so it is set back to null below, before Options frees it
        // at the end of the round.
        OptObj = Options.get();
        auto *Over = CreateNew<TForm>(Application);
        Over->Tag = C.ActiveTag;
        Over->SetBounds(0, 0, 100, 80);
        Over->Show();
        Over->SetFocus();
        // Activation can arrive some time after SetFocus. The dialog must be built while this form
        // is the active one, because its tag decides the colours.
        ASSERT_TRUE(TTestHarness::WaitFor([&] { return Screen->ActiveForm() == Over; })) << C.Name;
        auto *Content = new TPanel(nullptr);
        Content->SetBounds(0, 0, 200, 40);
        // The theme and the active form are in place before this call, and the bar is checked
        // without showing the dialog.
        std::unique_ptr<TVelmMessageForm> D(VelmBuildDialog("Tema", Content, 0));
        TVelmTitleBar *Bar = D->TitleBar();
        const int K = C.Theme;
        EXPECT_EQ(Bar->FontName, QStringLiteral("Tema%1").arg(K)) << C.Name;
        EXPECT_EQ(Bar->FontSize, 9 + K) << C.Name;
        EXPECT_EQ(Bar->FontStyle.Contains(fsBold), K % 2 == 1) << C.Name;
        if (!C.White) {
            EXPECT_EQ(Bar->StartColor(), TColor(0x101010 * (K + 1))) << C.Name;
            EXPECT_EQ(Bar->EndColor(), TColor(0x101010 * (K + 1))) << C.Name;
            EXPECT_EQ(Bar->TitleColor(), TColor(0x000100 * (K + 7))) << C.Name;
        } else {
            EXPECT_EQ(Bar->StartColor(), clWhite) << C.Name;
            EXPECT_EQ(Bar->EndColor(), clWhite) << C.Name;
            EXPECT_EQ(Bar->TitleColor(), clBlack) << C.Name;
        }
        if (C.Theme == 3 && !C.White) {
            D->Show();
            TTestHarness::SaveToPng(D.get(), Shot("message_form_built_theme3.png"));
        }
        delete Content;   // it sits on the dialog
        D.reset();
        delete Over;
        OptObj = nullptr;
    }
    // All the saved fields go back into the shared themes; later tests would otherwise get the
    // made-up fonts and colours.
    for (int K = 0; K <= int(mRestaurant); ++K) {
        TDesignObj *T = DesignObjects[K];
        T->VTitleFontName = Before[K].Name;
        T->VTitleFontSIZE = Before[K].Size;
        T->VTitleFontBold = Before[K].Bold;
        T->ViewColor = Before[K].View;
        T->VTitleFontColor = Before[K].Text;
    }
}

// ---- every form kind, and the installer's windows in English --------------------------------------

TEST_F(TitleAndPanels, PicturesOfEveryFormKind)
{
    auto *Plain = CreateNew<TVelmForm>(Application);
    Plain->SetBounds(0, 0, 300, 160);
    Plain->SetCaption("Formular de baza");
    Plain->Show();
    TTestHarness::SaveToPng(Plain, Shot("base_form.png"));
    delete Plain;

    for (TFormBorderStyle B : {bsSizeable, bsSingle}) {
        auto *F = CreateNew<TVelmTitleForm>(Application);
        F->SetBorderStyle(B);
        F->SetBounds(0, 0, 360, 200);
        F->Loaded();
        F->SetCaption(B == bsSizeable ? "Fereastra redimensionabila" : "Fereastra fixa");
        F->TitleBar()->SetIconStyle(isHoriz);
        F->LabelInfo()->SetCaption("Info");
        auto *Btn = new TVelmNiceButton(F);
        Btn->SetParent(F);
        Btn->SetKind(mkOK);
        Btn->SetBounds(20, 80, 100, 35);
        F->Show();
        TTestHarness::SaveToPng(F, Shot(B == bsSizeable ? "title_form_sizeable.png" : "title_form_single.png"));
        F->SetEnabled(false);
        TTestHarness::SaveToPng(F, Shot("title_form_disabled.png"));
        delete F;
    }

    // Created without an owner, so the test deletes it itself, and does so before the dialog it
    // was placed on.
    auto *Content = new TPanel(nullptr);
    Content->SetBounds(0, 0, 260, 60);
    Content->SetCaption("Continut");
    TVelmMessageForm *D = VelmBuildDialog("Dialog construit", Content, 0);
    D->Show();
    TTestHarness::SaveToPng(D, Shot("message_form_built.png"));
    // The dialog supplies both buttons itself. The input query test finds them by the same names.
    EXPECT_NE(D->FindComponent("BtnOK"), nullptr);
    EXPECT_NE(D->FindComponent("BtnRenunt"), nullptr);
    delete Content;
    delete D;
}

TEST_F(TitleAndPanels, InstallerWindowsInEnglish)
{
    // The translation files have to be in the program's directory before the language is switched
    // and the windows are created.
    vltest::MakeMultilang(Dir.path());
    MultiLanguage = true;
    CurrentLanguage = QStringLiteral("EN");
    TranslateTextHolder(MLCtrl32);

    // Not among the flags TearDown resets, so the test clears it itself at the end.
    IsPostgres = true;
    auto *Login = New<TFrmLoginInstall>(Application);
    Login->Show();
    EXPECT_EQ(Login->DBA->Caption(), "Database administrator");
    EXPECT_EQ(Login->GetCaption(), "Velmora SERVICE sign-in");
    TTestHarness::SaveToPng(Login, Shot("installer_login_en.png"));
    delete Login;

    InitProgress(nullptr, nullptr, nullptr, "Installing", true);
    ASSERT_NE(ProgressForm, nullptr);
    StartProgress("Loading the structure", 0, 10, "Installing");
    TTestHarness::SaveToPng(ProgressForm, Shot("installer_progress_en.png"));
    CloseProgress();

    // a window left by an earlier test would give this one another name, and so another
    // translation file
    for (int I = Application->ComponentCount() - 1; I >= 0; --I)
        if (auto *Old = dynamic_cast<TMsgHolder *>(Application->Components(I)))
            delete Old;
    // The loop above runs from the last index down, because each deleted window leaves
    // Application's list and shifts the ones after it.
    ShowMsgHolder();
    ASSERT_NE(MsgHolder, nullptr);
    EXPECT_EQ(MsgHolder->GetCaption(), "Message stack") << MsgHolder->Name().toStdString();
    TTestHarness::SaveToPng(MsgHolder, Shot("installer_message_stack_en.png"));
    MsgHolder->Close();
    delete MsgHolder;

    // Registered before VelmMessageDlg, which returns only after the handler has set a result. The
    // mrYes set here is the value the call is expected to return.
    H.OnModal([&](TCustomForm *F) {
        auto *M = dynamic_cast<TMessageForm *>(F);
        ASSERT_NE(M, nullptr);
        EXPECT_EQ(M->BtnDa->Caption(), "&Yes");
        // Only the beginning of the title is compared; whatever follows "Confirm " is left open.
        EXPECT_TRUE(M->Titlu->Caption().startsWith("Confirm ")) << M->Titlu->Caption().toStdString();
        TTestHarness::SaveToPng(M, Shot("installer_message_en.png"));
        M->SetModalResult(mrYes);
    });
    EXPECT_EQ(VelmMessageDlg("Install the structure now?", {}, mtConfirmation, {mbYes, mbNo}, mbYes, 0), mrYes);
    IsPostgres = false;
}

}  // namespace
