// The main window's frame: its layout from a resource, the hit-test codes of its title bar (normal,
// maximised, by kind), the clicks they turn into, moving and sizing by its own elements without a
// window manager, the shortcuts, the child windows, the idle auto-close on the test clock, the audit
// flush, and pictures of the title bar.
#include "forms/VelmWindows.h"

#include "controls/VelmActionMainMenu.h"
#include "controls/VelmButtons.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmTabCtrl32.h"
#include "core/OptiuniVizualizare.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "forms/AutoClose.h"
#include "forms/VelmForms.h"
#include "controls/VelmTitle.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmTranslate.h"
#include "platform/db/FDMemTable.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/formtools.h"
#include "tests/common/multilang.h"
#include "tests/common/testenv.h"
#include "toolforms/ChartExport.h"
#include "toolforms/ChartPrintPrev.h"
#include "toolforms/VelmGraphTools.h"
#include "toolforms/VelmTreeHolder.h"
#include "tests/common/units.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

class TTestMainWnd : public TVelmMainWnd {
    VL_CLASS(TTestMainWnd)
    using TVelmMainWnd::TVelmMainWnd;
    TPanel *SpeedPanel = nullptr, *StatusPanel = nullptr;
    TButton *Button1 = nullptr, *Button2 = nullptr;
    std::vector<TComboType> Clicks;

    void InitVariables() override
    {
        TVelmMainWnd::InitVariables();
        PSpeedBtns = SpeedPanel;
        PStatusBar = StatusPanel;
    }
};

VL_BEGIN_CLASS(TTestMainWnd, TVelmMainWnd)
    .Field("SpeedPanel", &TTestMainWnd::SpeedPanel)
    .Field("StatusPanel", &TTestMainWnd::StatusPanel)
    .Field("Button1", &TTestMainWnd::Button1)
    .Field("Button2", &TTestMainWnd::Button2)
VL_END_CLASS

namespace {

class MainWnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        OverrideExeDir(Dir.path());
        Units.Start("VelmTranslate");
        InteractiveMode = true;
        LastActionTime = 0;
    }
    void TearDown() override
    {
        if (W)
            std::exchange(W, nullptr)->Free();
        TTestHarness::SetMainForm(nullptr);
        TTestHarness::SetManualTimers(false);
        Units.Stop();
        OverrideExeDir(QString());
        TestareMode = GenerareMode = AutoClosing = AutoCloseShowing = SkipFormLayoutSave = false;
        IdleMinutes = 5;
        AutoShutdownMinutes = 0;
        InteractiveMode = false;
    }
    // The test window from its resource, placed at (100, 80), 1000 x 640.
    TTestMainWnd *Make(TVelmModuleKind Kind = mDate)
    {
        W = New<TTestMainWnd>(Application);
        W->SetKind(Kind);
        W->SetBounds(100, 80, 1000, 640);
        W->OnClickCombo = [this](TObject *, TComboType T) { W->Clicks.push_back(T); };
        return W;
    }
    void ShowActive()
    {
        TTestHarness::SetMainForm(W);
        W->Show();
        W->SetFocus();
        ASSERT_TRUE(TTestHarness::WaitFor([&] { return W->Active(); }));
    }
    // A hit test at a point of the window (x from its left edge, y from its top edge).
    LRESULT Hit(int X, int Y) { return W->Perform(WM_NCHITTEST, 0, MAKELPARAM(W->Left() + X, W->Top() + Y)); }
    // A press or release as the window system sends it, at a point of the window.
    void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButtons Held = Qt::LeftButton)
    {
        QWidget *w = W->Widget();
        QMouseEvent e(Type, QPointF(At), QPointF(w->mapToGlobal(At)), Qt::LeftButton, Held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void Click(QPoint Down, QPoint Up)
    {
        Mouse(QEvent::MouseButtonPress, Down);
        Mouse(QEvent::MouseButtonRelease, Up, Qt::NoButton);
    }
    // The left logo's width places the combos.
    int LW() const { return W->FSiglaVelmImgL ? W->FSiglaVelmImgL->Width() : 0; }

    QTemporaryDir Dir;
    TTestHarness H;
    TTestMainWnd *W = nullptr;
    vltest::TUnits Units;
};

}  // namespace

TEST_F(MainWnd, FrameFromTheResourceAndLayoutOfTheElements)
{
    PixelSizes[1] = PixelSizes[50] = 0;
    Make();
    EXPECT_EQ(PixelSizes[1], 1) << "the number table is filled";
    EXPECT_EQ(PixelSizes[50], 50);
    // whatever the resource says, a 1-pixel margin and a 41-pixel bar
    EXPECT_EQ(W->MarginWidth(), 1);
    EXPECT_EQ(W->TitleBarHeight(), 41);
    EXPECT_EQ(W->ClientRect(), QRect(0, 0, 998, 640 - 43));
    // the elements keep the margin of the constructor (the window system's frame, 4)
    EXPECT_EQ(W->FCloseBtn->RelRight, 5);
    EXPECT_EQ(W->FMaximizeBtn->RelRight, 45);
    EXPECT_EQ(W->FMinimizeBtn->RelRight, 75);
    EXPECT_EQ(W->FModulCB->RelRight, 117);
    ASSERT_LT(Screen->Width(), 1025) << "the offscreen screen is narrow";
    EXPECT_EQ(W->FFirmaCB->Rect(), ::Rect(LW() + 10, 10, LW() + 160, 39));
    EXPECT_EQ(W->FFirmaCB->InactiveLabel, "F:");
    EXPECT_EQ(W->FLunaCB->Rect(), ::Rect(LW() + 170, 10, LW() + 420, 39));
    EXPECT_EQ(W->FLunaCB->InactiveLabel, "LL:");
    EXPECT_EQ(W->FLunaPrevCB->Rect(), ::Rect(LW() + 422, 10, LW() + 462, 39));
    EXPECT_EQ(W->FLunaNextCB->Rect(), ::Rect(LW() + 464, 10, LW() + 504, 39));
    EXPECT_EQ(W->FModulCB->FLabel, "Date");
    EXPECT_EQ(W->FModulCB->FLabelSpre, "Spre LISTE");
    EXPECT_EQ(W->FWhatToNCPaint, 256);
    EXPECT_EQ(W->MaxRightChild(), 1000 - 0) << "set by the resource's size before the test placed it";
}

