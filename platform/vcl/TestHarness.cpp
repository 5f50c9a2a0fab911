/*
 * Lets a test drive forms with nobody at the screen. Input methods turn a control and a position
 * or key into Qt events for the widget behind it, while hooks set on the shared Application answer
 * the modal forms, dialogs, menus and message boxes that open meanwhile. Handlers are queued and
 * used up one per window, first in first out, so they must be queued before the action that opens
 * the window. What no handler expected is recorded for the test to check. The hooks belong to one
 * harness at a time, from its constructor to its destructor.
 */
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Controls_p.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

Qt::MouseButton qtButton(TMouseButton b)
{
    return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

// The widget that receives a control's input and the point in its coordinates.
QWidget *targetOf(TControl *Control, QPoint &Pos)
{
    // a form that draws its own frame has its client area inside the widget
    if (auto *f = dynamic_cast<TCustomForm *>(Control)) {
        // Pos is both input and result: it arrives in the control's coordinates and leaves in
        // those of the returned widget. Forms are tested first because they would also match the
        // TWinControl case below.
        Pos = f->Widget()->mapFromGlobal(f->ClientToScreen(Pos));
        return f->Widget();
    }
    if (auto *w = dynamic_cast<TWinControl *>(Control)) {
        // the window system hands a scrolling widget's mouse input to its viewport
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->Widget())) {
            QWidget *vp = area->viewport();
            const QPoint inner = vp->mapFrom(area, Pos);
            // A point outside the viewport, such as on a scroll bar, stays with the outer widget.
            // With a viewport starting 20 pixels down, (5, 30) becomes (5, 10) in the viewport,
            // while (5, 8) maps to (5, -12) and is left alone.
            if (vp->rect().contains(inner)) {
                Pos = inner;
                return vp;
            }
        }
        return w->Widget();
    }
    // A control without a window of its own gets its input through its parent's widget, so the
    // position is carried over by way of the screen.
    if (!Control->Parent())
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Control->Name()));
    QWidget *parent = Control->Parent()->Widget();
    Pos = parent->mapFromGlobal(Control->ClientToScreen(Pos));
    return parent;
}

void sendMouse(TControl *Control, QEvent::Type Type, TMouseButton Button, QPoint Pos, TShiftState Shift)
{
    QWidget *w = targetOf(Control, Pos);
    const Qt::MouseButton b = qtButton(Button);
    // Qt expects the buttons held after the event: a press includes its own button, a release no
    // longer does.
    QMouseEvent e(Type, QPointF(Pos), QPointF(w->mapToGlobal(Pos)), b,
                  Type == QEvent::MouseButtonPress ? b : Qt::NoButton, ShiftStateToModifiers(Shift));
    // sendEvent delivers at once, so the control's handlers have run by the time this returns.
    QApplication::sendEvent(w, &e);
}

// The event goes straight to the control's widget, whether or not it has the focus.
void sendKey(TWinControl *Control, QEvent::Type Type, WPARAM Key, TShiftState Shift, const QString &Text)
{
    QKeyEvent e(Type, VKToQtKey(Key), ShiftStateToModifiers(Shift), Text);
    QApplication::sendEvent(Control->Widget(), &e);
}

QString textOf(WPARAM Key, TShiftState Shift)
{
    // With Ctrl or Alt held a key is a command and carries no text, so nothing gets typed into an
    // edit.
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt))
        return {};
    // Letter key codes equal the capital letters, so adding 32 gives the small one: 65 is 'A' and
    // 97 is 'a'. Keys not covered by this function carry no text; TypeText serves for other
    // characters.
    if (Key >= 'A' && Key <= 'Z')
        return QString(QChar(char16_t(Shift.Contains(ssShift) ? Key : Key + 32)));
    if ((Key >= '0' && Key <= '9') || Key == VK_SPACE)
        return QString(QChar(char16_t(Key)));
    if (Key == VK_RETURN)
        return QStringLiteral("\r");
    if (Key == VK_ESCAPE)
        return QString(QChar(27));
    if (Key == VK_BACK)
        return QString(QChar(8));
    return {};
}

}  // namespace

