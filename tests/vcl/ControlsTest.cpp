/*
 * Exercises windowed and graphic controls through live forms: ownership, alignment, anchors, size
 * limits, painting, input, messages, timers and exceptions raised in handlers. Small subclasses
 * record what reaches them, and the tests compare those records, or the bounds that result, with
 * expected values. Input enters through static helpers of the harness or as messages sent to a
 * handle; posted messages and timers need the event loop to run before anything can be checked.
 * The fixtures keep a harness as a member, so it outlives the forms that a test body holds.
 */
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/WindowPos.h"
#include "platform/rtl/TypInfo.h"
#include "tests/common/testenv.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A graphic control that paints itself red and logs its mouse input.
class TSwatch : public TGraphicControl {
    VL_CLASS(TSwatch)
    using TGraphicControl::TGraphicControl;
    QStringList Log;

protected:
    // PaintDC has its origin at the control's own top left corner, so the fill starts at 0,0
    // wherever the control sits on its parent.
    void Paint() override { PaintDC->fillRect(0, 0, Width(), Height(), Qt::red); }
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override { Log << QStringLiteral("down %1,%2").arg(X).arg(Y); }
};

// Handles the user message of the record-at-point request as a plain override.
class TMsgForm : public TForm {
    VL_CLASS(TMsgForm)
    using TForm::TForm;
    static constexpr UINT RecordAtPointMessage = 0x1401;
    QList<std::pair<WPARAM, LPARAM>> Received;

protected:
    void WndProc(TMessage &Message) override
    {
        if (Message.Msg == RecordAtPointMessage) {
            Received.append({Message.WParam, Message.LParam});
            // Perform and SendMessage hand this value back to their caller. The early return keeps
            // the message from the inherited handling.
            Message.Result = 7;
            return;
        }
        TForm::WndProc(Message);
    }
};

// Notes every report of a change of its place among its siblings.
class TZPanel : public TPanel {
public:
    using TPanel::TPanel;
    QList<std::pair<HWND, UINT>> Moves;   // the neighbour in the order, the flags

protected:
    void WndProc(TMessage &Message) override
    {
        if (Message.Msg == WM_WINDOWPOSCHANGED) {
            const auto *Pos = reinterpret_cast<const TWindowPos *>(Message.LParam);
            EXPECT_EQ(Pos->hwnd, Handle());
            // The values are copied out because the structure is reached through a pointer carried
            // by the message. The message still goes on to the inherited handler below.
            Moves.append({Pos->hwndInsertAfter, Pos->flags});
        }
        TPanel::WndProc(Message);
    }
};

struct TWatcher : TComponent {
    using TComponent::TComponent;
    TComponent *Watched = nullptr;
    void Notification(TComponent *c, TOperation op) override
    {
        TComponent::Notification(c, op);
        // A removal notice may concern some other component, so the pointer is cleared only when
        // the one being freed is the one watched.
        if (op == TOperation::opRemove && c == Watched)
            Watched = nullptr;
    }
};

// Panels aligned right, one of them hidden, as a form resource holds them.
class TAlignDlg : public TForm {
    VL_CLASS(TAlignDlg)
    using TForm::TForm;
    // No test assigns these. They are filled by name, through the registration below, when the
    // form is built from its resource.
    TPanel *PRight = nullptr, *PHidden = nullptr, *PClient = nullptr;
    TLabel *LStretch = nullptr;
};

}  // namespace

// The quoted names must match the component names in the resource, since they link a loaded
// component to its member. The tests use the members without a null check.
VL_BEGIN_CLASS(TAlignDlg, TForm)
    .Field("PRight", &TAlignDlg::PRight)
    .Field("PHidden", &TAlignDlg::PHidden)
    .Field("PClient", &TAlignDlg::PClient)
    .Field("LStretch", &TAlignDlg::LStretch)
VL_END_CLASS
VL_BEGIN_CLASS(TSwatch, TGraphicControl)
VL_END_CLASS
VL_BEGIN_CLASS(TMsgForm, TForm)
VL_END_CLASS