TEST_F(MainWnd, HitTestsAsTheTable)
{
    Make();
    ShowActive();
    const int L = LW();
    struct Case {
        const char *Name;
        int X, Y;
        LRESULT Code;
    };
    const Case Normal[] = {
        {"company", L + 20, 20, htFirma},      {"month", L + 180, 20, htLuna},       {"previous", L + 430, 20, htLunaPrev},
        {"next", L + 470, 20, htLunaNext},     {"module", 800, 20, htModul},         {"minimise", 900, 20, htMin},
        {"maximise", 940, 20, htMax},          {"close", 975, 20, htExit},           {"gap", 888, 20, HTCAPTION},
        {"below close", 975, 38, HTCAPTION},   {"client", 500, 300, HTCLIENT},       {"left edge", 0, 300, HTBORDER},
        {"right edge", 999, 300, HTBORDER},    {"top edge", 500, 0, HTTOP},          {"bottom edge", 500, 639, HTBOTTOM},
        {"top left", 0, 0, HTTOPLEFT},         {"bottom right", 999, 639, HTBOTTOMRIGHT},
        {"outside", 500, 700, HTNOWHERE},
    };
    for (const Case &C : Normal)
        EXPECT_EQ(Hit(C.X, C.Y), C.Code) << C.Name;

    W->SetWindowState(wsMaximized);
    ASSERT_EQ(W->BoundsRect(), QRect(0, 0, Screen->WorkAreaWidth(), Screen->WorkAreaHeight()));
    const int R = W->Width(), B = W->Height();
    const Case Maxed[] = {
        {"close", R - 8, 20, htExit},           {"caption over the logo", 150, 20, HTCAPTION},  {"company", L + 20, 20, htFirma},
        {"bottom edge", 500, B - 1, HTBORDER},  {"left edge", 2, 300, HTBORDER},   {"right edge", R - 1, 300, HTBORDER},
        {"bottom right", R - 1, B - 1, HTBOTTOMRIGHT},
        {"top screen row", 500, 0, HTTRANSPARENT}, {"left screen column", 0, 300, HTTRANSPARENT},
    };
    for (const Case &C : Maxed)
        EXPECT_EQ(Hit(C.X, C.Y), C.Code) << "maximised " << C.Name;
}

TEST_F(MainWnd, TheKindDecidesWhichElementsAnswer)
{
    struct Case {
        TVelmModuleKind Kind;
        int X;
        LRESULT Code;
    };
    // x of the company combo, the module, minimise, maximise, close; all at y 20 of an active window
    for (const Case &C : {Case{mService, 0, HTCAPTION}, Case{mService, 800, htModul}, Case{mService, 900, htMin},
                          Case{mDocument, 900, HTCAPTION}, Case{mDocument, 940, HTCAPTION}, Case{mDocument, 975, htExit},
                          Case{mListe, 900, HTCAPTION}, Case{mListe, 800, htModul}, Case{mRetail, 0, htFirma}}) {
        Make(C.Kind);
        ShowActive();
        EXPECT_EQ(Hit(C.X ? C.X : LW() + 20, 20), C.Code) << C.Kind << " " << C.X;
        std::exchange(W, nullptr)->Free();
    }
    // an inactive window: the system buttons only
    Make();
    EXPECT_FALSE(W->Active());
    EXPECT_EQ(Hit(LW() + 20, 20), HTCAPTION);
    EXPECT_EQ(Hit(800, 20), HTCAPTION);
    EXPECT_EQ(Hit(975, 20), htExit);
}

TEST_F(MainWnd, HotElementsRepaintOnlyWhatChanged)
{
    Make();
    ShowActive();
    W->FWhatToNCPaint = 256;
    Hit(975, 20);
    EXPECT_TRUE(W->FCloseBtn->Active());
    EXPECT_EQ(W->FWhatToNCPaint, 8);
    W->FWhatToNCPaint = 0;
    Hit(940, 20);
    EXPECT_FALSE(W->FCloseBtn->Active());
    EXPECT_TRUE(W->FMaximizeBtn->Active());
    EXPECT_EQ(W->FWhatToNCPaint, 8 | 32) << "the two buttons whose state changed";
    W->Repaint();
    EXPECT_EQ(W->FWhatToNCPaint, 256) << "a frame paint ends with the whole bar due";

    QRect R(1, 2, 3, 4);
    W->GetComboRect(17, R);
    EXPECT_EQ(R, QRect(1, 2, 3, 4)) << "a value outside the combos leaves the rectangle";
    W->GetComboRect(ctFirma, R);
    EXPECT_EQ(R, QRect(W->Left() + 1 + W->FFirmaCB->Rect().left(), W->Top() + 1 + 10, W->FFirmaCB->Rect().width(), 29));
}

TEST_F(MainWnd, ClicksOnTheElements)
{
    Make();
    ShowActive();
    const int L = LW();
    Click({L + 20, 20}, {L + 20, 20});
    Click({L + 180, 20}, {L + 430, 20});   // the element under the release decides
    Click({L + 470, 20}, {L + 470, 20});
    Click({800, 20}, {800, 20});
    Click({500, 300}, {L + 20, 20});   // pressed in the client: no click
    EXPECT_EQ(W->Clicks, (std::vector<TComboType>{ctFirma, ctLunaPrev, ctLunaNext, ctModul}));

    // the handler's own modal loop cannot start a second click
    W->Clicks.clear();
    W->OnClickCombo = [this, L](TObject *, TComboType T) {
        W->Clicks.push_back(T);
        EXPECT_TRUE(W->WMSetCursorInProgress);
        EXPECT_FALSE(W->SpeedPanel->Enabled()) << "the bars are blocked during the click";
        Click({L + 20, 20}, {L + 20, 20});
    };
    Click({L + 20, 20}, {L + 20, 20});
    EXPECT_EQ(W->Clicks, std::vector<TComboType>{ctFirma});
    EXPECT_TRUE(W->SpeedPanel->Enabled());

    Click({940, 20}, {940, 20});
    EXPECT_EQ(W->WindowState(), wsMaximized);
    EXPECT_EQ(W->BoundsRect(), QRect(0, 0, Screen->WorkAreaWidth(), Screen->WorkAreaHeight()));
    // a double click on the caption restores, another maximises
    QWidget *w = W->Widget();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(150, 20), QPointF(w->mapToGlobal(QPoint(150, 20))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    EXPECT_EQ(W->WindowState(), wsNormal);
    EXPECT_EQ(W->BoundsRect(), QRect(100, 80, 1000, 640));

    // pressed on minimise, released over close: the window closes
    bool Closed = false;
    W->OnClose = [&](TObject *, TCloseAction &A) {
        Closed = true;
        A = caNone;
    };
    Click({900, 20}, {975, 20});
    EXPECT_TRUE(Closed);
}

// A message box takes the activation while it is open; once answered, the window it came from is
// active again, and a single click on the close button closes it.
TEST_F(MainWnd, OneClickOnCloseAfterAMessage)
{
    Make(mService);
    ShowActive();
    int Closes = 0;
    W->OnClose = [&](TObject *, TCloseAction &A) {
        ++Closes;
        A = caNone;
    };
    AnswerMessage(H, mrOk);
    VelmMessageDlg(QStringLiteral("Instalare terminata cu succes !!"), {}, mtInformation, {mbOK}, mbOK, 0);
    Click({975, 20}, {975, 20});
    EXPECT_EQ(Closes, 1);
}

// Another window is the active one (the message-stack window was clicked, or no window is after the file
// dialog went): one click on the close button closes the main window all the same, its press activating it
// before the title bar sees it.
TEST_F(MainWnd, OneClickOnCloseOfAnInactiveWindow)
{
    Make(mService);
    ShowActive();
    std::unique_ptr<TForm> Other(CreateNew<TForm>(nullptr));
    Other->SetBounds(300, 300, 200, 100);
    Other->Show();
    Other->SetFocus();
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return !W->Active(); }));
    int Closes = 0;
    W->OnClose = [&](TObject *, TCloseAction &A) {
        ++Closes;
        A = caNone;
    };
    Click({975, 20}, {975, 20});
    EXPECT_EQ(Closes, 1);
    EXPECT_TRUE(W->Active());
}