TTestHarness::TTestHarness()
{
    // This comes first because the lines below work on Application.
    InitializeForms();
    // An earlier test may have ended the application, and that state must not carry over into this
    // one.
    Application->FTerminated = false;
    Application->ModalHook = [this](TCustomForm *Form) {
        // Cancelling a form nobody expected keeps the test from hanging in its modal loop; the
        // class name is kept so the test can report it.
        if (FModalHandlers.empty()) {
            UnexpectedModal << Form->ClassName();
            Form->SetModalResult(mrCancel);
            return;
        }
        // The handler is taken off the queue before it runs, since it may open a further modal
        // form, and that one must find the next handler at the front. Dialogs and menus follow the
        // same order.
        auto handler = std::move(FModalHandlers.front());
        FModalHandlers.pop_front();
        handler(Form);
    };
    Application->DialogHook = [this](QDialog *Dialog) {
        if (FDialogHandlers.empty()) {
            UnexpectedModal << QString::fromLatin1(Dialog->metaObject()->className());
            Dialog->reject();
            return;
        }
        auto handler = std::move(FDialogHandlers.front());
        FDialogHandlers.pop_front();
        handler(Dialog);
    };
    Application->MenuHook = [this](QMenu *Menu) {
        if (FMenuHandlers.empty()) {
            UnexpectedModal << QStringLiteral("QMenu");
            return;
        }
        auto handler = std::move(FMenuHandlers.front());
        FMenuHandlers.pop_front();
        handler(Menu);
    };
    // Each box gets the same answer until the test changes MessageBoxAnswer; only the text is
    // recorded, not the title or flags.
    Application->MessageBoxHook = [this](const QString &Text, const QString &, int) {
        MessageBoxes << Text;
        return MessageBoxAnswer;
    };
    // A handler that is already installed is kept, and Exceptions then receives nothing from here.
    if (!Application->OnException)
        Application->OnException = [this](TObject *, Exception *E) { Exceptions << E->Message; };
}

TTestHarness::~TTestHarness()
{
    // Application may already be gone when a harness is destroyed late.
    if (!Application)
        return;
    // The hooks capture this harness, so they have to be cleared before it disappears.
    Application->ModalHook = nullptr;
    Application->DialogHook = nullptr;
    Application->MenuHook = nullptr;
    Application->MessageBoxHook = nullptr;
    Application->OnException = nullptr;
    Application->FTerminated = false;
}

void TTestHarness::OnModal(std::function<void(TCustomForm *)> Handler)
{
    FModalHandlers.push_back(std::move(Handler));
}

void TTestHarness::OnDialog(std::function<void(QDialog *)> Handler)
{
    FDialogHandlers.push_back(std::move(Handler));
}

void TTestHarness::OnMenu(std::function<void(QMenu *)> Handler)
{
    FMenuHandlers.push_back(std::move(Handler));
}

namespace {
// A doubled ampersand stands for a real one, so it is parked as character 1 while the single marks
// are removed: "&Save && E&xit" becomes "Save & Exit".
QString withoutMarks(QString Text)
{
    Text.replace(QLatin1String("&&"), QString(QChar(1)));
    Text.remove(QLatin1Char('&'));
    return Text.replace(QChar(1), QLatin1Char('&'));
}
}  // namespace

// Path names one entry per level, as in "File|Open", and marks are ignored on both sides. If two
// entries of a menu share a caption, the last one is taken.
void TTestHarness::ChooseMenuItem(QMenu *Menu, const QString &Path)
{
    const QStringList parts = Path.split(QLatin1Char('|'));
    QMenu *menu = Menu;
    for (int i = 0; i < parts.size(); ++i) {
        QAction *found = nullptr;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && withoutMarks(a->text()) == withoutMarks(parts[i]))
                found = a;
        if (!found || !found->isEnabled())
            throw EInvalidOperation(QStringLiteral("No enabled menu entry '%1'").arg(Path));
        // Each part but the last must lead to a sub-menu; only the last one is triggered.
        if (i + 1 < parts.size()) {
            if (!found->menu())
                throw EInvalidOperation(QStringLiteral("Menu entry '%1' has no sub-menu").arg(parts[i]));
            menu = found->menu();
            continue;
        }
        found->trigger();
    }
    Menu->close();
}

