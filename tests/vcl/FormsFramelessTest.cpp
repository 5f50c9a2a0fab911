#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "tests/common/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A window with its own 20-pixel title bar and 1-pixel frame; the close box at the bar's right end is the
// form's own element (code 130), clicked through WM_SETCURSOR as the main window does it.
class TTitleForm : public TForm {
    VL_CLASS(TTitleForm)
    using TForm::TForm;
    static constexpr LRESULT htClose = 130;
    QStringList Log;
    int EnableMessages = 0;
    bool ActiveAtPress = false;   // the form was the active one when its last press reached it

protected:
    void Dispatch(TMessage &Message) override
    {
        switch (Message.Msg) {
        case WM_NCCALCSIZE: {
            auto *p = reinterpret_cast<TNCCalcSizeParams *>(Message.LParam);
            p->rgrc[0].adjust(1, 21, -1, -1);
            Message.Result = 0;
            return;
        }
        case WM_NCHITTEST: {
            TForm::Dispatch(Message);
            const QPoint p = Widget()->mapFromGlobal(QPoint(Message.XPos(), Message.YPos()));
            if (Message.Result == HTCAPTION && p.x() >= Width() - 20)
                Message.Result = htClose;
            return;
        }
        case WM_SETCURSOR:
            if (HIWORD(Message.LParam) == WM_LBUTTONDOWN || HIWORD(Message.LParam) == WM_RBUTTONDOWN)
                ActiveAtPress = Active();
            if (LOWORD(Message.LParam) == htClose && HIWORD(Message.LParam) == WM_LBUTTONUP)
                Log << QStringLiteral("close clicked");
            return;
        case WM_GETMINMAXINFO:
            reinterpret_cast<TMinMaxInfo *>(Message.LParam)->ptMinTrackSize = QPoint(100, 60);
            return;
        case WM_ENABLE:
            ++EnableMessages;
            Log << QStringLiteral("enable %1").arg(Message.WParam);
            return;
        default:
            TForm::Dispatch(Message);
        }
    }
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override { Log << QStringLiteral("client %1,%2").arg(X).arg(Y); }
};

VL_BEGIN_CLASS(TTitleForm, TForm)
VL_END_CLASS

// A press, a move and a release at widget points of the form's window, as the window system sends them.
void drag(TCustomForm *f, QPoint from, QPoint to)
{
    QWidget *w = f->Widget();
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    const QPoint origin = w->pos();
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // the window may move under the mouse: points are kept on the screen
    send(QEvent::MouseMove, to + origin - w->pos(), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to + origin - w->pos(), Qt::NoButton);
}

struct Frameless : ::testing::Test {
    TTestHarness H;
    TTitleForm *Form = nullptr;
    void SetUp() override
    {
        Form = CreateNew<TTitleForm>(nullptr);
        Form->SetOwnFrame(true);
        Form->SetBounds(200, 150, 300, 200);
        Form->Show();
    }
    void TearDown() override { delete Form; }
};

}  // namespace

TEST_F(Frameless, NonClientSizeMovesTheClientArea)
{
    EXPECT_EQ(Form->ClientRect(), QRect(0, 0, 298, 178));
    TButton *b = new TButton(Form);
    b->SetParent(Form);
    b->SetBounds(0, 0, 50, 20);
    EXPECT_EQ(b->Widget()->pos(), QPoint(1, 21)) << "client (0,0) lies inside the frame";
    EXPECT_EQ(Form->ClientToScreen(QPoint(0, 0)), Form->Widget()->mapToGlobal(QPoint(1, 21)));
}

TEST_F(Frameless, HitTestsAnswerAsTheTable)
{
    struct Case {
        QPoint at;
        LRESULT hit;
    };
    for (const Case &k : {Case{{150, 10}, HTCAPTION}, Case{{290, 10}, TTitleForm::htClose}, Case{{150, 100}, HTCLIENT},
                          Case{{0, 100}, HTLEFT}, Case{{299, 100}, HTRIGHT}, Case{{150, 199}, HTBOTTOM},
                          Case{{1, 1}, HTTOPLEFT}, Case{{298, 198}, HTBOTTOMRIGHT}, Case{{150, 400}, HTNOWHERE}}) {
        const QPoint g = Form->Widget()->mapToGlobal(k.at);
        EXPECT_EQ(Form->Perform(WM_NCHITTEST, 0, MAKELPARAM(g.x(), g.y())), k.hit) << k.at.x() << "," << k.at.y();
    }
}