TEST_F(MainWnd, MovesAndSizesByItsOwnFrame)
{
    Make();
    ShowActive();
    auto drag = [&](QPoint From, QPoint To) {
        const QPoint Origin = W->Widget()->pos();
        Mouse(QEvent::MouseButtonPress, From);
        Mouse(QEvent::MouseMove, To + Origin - W->Widget()->pos());
        Mouse(QEvent::MouseButtonRelease, To + Origin - W->Widget()->pos(), Qt::NoButton);
    };
    drag({150, 20}, {180, 40});
    EXPECT_EQ(W->BoundsRect(), QRect(130, 100, 1000, 640)) << "moved by the caption";
    drag({999, 639}, {979, 619});
    EXPECT_EQ(W->BoundsRect(), QRect(130, 100, 980, 620)) << "sized by the corner";
    drag({0, 300}, {100, 300});
    EXPECT_EQ(W->BoundsRect(), QRect(130, 100, 980, 620)) << "not by the left edge";
    // the minimum width keeps the system buttons and the module element
    TMinMaxInfo Info;
    W->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
    EXPECT_EQ(Info.ptMinTrackSize, QPoint(2 + (-117) + 10 + 75 + 32, 2 + 41));
    // dragged above the screen's top: maximised
    drag({150, 20}, {150, -200});
    EXPECT_EQ(W->WindowState(), wsMaximized);
    EXPECT_EQ(W->Top(), 0);
}

TEST_F(MainWnd, MinimisesToItsIconWithoutAWindowManager)
{
    ASSERT_FALSE(WindowManagerPresent()) << "the offscreen platform has none";
    Make();
    QImage Ico(32, 32, QImage::Format_ARGB32);
    Ico.fill(Qt::red);
    const QString IcoFile = Dir.filePath(QStringLiteral("main.ico"));
    ASSERT_TRUE(Ico.save(IcoFile, "ICO"));
    W->Icon()->LoadFromFile(IcoFile);
    auto *Anchored = new TButton(W);   // a layout the icon's size must not disturb
    Anchored->SetParent(W);
    Anchored->SetBounds(900, 500, 60, 20);
    Anchored->SetAnchors({akRight, akBottom});
    ShowActive();
    const QRect Work(Screen->WorkAreaLeft(), Screen->WorkAreaTop(), Screen->WorkAreaWidth(), Screen->WorkAreaHeight());
    auto dblClick = [&](QPoint At) {
        QWidget *w = W->Widget();
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(At), QPointF(w->mapToGlobal(At)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };

    Click({900, 20}, {900, 20});   // the minimise element
    EXPECT_EQ(W->WindowState(), wsMinimized);
    EXPECT_EQ(W->BoundsRect(), QRect(Work.left(), Work.bottom() - 31, 32, 32)) << "the icon, bottom left";
    EXPECT_FALSE(W->SpeedPanel->Widget()->isVisible());
    EXPECT_TRUE(W->SpeedPanel->Visible()) << "hidden by the window, not by the program";
    const QImage Shot = TTestHarness::Grab(W);
    Shot.save(vltest::outputDir("mainwnd") + QStringLiteral("/minimised.png"));
    EXPECT_EQ(Shot.size(), QSize(32, 32));
    EXPECT_EQ(Shot.pixelColor(16, 16), QColor(Qt::red)) << "the icon painted at (0, 0)";
    EXPECT_EQ(Hit(16, 16), HTCAPTION) << "an icon moves by its whole face";

    // a double click on the icon brings the window back maximised, as on the caption
    dblClick({16, 16});
    EXPECT_EQ(W->WindowState(), wsMaximized);
    EXPECT_EQ(W->BoundsRect(), QRect(0, 0, Work.width(), Work.height()));
    EXPECT_TRUE(W->SpeedPanel->Widget()->isVisible());
    dblClick({150, 20});
    EXPECT_EQ(W->WindowState(), wsNormal);
    EXPECT_EQ(W->BoundsRect(), QRect(100, 80, 1000, 640));
    EXPECT_EQ(Anchored->BoundsRect(), QRect(900, 500, 60, 20)) << "the layout as it was";

    // minimised from maximised, restoring maximises; the normal place is kept for later
    Click({940, 20}, {940, 20});
    ASSERT_EQ(W->WindowState(), wsMaximized);
    W->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(W->Width(), 32);
    W->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(W->WindowState(), wsMaximized);
    EXPECT_EQ(W->BoundsRect(), QRect(0, 0, Work.width(), Work.height()));
    W->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(W->BoundsRect(), QRect(100, 80, 1000, 640));
}

TEST_F(MainWnd, ShortcutsAsTheTable)
{
    Make();
    ShowActive();
    struct Case {
        const char *Name;
        QPoint Hot;      // where the cursor rests
        bool CtrlHeld;
        WPARAM Key;
        std::vector<TComboType> Expected;
    };
    const int L = LW();
    const Case Cases[] = {
        {"Ctrl+F on the company", {L + 20, 20}, true, 'F', {ctFirma}},
        {"Ctrl+F elsewhere on the bar", {888, 20}, true, 'F', {}},
        {"Ctrl+L on the month", {L + 180, 20}, true, 'L', {ctLuna}},
        {"Ctrl+T on the module", {800, 20}, true, 'T', {ctModul}},
        {"Ctrl+L on the company", {L + 20, 20}, true, 'L', {}},
        {"F alone", {L + 20, 20}, false, 'F', {}},
        {"Ctrl+X", {L + 20, 20}, true, 'X', {}},
    };
    for (const Case &C : Cases) {
        W->Clicks.clear();
        Hit(C.Hot.x(), C.Hot.y());
        if (C.CtrlHeld)
            TTestHarness::KeyDown(W, VK_CONTROL, {ssCtrl});
        TTestHarness::PressKey(W, C.Key, C.CtrlHeld ? TShiftState{ssCtrl} : TShiftState{});
        if (C.CtrlHeld)
            TTestHarness::KeyUp(W, VK_CONTROL);
        EXPECT_EQ(W->Clicks, C.Expected) << C.Name;
    }
    // Ctrl released before F
    W->Clicks.clear();
    Hit(L + 20, 20);
    TTestHarness::KeyDown(W, VK_CONTROL, {ssCtrl});
    TTestHarness::KeyUp(W, VK_CONTROL);
    TTestHarness::PressKey(W, 'F');
    EXPECT_TRUE(W->Clicks.empty());
    // a modal form is active: nothing
    std::unique_ptr<TForm> Modal(CreateNew<TForm>(nullptr));
    H.OnModal([&](TCustomForm *F) {
        TTestHarness::KeyDown(static_cast<TWinControl *>(F), VK_CONTROL, {ssCtrl});
        TTestHarness::PressKey(static_cast<TWinControl *>(F), 'F', {ssCtrl});
        TTestHarness::KeyUp(static_cast<TWinControl *>(F), VK_CONTROL);
        F->SetModalResult(mrOk);
    });
    Hit(L + 20, 20);
    Modal->ShowModal();
    EXPECT_TRUE(W->Clicks.empty());
}

TEST_F(MainWnd, ChildWindowsCascadeInsideTheArea)
{
    Make();
    // the area: below the speed bar, above the status bar
    const QRect A = W->ChildrenRect();
    EXPECT_EQ(A, ::Rect(0, 40, 995, W->StatusPanel->Top()));
    std::unique_ptr<TVelmTitleForm> C1(CreateNew<TVelmTitleForm>(W)), C2(CreateNew<TVelmTitleForm>(W)),
        C3(CreateNew<TVelmTitleForm>(W)), C4(CreateNew<TVelmTitleForm>(W));
    C1->SetBounds(0, 0, 300, 200);
    C2->SetBounds(0, 0, 300, 200);
    C3->SetBounds(0, 0, 300, 2000);
    W->AddChild(C1.get());
    W->AddChild(C2.get());
    EXPECT_EQ(C1->BoundsRect(), QRect(0, 45, 300, 200));
    EXPECT_EQ(C2->BoundsRect(), QRect(20, 65, 300, 200));
    EXPECT_EQ(C2->BufTop, 65);
    W->AddChild(C3.get());
    EXPECT_EQ(C3->Top() + C3->Height(), A.bottom() + 1) << "shortened to the area";
    C4->SetBounds(0, 0, 300, 200);
    W->K_ChildrenLeft = 1000;   // starts below the area
    W->AddChild(C4.get());
    EXPECT_EQ(C4->Height(), 100);
    EXPECT_EQ(C4->Top(), A.bottom() + 1 - 100);
    EXPECT_EQ(W->ChildCount(), 4);
    EXPECT_EQ(W->GetChild(3), C4.get());
    EXPECT_EQ(W->GetChild(4), nullptr);
    EXPECT_EQ(W->GetChild(-1), nullptr);
    W->RemoveChild(C2.get());
    EXPECT_EQ(W->ChildCount(), 3);
    W->AddChild(C1.get());
    EXPECT_EQ(W->ChildCount(), 3) << "registered once";
    W->CloseAllChildren();
    EXPECT_EQ(W->ChildCount(), 0);
}

TEST_F(MainWnd, ButtonsKeepTheirStateAcrossDisable)
{
    Make();
    W->GetButtons();
    EXPECT_FALSE(W->PrimaData);
    ASSERT_EQ(W->Botoane->Count(), 2);
    W->GetButtons();
    EXPECT_EQ(W->Botoane->Count(), 2) << "collected once";
    W->Perform(WM_ENABLE, 0, 0);
    EXPECT_FALSE(W->Button1->Enabled());
    W->Perform(WM_ENABLE, 1, 0);
    EXPECT_TRUE(W->Button1->Enabled());
    EXPECT_FALSE(W->Button2->Enabled()) << "its own state back";
    W->SkipBotoane = true;
    W->Perform(WM_ENABLE, 0, 0);
    EXPECT_TRUE(W->Button1->Enabled()) << "left alone";
}

TEST_F(MainWnd, ADoubleClickSwallowsItsOwnPress)
{
    Make();
    ShowActive();
    int Presses = 0;
    W->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++Presses; };
    Mouse(QEvent::MouseButtonPress, {500, 300});
    Mouse(QEvent::MouseButtonRelease, {500, 300}, Qt::NoButton);
    EXPECT_EQ(Presses, 1);
    W->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(499, 258));
    EXPECT_EQ(Presses, 1) << "the press that comes with the double click";
    EXPECT_FALSE(W->FDblClick);
    Mouse(QEvent::MouseButtonPress, {500, 300});
    EXPECT_EQ(Presses, 2) << "the next one is a press again";
}