class Controls : public ::testing::Test {
protected:
    TTestHarness H;
};

TEST_F(Controls, OwnerFreesControlsAndReferencesAreCleared)
{
    auto *form = CreateNew<TForm>(nullptr);
    auto *panel = new TCustomControl(form);
    panel->SetParent(form);
    auto *button = new TButton(form);
    button->SetParent(panel);
    auto *orphan = new TButton(nullptr);   // no owner: its parent frees it
    orphan->SetParent(panel);
    TWatcher watcher;
    watcher.Watched = button;
    button->FreeNotification(&watcher);
    // Makes the form hold a reference to the button too, so that deleting the button has to clear
    // it.
    form->SetActiveControl(button);

    // Deleted directly, not through its owner. The watcher, the form's active control and the
    // panel's lists all have to let go of it at this point.
    delete button;
    EXPECT_EQ(watcher.Watched, nullptr);
    orphan->SetTabOrder(0);   // the parent's tab list no longer holds the freed button
    EXPECT_EQ(form->ActiveControl(), nullptr);
    EXPECT_EQ(panel->ControlCount(), 1);

    TWatcher w2;
    w2.Watched = orphan;
    orphan->FreeNotification(&w2);
    // The form frees the panel it owns, and the panel frees the ownerless button parented to it.
    // The watcher sees the end of that chain.
    delete form;
    EXPECT_EQ(w2.Watched, nullptr);   // freed with the panel it sat on
}

namespace {
// One row of the layout table. Rectangles are given as left, top, width, height, and both lists
// run in creation order, so an entry of one belongs to the entry at the same index in the other.
struct AlignCase {
    const char *name;
    std::vector<std::tuple<TAlign, QRect, bool>> controls;   // align, bounds before and visibility, in creation order
    std::vector<QRect> expected;                       // bounds after, same order
};
// Found by GoogleTest through argument lookup, so a failing row is reported by its name instead of
// a dump of its bytes.
void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.name; }

// The parent is 200 by 100. In the first row the tops are 50, 0 and 50: the second control goes to
// 0 with height 20, then the first to 20 with height 10, and the third, tied with the first but
// created later, to 30. In the fourth row the right edges are 30 and 175, so the control ending at
// 175 takes 175 to 200 and the other 145 to 175.
const AlignCase kAlignCases[] = {
    {"TopStackedByTopThenCreation",
     {{alTop, {0, 50, 10, 10}, true}, {alTop, {0, 0, 10, 20}, true}, {alTop, {0, 50, 10, 5}, true}},
     {{0, 20, 200, 10}, {0, 0, 200, 20}, {0, 30, 200, 5}}},
    {"BottomNearestEdgeFirst",
     {{alBottom, {0, 10, 10, 10}, true}, {alBottom, {0, 80, 10, 30}, true}},
     {{0, 60, 200, 10}, {0, 70, 200, 30}}},
    {"TopAndBottomBeforeLeftAndRight",
     {{alLeft, {0, 0, 30, 10}, true}, {alTop, {0, 0, 10, 10}, true}, {alRight, {0, 0, 40, 10}, true}, {alBottom, {0, 0, 10, 15}, true}},
     {{0, 10, 30, 75}, {0, 0, 200, 10}, {160, 10, 40, 75}, {0, 85, 200, 15}}},
    {"LeftByLeftRightByRightEdge",
     {{alLeft, {50, 0, 20, 1}, true}, {alLeft, {5, 0, 10, 1}, true}, {alRight, {0, 0, 30, 1}, true}, {alRight, {150, 0, 25, 1}, true}},
     {{10, 0, 20, 100}, {0, 0, 10, 100}, {145, 0, 30, 100}, {175, 0, 25, 100}}},
    {"ClientTakesWhatIsLeft",
     {{alClient, {0, 0, 1, 1}, true}, {alTop, {0, 0, 1, 25}, true}, {alLeft, {0, 0, 60, 1}, true}},
     {{60, 25, 140, 75}, {0, 0, 200, 25}, {0, 25, 60, 75}}},
    {"HiddenControlsKeepTheirPlaceAndLeaveNoGap",
     {{alRight, {10, 10, 40, 20}, false}, {alRight, {0, 0, 30, 1}, true}, {alTop, {5, 5, 50, 15}, false},
      {alClient, {0, 0, 1, 1}, true}, {alLeft, {100, 3, 25, 7}, false}},
     {{10, 10, 40, 20}, {170, 0, 30, 100}, {5, 5, 50, 15}, {0, 0, 170, 100}, {100, 3, 25, 7}}},
};