// Entries of a sub-menu follow their parent with its caption in front: "&File" holding "&Open"
// gives "&File" and "&File|&Open". Marks are kept, and ChooseMenuItem accepts such paths as they
// are.
QStringList TTestHarness::MenuCaptions(QMenu *Menu)
{
    QStringList out;
    for (QAction *a : Menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        out << a->text();
        if (a->menu())
            for (const QString &sub : MenuCaptions(a->menu()))
                out << a->text() + QLatin1Char('|') + sub;
    }
    return out;
}

void TTestHarness::AcceptFileDialog(QDialog *Dialog, const QString &FileName)
{
    auto *fd = qobject_cast<QFileDialog *>(Dialog);
    if (!fd)
        throw EInvalidOperation(QStringLiteral("Not a file dialog: %1").arg(QLatin1String(Dialog->metaObject()->className())));
    // the dialog leaves the name box as it is while the box has the focus
    if (QWidget *focus = fd->focusWidget())
        focus->clearFocus();
    fd->selectFile(FileName);
    // accept is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(fd, "accept");
    // accept reports no result; a dialog that is still visible has refused the name.
    if (fd->isVisible())
        throw EInvalidOperation(QStringLiteral("The file dialog did not accept '%1'").arg(FileName));
}

bool TTestHarness::WaitFor(const std::function<bool()> &Condition, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!Condition()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Objects given to deleteLater are normally freed on return to the event loop, which a
        // waiting test does not reach. Sending these events here lets a condition wait for a
        // deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The short sleep keeps the loop from using a whole processor core and leaves time to
        // other threads.
        QThread::msleep(1);
    }
    return true;
}

void TTestHarness::ProcessEvents(int Ms)
{
    QElapsedTimer clock;
    clock.start();
    // The test comes at the end, so an Ms of 0 still makes one pass over the pending events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (Ms > 0)
            QThread::msleep(1);
    } while (clock.elapsed() < Ms);
}

// The action runs from the event loop and not from this call, so a test can post it first and then
// start something that blocks in a loop of its own.
void TTestHarness::Post(std::function<void()> Action)
{
    QTimer::singleShot(0, qApp, [Action = std::move(Action)] {
        // An exception must not travel through Qt's event delivery, so it is handed over here.
        try {
            Action();
        } catch (...) {
            HandleDispatchException(nullptr);
        }
    });
}

void TTestHarness::MouseDown(TControl *Control, TMouseButton Button, const QPoint &Pos, TShiftState Shift)
{
    sendMouse(Control, QEvent::MouseButtonPress, Button, Pos, Shift);
}

void TTestHarness::MouseUp(TControl *Control, TMouseButton Button, const QPoint &Pos, TShiftState Shift)
{
    sendMouse(Control, QEvent::MouseButtonRelease, Button, Pos, Shift);
}

void TTestHarness::MouseMove(TControl *Control, const QPoint &Pos, TShiftState Shift)
{
    QPoint p = Pos;
    QWidget *w = targetOf(Control, p);
    // A move has no button of its own; to simulate a drag, pass ssLeft or ssRight in Shift.
    Qt::MouseButtons held;
    if (Shift.Contains(ssLeft))
        held |= Qt::LeftButton;
    if (Shift.Contains(ssRight))
        held |= Qt::RightButton;
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, held,
                  ShiftStateToModifiers(Shift));
    QApplication::sendEvent(w, &e);
}

void TTestHarness::SetMainForm(TCustomForm *Form)
{
    if (Application)
        Application->FMainForm = Form;
}

void TTestHarness::Click(TControl *Control)
{
    const QPoint mid(Control->Width() / 2, Control->Height() / 2);
    MouseDown(Control, mbLeft, mid);
    MouseUp(Control, mbLeft, mid);
}

// Qt's own test library delivers window-system input through this entry of the GUI library.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