TEST_F(MainWnd, TheListsWindowCarriesTheMainWindowAlong)
{
    std::unique_ptr<TForm> Main(CreateNew<TForm>(nullptr));
    Main->SetBounds(0, 0, 300, 200);
    TTestHarness::SetMainForm(Main.get());
    Make(mListe);
    W->Show();
    W->SetFocus();
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return W->Active(); }));
    W->SetBounds(120, 90, 900, 600);
    EXPECT_EQ(Main->BoundsRect(), QRect(120, 90, 900, 600));
    TTestHarness::SetMainForm(nullptr);
}

TEST_F(MainWnd, MenuButtonKeepsTheChoiceAndNeedsNoOptions)
{
    Make(mListe);
    auto *B = new TVelmNiceSpeedButton(W);
    B->SetParent(W);
    B->SetGroupIndex(1);
    B->SetAllowAllUp(true);
    W->FBMenu = B;
    auto *Tabs = new TVelmMenuTabCtrl32(W);
    Tabs->SetParent(W);
    W->FMenuTabCtrl = Tabs;
    TOptObj *Saved = OptObj;
    OptObj = nullptr;
    B->SetDown(true);
    W->BMenuClick(B);   // no options object: the choice is simply not kept
    EXPECT_FALSE(Tabs->Visible());
    TOptObj Opt;
    OptObj = &Opt;
    Opt.SpeedOn = 32;
    W->BMenuClick(B);
    EXPECT_EQ(Opt.SpeedOn, 32 | 16);
    B->SetDown(false);
    W->BMenuClick(B);
    EXPECT_EQ(Opt.SpeedOn, 32);
    EXPECT_TRUE(Tabs->Visible());
    W->BMenuClick(B);
    EXPECT_EQ(Opt.SpeedOn, 32) << "a bit that is not set is not taken away";
    OptObj = Saved;
}