class Alignment : public ::testing::TestWithParam<AlignCase> {
protected:
    TTestHarness H;
};

TEST_P(Alignment, OrderOfTheOriginal)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 100);
    // Holds alignment back until all controls are in place. Otherwise an early control could be
    // moved before the later ones exist, and its original position, which decides the order, would
    // be lost.
    form->DisableAlign();
    std::vector<TControl *> made;
    for (const auto &[align, bounds, visible] : GetParam().controls) {
        auto *c = new TSwatch(form.get());
        c->SetVisible(visible);
        // The starting bounds are set before the alignment because they are the input of the
        // ordering, such as the top of an alTop control.
        c->SetBoundsRect(bounds);
        c->SetParent(form.get());
        c->SetAlign(align);
        made.push_back(c);
    }
    form->EnableAlign();
    form->SetBounds(0, 0, 200, 100);   // and again after the parent's size changed
    // Growing the form and shrinking it back must end at the same rectangles, which shows that
    // repeated alignment neither drifts nor reorders the controls.
    form->SetBounds(0, 0, 240, 130);
    form->SetBounds(0, 0, 200, 100);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->BoundsRect(), GetParam().expected[i]) << "control " << i;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and it must be
// unique, so the row names are written without spaces.
INSTANTIATE_TEST_SUITE_P(Controls, Alignment, ::testing::ValuesIn(kAlignCases),
                         [](const auto &info) { return std::string(info.param.name); });
}  // namespace

TEST_F(Controls, HiddenAlignedControlOfAResourceStaysWhereItWasDesigned)
{
    std::unique_ptr<TAlignDlg> form(New<TAlignDlg>(nullptr));
    EXPECT_EQ(form->PHidden->BoundsRect(), QRect(100, 20, 50, 60));
    // PRight takes 260 to 300 of a client width of 300, and the client panel gets the 260 left of
    // it. The hidden panel takes no part in this.
    EXPECT_EQ(form->PRight->BoundsRect(), QRect(260, 0, 40, 200));
    EXPECT_EQ(form->PClient->BoundsRect(), QRect(0, 0, 260, 200));
    // Its designed right edge is 100 + 50 = 150, further left than that of PRight, so it lands
    // inside it: 260 - 50 = 210. The client panel shrinks to 210.
    form->PHidden->Show();   // shown, it takes its place at the right edge
    EXPECT_EQ(form->PHidden->BoundsRect(), QRect(210, 0, 50, 200));
    EXPECT_EQ(form->PClient->BoundsRect(), QRect(0, 0, 210, 200));
}

TEST_F(Controls, AnchoredChildOfAResourceKeepsItsDesignedSizeAndFollowsLaterResizes)
{
    // the panel is created at its default size and gets its designed one while loading: the child's
    // designed bounds belong to the designed size, not to the default
    std::unique_ptr<TAlignDlg> form(New<TAlignDlg>(nullptr));
    EXPECT_EQ(form->LStretch->BoundsRect(), QRect(100, 10, 150, 14));
    // The label ends at 250 in a panel 260 wide, a right margin of 10. With the panel at 360 the
    // width becomes 360 - 100 - 10 = 250.
    form->SetClientWidth(400);
    EXPECT_EQ(form->LStretch->BoundsRect(), QRect(100, 10, 250, 14));   // the client panel grew by 100
}