void TTestHarness::Hover(TControl *Control, const QPoint &Pos)
{
    // The clock is shared by all calls, so timestamps do not run backwards from one hover to the
    // next; the added 1 keeps the first from being 0.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    QPoint p = Pos;
    QWidget *w = targetOf(Control, p);
    QWidget *top = w->window();
    if (!top->windowHandle() || !top->isVisible())
        throw EInvalidOperation(QStringLiteral("Control '%1' is not on a shown window").arg(Control->Name()));
    const QPoint local = w->mapTo(top, p);
    // The move enters at window level, unlike sendEvent to a widget, so Qt itself finds the widget
    // under the point and produces the enter and leave events.
    qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                        QEvent::MouseMove, Qt::NoModifier, int(clock.elapsed()) + 1);
}

void TTestHarness::RightClick(TControl *Control, const QPoint &Pos)
{
    MouseDown(Control, mbRight, Pos);
    MouseUp(Control, mbRight, Pos);
    // Qt makes a context menu event out of window-system input, not out of mouse events sent to a
    // widget, so it has to be sent separately after the click.
    QPoint p = Pos;
    QWidget *w = targetOf(Control, p);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

void TTestHarness::KeyDown(TWinControl *Control, WPARAM Key, TShiftState Shift)
{
    sendKey(Control, QEvent::KeyPress, Key, Shift, textOf(Key, Shift));
}

void TTestHarness::KeyUp(TWinControl *Control, WPARAM Key, TShiftState Shift)
{
    sendKey(Control, QEvent::KeyRelease, Key, Shift, textOf(Key, Shift));
}

void TTestHarness::PressKey(TWinControl *Control, WPARAM Key, TShiftState Shift)
{
    KeyDown(Control, Key, Shift);
    KeyUp(Control, Key, Shift);
}

void TTestHarness::TypeText(TWinControl *Control, const QString &Text)
{
    for (QChar ch : Text) {
        const int key = QtKeyOfChar(ch);
        // The text carries the character with its case, so capitals are sent without a Shift
        // modifier.
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Control->Widget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(Control->Widget(), &up);
    }
}

QImage TTestHarness::Grab(TControl *Control)
{
    if (auto *w = dynamic_cast<TWinControl *>(Control))
        return w->Widget()->grab().toImage();
    if (!Control->Parent())
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Control->Name()));
    QWidget *w = Control->Parent()->Widget();
    // A control without a window is cut out of its parent's picture, so siblings lying over it
    // show up too.
    return w->grab(QRect(w->mapFromGlobal(Control->ClientOrigin()), Control->BoundsRect().size())).toImage();
}

bool TTestHarness::SaveToPng(TControl *Control, const QString &FileName)
{
    return Grab(Control).save(FileName, "PNG");
}

// The flag is static and so applies to all window handles; a test that turns it on should turn it
// off again.
void TTestHarness::SetManualTimers(bool On) { TWidgetHandle::ManualTimers = On; }

bool TTestHarness::FireTimer(HWND Wnd, uintptr_t Id)
{
    // False means that no such timer is running. Otherwise the tick runs at once, without regard
    // to its interval.
    if (!Wnd || !Wnd->TimerTicks.contains(Id))
        return false;
    const std::function<void()> Tick = Wnd->TimerTicks.value(Id);   // the tick may kill the timer
    Tick();
    return true;
}

bool TTestHarness::FireTimer(TTimer *Timer)
{
    // A disabled timer, or one with interval 0, would not tick by itself, so it does not tick
    // here.
    if (!Timer || !Timer->Enabled() || Timer->Interval() == 0)
        return false;
    if (Timer->OnTimer)
        Timer->OnTimer(Timer);
    // True means the timer was able to tick, even if it has no OnTimer handler.
    return true;
}

int TTestHarness::TimerInterval(HWND Wnd, uintptr_t Id)
{
    QTimer *T = Wnd ? Wnd->Timers.value(Id) : nullptr;
    // A missing timer gives -1, because 0 is a valid interval.
    return T ? T->interval() : -1;
}