TEST_F(MainWnd, MenuTreeDocksAndKeepsItsState)
{
    Make();
    auto *Tabs = new TVelmMenuTabCtrl32(W);
    Tabs->SetParent(W);
    auto *Page = new TVelmTabSheet(W);
    Page->SetPageControl(Tabs);
    Page->SetCaption("Operatii");
    W->FMenuTabCtrl = Tabs;
    auto *AM = new TActionManager(W);
    auto *Save = new TAction(W);
    Save->SetCaption("&Salvare");
    Save->SetActionList(AM);
    TActionClientItem *File = static_cast<TActionBarItem *>(AM->ActionBars()->Add())->Items()->AddItem();
    File->SetCaption("&Fisier");
    File->Items()->AddItem()->SetAction(Save);
    W->MainActionManager = AM;
    auto *B = new TVelmNiceSpeedButton(W);
    B->SetParent(W);
    B->SetGroupIndex(1);
    B->SetAllowAllUp(true);
    W->FBMenu = B;
    TOptObj Opt;
    TOptObj *Saved = OptObj;
    OptObj = &Opt;
    const QString Ini = Dir.filePath(TTreeHolder::TreeFileName(CurrentModule, false));
    EXPECT_EQ(QFileInfo(Ini).fileName(), QStringLiteral("VLEMenuDate_%1.ini").arg(CurrentModule));
    auto press = [&](bool Down) {
        B->SetDown(Down);
        W->BMenuClick(B);
    };
    auto node = [&](const QString &Text) {
        TTreeNodes *N = W->MenuTreeHolder->MenuTree->Items();
        for (int i = 0; i < N->Count(); ++i)
            if (N->Item(i)->Text() == Text)
                return N->Item(i);
        return static_cast<TTreeNode *>(nullptr);
    };

    press(true);
    ASSERT_NE(W->MenuTreeHolder, nullptr);
    TPanel *P = W->MenuTreeHolder->PMenuTree;
    EXPECT_EQ(P->Parent(), W) << "docked in the window";
    EXPECT_EQ(W->MenuTreeHolder->MenuTree->Items()->Count(), 3);
    EXPECT_FALSE(Tabs->Visible());
    EXPECT_EQ(P->Width(), 300) << "no state saved yet";
    EXPECT_EQ(W->ChildrenRect().left(), P->Left() + 300 + 4) << "children open right of the tree";
    EXPECT_EQ(Opt.SpeedOn, 32);
    ShowActive();
    W->Repaint();
    TTestHarness::Grab(W).save(vltest::outputDir("mainwnd") + QStringLiteral("/menutree.png"));

    node("OPERATII")->SetExpanded(true);
    node("Fisier")->SetExpanded(true);
    W->MenuTreeHolder->MenuTree->SetSelected(node("Salvare"));
    P->SetWidth(250);
    press(false);
    EXPECT_EQ(W->MenuTreeHolder, nullptr);
    EXPECT_TRUE(Tabs->Visible());
    EXPECT_EQ(Opt.SpeedOn, 0);
    {
        TMemIniFile F(Ini);
        EXPECT_EQ(F.ReadString("MenuTree", "Selected", ""), "Salvare");
        EXPECT_EQ(F.ReadInteger("MenuTree", "Width", 0), 250);
        EXPECT_EQ(F.ReadString("VisibleNodes", "OPERATII", ""), "1");
        EXPECT_EQ(F.ReadString("VisibleNodes", "Fisier", ""), "1");
    }

    press(true);   // as it was left
    ASSERT_NE(W->MenuTreeHolder, nullptr);
    EXPECT_EQ(W->MenuTreeHolder->PMenuTree->Width(), 250);
    EXPECT_EQ(W->MenuTreeHolder->MenuTree->Selected(), node("Salvare"));
    EXPECT_TRUE(node("Fisier")->Expanded());
    node("Fisier")->SetExpanded(false);
    W->MenuTreeHolder->MenuTree->SetSelected(nullptr);
    std::exchange(W, nullptr)->Free();   // the window saves the state of a docked tree
    {
        TMemIniFile F(Ini);
        EXPECT_FALSE(F.ValueExists("VisibleNodes", "Fisier")) << "a collapsed group writes no line";
        EXPECT_EQ(F.ReadString("VisibleNodes", "OPERATII", ""), "1");
        EXPECT_FALSE(F.ValueExists("MenuTree", "Selected"));
    }
    OptObj = Saved;
}

TEST_F(MainWnd, RubberBandSelectsTheBoardsIconsInsideIt)
{
    Make();
    TABO_Obj Board(W);
    TVelmGraph *Icons[3];
    const QRect Places[3] = {{100, 120, 50, 30}, {260, 240, 60, 40}, {400, 300, 40, 40}};
    for (int i = 0; i < 3; ++i) {
        Icons[i] = new TVelmGraph(nullptr);
        Icons[i]->SetParent(W);
        Icons[i]->SetBoundsRect(Places[i]);
        Icons[i]->FABOObj = &Board;
        Board.IconsColl.append(Icons[i]);
    }
    W->ABO_Obj = &Board;
    ShowActive();
    const QPoint C = W->ClientOrigin() - W->Widget()->pos();   // client to window coordinates
    auto drag = [&](QPoint From, QPoint To, bool Shot = false) {
        Mouse(QEvent::MouseButtonPress, From + C);
        Mouse(QEvent::MouseMove, To + C);
        if (W->FResizeCursor) {
            EXPECT_EQ(W->FResizeCursor->BoundsRect(), ::Rect(std::min(From.x(), To.x()), std::min(From.y(), To.y()),
                                                             std::max(From.x(), To.x()), std::max(From.y(), To.y())))
                << "the band follows the mouse";
            EXPECT_EQ(W->FResizeCursor->FShape, tsFrame);
        }
        if (Shot)
            TTestHarness::Grab(W).save(vltest::outputDir("mainwnd") + QStringLiteral("/rubberband.png"));
        Mouse(QEvent::MouseButtonRelease, To + C, Qt::NoButton);
    };

    drag({50, 100}, {300, 260});
    EXPECT_EQ(W->FResizeCursor, nullptr) << "a locked board draws no band";
    EXPECT_EQ(Board.SelectedCount(), 0);

    Board.SetEditLevel(0);
    drag({50, 100}, {330, 290}, true);
    EXPECT_EQ(W->FResizeCursor, nullptr) << "the band goes with the release";
    EXPECT_FALSE(W->FInSelect);
    EXPECT_TRUE(Icons[0]->Selectat());
    EXPECT_TRUE(Icons[1]->Selectat()) << "edges included";
    EXPECT_FALSE(Icons[2]->Selectat());
    EXPECT_EQ(Board.SelectedCount(), 2);
    drag({90, 110}, {300, 200});
    EXPECT_TRUE(Icons[0]->Selectat());
    EXPECT_FALSE(Icons[1]->Selectat()) << "not wholly inside: unselected";
    EXPECT_EQ(Board.SelectedCount(), 1);
    drag({330, 290}, {50, 100});   // dragged up and left
    EXPECT_TRUE(Icons[1]->Selectat());
    EXPECT_EQ(Board.SelectedCount(), 2);
    Board.SelectItems(460, 360, -100, -100);   // measured from the other corner
    EXPECT_TRUE(Icons[2]->Selectat());
    EXPECT_EQ(Board.SelectedCount(), 1);
    W->ABO_Obj = nullptr;
}