TEST_F(Controls, AnchorsFollowTheParentsSize)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 100);
    auto *stretch = new TSwatch(form.get());
    stretch->SetBounds(10, 10, 50, 20);
    stretch->SetAnchors({akLeft, akTop, akRight});
    stretch->SetParent(form.get());
    auto *corner = new TSwatch(form.get());
    corner->SetBounds(150, 70, 20, 20);
    // With neither left nor top anchored, the control moves with the far corner and keeps its
    // size.
    corner->SetAnchors({akRight, akBottom});
    corner->SetParent(form.get());
    // The form grows by 60 and 30. The stretched control gains the 60 in width, 50 to 110, and
    // ignores the height; the corner one moves from 150,70 to 210,100.
    form->SetBounds(0, 0, 260, 130);
    EXPECT_EQ(stretch->BoundsRect(), QRect(10, 10, 110, 20));
    EXPECT_EQ(corner->BoundsRect(), QRect(210, 100, 20, 20));
}

TEST_F(Controls, GraphicControlIsPaintedAndClickedThroughItsParent)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    form->SetBounds(0, 0, 100, 60);
    form->SetColor(clWhite);
    auto *sw = new TSwatch(form.get());
    sw->SetBounds(20, 10, 30, 20);
    sw->SetParent(form.get());
    int clicks = 0;
    sw->OnClick = [&](TObject *) { ++clicks; };
    form->Show();

    const QImage img = TTestHarness::Grab(form.get());
    // The swatch covers x 20 to 49 and y 10 to 29 of the form, so 25,15 lies inside it and 5,5 on
    // the bare form.
    EXPECT_EQ(img.pixelColor(25, 15), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_TRUE(TTestHarness::SaveToPng(form.get(), vltest::outputDir(QStringLiteral("vcl")) + "/graphic.png"));

    // The press and the release both land on the swatch, which together make one click.
    TTestHarness::MouseDown(sw, mbLeft, QPoint(3, 4));
    TTestHarness::MouseUp(sw, mbLeft, QPoint(3, 4));
    EXPECT_EQ(sw->Log, QStringList{"down 3,4"});   // in the control's own coordinates
    EXPECT_EQ(clicks, 1);
    TTestHarness::Click(form.get());   // beside it: nothing
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, MessagesReachHandlersByPerformSendAndPost)
{
    std::unique_ptr<TMsgForm> form(CreateNew<TMsgForm>(nullptr));
    // Perform and SendMessage run the handler before they return, so both can give back its result
    // of 7 and both records are there at once.
    EXPECT_EQ(form->Perform(TMsgForm::RecordAtPointMessage, 10, 20), 7);
    EXPECT_EQ(SendMessage(form->Handle(), TMsgForm::RecordAtPointMessage, 11, 21), 7);
    EXPECT_TRUE(PostMessage(form->Handle(), TMsgForm::RecordAtPointMessage, 12, 22));
    EXPECT_EQ(form->Received.size(), 2);   // posted: not yet
    // The posted message arrives only when the event loop runs. The assertion stops the test here
    // on a timeout, before the last record is read.
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return form->Received.size() == 3; }));
    EXPECT_EQ(form->Received.last(), (std::pair<WPARAM, LPARAM>{12, 22}));
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));

    // a message posted to a form that is freed before it arrives is dropped
    auto *gone = CreateNew<TMsgForm>(nullptr);
    PostMessage(gone->Handle(), TMsgForm::RecordAtPointMessage, 0, 0);
    delete gone;
    // Runs the loop after the form is gone, so that a message still aimed at it would be delivered
    // within this test.
    TTestHarness::ProcessEvents(20);

    const UINT a = RegisterWindowMessage(QStringLiteral("getInput"));
    // Registered messages get numbers from 0xC000 up, clear of the WM_USER range. The lookup
    // ignores case, so both spellings give one number.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("GETINPUT")), a);
    EXPECT_NE(RegisterWindowMessage(QStringLiteral("setOutput")), a);
    EXPECT_EQ(WindowMessageName(a), QStringLiteral("getInput"));   // as first given, for another program
    EXPECT_EQ(WindowMessageName(WM_USER), QString());
}