TEST_F(Frameless, CaptionMovesBorderResizesClientClicks)
{
    drag(Form, QPoint(100, 10), QPoint(130, 30));
    EXPECT_EQ(Form->BoundsRect(), QRect(230, 170, 300, 200)) << "moved by the caption";

    drag(Form, QPoint(298, 198), QPoint(318, 208));
    EXPECT_EQ(Form->BoundsRect(), QRect(230, 170, 320, 210)) << "sized by the corner";

    drag(Form, QPoint(0, 100), QPoint(300, 100));
    EXPECT_EQ(Form->Width(), 100) << "not below the minimum tracking size";
    EXPECT_EQ(Form->Left() + Form->Width(), 230 + 320) << "the right edge stays";

    Form->Log.clear();
    drag(Form, QPoint(20, 40), QPoint(20, 40));
    EXPECT_EQ(Form->Log, QStringList{"client 19,19"}) << "client coordinates start inside the frame";
    EXPECT_EQ(Form->Left() + Form->Width(), 230 + 320);

    Form->Log.clear();
    drag(Form, QPoint(Form->Width() - 5, 10), QPoint(Form->Width() - 5, 10));
    EXPECT_EQ(Form->Log, QStringList{"close clicked"}) << "the form's own element";
}

// The window system activates a window by a press before it hands the press on; the form's own frame
// sees the same order, so that one click on its close box closes a window that was not the active one.
TEST_F(Frameless, APressActivatesTheWindowBeforeItActs)
{
    std::unique_ptr<TForm> other(CreateNew<TForm>(nullptr));
    other->SetBounds(600, 150, 200, 200);
    other->Show();
    int Activations = 0;
    Form->OnActivate = [&](TObject *) { ++Activations; };
    struct Case {
        const char *what;
        QPoint at;
        Qt::MouseButton button;
        QString logged;
    };
    for (const Case &k : {Case{"left on the close box", {290, 10}, Qt::LeftButton, "close clicked"},
                          Case{"left in the client", {150, 100}, Qt::LeftButton, "client 149,79"},
                          Case{"right on the caption", {150, 10}, Qt::RightButton, ""}}) {
        SCOPED_TRACE(k.what);
        other->SetFocus();
        ASSERT_TRUE(TTestHarness::WaitFor([&] { return !Form->Active() && other->Active(); }));
        Form->Log.clear();
        Activations = 0;
        QWidget *w = Form->Widget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(k.at), QPointF(w->mapToGlobal(k.at)), k.button, k.button,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(k.at), QPointF(w->mapToGlobal(k.at)), k.button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        EXPECT_TRUE(Form->ActiveAtPress) << "active before the press reached the form";
        QApplication::sendEvent(w, &release);
        EXPECT_EQ(Form->Log, k.logged.isEmpty() ? QStringList() : QStringList{k.logged});
        // the window system is asked too, and the other window hears that it is no longer the active one
        EXPECT_TRUE(TTestHarness::WaitFor([&] { return QApplication::activeWindow() == w && !other->Active(); }));
        EXPECT_EQ(Activations, 1) << "the window system's own activation that follows is not a second one";
    }
    Form->Log.clear();
    drag(Form, QPoint(290, 10), QPoint(290, 10));
    EXPECT_EQ(Activations, 1) << "a press on the active window activates nothing";
    EXPECT_EQ(Form->Log, QStringList{"close clicked"});
}