TEST_F(MainWnd, ChartHostsAreMadeOnceAndOwnedByTheApplication)
{
    Make();
    TFrmChartPrintPreview *P = W->PrevGraf();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(W->PrevGraf(), P);
    EXPECT_EQ(P->Owner(), Application);
    TFrmChartExport *E = W->ExpGraf();
    EXPECT_EQ(W->ExpGraf(), E);
    EXPECT_EQ(E->Owner(), Application);
    EXPECT_EQ(P->PTitlu->Height(), 42);
    EXPECT_EQ(E->BSave->Caption(), "Export");
    for (auto [F, Name] : {std::pair<TCustomForm *, const char *>{P, "chartpreview.png"}, {E, "chartexport.png"}}) {
        F->Show();
        TTestHarness::Grab(F).save(vltest::outputDir("mainwnd") + u'/' + QLatin1String(Name));
        F->Hide();
    }
    auto owned = [](TComponent *C) {
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (Application->Components(i) == C)
                return true;
        return false;
    };
    std::exchange(W, nullptr)->Free();
    EXPECT_FALSE(owned(P)) << "the print preview goes with the window";
    EXPECT_TRUE(owned(E)) << "the export window is left to the application";
    E->Free();
}

TEST_F(MainWnd, MarkerFilesAndTheIdleDisconnect)
{
    QFile(Dir.filePath("Testare.dat")).open(QIODevice::WriteOnly);
    Make();
    EXPECT_TRUE(TestareMode);
    EXPECT_FALSE(GenerareMode);
    ASSERT_TRUE(TestScriptLines);
    TestScriptLines->Add("b");
    TestScriptLines->Add("b");
    EXPECT_EQ(TestScriptLines->Count(), 1);
    W->KillInterface();
    EXPECT_EQ(W->Kind(), mService);
    EXPECT_FALSE(W->SpeedPanel->Visible());
    EXPECT_FALSE(W->StatusPanel->Visible());
    ASSERT_NE(W->ExpiredPanel, nullptr);
    EXPECT_EQ(W->ExpiredPanel->Caption(),
              "Conexiunea a expirat... Ai fost deconectat automat...Programul este inactiv...Reporneste VLE... ");
    ShowActive();
    TTestHarness::SaveToPng(W, vltest::outputDir("mainwnd") + "/expired.png");
}

TEST_F(MainWnd, IdleAutoCloseOnTheTestClock)
{
    TTestHarness::SetManualTimers(true);
    Make();
    ShowActive();
    // the window's creation counts as the first action: the first check shows nothing
    W->CheckIdle();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    // every key the application sees is an action
    LastActionTime = Now() - 400.0 / 86400;
    TTestHarness::PressKey(W, 'A');
    EXPECT_GT(LastActionTime, Now() - 5.0 / 86400);
    W->CheckIdle();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());

    // idle more than 300 seconds: the form, until the operator acts
    LastActionTime = Now() - 301.0 / 86400;
    bool Shown = false;
    H.OnModal([&](TCustomForm *F) {
        auto *A = dynamic_cast<TAutoCloseFrm *>(F);
        ASSERT_NE(A, nullptr);
        Shown = true;
        EXPECT_TRUE(AutoCloseShowing);
        EXPECT_EQ(A->iC, 4);
        EXPECT_EQ(A->X[4][4], nullptr);
        EXPECT_EQ(A->wX, W->Width() / 11);
        EXPECT_EQ(A->StopText, "") << "no shutdown";
        EXPECT_EQ(A->L1->Caption(), QString(11, u' '));
        TImage *Moving = A->X[3][4];
        ASSERT_NE(Moving, nullptr);
        const int X0 = Moving->Left();
        TTestHarness::SaveToPng(A, vltest::outputDir("mainwnd") + "/autoclose.png");
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(TTestHarness::FireTimer(A->KeepAliveTimer));
        EXPECT_EQ(Moving->Left(), X0 + 5) << "the tile from column 3 slides one pixel a tick";
        // a whole slide: the tile takes the empty cell
        while (A->Start <= A->wX)
            TTestHarness::FireTimer(A->KeepAliveTimer);
        TTestHarness::FireTimer(A->KeepAliveTimer);
        EXPECT_EQ(A->X[4][4], Moving);
        EXPECT_EQ(A->X[3][4], nullptr);
        EXPECT_EQ(A->iC, 3);
        LastActionTime = Now() + 2.0 / 86400;   // the operator acts
        TTestHarness::FireTimer(A->KeepAliveTimer);
        EXPECT_NE(A->ModalResult(), mrNone) << "closed";
    });
    W->CheckIdle();
    EXPECT_TRUE(Shown);
    EXPECT_FALSE(AutoCloseShowing);
    EXPECT_FALSE(AutoClosing);

    // the marker file: 10 seconds, and the shutdown one minute after the form came
    QFile(Dir.filePath("AutoShutDown.dat")).open(QIODevice::WriteOnly);
    LastActionTime = Now() - 11.0 / 86400;
    Shown = false;
    H.OnModal([&](TCustomForm *F) {
        auto *A = static_cast<TAutoCloseFrm *>(F);
        Shown = true;
        EXPECT_TRUE(A->Automat);
        EXPECT_EQ(AutoShutdownMinutes, 2);
        EXPECT_NEAR((A->IntrevalApocaliptic - A->Old_VLE_Last_Action) * 1440, 1.0, 1.0 / 60);
        EXPECT_TRUE(A->L9->Caption().startsWith(QString(11, u' ') + " Stop la "));
        TTestHarness::FireTimer(A->KeepAliveTimer);
        EXPECT_FALSE(AutoClosing) << "not yet";
        A->IntrevalApocaliptic = Now() - 1.0 / 86400;
        TTestHarness::FireTimer(A->KeepAliveTimer);
        EXPECT_TRUE(AutoClosing);
        EXPECT_TRUE(SkipFormLayoutSave);
    });
    W->CheckIdle();
    EXPECT_TRUE(Shown);
    // closing itself: the idle check stays silent
    LastActionTime = Now() - 3600.0 / 86400;
    W->CheckIdle();
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