TEST_F(Controls, AWindowedControlHearsOfItsNewPlaceAmongItsSiblings)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    auto *a = new TZPanel(form.get());
    a->SetParent(form.get());
    auto *b = new TZPanel(form.get());
    b->SetParent(form.get());
    a->BringToFront();
    a->SendToBack();
    // These flags tell that position and size are unchanged, so the report is about the order
    // alone.
    const UINT Kept = SWP_NOMOVE | SWP_NOSIZE;
    EXPECT_EQ(a->Moves, (QList<std::pair<HWND, UINT>>{{HWND_TOP, Kept}, {HWND_BOTTOM, Kept}}));
    EXPECT_TRUE(b->Moves.isEmpty()) << "only the control that moved";
    auto *label = new TLabel(form.get());
    label->SetParent(form.get());
    label->BringToFront();   // a graphic control has no window to tell
    EXPECT_EQ(a->Moves.size(), 2);
}

TEST_F(Controls, SentKeysReachTheFormsKeyHandlingAndDialogKeys)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    auto *ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    QStringList log;
    form->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { log << QStringLiteral("form %1").arg(Key); };
    ok->OnClick = [&](TObject *) { log << QStringLiteral("ok"); };
    form->Show();
    SendMessage(form->Handle(), WM_KEYDOWN, VK_F3, 1);
    // The form's handler logs key 13 first. As it leaves Key unchanged, the key goes on to the
    // default button, whose click also gives the form its modal result.
    SendMessage(form->Handle(), WM_KEYDOWN, VK_RETURN, 1);   // the default button answers Enter
    EXPECT_EQ(log, (QStringList{"form 114", "form 13", "ok"}));
    EXPECT_EQ(form->ModalResult(), mrOk);

    // with KeyPreview the form sees a control's keys first and may swallow them
    form->SetKeyPreview(true);
    log.clear();
    // Key is passed by reference, and setting it to 0 ends the handling. F3 (114) therefore stops
    // at the form, while F4 (115) goes on to the button.
    form->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) {
        log << QStringLiteral("preview %1").arg(Key);
        if (Key == VK_F3)
            Key = 0;
    };
    ok->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { log << QStringLiteral("button %1").arg(Key); };
    TTestHarness::PressKey(ok, VK_F3);
    TTestHarness::PressKey(ok, VK_F4);
    EXPECT_EQ(log, (QStringList{"preview 114", "preview 115", "button 115"}));
}

TEST_F(Controls, ApplicationFilterSeesInputBeforeItsTarget)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    auto *button = new TButton(form.get());
    button->SetParent(form.get());
    int clicks = 0;
    button->OnClick = [&](TObject *) { ++clicks; };
    QList<TMsg> seen;
    const int hook = Application->AddMessageHook([&](TMsg &m) {
        // Recorded before the decision, so messages that the hook takes are in the list as well.
        // Returning true takes the message; false lets it travel on.
        seen.append(m);
        // the right button is taken before any control sees it; Ctrl+F is a global shortcut
        return m.message == WM_RBUTTONDOWN || (m.message == WM_KEYDOWN && m.wParam == 'F');
    });
    int rightDowns = 0;
    button->OnMouseDown = [&](TObject *, TMouseButton b, TShiftState, int, int) { rightDowns += b == mbRight; };
    uint16_t lastKey = 0;
    button->OnKeyDown = [&](TObject *, uint16_t &Key, TShiftState) { lastKey = Key; };

    TTestHarness::MouseDown(button, mbRight, QPoint(5, 6));
    TTestHarness::PressKey(button, 'F', {ssCtrl});
    TTestHarness::PressKey(button, 'F', {ssCtrl});   // each press is seen, not taken for the one before
    TTestHarness::PressKey(button, 'G');
    TTestHarness::Click(button);
    Application->RemoveMessageHook(hook);
    // The same press as the first one, now without the hook, so the button's handler counts it.
    TTestHarness::MouseDown(button, mbRight, QPoint(5, 6));

    EXPECT_EQ(rightDowns, 1);   // only after the hook was removed
    EXPECT_EQ(lastKey, uint16_t('G'));
    EXPECT_EQ(clicks, 1);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first().message, UINT(WM_RBUTTONDOWN));
    EXPECT_EQ(seen.first().hwnd, button->Handle());
    // The position is packed with x in the low word and y in the high word, in the button's own
    // coordinates.
    EXPECT_EQ(seen.first().lParam, MAKELPARAM(5, 6));
    int ctrlF = 0;
    for (const TMsg &m : seen)
        ctrlF += m.message == WM_KEYDOWN && m.wParam == 'F';
    EXPECT_EQ(ctrlF, 2);
}