TEST_F(Frameless, WindowRegionAndEnableMessageAroundModalForms)
{
    TForm *modal = CreateNew<TForm>(nullptr);
    H.OnModal([&](TCustomForm *f) {
        EXPECT_EQ(Form->EnableMessages, 1);
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(modal->ShowModal(), mrOk);
    EXPECT_EQ(Form->Log, (QStringList{"enable 0", "enable 1"}));
    delete modal;
}

TEST(FileDialog, DrivenThroughTheHarness)
{
    TTestHarness H;
    const QString dir = vltest::outputDir(QStringLiteral("vcl2/dialog"));
    {
        QFile f(dir + QStringLiteral("/archive.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TOpenDialog open(nullptr);
    open.SetFilter(QStringLiteral("Archives (*.zip)|*.zip|All files|*.*"));
    open.SetFilterIndex(2);
    open.SetInitialDir(dir);
    open.SetOptions({ofFileMustExist});
    QStringList seenFilters;
    H.OnDialog([&](QDialog *d) {
        auto *fd = qobject_cast<QFileDialog *>(d);
        ASSERT_NE(fd, nullptr);
        seenFilters = fd->nameFilters();
        EXPECT_EQ(fd->selectedNameFilter(), QStringLiteral("All files (*)"));
        EXPECT_EQ(QDir(fd->directory()).canonicalPath(), QDir(dir).canonicalPath());
        TTestHarness::AcceptFileDialog(d, QStringLiteral("archive.zip"));
    });
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(seenFilters, (QStringList{"Archives (*.zip)", "All files (*)"}));
    EXPECT_EQ(TOpenDialog::NameFilters(QStringLiteral("Text|*.txt;*.log")), QStringList{"Text (*.txt *.log)"});
    EXPECT_EQ(QFileInfo(open.FileName()).canonicalFilePath(), QFileInfo(dir + QStringLiteral("/archive.zip")).canonicalFilePath());

    TSaveDialog save(nullptr);
    save.SetInitialDir(dir);
    save.SetDefaultExt(QStringLiteral("txt"));
    H.OnDialog([](QDialog *d) { TTestHarness::AcceptFileDialog(d, QStringLiteral("notes")); });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(QFileInfo(save.FileName()).fileName(), QStringLiteral("notes.txt"));

    H.OnDialog([](QDialog *d) { d->reject(); });
    EXPECT_FALSE(save.Execute());
    EXPECT_FALSE(open.Execute()) << "no handler left: cancelled";
    EXPECT_EQ(H.UnexpectedModal, QStringList{"QFileDialog"});
}

TEST(FramelessConstraints, SizingByTheFrameStopsAtTheLimits)
{
    TTestHarness H;
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetOwnFrame(true);
    f->SetBounds(200, 150, 200, 200);
    f->Constraints()->SetMinWidth(150);
    f->Constraints()->SetMaxWidth(250);
    f->Constraints()->SetMaxHeight(220);
    f->Show();
    drag(f.get(), QPoint(0, 100), QPoint(-100, 100));
    EXPECT_EQ(f->BoundsRect(), QRect(150, 150, 250, 200)) << "the left edge out: the right edge stays";
    drag(f.get(), QPoint(0, 100), QPoint(200, 100));
    EXPECT_EQ(f->BoundsRect(), QRect(250, 150, 150, 200)) << "the left edge in";
    drag(f.get(), QPoint(75, 199), QPoint(75, 299));
    EXPECT_EQ(f->BoundsRect(), QRect(250, 150, 150, 220)) << "the bottom edge down";
}

TEST_F(Frameless, SystemCommandsOfTheWindowsOwnElements)
{
    Form->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    EXPECT_EQ(Form->BoundsRect(), QRect(0, 0, Screen->WorkAreaWidth(), Screen->WorkAreaHeight()));
    Form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(Form->BoundsRect(), QRect(200, 150, 300, 200));
    Form->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(Form->WindowState(), wsMinimized);
    // no window manager here: the window is its own icon, bottom left, until restored
    const QRect Work(Screen->WorkAreaLeft(), Screen->WorkAreaTop(), Screen->WorkAreaWidth(), Screen->WorkAreaHeight());
    EXPECT_EQ(Form->BoundsRect(), QRect(Work.left(), Work.bottom() - 31, 32, 32));
    Form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(Form->WindowState(), wsNormal);
    EXPECT_EQ(Form->BoundsRect(), QRect(200, 150, 300, 200));
    Form->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    bool Closed = false;
    Form->OnClose = [&](TObject *, TCloseAction &) { Closed = true; };
    Form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Closed);
}

TEST(FramelessIcon, ShownMinimisedStartsAsItsIcon)
{
    TTestHarness H;
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetBorderStyle(bsNone);
    f->SetPosition(poDesigned);
    f->SetBounds(120, 100, 400, 300);
    f->SetWindowState(wsMinimized);
    f->Show();
    EXPECT_EQ(f->WindowState(), wsMinimized);
    EXPECT_EQ(f->Width(), 32);
    // a double click on the icon restores the window where it was made
    QWidget *w = f->Widget();
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(w->mapToGlobal(QPoint(10, 10))), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_EQ(f->BoundsRect(), QRect(120, 100, 400, 300));
}

TEST_F(Frameless, MaximisingDuringADragEndsTheDrag)
{
    QWidget *w = Form->Widget();
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(100, 10), Qt::LeftButton);
    Form->SetWindowState(wsMaximized);
    const QRect Maxed = Form->BoundsRect();
    send(QEvent::MouseMove, QPoint(150, 60), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(150, 60), Qt::NoButton);
    EXPECT_EQ(Form->BoundsRect(), Maxed) << "the release does not move the maximised window";
}

TEST(TimerComponent, TicksOnlyOnTheTestClock)
{
    TTestHarness H;
    TTestHarness::SetManualTimers(true);
    TTimer T(nullptr);
    int Ticks = 0;
    T.OnTimer = [&](TObject *) { ++Ticks; };
    T.SetInterval(1);
    TTestHarness::ProcessEvents(30);
    EXPECT_EQ(Ticks, 0) << "no real timer runs";
    EXPECT_TRUE(TTestHarness::FireTimer(&T));
    EXPECT_EQ(Ticks, 1);
    T.SetEnabled(false);
    EXPECT_FALSE(TTestHarness::FireTimer(&T));
    T.SetEnabled(true);
    T.SetInterval(0);
    EXPECT_FALSE(TTestHarness::FireTimer(&T));
    EXPECT_EQ(Ticks, 1);
    TTestHarness::SetManualTimers(false);
}

TEST(FramelessMaximised, ShownMaximisedByItsOwnRules)
{
    TTestHarness H;
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetOwnFrame(true);
    f->SetBounds(10, 20, 200, 100);
    f->SetWindowState(wsMaximized);
    f->Show();
    EXPECT_EQ(f->BoundsRect(), QRect(0, 0, Screen->WorkAreaWidth(), Screen->WorkAreaHeight()));
    f->SetWindowState(wsNormal);
    EXPECT_EQ(f->BoundsRect(), QRect(10, 20, 200, 100));
}