TEST_F(MainWnd, AuditFlushWritesRunnableBlocksAndKeepsRowsOnFailure)
{
    TFDMemTable Pending;
    Pending.FieldDefs()->Add("PERS", ftWideString, 20);
    for (const char *N : {"TABELA", "CAMP", "VECHI", "NOU", "EXPLIC"})
        Pending.FieldDefs()->Add(N, ftWideString, 200);
    Pending.CreateDataSet();
    auto row = [&](const QStringList &V) {
        Pending.Append();
        for (int i = 0; i < V.size(); ++i)
            Pending.Fields()->Fields(i)->SetAsString(V[i]);
        Pending.Post();
    };
    PendingModifRows = &Pending;
    struct TReset {
        ~TReset() { PendingModifRows = nullptr; }
    } Reset;
    row({"7", "DOC", "obs", "O'Brien", "x');DROP TABLE t;--", ""});
    row({"8", "ART", "pret", "1", "2", "schimbare"});
    // without the "Mesaje" folder nothing is lost
    EXPECT_FALSE(TVelmMainWnd::FlushModifRows());
    EXPECT_EQ(Pending.RecordCount(), 2);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Mesaje"));
    ASSERT_TRUE(TVelmMainWnd::FlushModifRows());
    EXPECT_EQ(Pending.RecordCount(), 0);
    row({"9", "DOC", "nr", "", "5", ""});
    row({"9", "DOC", "data", "a", "b", ""});
    Make();
    std::exchange(W, nullptr)->Free();   // the destructor flushes
    EXPECT_EQ(Pending.RecordCount(), 0);
    TStringList F;
    F.LoadFromFile(Dir.filePath("Mesaje/NotifyModifTable.txt"));
    const QString Insert =
        "Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,newvalue,explic)";
    EXPECT_EQ(F.Text().split("\r\n", Qt::SkipEmptyParts),
              (QStringList{"BEGIN", Insert, "Values (SysDate, '8',-1,'ART','pret','1','2','schimbare');", Insert,
                           "Values (SysDate, '7',-1,'DOC','obs','O''Brien','x'');DROP TABLE t;--','');", "Commit; END;",
                           "BEGIN", Insert, "Values (SysDate, '9',-1,'DOC','data','a','b','');", Insert,
                           "Values (SysDate, '9',-1,'DOC','nr','','5','');", "Commit; END;"}));
}

TEST_F(MainWnd, TranslationAndCaptions)
{
    Make();
    TAction A(nullptr);
    A.SetCaption("Salvare");
    CurrentLanguage = "RO";
    MultiLanguage = true;
    EXPECT_EQ(W->GetCaptionFromAction(&A, "implicit"), "implicit");
    CurrentLanguage = "EN";
    EXPECT_EQ(W->GetCaptionFromAction(&A, "implicit"), "Salvare");
    EXPECT_EQ(W->GetCaptionFromAction(W, "implicit"), "implicit");
    MultiLanguage = false;
    CurrentLanguage = "RO";
    EXPECT_EQ(W->GetCaptionFromAction(&A, "implicit"), "implicit");
    W->FModulCB->FLabel.clear();
    W->ResetLang();
    EXPECT_EQ(W->FModulCB->FLabel, "Date");
    EXPECT_EQ(W->FFirmaCB->InactiveLabel, "Firma: ") << "the narrow caption is not restored";
}

TEST_F(MainWnd, PicturesOfTheTitleBar)
{
    const QString Out = vltest::outputDir("mainwnd");
    for (TVelmModuleKind K : {mDate, mListe, mService, mDocument}) {
        Make(K);
        ShowActive();
        W->SetFirma("VELMORA DEMO SRL");
        W->SetLuna("Decembrie 2026");
        Hit(975, 20);   // the close button hot
        W->Repaint();
        const QImage I = TTestHarness::Grab(W);
        ASSERT_FALSE(I.isNull());
        I.save(Out + QStringLiteral("/kind%1.png").arg(int(K)));
        // the frame's margins are black; the title bar is the theme's colour
        EXPECT_EQ(I.pixelColor(0, 300), QColor(Qt::black));
        EXPECT_EQ(I.pixelColor(999, 300), QColor(Qt::black));
        EXPECT_EQ(W->FFirmaCB->ActiveLabel, "VELMORA DEMO SRL");
        std::exchange(W, nullptr)->Free();
    }
}

TEST_F(MainWnd, MenuItemsAreRecordedTranslatedAndListedInTheTree)
{
    vltest::MakeMultilang(Dir.path());
    Make();
    auto *AM = new TActionManager(W);
    auto *Save = new TAction(W);
    Save->SetName("ActSalvare");
    Save->SetCaption("&Salvare");
    Save->SetActionList(AM);
    TActionClients *Bar = static_cast<TActionBarItem *>(AM->ActionBars()->Add())->Items();
    TActionClientItem *File = Bar->AddItem();
    File->SetCaption("&Fisier");
    TActionClientItem *Open = File->Items()->AddItem();
    Open->SetCaption("&Deschide");
    File->Items()->AddItem()->SetCaption("-");
    TActionClientItem *ViaAction = File->Items()->AddItem();
    ViaAction->SetAction(Save);
    TActionClientItem *Hidden = File->Items()->AddItem();
    Hidden->SetCaption("Ascuns");
    Hidden->SetVisible(false);
    MultiLanguage = true;
    CurrentLanguage = "EN";
    W->GetButtons();
    EXPECT_EQ(W->MainActionManager, AM);
    EXPECT_EQ(W->MenuOrigItems->Values(QString::number(quintptr(File))), "Fisier") << "recorded without the mark";
    EXPECT_EQ(W->MenuOrigItems->Values(QString::number(quintptr(Open))), "Deschide");
    EXPECT_EQ(W->MenuOrigItems->IndexOfName(QString::number(quintptr(ViaAction))), -1) << "an item with an action";
    EXPECT_EQ(File->Caption(), "File");
    EXPECT_EQ(Open->Caption(), "Open item");
    EXPECT_EQ(Save->Caption(), "Save");
    EXPECT_EQ(ViaAction->Caption(), "Save") << "follows its action";
    EXPECT_EQ(W->Button1->Caption(), "One");
    MultiLanguage = false;
    CurrentLanguage = "RO";

    // the groups are the pages of the menu tab control
    auto *Tabs = new TVelmMenuTabCtrl32(W);
    Tabs->SetParent(W);
    auto *Page = new TVelmTabSheet(W);
    Page->SetPageControl(Tabs);
    Page->SetCaption("Operatii");
    W->FMenuTabCtrl = Tabs;
    std::unique_ptr<TTreeView> Tree(new TTreeView(nullptr));
    W->MakeMenuTree(Tree.get());
    ASSERT_EQ(Tree->Items()->Count(), 4) << "page, File, Open item, Save; no separator, no hidden item";
    TTreeNode *Root = Tree->Items()->Item(0);
    EXPECT_EQ(Root->Text(), "OPERATII");
    EXPECT_EQ(Tree->Selected(), Root);
    EXPECT_EQ(Tree->Items()->Item(1)->Text(), "File");
    EXPECT_EQ(Tree->Items()->Item(3)->Text(), "Save");
    EXPECT_EQ(Tree->Items()->Item(3)->Data(), Save);

    // for the translation editor: the item that shows its action's caption is edited through the action
    TranslationEditMode = true;
    std::unique_ptr<TTreeView> Lex(new TTreeView(nullptr));
    W->MakeMenuTreeLexicon(Lex.get());
    TranslationEditMode = false;
    QStringList Texts;
    for (int i = 0; i < Lex->Items()->Count(); ++i)
        Texts << Lex->Items()->Item(i)->Text();
    EXPECT_EQ(Texts, (QStringList{"Operatii", "File", "Open item", "Ascuns"}));
    EXPECT_EQ(Lex->Items()->Item(2)->Data(), Open);
}