TEST_F(Controls, ExceptionInAHandlerReachesOnExceptionAndNotQt)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    auto *button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetName(QStringLiteral("BtnBoom"));
    TObject *sender = nullptr;
    QString message;
    // The sender is the control whose handler threw, here the button, not the form.
    Application->OnException = [&](TObject *s, Exception *e) {
        sender = s;
        message = e->Message;
    };
    button->OnClick = [](TObject *) { throw EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist")); };
    TTestHarness::Click(button);
    EXPECT_EQ(message, QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(sender, button);

    // EAbort is silent; a foreign exception is wrapped
    message.clear();
    button->OnClick = [](TObject *) { throw EAbort(QStringLiteral("quiet")); };
    TTestHarness::Click(button);
    EXPECT_TRUE(message.isEmpty());
    // An exception from outside the Exception family arrives as an Exception whose Message is the
    // what() text.
    button->OnClick = [](TObject *) { throw std::runtime_error("bad"); };
    TTestHarness::Click(button);
    EXPECT_EQ(message, QStringLiteral("bad"));

    // without OnException it is shown in a message box
    Application->OnException = nullptr;
    button->OnClick = [](TObject *) { throw Exception(QStringLiteral("Eroare la salvare")); };
    TTestHarness::Click(button);
    // The box adds the closing full stop that the thrown text lacks.
    EXPECT_EQ(H.MessageBoxes, QStringList{"Eroare la salvare."});
}

TEST_F(Controls, TimersFireUntilStopped)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    auto *timer = new TTimer(form.get());
    int ticks = 0;
    timer->SetInterval(5);
    timer->OnTimer = [&](TObject *) {
        // The timer is stopped from within its own handler. The loop runs on afterwards so that a
        // fourth tick would show up.
        if (++ticks == 3)
            timer->SetEnabled(false);
    };
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return ticks == 3; }, 2000));
    TTestHarness::ProcessEvents(30);
    EXPECT_EQ(ticks, 3);

    // window timers: WM_TIMER with the id, or the callback instead; KillTimer stops one of them
    struct TTimerForm : TForm {
        using TForm::TForm;
        QList<WPARAM> Ids;
        void WMTimer(TMessage &m) override { Ids.append(m.WParam); }
    };
    std::unique_ptr<TTimerForm> tf(CreateNew<TTimerForm>(nullptr));
    // Static because the timer callback is a plain function pointer, so its lambda cannot capture
    // a local. The reset below matters when the test is repeated in one process.
    static int callbacks = 0;
    callbacks = 0;
    EXPECT_EQ(SetTimer(tf->Handle(), 4, 5), 4u);
    SetTimer(tf->Handle(), 6, 5, [](HWND, UINT msg, uintptr_t id, uint32_t) { callbacks += msg == WM_TIMER && id == 6; });
    ASSERT_TRUE(TTestHarness::WaitFor([&] { return tf->Ids.size() >= 2 && callbacks >= 2; }, 2000));
    // Every recorded id is 4: timer 6 has a callback, and its ticks go there instead of to the
    // form.
    EXPECT_TRUE(tf->Ids.count(4) == tf->Ids.size());
    EXPECT_TRUE(KillTimer(tf->Handle(), 4));
    EXPECT_FALSE(KillTimer(tf->Handle(), 4));
    // Gives a tick that was already queued time to arrive before the count is taken.
    TTestHarness::ProcessEvents(10);
    const auto idsAfterKill = tf->Ids.size();
    const int callbacksBefore = callbacks;
    TTestHarness::ProcessEvents(40);
    EXPECT_EQ(tf->Ids.size(), idsAfterKill);
    EXPECT_GT(callbacks, callbacksBefore);
    EXPECT_EQ(SetTimer(nullptr, 1, 10), 0u);
}

