#pragma once
#include <functional>
// Not part of the controls' API: the handle object between a windowed control and its QWidget.
#include "platform/vcl/Controls.h"

#include <QHash>
#include <QObject>

class QEvent;
class QTimer;

class TWidgetHandle : public QObject {
public:
    TWidgetHandle(TWinControl *AControl, QWidget *AWidget);
    ~TWidgetHandle() override;

    TWinControl *const Control;
    QWidget *const Widget;   // owned

    // Hands a message to the control's WndProc and catches what its handlers raise. False when the
    // control was destroyed meanwhile.
    bool Deliver(TMessage &Message);
    // The toolkit's own handling of the message (the original's default window procedure): the Qt event
    // behind the message, or one made from the message when code sent it.
    void DefaultProc(TMessage &Message);
    void Post(const TMessage &Message);

    static TWidgetHandle *FromWidget(const QWidget *W);      // only the control's own widget
    static TWidgetHandle *ForWidget(const QWidget *W);       // the nearest handle up the widget tree
    // Whether a message is being handled by this control or one of the controls on it.
    static bool IsDispatching(const TWinControl *Control, int Ignore = 0);

    QHash<uintptr_t, QTimer *> Timers;
    // What each timer does at a tick, so that the test clock can tick it too.
    QHash<uintptr_t, std::function<void()>> TimerTicks;
    // The test clock: while set, SetTimer arms no real timer; ticks come only from TTestHarness::FireTimer.
    static bool ManualTimers;

    // The characters the key being handled still has to give (its WM_CHAR messages), and the posted
    // messages not yet delivered, by kind, with those taken out of the queue before their delivery.
    QString PendingChars;
    QHash<UINT, int> PostedCount, PostedTaken;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool event(QEvent *Event) override;

private:
    bool DeliverEvent(TMessage &Message, QEvent *Event, bool QtDefault, QObject *Target = nullptr);
    QEvent *FEvent = nullptr;       // the event behind the message being handled
    QObject *FTarget = nullptr;     // what that event was sent to: the widget, or its viewport
    bool FQtDefault = false;        // whether that event's own handling belongs to this message
    // A scrolling widget (list, tree, memo) gets its mouse input on this inner widget.
    QWidget *FViewport = nullptr;
};

class TStrings;
// A string list property's value as resources and the property registry pass it.
QStringList LinesOf(const TStrings &Strings);
void SetLinesOf(TStrings &Strings, const QStringList &Lines);

// A top-level window was shown or activated: it is now the top of its layer (for CaptureScreenRect).
void NoteWindowOnTop(QWidget *Window);
// Called inside a catch block: the exception goes to Application->HandleException.
void HandleDispatchException(TObject *Sender);
// Runs a handler from a toolkit signal of the user's input: what it raises goes to the application, never
// through the toolkit.
template <class F>
void GuardedHandler(TObject *Sender, F &&Body)
{
    try {
        Body();
    } catch (...) {
        HandleDispatchException(Sender);
    }
}
UINT MouseMessageOf(const QEvent *Event);
// The buttons a mouse event left held, for GetAsyncKeyState.
void NoteMouseButtons(Qt::MouseButtons Buttons);
WPARAM MouseKeysOf(const QEvent *Event);
WPARAM QtKeyToVK(int Key, bool Keypad);
int VKToQtKey(WPARAM VK);
int QtKeyOfChar(QChar Ch);   // the key that types an ASCII letter or digit
Qt::CursorShape CursorShapeOf(TCursor Cursor);
Qt::KeyboardModifiers ShiftStateToModifiers(TShiftState Shift);