TEST_F(MainWnd, ThemeOfTheMenuBarsAndTheMenuButtonOnATallScreen)
{
    Make();
    auto *Bar = new TVelmActionMainMenuBar(W);
    W->MakeNice(Bar, {fsBold});
    TDesignObj *T = DesignObjects[Bar->Kind];
    EXPECT_EQ(Bar->ColorMap()->MenuColor(), T->EndTabColor);
    EXPECT_EQ(Bar->ColorMap()->SelectedColor(), T->SubMenuSelColor);
    EXPECT_EQ(Bar->OldColor, T->EndTabColor);
    EXPECT_TRUE(Bar->Font()->Style().Contains(fsBold));

    auto *B = new TVelmNiceSpeedButton(W);
    B->SetParent(W);
    B->SetGroupIndex(1);
    B->SetAllowAllUp(true);
    B->SetDown(true);
    W->FBMenu = B;
    TOptObj Opt;
    TOptObj *Saved = OptObj;
    OptObj = &Opt;
    Opt.SpeedOn = 32;
    ASSERT_GT(double(Screen->Height()) / Screen->Width(), 0.7) << "the offscreen screen is tall";
    W->ApplyDesign();
    EXPECT_FALSE(B->Down()) << "a tall screen keeps the classic menu";
    EXPECT_EQ(Opt.SpeedOn, 32) << "and shows no notice";
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_FALSE(B->Glyph()->Empty());
    OptObj = Saved;
}

TEST_F(MainWnd, ThemeOfTheMenuTabControl)
{
    Make();
    auto *Tabs = new TVelmMenuTabCtrl32(W);
    Tabs->SetParent(W);
    Tabs->SetBounds(0, 0, 998, 40);
    Tabs->SetAlign(alTop);
    Tabs->SetTipTab(mDate);
    TVelmActionMainMenuBar *Bars[2];
    for (int i = 0; i < 2; ++i) {
        auto *Page = new TVelmTabSheet(W);
        Page->SetPageControl(Tabs);
        Page->SetCaption(i == 0 ? "Operatii" : "Ascunsa");
        Bars[i] = new TVelmActionMainMenuBar(W);
        Bars[i]->SetParent(Page);
        Bars[i]->OldColor = 0x123456;
    }
    Tabs->Pages(1)->SetTabVisible(false);
    W->FMenuTabCtrl = Tabs;
    ShowActive();
    W->ApplyDesign();
    const TDesignObj *T = DesignObjects[mDate];
    EXPECT_EQ(Tabs->Height(), 80);
    EXPECT_EQ(Tabs->Font()->Name(), T->TabFontNAME);
    EXPECT_EQ(Tabs->Font()->Size(), T->TabFontSIZE);
    EXPECT_EQ(Tabs->Font()->Color(), T->MainMenuFontColor);
    EXPECT_EQ(Tabs->TitleFont()->Color(), T->TabFontColor);
    EXPECT_EQ(Tabs->TitleFont()->Size(), T->TabFontSIZE);
    EXPECT_EQ(Tabs->TitleFont()->Style().Contains(fsBold), T->TabFontBOLD != 0);
    EXPECT_NE(Tabs->TabCtlFace(), nullptr) << "the face made again";
    EXPECT_EQ(Bars[0]->OldColor, DesignObjects[Bars[0]->Kind]->EndTabColor) << "the bar of a shown page is themed";
    EXPECT_EQ(Bars[1]->OldColor, TColor(0x123456)) << "the bar of a hidden page is not";
    W->Repaint();
    TTestHarness::Grab(W).save(vltest::outputDir("mainwnd") + QStringLiteral("/menutabs.png"));
}

namespace {
// A window that finds its actions by name, as the suite's main windows do.
class TNamedActionsWnd : public TTestMainWnd {
    VL_CLASS(TNamedActionsWnd)
    using TTestMainWnd::TTestMainWnd;
    TAction *GetActionByName(const QString &Name) override { return dynamic_cast<TAction *>(FindComponent(Name)); }
};
}  // namespace

VL_BEGIN_CLASS(TNamedActionsWnd, TTestMainWnd)
VL_END_CLASS

TEST_F(MainWnd, DeveloperRunMarksTheActionsWithTheirPortingState)
{
    W = CreateNew<TNamedActionsWnd>(Application);
    auto *AM = new TActionManager(W);
    auto mk = [&](const char *Name, const char *Caption) {
        auto *A = new TAction(W);
        A->SetName(Name);
        A->SetCaption(Caption);
        A->SetEnabled(false);
        A->SetActionList(AM);
        return A;
    };
    TAction *Fact = mk("ActFacturi", "12. Facturi...");
    TAction *Plati = mk("ActPlati", "Plati");
    W->MainActionManager = AM;
    W->RezolvaActiuniPG();
    EXPECT_EQ(Fact->Caption(), "12. Facturi...") << "only in a developer's run";
    DeveloperMode = true;
    PGActionsFolder = Dir.path();
    {
        QFile F(Dir.filePath("PGActions.txt"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("OK [ActFacturi] gata\r\nno marker line\r\n[ActLipsa] x\r\n");
    }
    W->RezolvaActiuniPG();
    DeveloperMode = false;
    PGActionsFolder = QStringLiteral("Z:\\PostGre\\");
    EXPECT_EQ(Fact->Caption(), "OK  Facturi gata");
    EXPECT_TRUE(Fact->Enabled());
    EXPECT_EQ(Plati->Caption(), "???.Plati");
}

TEST_F(MainWnd, BackgroundGradientWithoutAFacePicture)
{
    TDesignObj *T = DesignObjects[mRestaurant];   // the kind without a face picture
    const TColor S0 = T->StartBkColor, E0 = T->EndBkColor;
    T->StartBkColor = 0x000000;
    T->EndBkColor = 0x0000FF;
    Make(mRestaurant);
    ShowActive();
    const QImage I = TTestHarness::Grab(W);
    // black at the client's top to red at its bottom (597 rows; the bars cover the first and last 40)
    const int H = W->ClientHeight();
    for (int y : {100, 300, 500}) {
        const QColor C = I.pixelColor(500, 42 + y);
        EXPECT_NEAR(C.red(), 255 * y / H, 2) << y;
        EXPECT_EQ(C.blue(), 0) << y;
    }
    // the strip holds the same rows for the controls that paint over the background
    const QImage &Slice = W->MainSlice->Image();
    ASSERT_EQ(Slice.width(), 60);
    EXPECT_EQ(Slice.pixelColor(10, 300), I.pixelColor(500, 42 + 300));
    T->StartBkColor = T->EndBkColor = 0x00FF00;
    W->Repaint();
    EXPECT_EQ(TTestHarness::Grab(W).pixelColor(500, 300), QColor(0, 255, 0)) << "equal colours: one fill";
    T->StartBkColor = S0;
    T->EndBkColor = E0;
}
