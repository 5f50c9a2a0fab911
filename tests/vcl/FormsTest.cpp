/*
 * Runs real forms through their life: shown, activated, asked modally, closed, released and
 * destroyed, with their properties checked on the Qt window underneath. ShowModal blocks, so a
 * test first registers with OnModal what is to happen inside the modal loop; each handler answers
 * one modal form, in the order they were registered. Whatever must happen after a handler has
 * returned is posted or waited for, because activation and release arrive only as events are
 * processed. The harness also keeps the modal forms nobody answered, and a test that expects none
 * checks that list.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"
#include "tests/common/testenv.h"

#include <QApplication>
#include <QStyle>
#include <QImage>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A dialog with OK (mrOk) and a button without a result.
struct TDlg {
    // The form is not deleted with the TDlg; the test sees to that, usually with a unique_ptr
    // declared after the TDlg so that the form goes first. The handlers hold this, so the TDlg has
    // to outlive every click on its buttons.
    explicit TDlg(TComponent *Owner = nullptr) : Form(CreateNew<TForm>(Owner))
    {
        Ok = new TButton(Form);
        Ok->SetParent(Form);
        Ok->SetModalResult(mrOk);
        // Logs the result as the handler finds it: 1 is mrOk, already set before OnClick runs.
        Ok->OnClick = [this](TObject *) { Log << QStringLiteral("ok sees %1").arg(Form->ModalResult()); };
        Plain = new TButton(Form);
        Plain->SetParent(Form);
        Plain->OnClick = [this](TObject *) { Log << QStringLiteral("plain"); };
    }
    TForm *Form;
    TButton *Ok;
    TButton *Plain;
    QStringList Log;
};

class Forms : public ::testing::Test {
protected:
    TTestHarness H;
};

}  // namespace

// The plain button leaves ModalResult at mrNone, so its click is logged and the loop goes on. The
// OK button sets the form's result first, then runs OnClick, and the loop ends once the handler is
// through.
TEST_F(Forms, ButtonModalResultIsCopiedBeforeOnClickAndEndsTheLoop)
{
    TDlg d;
    std::unique_ptr<TForm> owner(d.Form);
    H.OnModal([&](TCustomForm *f) {
        EXPECT_EQ(f, d.Form);
        EXPECT_TRUE(f->FormState().Contains(fsModal));
        TTestHarness::Click(d.Plain);   // no result: the form stays
        EXPECT_TRUE(f->Showing());
        TTestHarness::Click(d.Ok);
    });
    EXPECT_EQ(d.Form->ShowModal(), mrOk);
    EXPECT_EQ(d.Log, (QStringList{"plain", "ok sees 1"}));
    EXPECT_FALSE(d.Form->Showing());
    EXPECT_FALSE(d.Form->FormState().Contains(fsModal));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// Three attempts to close are counted. The first stops at OnCloseQuery, the second passes it and
// stops at OnClose, the third passes both, which makes 3 queries but only 2 closes. After each
// refusal the result is back at mrNone, or the loop would end on it.
TEST_F(Forms, CloseQueryAndOnCloseCanKeepAModalFormOpen)
{
    TDlg d;
    std::unique_ptr<TForm> owner(d.Form);
    int queries = 0, closes = 0;
    // The counter goes up before the comparison: 1 > 1 refuses the first attempt, 2 > 1 lets the
    // second through.
    d.Form->OnCloseQuery = [&](TObject *, bool &CanClose) { CanClose = ++queries > 1; };
    d.Form->OnClose = [&](TObject *, TCloseAction &Action) {
        if (++closes == 1)
            Action = caNone;
    };
    // each step returns to the modal loop, which decides on the result after the handler returned
    H.OnModal([&](TCustomForm *f) {
        f->SetModalResult(mrYes);   // refused by OnCloseQuery
        // The posted step runs after this handler has returned, when its parameter f is gone, so f
        // is captured by value. The counters may be captured by reference because the test itself
        // is still waiting in ShowModal.
        TTestHarness::Post([&, f] {
            EXPECT_EQ(queries, 1);
            EXPECT_EQ(f->ModalResult(), mrNone);
            f->Close();             // mrCancel; refused by OnClose
            TTestHarness::Post([&, f] {
                EXPECT_EQ(closes, 1);
                EXPECT_EQ(f->ModalResult(), mrNone);
                EXPECT_TRUE(f->Showing());
                // Neither handler objects any more, so this result ends the loop and is what
                // ShowModal returns.
                f->SetModalResult(mrNo);
            });
        });
    });
    EXPECT_EQ(d.Form->ShowModal(), mrNo);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(closes, 2);
}

TEST_F(Forms, ShowModalOfAVisibleFormIsRefused)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->Show();
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);
}

// One modal form opens another from a button's handler. The click on the outer form returns only
// after the inner form has closed, which is why the inner entry stands between the two outer ones
// in the list.
TEST_F(Forms, ModalHookAnswersANestedModalForm)
{
    TDlg outer;
    std::unique_ptr<TForm> o1(outer.Form);
    TDlg inner;
    std::unique_ptr<TForm> o2(inner.Form);
    inner.Form->SetCaption(QStringLiteral("Confirmare"));
    TModalResult innerResult = mrNone;
    // Takes the place of the logging handler that TDlg gave the button.
    outer.Plain->OnClick = [&](TObject *) { innerResult = inner.Form->ShowModal(); };
    QStringList order;
    H.OnModal([&](TCustomForm *f) {
        order << QStringLiteral("outer");
        TTestHarness::Click(outer.Plain);   // opens the inner dialog; its handler runs inside
        order << QStringLiteral("outer again");
        // Already set at this point, since the click above came back only with the inner ShowModal
        // finished.
        EXPECT_EQ(innerResult, mrOk);
        f->SetModalResult(mrCancel);
    });
    // Registered second, so it answers the second form to become modal, the inner one.
    H.OnModal([&](TCustomForm *f) {
        order << QStringLiteral("inner: ") + f->Caption();
        EXPECT_TRUE(outer.Form->FormState().Contains(fsModal));
        TTestHarness::PressKey(inner.Ok, VK_RETURN);   // not default: Enter does nothing
        EXPECT_EQ(f->ModalResult(), mrNone);
        // From here on Enter reaches the OK button from elsewhere in the form, and its mrOk closes
        // the inner dialog.
        inner.Ok->SetDefault(true);
        TTestHarness::PressKey(inner.Plain, VK_RETURN);   // from another control, the default button answers
    });
    EXPECT_EQ(outer.Form->ShowModal(), mrCancel);
    EXPECT_EQ(order, (QStringList{"outer", "inner: Confirmare", "outer again"}));
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
}

// As with the window system's own dialogs, the window that was active before a modal form is active
// again once it closes, so that its next click or key is its own and not spent on activating it.
TEST_F(Forms, ModalFormGivesTheActivationBack)
{
    std::unique_ptr<TForm> main(CreateNew<TForm>(nullptr));
    main->SetBounds(50, 50, 300, 200);
    main->Show();
    main->SetFocus();
    // The starting point has to be real: if the main form were not active first, getting the
    // activation back would prove nothing.
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return main->Active(); }));
    TDlg d;
    std::unique_ptr<TForm> owner(d.Form);
    H.OnModal([&](TCustomForm *f) {
        // Waits until the activation has moved to the dialog. Closed earlier, the dialog might
        // never have taken it, and the main form would be active at the end without anything
        // having been given back.
        EXPECT_TRUE(TTestHarness::WaitFor([&] { return f->Active() && !main->Active(); }));
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(d.Form->ShowModal(), mrOk);
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return main->Active(); }, 1000));
    // Asks the toolkit as well, so that the form's own idea of being active is not the only
    // witness.
    EXPECT_EQ(QApplication::activeWindow(), main->Widget());
}

// With no handler registered the harness ends the loop with mrCancel instead of letting the test
// hang, and notes the form by its class name.
TEST_F(Forms, UnansweredModalFormIsCancelledAndReported)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(H.UnexpectedModal, QStringList{"TForm"});
}

TEST_F(Forms, ReleaseWaitsForTheFormsHandlersToReturn)
{
    TDlg d;
    bool destroyed = false;
    d.Form->OnDestroy = [&](TObject *) { destroyed = true; };
    TDlg nested;
    // Only the nested form gets an owning pointer. The other one is freed by its own Release, and
    // a second owner would delete it again.
    std::unique_ptr<TForm> o(nested.Form);
    // The button's handler releases its own form, then runs a nested modal loop: the form must
    // survive until the handler has returned.
    d.Plain->OnClick = [&](TObject *) {
        d.Form->Release();
        nested.Form->ShowModal();
        // Reads the form after the nested loop has processed events. The count of 2 stands for the
        // OK and the plain button, so the form is still whole.
        d.Log << QStringLiteral("handler still has its form: %1").arg(d.Form->ControlCount());
    };
    H.OnModal([&](TCustomForm *f) {
        TTestHarness::ProcessEvents(30);   // plenty of time for the release to be tried
        EXPECT_FALSE(destroyed);
        f->SetModalResult(mrOk);
    });
    d.Form->Show();
    TTestHarness::Click(d.Plain);
    EXPECT_EQ(d.Log, QStringList{"handler still has its form: 2"});
    // Once the click has returned no handler of the form is running, and the pending release goes
    // through as events are processed.
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return destroyed; }));
}

// The action that OnClose leaves behind decides what Close does: caHide hides the form, caNone
// keeps it visible, caFree destroys it later, when events are processed.
TEST_F(Forms, CloseActions)
{
    std::unique_ptr<TForm> main(CreateNew<TForm>(nullptr));
    TCloseAction action = caHide;
    QStringList log;
    main->OnHide = [&](TObject *) { log << QStringLiteral("hide"); };
    main->OnShow = [&](TObject *) { log << QStringLiteral("show"); };
    // Reads the local variable at each call, so assigning to action below changes the answer of
    // the next Close.
    main->OnClose = [&](TObject *, TCloseAction &a) { a = action; };
    main->Show();
    main->Close();
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(log, (QStringList{"show", "hide"}));
    action = caNone;
    main->Show();
    main->Close();
    EXPECT_TRUE(main->Visible());

    bool destroyed = false;
    // Held by a plain pointer because caFree makes the form delete itself.
    auto *freed = CreateNew<TForm>(nullptr);
    freed->OnClose = [](TObject *, TCloseAction &a) { a = caFree; };
    freed->OnDestroy = [&](TObject *) { destroyed = true; };
    freed->Show();
    freed->Close();
    EXPECT_FALSE(destroyed);   // released, not freed on the spot
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return destroyed; }));
}

// Everything is set before Show, so the window has to come up with all of it. The alpha value is
// given while blending is still off and must be kept until it is turned on.
TEST_F(Forms, WindowPropertiesReachTheWindow)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetFormStyle(fsStayOnTop);
    f->SetBorderStyle(bsNone);
    f->SetAlphaBlendValue(150);
    f->SetAlphaBlend(true);
    f->SetCaption(QStringLiteral("Titlu"));
    f->SetBounds(0, 0, 200, 100);
    f->SetPosition(poScreenCenter);
    f->Show();
    QWidget *w = f->Widget();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(w->windowOpacity(), 150 / 255.0, 0.01);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Titlu"));
    // The position overrides the 0 given in SetBounds: on a work area 1920 wide starting at 0, a
    // form of 200 lands at (1920 - 200) / 2 = 860.
    EXPECT_EQ(f->Left(), (Screen->WorkAreaWidth() - 200) / 2 + Screen->WorkAreaLeft());
    EXPECT_TRUE(w->isVisible());
}

// The window keeps only the pixels that are not of the transparent colour, taken again when its size
// changes: a strip aligned right stays, the form's own colour around it is left out.
TEST_F(Forms, TransparentColorLeavesThosePixelsOutOfTheWindow)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetBorderStyle(bsNone);
    f->SetColor(clFuchsia);
    f->SetBounds(0, 0, 40, 30);
    auto *strip = new TPanel(f.get());
    strip->SetParent(f.get());
    strip->SetBevelOuter(bvNone);
    strip->SetColor(clLime);
    strip->SetWidth(10);
    // At a form width of 40 the strip takes x 30 to 39, so 35 is kept and 5 is not. At 60 it takes
    // x 50 to 59, and 35 now shows the form's own colour.
    strip->SetAlign(alRight);
    f->SetTransparentColorValue(clFuchsia);
    f->SetTransparentColor(true);
    f->Show();
    QWidget *w = f->Widget();
    EXPECT_TRUE(w->mask().contains(QPoint(35, 15)));
    EXPECT_FALSE(w->mask().contains(QPoint(5, 15)));
    f->SetWidth(60);
    EXPECT_TRUE(w->mask().contains(QPoint(55, 15)));
    EXPECT_FALSE(w->mask().contains(QPoint(35, 15))) << "the strip moved right with the larger window";
    f->SetTransparentColor(false);
    // An empty mask is Qt's way of saying that the window has none, so the whole of it shows
    // again.
    EXPECT_TRUE(w->mask().isEmpty());
}

// A hint shows after the application's HintPause, on the hint colour; a graphic control's hint shows
// through its parent's window.
TEST_F(Forms, HintWakesUpAfterHintPauseOnTheHintColour)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetBounds(0, 0, 200, 100);
    auto *button = new TButton(f.get());
    button->SetParent(f.get());
    button->SetBounds(10, 10, 80, 25);
    // The tip shows the part before the bar, as checked below.
    button->SetHint(QStringLiteral("Salut|the long text"));
    button->SetShowHint(true);
    auto *sign = new TSpeedButton(f.get());
    sign->SetParent(f.get());
    sign->SetBounds(120, 10, 24, 24);
    sign->SetHint(QStringLiteral("Semn"));
    sign->SetShowHint(true);
    f->Show();
    // the activation's focus change would put a waking tip back to sleep
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return f->Widget()->isActiveWindow(); }));
    Application->SetHintPause(100);   // the style's own pause is 700 ms
    Application->SetHintColor(clAqua);
    TTestHarness::Hover(button, QPoint(40, 12));
    // Half of the pause set above.
    TTestHarness::ProcessEvents(50);
    EXPECT_FALSE(QToolTip::isVisible()) << "not before the pause";
    // the toolkit wakes its tips after the style's delay, which is now the application's pause (the
    // wall clock says nothing on a loaded machine)
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
    ASSERT_TRUE(TTestHarness::WaitFor([] { return QToolTip::isVisible(); }, 30000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Salut"));
    QWidget *tip = nullptr;
    // Qt's tip window belongs to a private class, so it is looked up among the top-level windows
    // by the name of that class.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->inherits("QTipLabel"))
            tip = t;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->grab().toImage().pixel(4, tip->height() / 2), QColor(Qt::cyan).rgb());

    QToolTip::hideText();
    TTestHarness::Hover(sign, QPoint(10, 10));
    EXPECT_TRUE(TTestHarness::WaitFor([] { return QToolTip::isVisible() && QToolTip::text() == QStringLiteral("Semn"); }, 30000));
}

// The dialog is larger than its owner, so centring alone would push it off the screen. Over an
// owner of 100 x 80 in the top left corner, 400 x 300 would start 150 to the left of the work area
// and 110 above it; it has to be moved back to the corner itself.
TEST_F(Forms, CentredOnAFormAtTheScreensEdgeTheWindowStaysOnTheScreen)
{
    const QRect Desk(Screen->WorkAreaLeft(), Screen->WorkAreaTop(), Screen->WorkAreaWidth(), Screen->WorkAreaHeight());
    struct Case { QPoint OwnerAt; QPoint Expected; };
    // bottomRight is the last pixel inside the rectangle, not the one after it: an owner 100 wide
    // that ends there starts 99 before it, and the dialog of 400 starts 399 before it.
    const Case Cases[] = {
        {Desk.topLeft(), Desk.topLeft()},
        {Desk.bottomRight() - QPoint(99, 79), Desk.bottomRight() - QPoint(399, 299)},
    };
    for (const Case &C : Cases) {
        std::unique_ptr<TForm> owner(CreateNew<TForm>(nullptr));
        owner->SetBorderStyle(bsNone);
        owner->SetBounds(C.OwnerAt.x(), C.OwnerAt.y(), 100, 80);
        owner->Show();
        // Owned by the form it is centred on, and freed with it at the end of each round.
        TForm *dlg = CreateNew<TForm>(owner.get());
        dlg->SetBorderStyle(bsNone);
        dlg->SetBounds(0, 0, 400, 300);
        dlg->SetPosition(poOwnerFormCenter);
        dlg->Show();
        EXPECT_EQ(QPoint(dlg->Left(), dlg->Top()), C.Expected);
    }
}

namespace {

// A small program: a main form whose button asks a dialog and shows the answer in its caption.
class TMainWnd : public TForm {
    VL_CLASS(TMainWnd)
    using TForm::TForm;
    // Nothing here assigns it. It is published by name in the registration below, and the test
    // clicks it once CreateForm has made the form.
    TButton *BtnAsk = nullptr;
    void BtnAskClick(TObject *)
    {
        // The TDlg may live on the stack because ShowModal returns only when the dialog is done.
        // Its form belongs to the main form and is deleted right after the answer, so that dialogs
        // do not pile up there with each click.
        TDlg d(this);
        d.Form->SetCaption(QStringLiteral("Intrebare"));
        SetCaption(d.Form->ShowModal() == mrOk ? QStringLiteral("Da") : QStringLiteral("Nu"));
        delete d.Form;
    }
};

}  // namespace

VL_BEGIN_CLASS(TMainWnd, TForm)
    .Field("BtnAsk", &TMainWnd::BtnAsk)
    .Method("BtnAskClick", &TMainWnd::BtnAskClick)
VL_END_CLASS

TEST_F(Forms, SmallProgramRunsUntilItsMainFormCloses)
{
    TMainWnd *main = nullptr;
    Application->CreateForm(main);   // the first form: the main form
    // Takes the form over only now, since CreateForm sets the pointer through a reference.
    std::unique_ptr<TMainWnd> owner(main);
    ASSERT_EQ(Application->MainForm(), main);
    int answers = 0;
    // Registers an answer for one dialog. The handler runs long after this call has returned, so r
    // is captured by value.
    auto answer = [&](TModalResult r) {
        H.OnModal([&, r](TCustomForm *f) {
            EXPECT_EQ(f->Caption(), QStringLiteral("Intrebare"));
            ++answers;
            if (r == mrOk)
                TTestHarness::PressKey(dynamic_cast<TWinControl *>(f->Controls(1)), VK_ESCAPE);   // no cancel button: nothing
            f->SetModalResult(r);
        });
    };
    // One answer for each of the two clicks below, in their order: mrOk gives \"Da\", mrCancel
    // gives \"Nu\".
    answer(mrOk);
    answer(mrCancel);
    QStringList captions;
    // Posted before Run, which blocks; the steps then run inside the program's own loop, and
    // closing the main form at their end is what lets Run return.
    TTestHarness::Post([&] {
        EXPECT_TRUE(main->Showing());
        TTestHarness::Click(main->BtnAsk);
        captions << main->Caption();
        TTestHarness::Click(main->BtnAsk);
        captions << main->Caption();
        main->Close();
    });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(captions, (QStringList{"Da", "Nu"}));
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(H.Exceptions.isEmpty()) << qPrintable(H.Exceptions.join('\n'));
}

// On a visible form SetFocus must succeed and leave the chosen control active; on a hidden one
// there is nothing to focus and it raises.
TEST_F(Forms, SetFocusOnAFormActivatesItAndFocusesItsActiveControl)
{
    TDlg d;
    d.Form->Show();
    d.Form->SetActiveControl(d.Plain);
    EXPECT_NO_THROW(d.Form->SetFocus());
    EXPECT_EQ(d.Form->ActiveControl(), d.Plain);
    d.Form->Hide();
    EXPECT_THROW(d.Form->SetFocus(), EInvalidOperation);
    delete d.Form;
}

TEST_F(Forms, BorderWidthFramesTheClientAreaInTheFormsColour)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetBorderStyle(bsNone);
    f->SetColor(TColor(0x0000FF));
    f->SetBounds(100, 100, 300, 200);
    auto *p = new TPanel(f.get());
    p->SetParent(f.get());
    p->SetBevelOuter(bvNone);
    p->SetColor(TColor(0x00FF00));
    p->SetAlign(alClient);
    f->SetBorderWidth(5);
    // The border takes 5 from each side: 300 - 10 = 290 and 200 - 10 = 190. Client coordinates
    // still begin at (0, 0), and only the widget underneath is moved to (5, 5).
    EXPECT_EQ(f->ClientRect(), QRect(0, 0, 290, 190));
    EXPECT_EQ(p->BoundsRect(), QRect(0, 0, 290, 190));
    EXPECT_EQ(p->Widget()->geometry(), QRect(5, 5, 290, 190));
    // Works the other way round: the form grows to 587 + 10 = 597 by 206 + 10 = 216.
    f->SetClientWidth(587);
    f->SetClientHeight(206);
    EXPECT_EQ(QSize(f->Width(), f->Height()), QSize(597, 216));
    f->Show();
    TTestHarness::ProcessEvents();
    EXPECT_EQ(f->ClientToScreen(QPoint(0, 0)), f->Widget()->mapToGlobal(QPoint(5, 5)));
    const QImage shot = TTestHarness::Grab(f.get());
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::red)) << "the frame in the form's colour";
    // In a form of 597 x 216 the right frame takes columns 592 to 596 and the bottom one rows 211
    // to 215, so this point lies in the far corner of the frame.
    EXPECT_EQ(shot.pixelColor(594, 213), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::green));

    f->SetOwnFrame(true);
    EXPECT_EQ(f->ClientRect(), QRect(0, 0, 587, 206)) << "a form drawing its own frame keeps the border too";
    EXPECT_EQ(p->Widget()->geometry(), QRect(5, 5, 587, 206));
}

TEST_F(Forms, ConstraintsLimitTheWindowTheUserSizes)
{
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    f->SetBounds(100, 100, 300, 200);
    f->Constraints()->SetMinWidth(250);
    f->Constraints()->SetMaxHeight(180);
    // The maximum cuts the height from 200 to 180 at once, before the form is shown; the width of
    // 300 is already above its minimum.
    EXPECT_EQ(QSize(f->Width(), f->Height()), QSize(300, 180));
    f->Show();
    EXPECT_EQ(f->Widget()->minimumWidth(), 250);
    EXPECT_EQ(f->Widget()->maximumHeight(), 180);
    f->Constraints()->SetMaxWidth(400);
    EXPECT_EQ(f->Widget()->maximumWidth(), 400) << "changed while shown";
    TMinMaxInfo info;
    f->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The minimum height was never set and is reported as 0.
    EXPECT_EQ(info.ptMinTrackSize, QPoint(250, 0));
    EXPECT_EQ(info.ptMaxTrackSize, QPoint(400, 180));
}

namespace {
// A form whose OnDestroy handler uses the form's own members, as the framework's forms do (saving
// their tables, moving borrowed controls back).
class TKeepsState : public TForm {
public:
    using TForm::TForm;
    // Runs before the base class's destructor, so a handler called only from there would log the
    // members as gone.
    ~TKeepsState() override { Alive = false; }
    bool Alive = true;
    // Belongs to the test, which has to set it before the form can be destroyed.
    QStringList *Seen = nullptr;
    void FormDestroy(TObject *)
    {
        *Seen << QStringLiteral("members %1, destroying %2")
                     .arg(Alive ? "alive" : "gone").arg(HasState(csDestroying) ? "set" : "unset");
    }
};
}  // namespace

// Destroys a form in six ways: by its owner, by Release, by the window that holds it, by Free, by
// delete and by a smart pointer. Each must run OnDestroy exactly once, while the members of the
// derived class still exist, hence the same line six times at the end.
TEST_F(Forms, OnDestroyRunsBeforeTheFormsOwnDestructor)
{
    const QString expected = QStringLiteral("members alive, destroying set");
    QStringList seen;
    auto make = [&](TComponent *Owner) {
        auto *f = CreateNew<TKeepsState>(Owner);
        f->Seen = &seen;
        f->OnDestroy = [f](TObject *Sender) { f->FormDestroy(Sender); };
        return f;
    };
    // freed by its owner
    auto *owner = new TComponent(nullptr);
    make(owner);
    delete owner;
    // released
    make(nullptr)->Release();
    // Release works later than the other ways, so its entry, the second, is waited for before the
    // next form is made.
    EXPECT_TRUE(TTestHarness::WaitFor([&] { return seen.size() == 2; }));
    // freed by the window it is docked in
    auto *host = CreateNew<TForm>(nullptr);
    make(nullptr)->SetParent(host);
    delete host;
    // freed directly
    make(nullptr)->Free();
    // deleted without Free, by hand and by an owning pointer
    delete make(nullptr);
    std::unique_ptr<TKeepsState>(make(nullptr)).reset();
    EXPECT_EQ(seen, QStringList(6, expected));
}