TEST_F(Controls, ConstraintsKeepTheSizeWithinTheirLimits)
{
    struct Case {
        const char *name;
        int minW, maxW, minH, maxH;
        QSize asked, got;
    };
    // A limit of 0 means no limit on that side. In the second row 10 by 10 is raised to 50 by 40;
    // in the last only the width is cut, 500 to 120.
    const Case cases[] = {
        {"no limits", 0, 0, 0, 0, {5, 900}, {5, 900}},
        {"below the minimum", 50, 0, 40, 0, {10, 10}, {50, 40}},
        {"above the maximum", 0, 120, 0, 80, {500, 500}, {120, 80}},
        {"within", 50, 120, 40, 80, {60, 70}, {60, 70}},
        {"one side only", 0, 120, 0, 0, {500, 500}, {120, 500}},
    };
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    for (const Case &c : cases) {
        // The same limits are tried on a windowed and on a graphic control. The form owns both and
        // frees them at the end.
        for (TControl *control : std::initializer_list<TControl *>{new TPanel(form.get()), new TSwatch(form.get())}) {
            control->SetParent(form.get());
            TSizeConstraints *k = control->Constraints();
            k->SetMinWidth(c.minW);
            k->SetMaxWidth(c.maxW);
            k->SetMinHeight(c.minH);
            k->SetMaxHeight(c.maxH);
            control->SetBounds(3, 4, c.asked.width(), c.asked.height());
            EXPECT_EQ(control->BoundsRect(), QRect(QPoint(3, 4), c.got)) << c.name << " " << control->ClassName().toStdString();
        }
    }
}

TEST_F(Controls, NewConstraintsApplyAtOnceAndKeepTheMinimumBelowTheMaximum)
{
    std::unique_ptr<TForm> form(CreateNew<TForm>(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto *panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 100, 100);
    panel->Constraints()->SetMaxHeight(60);
    EXPECT_EQ(panel->Height(), 60);
    // A minimum of 90 exceeds the maximum of 60, so the maximum is raised to 90 and the height
    // follows, 60 to 90.
    panel->Constraints()->SetMinHeight(90);
    EXPECT_EQ(panel->Constraints()->MaxHeight(), 90) << "the maximum follows a larger minimum";
    EXPECT_EQ(panel->Height(), 90);
    panel->Constraints()->SetMaxHeight(30);
    EXPECT_EQ(panel->Constraints()->MinHeight(), 30) << "the minimum follows a smaller maximum";
    EXPECT_EQ(panel->Height(), 30);

    panel->Constraints()->SetMaxWidth(120);
    // The client area would give the panel the whole form, but the limits hold it to 120 by 30,
    // placed at the top left.
    panel->SetAlign(alClient);
    EXPECT_EQ(panel->BoundsRect(), QRect(0, 0, 120, 30)) << "aligned, still within its limits";

    TPanel copy(nullptr);
    copy.SetBounds(0, 0, 500, 500);
    // Taking over another control's limits resizes this one at once, from 500 by 500 to 120 by 30.
    copy.SetConstraints(panel->Constraints());
    EXPECT_EQ(copy.BoundsRect(), QRect(0, 0, 120, 30));
}
