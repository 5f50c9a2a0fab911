/*
 * Turns Qt events into window-style messages, carries them through the control classes, and keeps
 * each control's geometry, parentage, layout and inherited look. A TWidgetHandle filters its
 * widget's events, builds a TMessage and hands it to the control's WndProc; Dispatch picks a
 * handler, and the handler's DefaultHandler call leads back to DefaultProc, where Qt's own
 * handling runs. Graphic children have no widget: they get mouse messages from their parent and
 * paint with its painter. Setters announce changes through Perform, and colour, font and hint
 * changes go on to the children. A handler may destroy its control, so the event filter and key
 * handling check for that before going on.
 */
#include "platform/vcl/Controls.h"
#include "platform/vcl/Controls_p.h"
#include "platform/vcl/Menus.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowPos.h"
#include "platform/rtl/Classes.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <algorithm>

// ---- keys and mouse -------------------------------------------------------------------------------

namespace {

// Searched from the top in both directions, so the order of the rows matters: where two Qt keys
// share a virtual key, the earlier row decides the way back. VK_TAB gives Key_Tab rather than
// Key_Backtab, and VK_RETURN gives Key_Return rather than Key_Enter.
const std::pair<int, WPARAM> kKeyMap[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_multiply, VK_MULTIPLY},
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},
};

// Zero until the first TWidgetHandle is made, which registers a user event type with Qt. Posting
// goes through a handle, so the number is set before a TPostedMessage needs it.
int gPostedMessageType = 0;

// Carries a copy of the message through Qt's event queue. The queue owns the event and deletes it
// after delivery, so the sender's TMessage may be gone by then.
struct TPostedMessage : QEvent {
    explicit TPostedMessage(const TMessage &m) : QEvent(QEvent::Type(gPostedMessageType)), Message(m) {}
    TMessage Message;
};

// Holds the control's main widget, not a scroll area's viewport; ForWidget finds the handle of a
// viewport by climbing to its parent. The handle's constructor adds the entry and its destructor
// takes it out, so an entry found here points to a living handle.
QHash<const QWidget *, TWidgetHandle *> &handleMap()
{
    static QHash<const QWidget *, TWidgetHandle *> map;
    return map;
}

// The handles now inside DeliverEvent, the innermost last. A handle stands here once for each
// nested delivery, so a handler that sends a message to its own control puts it in twice.
QList<TWidgetHandle *> &dispatchStack()
{
    static QList<TWidgetHandle *> stack;
    return stack;
}

}  // namespace

// Mouse buttons and ssDouble in the set have no keyboard modifier and are passed over.
Qt::KeyboardModifiers ShiftStateToModifiers(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s.Contains(ssShift))
        m |= Qt::ShiftModifier;
    if (s.Contains(ssCtrl))
        m |= Qt::ControlModifier;
    if (s.Contains(ssAlt))
        m |= Qt::AltModifier;
    return m;
}

Qt::CursorShape CursorShapeOf(TCursor c)
{
    switch (c) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crSQLWait: case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    // crDefault and any number without a case above come out as the arrow.
    default: return Qt::ArrowCursor;
    }
}


// The keypad test has to come first, because Qt gives keypad digits the same key codes as the
// digits of the main row. Key_5 with the keypad flag becomes VK_NUMPAD0 + 5, without it the plain
// code of '5'. Keys that neither the ranges nor the table know give 0.
WPARAM QtKeyToVK(int Key, bool Keypad)
{
    if (Keypad && Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return VK_NUMPAD0 + WPARAM(Key - Qt::Key_0);
    if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z))
        return WPARAM(Key);   // the same codes in both
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F12)
        return VK_F1 + WPARAM(Key - Qt::Key_F1);
    for (const auto &[qt, vk] : kKeyMap)
        if (qt == Key)
            return vk;
    return 0;
}

// The way back from QtKeyToVK, but not an exact one: VK_NUMPAD0 + 7 comes back as plain Key_7, so
// the caller loses the fact that the key was on the keypad. Codes without a counterpart give
// Key_unknown.
int VKToQtKey(WPARAM VK)
{
    if ((VK >= '0' && VK <= '9') || (VK >= 'A' && VK <= 'Z'))
        return int(VK);
    if (VK >= VK_NUMPAD0 && VK <= VK_NUMPAD0 + 9)
        return Qt::Key_0 + int(VK - VK_NUMPAD0);
    if (VK >= VK_F1 && VK <= VK_F12)
        return Qt::Key_F1 + int(VK - VK_F1);
    for (const auto &[qt, vk] : kKeyMap)
        if (vk == VK)
            return qt;
    return Qt::Key_unknown;
}

// Qt numbers the digit and letter keys by their ASCII capitals, so 'a' is raised to 'A' and its
// code is the key. Other characters have no key here; the text of the key event has to carry them.
int QtKeyOfChar(QChar Ch)
{
    const char16_t u = Ch.toUpper().unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ? int(u) : int(Qt::Key_unknown);
}

// The event is cast before its type is looked at, so callers must pass a mouse event. button() is
// the button that changed, which is what a press or release message is named after; a move ignores
// it.
UINT MouseMessageOf(const QEvent *Event)
{
    const auto *me = static_cast<const QMouseEvent *>(Event);
    const Qt::MouseButton b = me->button();
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        return b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonDblClick:
        return b == Qt::RightButton ? WM_RBUTTONDBLCLK : b == Qt::MiddleButton ? WM_MBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    case QEvent::MouseButtonRelease:
        return b == Qt::RightButton ? WM_RBUTTONUP : b == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    default:
        return 0;
    }
}

// buttons() is the state after the event, so on a release the released button is already missing.
// RouteMouseToChild depends on this to see when the last button is up.
WPARAM MouseKeysOf(const QEvent *Event)
{
    const auto *me = static_cast<const QMouseEvent *>(Event);
    WPARAM k = 0;
    if (me->buttons() & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (me->buttons() & Qt::RightButton)
        k |= MK_RBUTTON;
    if (me->buttons() & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (me->modifiers() & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (me->modifiers() & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

TShiftState KeysToShiftState(WPARAM Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT)
        s.Include(ssShift);
    if (Keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        s.Include(ssRight);
    if (Keys & MK_MBUTTON)
        s.Include(ssMiddle);
    // The key flags of a mouse message have no bit for Alt, so it is read from the keyboard as it
    // is now.
    if (QApplication::keyboardModifiers() & Qt::AltModifier)
        s.Include(ssAlt);
    return s;
}

// Reads the application's current modifiers, not the message. For a key message sent by code, the
// shift state is therefore whatever the user holds down at that moment.
TShiftState KeyDataToShiftState()
{
    const Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
    TShiftState s;
    if (m & Qt::ShiftModifier)
        s.Include(ssShift);
    if (m & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (m & Qt::AltModifier)
        s.Include(ssAlt);
    return s;
}

QStringList LinesOf(const TStrings &Strings)
{
    QStringList l;
    for (int i = 0; i < Strings.Count(); ++i)
        l << Strings.Strings(i);
    return l;
}

void SetLinesOf(TStrings &Strings, const QStringList &Lines)
{
    Strings.BeginUpdate();
    Strings.Clear();
    for (const QString &s : Lines)
        Strings.Add(s);
    Strings.EndUpdate();
}

// ---- the handle object ----------------------------------------------------------------------------

void HandleDispatchException(TObject *Sender)
{
    // Sender may be null: DeliverEvent passes null when the handler destroyed the control before
    // it threw. Without an application object the exception is logged and goes no further.
    if (Application)
        Application->HandleException(Sender);
    else
        qCritical("exception in a handler with no application object to report it");
}

// Takes over AWidget, which the destructor deletes. From here on the widget's events pass through
// eventFilter before Qt acts on them.
TWidgetHandle::TWidgetHandle(TWinControl *AControl, QWidget *AWidget) : Control(AControl), Widget(AWidget)
{
    if (!gPostedMessageType)
        gPostedMessageType = QEvent::registerEventType();
    handleMap().insert(Widget, this);
    Widget->installEventFilter(this);
    // A scroll area gets its mouse input on an inner viewport widget, so a filter on the area
    // alone would miss clicks and moves. The viewport is filtered too, and eventFilter lets just
    // its mouse, wheel and context menu events through as the control's.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(Widget)) {
        FViewport = area->viewport();
        FViewport->installEventFilter(this);
    }
}

// The handle leaves the map, the dispatch stack and the filter list before the widget goes, so
// that events Qt sends while destroying the widget do not reach a control that is itself being
// destroyed. removeAll is needed because nested deliveries can have put the handle on the stack
// more than once.
TWidgetHandle::~TWidgetHandle()
{
    handleMap().remove(Widget);
    dispatchStack().removeAll(this);
    Widget->removeEventFilter(this);
    delete Widget;
}

TWidgetHandle *TWidgetHandle::FromWidget(const QWidget *W)
{
    return handleMap().value(W);
}

// Starts with W itself and climbs to the nearest widget that belongs to a control, so an inner
// widget such as a viewport leads to its control. A null W gives null.
TWidgetHandle *TWidgetHandle::ForWidget(const QWidget *W)
{
    for (; W; W = W->parentWidget())
        if (TWidgetHandle *h = FromWidget(W))
            return h;
    return nullptr;
}

// Counts the running deliveries to Control and to the controls inside it. Ignore is the number of
// deliveries the caller already knows of: with one running, Ignore 0 gives true and Ignore 1 gives
// false; a second, nested one makes Ignore 1 true as well.
bool TWidgetHandle::IsDispatching(const TWinControl *Control, int Ignore)
{
    int found = 0;
    for (TWidgetHandle *h : dispatchStack())
        if (h->Control == Control || Control->ContainsControl(h->Control))
            ++found;
    return found > Ignore;
}

// With no Qt event behind it, the message counts as sent by code, and DefaultProc makes up the key
// or mouse event for the widget itself.
bool TWidgetHandle::Deliver(TMessage &Message)
{
    return DeliverEvent(Message, nullptr, false);
}

// Event, target and default flag are kept in members for DefaultProc, which the control reaches
// through DefaultHandler. Deliveries nest when a handler sends another message, so the outer
// values are saved here and put back after. False means the handle was destroyed meanwhile, and
// the caller must not touch it again.
bool TWidgetHandle::DeliverEvent(TMessage &Message, QEvent *Event, bool QtDefault, QObject *Target)
{
    QPointer<TWidgetHandle> alive(this);
    QEvent *const savedEvent = FEvent;
    QObject *const savedTarget = FTarget;
    const bool savedDefault = FQtDefault;
    FEvent = Event;
    FTarget = Target ? Target : Widget;
    FQtDefault = QtDefault;
    dispatchStack().append(this);
    try {
        Control->WndProc(Message);
    } catch (...) {
        // The exception ends here, since it must not travel on through Qt's event loop. The
        // control is passed as the sender only while its handle still exists.
        HandleDispatchException(alive ? Control : nullptr);
    }
    if (!alive)
        return false;
    dispatchStack().removeOne(this);
    FEvent = savedEvent;
    FTarget = savedTarget;
    FQtDefault = savedDefault;
    return true;
}

// Knows three cases. An event that may go to Qt is handed to the widget; an event that may not, or
// has already gone, is left alone; a message without an event was sent by code and is turned into
// a new Qt event. A handler that does not call DefaultHandler thus keeps the widget from acting.
void TWidgetHandle::DefaultProc(TMessage &Message)
{
    QObject *w = Widget;   // QObject::event is public; it dispatches to the widget's own handling
    if (FEvent && FQtDefault) {
        FQtDefault = false;   // once per event
        w = FTarget;
        if (Message.Msg == WM_CHAR && FEvent->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(FEvent);
            const QChar ch(char16_t(Message.WParam));
            // DoKeyPress writes 0 here when a handler swallowed the character.
            if (ch.isNull())
                return;
            // The whole text of the key press is compared with this one character. When 'a' was
            // changed to 'B', the widget gets a new press with the key and text of 'B'; changed to
            // a character outside digits and letters, it keeps the pressed key's code and gets the
            // new text. A press whose text holds several characters also passes here, one
            // character at a time.
            if (ke->text() != QString(ch)) {   // a handler changed the character
                QKeyEvent changed(QEvent::KeyPress, QtKeyOfChar(ch) != Qt::Key_unknown ? QtKeyOfChar(ch) : ke->key(),
                                  ke->modifiers(), QString(ch));
                w->event(&changed);
                return;
            }
        }
        if (w == FViewport) {
            // as the toolkit's own filter on the viewport does: the scrolling widget handles it first
            struct TAccess : QAbstractScrollArea {
                using QAbstractScrollArea::viewportEvent;
            };
            // viewportEvent is protected. Naming it through a derived class gives a pointer of the
            // base class's type, which can then be called on the area; the call is virtual, so an
            // override in the actual widget class still runs.
            bool (QAbstractScrollArea::*viewportEvent)(QEvent *) = &TAccess::viewportEvent;
            if ((static_cast<QAbstractScrollArea *>(Widget)->*viewportEvent)(FEvent))
                return;
        }
        // Calling event directly goes past the event filters. Sending the event through the
        // application would bring it back to eventFilter, and from there here again.
        w->event(FEvent);
        return;
    }
    // Covers the key press that still has characters to come: its WM_KEYDOWN is delivered without
    // Qt's default, and the WM_CHAR that follows hands the press to the widget. Making up an event
    // here would type the key twice.
    if (FEvent)
        return;
    // Sent or posted by code: the keys and clicks of the original's SendMessage reach the widget.
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        QKeyEvent ke(Message.Msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, VKToQtKey(Message.WParam),
                     ShiftStateToModifiers(KeyDataToShiftState()));
        w->event(&ke);
        break;
    }
    case WM_CHAR: {
        const QChar ch(char16_t(Message.WParam));
        // a sent Backspace character deletes before the caret, as the edit controls do
        QKeyEvent ke(QEvent::KeyPress, ch == QChar(8) ? int(Qt::Key_Backspace) : QtKeyOfChar(ch),
                     Qt::NoModifier, QString(ch));
        w->event(&ke);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        const bool down = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN;
        // The left button's messages are numbered just below the right button's, with
        // WM_LBUTTONDBLCLK the last of them, so one comparison tells the two buttons apart.
        const Qt::MouseButton b = Message.Msg <= WM_LBUTTONDBLCLK ? Qt::LeftButton : Qt::RightButton;
        const QPointF p(Message.XPos(), Message.YPos());
        QMouseEvent me(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, p, Widget->mapToGlobal(p), b,
                       down ? b : Qt::NoButton, Qt::NoModifier);
        w->event(&me);
        break;
    }
    default:
        break;
    }
}

// The count by message number tells PeekRemoveMessage what is still waiting, as Qt's queue cannot
// be searched for a single message.
void TWidgetHandle::Post(const TMessage &Message)
{
    ++PostedCount[Message.Msg];
    QCoreApplication::postEvent(this, new TPostedMessage(Message));
}

bool TWidgetHandle::event(QEvent *Event)
{
    if (Event->type() == gPostedMessageType) {
        TMessage m = static_cast<TPostedMessage *>(Event)->Message;
        // Lowered before the message is delivered, so that PeekRemoveMessage called from its
        // handler sees just those still waiting.
        if (--PostedCount[m.Msg] <= 0)
            PostedCount.remove(m.Msg);
        // A message claimed by PeekRemoveMessage stays in Qt's queue and is dropped when it
        // arrives. With two posted and one claimed, the first to arrive is swallowed and its claim
        // used up, and the second is delivered.
        if (auto taken = PostedTaken.find(m.Msg); taken != PostedTaken.end()) {
            if (--*taken <= 0)
                PostedTaken.erase(taken);
            return true;   // taken out of the queue before its turn
        }
        TMsg queued{this, m.Msg, m.WParam, m.LParam};
        // The application's filter sees posted messages here; those sent with SendMessage go
        // straight to Deliver and pass it by.
        if (Application && Application->FilterMessage(queued))
            return true;
        Deliver(m);
        // The control may have been destroyed by its handler, so no member is touched after the
        // delivery.
        return true;
    }
    return QObject::event(Event);
}

// Returning true keeps Qt from handling the event itself; that happens inside the delivery, when
// the control's handler calls DefaultHandler. Returning false leaves an event without a message of
// its own to Qt.
bool TWidgetHandle::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != Widget) {
        // the viewport's mouse input is the control's; its painting and sizing are the widget's own business
        const QEvent::Type t = Event->type();
        if (Watched != FViewport || !FViewport ||
            (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick &&
             t != QEvent::MouseMove && t != QEvent::Wheel && t != QEvent::ContextMenu))
            return false;
    }
    TMessage m;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto *me = static_cast<QMouseEvent *>(Event);
        NoteMouseButtons(me->buttons());
        m.Msg = MouseMessageOf(Event);
        m.WParam = MouseKeysOf(Event);
        // Brings the point from the watched widget, perhaps a viewport, to the control's widget,
        // and from there to client coordinates. With a viewport at (2, 2) and a client offset of
        // (5, 5), a click at (10, 10) is reported as (12, 12) - (5, 5) = (7, 7).
        const QPoint client = static_cast<QWidget *>(Watched)->mapTo(Widget, me->position().toPoint()) - Control->ClientOffset();
        m.LParam = MAKELPARAM(client.x(), client.y());
        DeliverEvent(m, Event, true, Watched);
        Event->accept();   // as in the original, a mouse message does not go on to the parent
        return true;
    }
    case QEvent::Wheel: {
        const auto *we = static_cast<QWheelEvent *>(Event);
        m.Msg = WM_MOUSEWHEEL;
        // The high word is the signed turn of the wheel, the low word the key flags, sent as 0. A
        // turn of -120 goes through int16_t and uint16_t to 0xFF88, so its sign does not spill
        // over the rest of WParam.
        m.WParam = WPARAM(uint16_t(0)) | (WPARAM(uint16_t(int16_t(we->angleDelta().y()))) << 16);
        const QPoint g = we->globalPosition().toPoint();
        // Screen coordinates, unlike the client coordinates of the other mouse messages.
        m.LParam = MAKELPARAM(g.x(), g.y());
        DeliverEvent(m, Event, true, Watched);
        return true;
    }
    // One Qt key press becomes a WM_KEYDOWN and then a WM_CHAR for each character of its text. The
    // widget may act on the press once: with the WM_KEYDOWN when there is no text, otherwise with
    // the WM_CHAR, after the handlers had their chance to change or swallow the character.
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(Event);
        const QString text = ke->text();
        const bool hasChar = !text.isEmpty() && ke->key() != Qt::Key_Backtab;
        m.Msg = WM_KEYDOWN;
        m.WParam = QtKeyToVK(ke->key(), ke->modifiers() & Qt::KeypadModifier);
        // Low word: a repeat count of 1. Bit 30 says the key was already down, which is how a
        // handler tells an automatic repeat.
        m.LParam = ke->isAutoRepeat() ? 0x40000001 : 1;
        QPointer<TWidgetHandle> alive(this);
        const QString savedPending = PendingChars;
        // Filled before WM_KEYDOWN goes out, so that its handler can drop the coming character
        // with PeekRemoveMessage. The old text is kept because a handler may run its own event
        // loop and meet another key press inside this one.
        PendingChars = hasChar ? text : QString();
        if (!DeliverEvent(m, Event, !hasChar))
            return true;
        // A non-zero Result is set by WMKeyDown when the form took the key as an accelerator or
        // dialog key; the characters are then left out.
        if (hasChar && !m.Result && alive)
            while (!PendingChars.isEmpty()) {
                const QChar ch = PendingChars.front();
                // Taken off before delivery, so that a handler looking for pending characters
                // finds the ones after this, not its own.
                PendingChars.remove(0, 1);
                TMessage c{WM_CHAR, WPARAM(ch.unicode()), m.LParam, 0};
                if (!DeliverEvent(c, Event, true))
                    return true;
            }
        if (alive)
            PendingChars = savedPending;
        Event->accept();
        return true;
    }
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(Event);
        m.Msg = WM_KEYUP;
        m.WParam = QtKeyToVK(ke->key(), ke->modifiers() & Qt::KeypadModifier);
        // Bits 30 and 31 mark a key that was down and is now being released; the repeat count is
        // 1.
        m.LParam = LPARAM(0xC0000001);
        DeliverEvent(m, Event, true);
        Event->accept();
        return true;
    }
    // WParam stays 0, which tells this paint from the one a graphic control gets with its parent's
    // painter in WParam.
    case QEvent::Paint:
        m.Msg = WM_PAINT;
        DeliverEvent(m, Event, true);
        return true;
    case QEvent::Resize:
        m.Msg = WM_SIZE;
        m.LParam = MAKELPARAM(Widget->width(), Widget->height());
        DeliverEvent(m, Event, true);
        return true;
    case QEvent::Move:
        m.Msg = WM_MOVE;
        m.LParam = MAKELPARAM(Widget->x(), Widget->y());
        DeliverEvent(m, Event, true);
        return true;
    // The widget takes the focus first and the enter handlers run after it; on the way out, the
    // exit handlers run before the widget loses its focus state. Each second step is skipped when
    // the first destroyed the control.
    case QEvent::FocusIn: {
        m.Msg = WM_SETFOCUS;
        if (DeliverEvent(m, Event, true)) {
            TMessage enter{CM_ENTER, 0, 0, 0};
            DeliverEvent(enter, nullptr, false);
        }
        return true;
    }
    case QEvent::FocusOut: {
        TMessage exit{CM_EXIT, 0, 0, 0};
        if (DeliverEvent(exit, nullptr, false)) {
            m.Msg = WM_KILLFOCUS;
            DeliverEvent(m, Event, true);
        }
        return true;
    }
    case QEvent::Enter:
        m.Msg = CM_MOUSEENTER;
        DeliverEvent(m, Event, true);
        return true;
    case QEvent::Leave:
        m.Msg = CM_MOUSELEAVE;
        DeliverEvent(m, Event, true);
        return true;
    case QEvent::Close:
        m.Msg = WM_CLOSE;
        Event->ignore();   // the form decides whether it hides
        // Qt's default is withheld as well, so that DefaultProc does not close the widget behind
        // the form's back.
        DeliverEvent(m, Event, false);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        m.Msg = WM_ACTIVATE;
        m.WParam = Event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE;
        DeliverEvent(m, Event, true);
        return true;
    case QEvent::ContextMenu: {
        const auto *ce = static_cast<QContextMenuEvent *>(Event);
        m.Msg = WM_CONTEXTMENU;
        // -1 stands for a menu asked for by the keyboard, with no mouse position; WMContextMenu
        // then picks a place itself. Otherwise the point is in screen coordinates.
        m.LParam = ce->reason() == QContextMenuEvent::Keyboard ? -1 : MAKELPARAM(ce->globalPos().x(), ce->globalPos().y());
        DeliverEvent(m, Event, true, Watched);
        if (m.Result)
            Event->accept();
        return true;
    }
    default:
        return false;
    }
}

// ---- messages by handle ---------------------------------------------------------------------------

namespace {

struct TRegisteredMessages {
    QHash<QString, UINT> Numbers;   // by upper-cased name
    QStringList Names;              // by number - $C000
};

TRegisteredMessages &registeredMessages()
{
    static TRegisteredMessages r;
    return r;
}

}  // namespace

// Names are compared without regard to case, and the same name gives the same number for the life
// of the program. The first name gets 0xC000, the next new one 0xC001. Names keeps the spelling
// used first, and its index is the number less 0xC000, so entries must not be removed or
// reordered.
UINT RegisterWindowMessage(const QString &Name)
{
    TRegisteredMessages &r = registeredMessages();
    const QString key = Name.toUpper();
    auto it = r.Numbers.constFind(key);
    if (it != r.Numbers.constEnd())
        return *it;
    const UINT id = 0xC000 + UINT(r.Names.size());
    r.Numbers.insert(key, id);
    r.Names.append(Name);
    return id;
}

// Numbers below the registered range, and those not handed out yet, give an empty string.
QString WindowMessageName(UINT Msg)
{
    const TRegisteredMessages &r = registeredMessages();
    return Msg >= 0xC000 ? r.Names.value(qsizetype(Msg - 0xC000)) : QString();
}

// Runs the handler before it returns. An exception in the handler is reported inside the delivery
// and does not reach the caller, who gets the Result as it stood then. The message is a local, so
// reading it is fine even if the control was destroyed.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!Wnd)
        return 0;
    TMessage m{Msg, WParam, LParam, 0};
    Wnd->Deliver(m);
    return m.Result;
}

// True means the message was queued, not that it was handled: a handle destroyed first takes its
// waiting events with it, and an application filter may still take the message.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!Wnd)
        return false;
    Wnd->Post(TMessage{Msg, WParam, LParam, 0});
    return true;
}

// Tries to drop one waiting message and tells whether there was one. For WM_CHAR the characters
// still due from the current key press come first, which lets a key handler suppress the character
// that would follow.
bool PeekRemoveMessage(HWND Wnd, UINT Msg)
{
    if (!Wnd)
        return false;
    if (Msg == WM_CHAR && !Wnd->PendingChars.isEmpty()) {
        Wnd->PendingChars.remove(0, 1);
        return true;
    }
    // Posted messages not yet claimed are the difference of the two counts: with 2 posted and 1
    // already claimed, one more claim succeeds and a third call gives false. The claim is settled
    // in event, when the message arrives.
    if (Wnd->PostedCount.value(Msg) > Wnd->PostedTaken.value(Msg)) {
        ++Wnd->PostedTaken[Msg];
        return true;
    }
    return false;
}

// While true, SetTimer prepares timers but leaves them stopped, and their ticks can be called
// through TimerTicks. It is read when a timer is set, so changing it does not touch those already
// running.
bool TWidgetHandle::ManualTimers = false;

// Setting an id that is in use gives the existing timer a new period and callback instead of
// adding a second one. A null window gets no timer and 0.
uintptr_t SetTimer(HWND Wnd, uintptr_t IDEvent, UINT Elapse, TIMERPROC Proc)
{
    if (!Wnd)
        return 0;
    QTimer *t = Wnd->Timers.value(IDEvent);
    if (!t) {
        // The handle owns the timer, so its timers end with it.
        t = new QTimer(Wnd);
        Wnd->Timers.insert(IDEvent, t);
    }
    // Reusing a timer would otherwise keep the earlier tick connected, and both would run at each
    // timeout.
    QObject::disconnect(t, nullptr, nullptr, nullptr);
    auto tick = [Wnd, IDEvent, Proc] {
        // One clock for all timers, started by the first tick that happens; the time passed to
        // Proc counts from there.
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        if (Proc) {
            // A callback runs outside DeliverEvent, so it needs its own catch to keep an exception
            // out of Qt's event loop.
            try {
                Proc(Wnd, WM_TIMER, IDEvent, uint32_t(clock.elapsed()));
            } catch (...) {
                HandleDispatchException(Wnd->Control);
            }
            return;
        }
        TMessage m{WM_TIMER, IDEvent, 0, 0};
        Wnd->Deliver(m);
    };
    Wnd->TimerTicks.insert(IDEvent, tick);
    QObject::connect(t, &QTimer::timeout, Wnd, tick);
    // A Qt timer with interval 0 fires on each pass of the event loop, so the shortest period is 1
    // ms.
    t->setInterval(int(std::max<UINT>(Elapse, 1)));
    if (TWidgetHandle::ManualTimers)
        t->stop();
    else
        t->start();
    return IDEvent;
}

bool KillTimer(HWND Wnd, uintptr_t IDEvent)
{
    if (!Wnd)
        return false;
    // Taken out of the table at once, so that a SetTimer with the same id, even from inside the
    // running tick, makes a fresh timer.
    QTimer *t = Wnd->Timers.take(IDEvent);
    Wnd->TimerTicks.remove(IDEvent);
    if (!t)
        return false;
    t->stop();
    t->deleteLater();   // it may be the timer whose timeout is running now
    return true;
}

// ---- TSizeConstraints -----------------------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent *Source)
{
    // The fields are copied directly and reported once. The setters would adjust the opposite
    // limit and tell the control after each step, with the limits half copied.
    if (auto *c = dynamic_cast<TSizeConstraints *>(Source)) {
        FMaxHeight = c->FMaxHeight;
        FMaxWidth = c->FMaxWidth;
        FMinHeight = c->FMinHeight;
        FMinWidth = c->FMinWidth;
        Change();
        return;
    }
    TPersistent::Assign(Source);
}

// 0 means no limit, and negative values become 0. The limit set last wins: with a minimum of 50, a
// maximum of 30 pulls the minimum down to 30. This keeps the minimum at or below a maximum that is
// set.
void TSizeConstraints::SetMaxHeight(int Value)
{
    FMaxHeight = std::max(Value, 0);
    if (FMaxHeight > 0 && FMaxHeight < FMinHeight)
        FMinHeight = FMaxHeight;
    Change();
}

void TSizeConstraints::SetMaxWidth(int Value)
{
    FMaxWidth = std::max(Value, 0);
    if (FMaxWidth > 0 && FMaxWidth < FMinWidth)
        FMinWidth = FMaxWidth;
    Change();
}

// The mirror of SetMaxHeight: with a maximum of 100, a minimum of 150 raises the maximum to 150. A
// maximum of 0 stays 0, as it sets no limit to run into.
void TSizeConstraints::SetMinHeight(int Value)
{
    FMinHeight = std::max(Value, 0);
    if (FMaxHeight > 0 && FMinHeight > FMaxHeight)
        FMaxHeight = FMinHeight;
    Change();
}

void TSizeConstraints::SetMinWidth(int Value)
{
    FMinWidth = std::max(Value, 0);
    if (FMaxWidth > 0 && FMinWidth > FMaxWidth)
        FMaxWidth = FMinWidth;
    Change();
}

// With limits of 100 and 300, a width of 500 comes out as 300 and a width of 50 as 100. The
// maximum is skipped when it is 0; the minimum needs no such test, because 0 changes no size of
// zero or more.
void TSizeConstraints::Apply(int &Width, int &Height) const
{
    if (FMaxWidth > 0)
        Width = std::min(Width, FMaxWidth);
    Width = std::max(Width, FMinWidth);
    if (FMaxHeight > 0)
        Height = std::min(Height, FMaxHeight);
    Height = std::max(Height, FMinHeight);
}

void TSizeConstraints::Change()
{
    if (OnChange)
        OnChange(this);
}

// ---- TControl -------------------------------------------------------------------------------------

TControl::TControl(TComponent *AOwner) : TComponent(AOwner), FFont(new TFont), FConstraints(new TSizeConstraints)
{
    // a control acts only on what is removed: a form of many controls gains each without telling all
    IgnoreOthersInserts();
    // The font and constraints objects can be changed directly by their users, without a setter of
    // the control; these handlers are how the control hears of it.
    FFont->OnChange = [this](TObject *) { FontChanged(); };
    FConstraints->OnChange = [this](TObject *) { ConstraintsChanged(); };
}

TControl::~TControl()
{
    // Lets go of the action and the parent while the object still exists. A windowed control has
    // already left its parent in its own destructor, so the parent test here serves graphic
    // controls.
    SetAction(nullptr);
    if (FParent)
        FParent->RemoveControl(this);
    delete FFont;
}

void TControl::SetParentComponent(TComponent *Value)
{
    if (auto *w = dynamic_cast<TWinControl *>(Value))
        SetParent(w);
}

TComponent *TControl::GetParentComponent() const
{
    return FParent;
}

// The order matters. The control joins its new parent first, because the messages that follow read
// colour, font and hint setting from FParent; each is sent while the control still follows its
// parent in that respect. An aligned or specially anchored control then has the parent lay out
// again.
void TControl::SetParent(TWinControl *AParent)
{
    if (FParent == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
    ParentChanged();
    if (AParent) {
        if (FParentColor)
            Perform(CM_PARENTCOLORCHANGED);
        if (FParentFont)
            Perform(CM_PARENTFONTCHANGED);
        if (FParentShowHint)
            Perform(CM_PARENTSHOWHINTCHANGED);
        if (FAlign != alNone || !(FAnchors == TAnchors{akLeft, akTop}))
            AParent->Realign();
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    // The limits are applied before the comparison, so a request that is cut back to the present
    // size ends as no change. With a maximum width of 100 and a control already 100 wide, asking
    // for 150 does nothing.
    FConstraints->Apply(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    if (FParent && FVisible)
        FParent->Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
}

// Follows a move as well as a change of size, so OnResize runs for both. The parent lays out its
// other controls before that when this one is aligned.
void TControl::BoundsChanged()
{
    if (FParent) {
        if (FVisible)
            FParent->Invalidate();
        if (FAlign != alNone)
            FParent->AlignControls(this);
        FParent->ControlsChanged();
    }
    Resize();
}

void TControl::ConstraintsChanged()
{
    // Asks for the present bounds again. SetBounds applies the new limits and returns early when
    // the size already fits.
    SetBounds(FLeft, FTop, FWidth, FHeight);
}

QRect TControl::ClientRect() const
{
    return QRect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int Value)
{
    // Adds the part of the width outside the client area: at width 100 with 94 inside, a client
    // width of 200 gives 100 - 94 + 200 = 206.
    SetWidth(FWidth - ClientWidth() + Value);
}

void TControl::SetClientHeight(int Value)
{
    SetHeight(FHeight - ClientHeight() + Value);
}

// A windowed control asks its widget for the screen position; a graphic one adds its corner to its
// parent's origin, going up until a windowed parent answers. A graphic control without a parent
// takes its Left and Top as the origin.
QPoint TControl::ClientOrigin() const
{
    if (auto *w = dynamic_cast<const TWinControl *>(this))
        return w->Widget()->mapToGlobal(w->ClientOffset());
    if (!FParent)
        return QPoint(FLeft, FTop);
    return FParent->ClientOrigin() + QPoint(FLeft, FTop);
}

QPoint TControl::ClientToScreen(const QPoint &P) const
{
    return ClientOrigin() + P;
}

QPoint TControl::ScreenToClient(const QPoint &P) const
{
    return P - ClientOrigin();
}

// Goes by way of screen coordinates, so AParent may be any windowed control, not just a direct or
// indirect parent. Null means the immediate parent, and a control without one raises an exception.
QPoint TControl::ClientToParent(const QPoint &P, TWinControl *AParent) const
{
    if (!AParent)
        AParent = FParent;
    if (!AParent)
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
    return AParent->ScreenToClient(ClientToScreen(P));
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    if (FParent)
        FParent->Realign();
}

// An aligned control that comes or goes changes the room left for its siblings, hence the new
// layout; others need just a repaint.
void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value);
    if (FParent) {
        FParent->Invalidate();
        if (FAlign != alNone)
            FParent->Realign();
        FParent->ControlsChanged();
    }
}

bool TControl::Showing() const
{
    return FVisible && FParent && FParent->Showing();
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value)
{
    // A colour set from outside ends the link to the parent's colour. This comes before the
    // comparison, so that choosing the colour the control already has also ends it. The flag is up
    // while CMParentColorChanged copies the parent's colour.
    if (!FSettingFromParent)
        FParentColor = false;
    if (FColor == Value)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    // Without a parent the wish is just stored; SetParent fetches the colour when a parent comes.
    FParentColor = Value;
    if (Value && FParent)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value && FParent)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged()
{
    // The same rule as for the colour: a change that did not come from the parent stops the
    // control following it.
    if (!FSettingFromParent)
        FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetText(const QString &Value)
{
    if (FText == Value)
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetHint(const QString &Value)
{
    FHint = Value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    FParentShowHint = false;
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    FParentShowHint = Value;
    if (Value && FParent)
        Perform(CM_PARENTSHOWHINTCHANGED);
}

bool TControl::EffectiveShowHint() const
{
    // The application can switch hints off for all controls, whatever their own setting.
    return FShowHint && (!Application || Application->ShowHint());
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
    // A graphic control has no widget to carry a cursor shape; it is left with the message sent
    // above.
    if (auto *w = dynamic_cast<TWinControl *>(this))
        w->Widget()->setCursor(CursorShapeOf(Value));
}

namespace {

// A windowed control that changed its place among its siblings hears of it as it would from the window
// manager: its new neighbour in the order, neither moved nor sized.
void ReportZOrder(TWinControl *W, HWND InsertAfter)
{
    TWindowPos Pos;
    Pos.hwnd = W->Handle();
    Pos.hwndInsertAfter = InsertAfter;
    Pos.x = W->Left();
    Pos.y = W->Top();
    Pos.cx = W->Width();
    Pos.cy = W->Height();
    Pos.flags = SWP_NOMOVE | SWP_NOSIZE;
    // The handlers get a pointer to a local. Perform returns after they ran, so it is valid during
    // the call and must not be kept.
    W->Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Pos));
}

}  // namespace

// The end of FControls is the front: PaintControls paints it last and ControlAtPos tries it first.
// The order also settles ties between controls aligned to one side at equal positions, so it can
// show in the next layout. For a windowed control the widget has to be raised as well, since Qt
// stacks widgets by its own order.
void TControl::BringToFront()
{
    if (FParent) {
        if (FParent->FControls.isEmpty() || FParent->FControls.last() != this) {
            FParent->FControls.removeOne(this);
            FParent->FControls.append(this);
        }
        FParent->Invalidate();
    }
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
        w->Widget()->raise();
        ReportZOrder(w, HWND_TOP);
    }
}

void TControl::SendToBack()
{
    if (FParent) {
        FParent->FControls.removeOne(this);
        FParent->FControls.prepend(this);
        FParent->Invalidate();
    }
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
        w->Widget()->lower();
        ReportZOrder(w, HWND_BOTTOM);
    }
}

void TControl::Invalidate()
{
    // Marks the control's rectangle on the parent's widget, as a graphic control has none of its
    // own. Its bounds are in the parent's client coordinates and the widget needs its own, hence
    // the offset.
    if (FParent && FVisible)
        FParent->Widget()->update(BoundsRect().translated(FParent->ClientOffset()));
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

// Goes straight to WndProc, past the handle, so it works for controls without a widget. Unlike
// SendMessage it catches nothing: an exception in a handler reaches the caller.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m{Msg, WParam, LParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage &Message)
{
    Dispatch(Message);
}

void TControl::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); break;
    case WM_MBUTTONUP: WMMButtonUp(Message); break;
    case WM_MOUSEMOVE: WMMouseMove(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_MOVE: WMMove(Message); break;
    case WM_TIMER: WMTimer(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); break;
    case CM_SHOWHINTCHANGED: CMHintShowChanged(Message); break;
    case CM_HITTEST: CMHitTest(Message); break;
    default: DefaultHandler(Message); break;
    }
}

// A graphic control has no widget behind it, so the chain ends here. TWinControl overrides this to
// pass the message to its handle.
void TControl::DefaultHandler(TMessage &) {}

void TControl::Click()
{
    // An OnClick handler takes the place of the action; the action runs by itself just when there
    // is none.
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

void TControl::SetPopupMenu(TPopupMenu *Value)
{
    // The old menu is told to forget this control before the new one is asked to report its end.
    // Notification then clears the pointer when the menu is destroyed.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu)
        FPopupMenu->FreeNotification(this);
}

void TControl::SetAction(TBasicAction *Value)
{
    SetActionLink(this, this, FAction, Value);
}

void TControl::ActionChanged()
{
    // A linked action that is not a TCustomAction has no caption, hint or state to copy, and the
    // control keeps its own.
    auto *a = dynamic_cast<TCustomAction *>(FAction);
    if (!a)
        return;
    SetCaption(a->Caption());
    SetHint(a->Hint());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
}

void TControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    if (AComponent == FAction)
        FAction = nullptr;
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// Drawing works while the control is being painted, when PaintDC points to an open painter. At
// other times nothing is drawn: the control is marked for repaint and false tells the caller so.
// The painter is shared with the rest of the painting, so its state is saved and restored around
// each use.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl *AControl) : FControl(AControl) {}
    bool WithPainter(const std::function<void(QPainter &)> &Paint) override
    {
        if (!FControl->PaintDC || !FControl->PaintDC->isActive()) {
            FControl->Invalidate();
            return false;
        }
        QPainter &p = *FControl->PaintDC;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        Paint(p);
        p.restore();
        return true;
    }

    QPainter *Handle() const override { return FControl->PaintDC; }

private:
    TControl *FControl;
};

TCanvas *TControl::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TControlCanvas>(this);
    return FCanvas.get();
}

bool TControl::MouseCapture() const
{
    return FParent && FParent->FMouseControl == this;
}

void TControl::SetMouseCapture(bool Value)
{
    // A windowed control takes the mouse from Qt. A graphic one is noted in its parent, whose
    // RouteMouseToChild then sends it the mouse messages even when the pointer is outside its
    // bounds.
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
        if (Value)
            w->Widget()->grabMouse();
        else
            w->Widget()->releaseMouse();
    } else if (FParent) {
        FParent->FMouseControl = Value ? this : nullptr;
    }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::WMLButtonDown(TMessage &Message)
{
    // Remembers that the press began on this control; WMLButtonUp needs it to tell a click from a
    // release alone.
    if (FClickEvents)
        FClicked = true;
    DefaultHandler(Message);
    MouseDown(mbLeft, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::WMLButtonUp(TMessage &Message)
{
    DefaultHandler(Message);
    const bool clicked = FClicked;
    FClicked = false;
    // A click needs a press here and a release inside the client area. On a control 80 wide, a
    // release at x = 85 gives MouseUp but no Click. The mark is cleared first, so one press gives
    // at most one click.
    if (clicked && ClientRect().contains(Message.XPos(), Message.YPos()))
        Click();
    MouseUp(mbLeft, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

// The second press of a double click arrives as this message in place of WM_LBUTTONDOWN. It leaves
// FClicked alone, so the release after it gives no second Click: the handlers see MouseDown,
// Click, MouseUp, DblClick, MouseDown with ssDouble, MouseUp.
void TControl::WMLButtonDblClk(TMessage &Message)
{
    DefaultHandler(Message);
    DblClick();
    MouseDown(mbLeft, KeysToShiftState(Message.WParam) + TShiftState{ssDouble}, Message.XPos(), Message.YPos());
}

void TControl::WMRButtonDown(TMessage &Message)
{
    DefaultHandler(Message);
    MouseDown(mbRight, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::WMRButtonUp(TMessage &Message)
{
    DefaultHandler(Message);
    MouseUp(mbRight, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::WMMButtonDown(TMessage &Message)
{
    DefaultHandler(Message);
    MouseDown(mbMiddle, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::WMMButtonUp(TMessage &Message)
{
    DefaultHandler(Message);
    MouseUp(mbMiddle, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::WMMouseMove(TMessage &Message)
{
    DefaultHandler(Message);
    MouseMove(KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

void TControl::WMPaint(TMessage &Message)
{
    // a graphic control gets its parent's painter in WParam, already moved to the control's corner
    if (Message.WParam) {
        PaintDC = reinterpret_cast<QPainter *>(Message.WParam);
        Paint();
        // The painter belongs to the parent and ends with its paint, so the pointer is dropped at
        // once and later use of the canvas asks for a repaint instead.
        PaintDC = nullptr;
    }
}

void TControl::WMSize(TMessage &Message) { DefaultHandler(Message); }
void TControl::WMMove(TMessage &Message) { DefaultHandler(Message); }
void TControl::WMTimer(TMessage &Message) { DefaultHandler(Message); }
void TControl::WMContextMenu(TMessage &Message)
{
    if (Message.Result)
        return;
    if (FPopupMenu && FPopupMenu->AutoPopup()) {
        QPoint p(Message.XPos(), Message.YPos());
        if (Message.LParam == -1)   // from the keyboard: under the control's middle
            p = ClientToScreen(QPoint(FWidth / 2, FHeight / 2));
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(p.x(), p.y());
        // Tells the event filter to accept the event, and stops a parent that offered the message
        // from opening a menu of its own.
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

// Leaves Result at 0, so a Broadcast goes on to the next control until one takes the character.
void TControl::CMDialogChar(TMessage &) {}

void TControl::CMMouseEnter(TMessage &Message)
{
    DefaultHandler(Message);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage &Message)
{
    DefaultHandler(Message);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::CMEnabledChanged(TMessage &) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage &) {}
void TControl::CMTextChanged(TMessage &) { Invalidate(); }
void TControl::CMColorChanged(TMessage &) { Invalidate(); }
void TControl::CMFontChanged(TMessage &) { Invalidate(); }
void TControl::CMHintShowChanged(TMessage &) {}
// Says that the whole bounds belong to the control. A descendant that answers HTNOWHERE for a
// point lets ControlAtPos go on to the control beneath.
void TControl::CMHitTest(TMessage &Message) { Message.Result = HTCLIENT; }

void TControl::CMParentColorChanged(TMessage &)
{
    if (FParentColor && FParent) {
        // Keeps SetColor from taking this for the control's own colour and clearing FParentColor,
        // which would stop it following later changes.
        FSettingFromParent = true;
        SetColor(FParent->Color());
        FSettingFromParent = false;
    }
}

void TControl::CMParentFontChanged(TMessage &)
{
    if (FParentFont && FParent) {
        FSettingFromParent = true;
        FFont->Assign(FParent->Font());
        FSettingFromParent = false;
    }
}

void TControl::CMParentShowHintChanged(TMessage &)
{
    if (FParentShowHint && FParent) {
        // Set directly, because SetShowHint would clear FParentShowHint and end the link to the
        // parent.
        FShowHint = FParent->ShowHint();
        FParentShowHint = true;
        Perform(CM_SHOWHINTCHANGED);
    }
}

// ---- TWinControl ----------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent *AOwner) : TWinControl(AOwner, new QWidget) {}

TWinControl::TWinControl(TComponent *AOwner, QWidget *AWidget) : TControl(AOwner)
{
    // The handle takes over the widget and deletes it, so Qt must not delete it on closing. It
    // stays hidden until InsertControl shows it under a parent or a descendant shows it as a
    // window.
    FHandle = new TWidgetHandle(this, AWidget);
    AWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    AWidget->hide();
}

TWinControl::~TWinControl()
{
    // leave the parent while still a windowed control, so that it drops us from its tab list too
    if (FParent)
        FParent->RemoveControl(this);
    // Freed children call RemoveControl from their own destructors, which may ask for a layout; a
    // level above zero makes AlignControls return at once. RemoveControl also copes with a child
    // already taken off FControls here.
    ++FAlignLevel;   // nothing to lay out any more
    // The controls on a window go with it, as in the original; those still owned elsewhere leave
    // their owner as they go.
    while (!FControls.isEmpty())
        FControls.takeLast()->Free();
    FTabList.clear();
    // The children's widgets were detached as they left, so deleting this widget does not delete
    // them a second time. FHandle is cleared because DefaultHandler tests it.
    delete FHandle;
    FHandle = nullptr;
}

QWidget *TWinControl::Widget() const
{
    return FHandle->Widget;
}

// A control counts as containing itself. Null gives false.
bool TWinControl::ContainsControl(const TControl *Control) const
{
    for (const TControl *c = Control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

// Searches from the front, so of overlapping controls the topmost is found. Being inside the
// bounds is not enough: the control is asked with CM_HITTEST, in its own coordinates, and may let
// the point through to what lies behind it.
TControl *TWinControl::ControlAtPos(const QPoint &Pos, bool AllowDisabled, bool AllowWinControls) const
{
    for (int i = int(FControls.size()) - 1; i >= 0; --i) {
        TControl *c = FControls.at(i);
        if (!AllowWinControls && dynamic_cast<TWinControl *>(c))
            continue;
        if (c->Visible() && (c->Enabled() || AllowDisabled) && c->BoundsRect().contains(Pos)) {
            const QPoint local = Pos - QPoint(c->Left(), c->Top());
            if (c->Perform(CM_HITTEST, 0, MAKELPARAM(local.x(), local.y())) != HTNOWHERE)
                return c;
        }
    }
    return nullptr;
}

void TWinControl::InsertControl(TControl *AControl)
{
    FControls.append(AControl);
    AControl->FParent = this;
    if (auto *w = dynamic_cast<TWinControl *>(AControl)) {
        FTabList.append(w);
        w->Widget()->setParent(Widget());
        w->Widget()->setGeometry(w->BoundsRect().translated(ClientOffset()));
        // Qt hides a widget when its parent changes, so it has to be shown again here if the
        // control is visible.
        w->Widget()->setVisible(w->Visible());
        ApplyTabOrder();
    } else {
        Invalidate();
    }
    ControlsChanged();
}

void TWinControl::RemoveControl(TControl *AControl)
{
    // A pointer left here to a control that is going away would be used by the next mouse message.
    if (FMouseControl == AControl)
        FMouseControl = nullptr;
    if (FHoverControl == AControl)
        FHoverControl = nullptr;
    // looked for from the end: a parent's controls mostly go newest first
    if (const qsizetype i = FControls.lastIndexOf(AControl); i >= 0)
        FControls.removeAt(i);
    AControl->FParent = nullptr;
    if (auto *w = dynamic_cast<TWinControl *>(AControl)) {
        FTabList.removeOne(w);
        w->Widget()->hide();
        // Taken from under this widget, so that Qt does not delete it along with us; it belongs to
        // the control's own handle. Without a parent it would be a window of its own, which is why
        // it is hidden first.
        w->Widget()->setParent(nullptr);
    } else {
        Invalidate();
    }
    if (AControl->Align() != alNone)
        Realign();
    ControlsChanged();
}

void TWinControl::ParentChanged()
{
    if (!FParent)
        Widget()->hide();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    Constraints()->Apply(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // Stored before the widget is moved. Qt answers the change of geometry with a resize event,
    // and WMSize then finds the sizes equal and does not report the change a second time.
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // For a window, move counts its frame in the position while setGeometry does not, so windows
    // are moved and resized in two steps. A child is placed in its parent's widget, where the
    // client area may start at an offset.
    if (Widget()->isWindow()) {
        Widget()->move(ALeft, ATop);
        Widget()->resize(AWidth, AHeight);
    } else {
        Widget()->setGeometry(QRect(ALeft, ATop, AWidth, AHeight).translated(FParent ? FParent->ClientOffset() : QPoint()));
    }
    BoundsChanged();
}

QRect TWinControl::ClientRect() const
{
    // The border is taken off both sides: 100 by 50 with a border of 5 leaves 90 by 40. A border
    // wider than the control leaves 0, not a negative size.
    return QRect(0, 0, std::max(FWidth - 2 * FBorderWidth, 0), std::max(FHeight - 2 * FBorderWidth, 0));
}

void TWinControl::SetBorderWidth(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FBorderWidth)
        return;
    FBorderWidth = Value;
    ClientAreaChanged();
}

void TWinControl::ClientAreaChanged()
{
    // The client area may have moved inside the widget while the children's Left and Top stayed
    // the same, so their widgets have to be placed anew before the layout runs.
    PlaceChildWidgets();
    Realign();
    Invalidate();
}

void TWinControl::PlaceChildWidgets()
{
    for (TControl *c : std::as_const(FControls))
        if (auto *w = dynamic_cast<TWinControl *>(c))
            w->Widget()->setGeometry(w->BoundsRect().translated(ClientOffset()));
}

void TWinControl::BoundsChanged()
{
    // The control's own children are laid out first, so that they already fit when the parent is
    // told and OnResize runs.
    AlignControls(nullptr);
    TControl::BoundsChanged();
}

void TWinControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    TControl::SetVisible(Value);
    // A control without a parent is not shown from here, as its widget would open as a window.
    // Hiding needs no such care.
    if (FParent || !Value)
        Widget()->setVisible(Value);
}

void TWinControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Widget()->setEnabled(Value);
    Perform(CM_ENABLEDCHANGED);
}

bool TWinControl::Showing() const
{
    // Asks the widget, which counts as visible when its parents are shown too, so this can be
    // false while Visible is true.
    return Widget()->isVisible();
}

void TWinControl::Invalidate()
{
    Widget()->update();
}

void TWinControl::Update()
{
    Widget()->repaint();
}

int TWinControl::TabOrder() const
{
    return FParent ? int(FParent->FTabList.indexOf(const_cast<TWinControl *>(this))) : -1;
}

// The place is limited after the control has left the list. Of three controls two remain, so 10
// becomes 2, the last place, and a negative value the first.
void TWinControl::SetTabOrder(int Value)
{
    if (!FParent)
        return;
    QList<TWinControl *> &list = FParent->FTabList;
    list.removeOne(this);
    list.insert(std::clamp<qsizetype>(Value, 0, list.size()), this);
    FParent->ApplyTabOrder();
}

void TWinControl::ApplyTabOrder()
{
    for (int i = 0; i + 1 < FTabList.size(); ++i)
        QWidget::setTabOrder(FTabList.at(i)->Widget(), FTabList.at(i + 1)->Widget());
}

// A tab stop takes focus by Tab and by click. Giving it up removes Tab and keeps the click; a
// widget that took focus by click alone, or not at all, keeps its policy.
void TWinControl::SetTabStop(bool Value)
{
    FTabStop = Value;
    Qt::FocusPolicy p = Widget()->focusPolicy();
    if (Value)
        Widget()->setFocusPolicy(Qt::StrongFocus);
    else if (p == Qt::StrongFocus || p == Qt::TabFocus)
        Widget()->setFocusPolicy(Qt::ClickFocus);
    Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::Focused() const
{
    return Widget()->hasFocus();
}

// One hidden or disabled control on the way up is enough to refuse. The chain must end in a form,
// or the control must have no parent at all.
bool TWinControl::CanFocus() const
{
    for (const TControl *c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return GetParentForm(this) != nullptr || !FParent;
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    if (TCustomForm *f = GetParentForm(this)) {
        f->SetActiveControl(this);
        // the control that lost the focus may have taken it back (its exit refused): focusing
        // again would make it leave, and refuse, twice
        if (f->ActiveControl() != this)
            return;
    }
    if (!Widget()->hasFocus())
        Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::EnableAlign()
{
    if (--FAlignLevel == 0)
        Realign();
}

// Stops at the first control that sets a Result, which tells the sender the message was taken. The
// list is read by index and its size checked each time, as a handler may change it.
void TWinControl::Broadcast(TMessage &Message)
{
    for (int i = 0; i < FControls.size(); ++i) {
        FControls.at(i)->WndProc(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::AlignControls(TControl *)
{
    // while loading, siblings and visibility are not all read yet: Loaded aligns once they are
    if (FAlignLevel > 0 || FAligning || HasState(csLoading))
        return;
    // Placing a child makes it report back to this method through BoundsChanged; the flag ends
    // that round at once.
    FAligning = true;
    const QRect client = ClientRect();
    // Anchored controls move by the change since the last layout. A negative stored width means no
    // size has been recorded yet, so there is nothing to measure from.
    if (FLastClientWidth >= 0 && (client.width() != FLastClientWidth || client.height() != FLastClientHeight))
        ApplyAnchors(FLastClientWidth, FLastClientHeight);
    FLastClientWidth = client.width();
    FLastClientHeight = client.height();
    QRect area = client;
    AdjustClientRect(area);

    // right and bottom lie one past the last pixel, as QRect::right() would give left + width - 1.
    int left = area.left(), top = area.top(), right = area.left() + area.width(),
        bottom = area.top() + area.height();
    // Side by side for one side: the control nearer that side comes first; equal positions keep the
    // order of the Controls list.
    auto before = [](TAlign a, const TControl *c1, const TControl *c2) {
        switch (a) {
        case alTop: return c1->Top() < c2->Top();
        case alBottom: return c1->Top() + c1->Height() > c2->Top() + c2->Height();
        case alLeft: return c1->Left() < c2->Left();
        case alRight: return c1->Left() + c1->Width() > c2->Left() + c2->Width();
        default: return false;
        }
    };
    // In a 200 by 100 area, a top control 20 high and a bottom one 10 high take the full width; a
    // left one 50 wide then gets the 70 between them, and a client control the rest: (50, 20), 150
    // by 70. Sorting a separate list leaves the front to back order of FControls alone.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        QList<TControl *> list;
        for (TControl *c : FControls)
            if (c->Align() == a && c->Visible())
                list.append(c);
        std::stable_sort(list.begin(), list.end(), [&](TControl *x, TControl *y) { return before(a, x, y); });
        for (TControl *c : list) {
            const int w = right - left, h = bottom - top;
            switch (a) {
            case alTop:
                c->SetBounds(left, top, w, c->Height());
                // Read again after SetBounds, as the control's limits may have changed what it was
                // given.
                top += c->Height();
                break;
            case alBottom:
                c->SetBounds(left, bottom - c->Height(), w, c->Height());
                bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(left, top, c->Width(), h);
                left += c->Width();
                break;
            case alRight:
                c->SetBounds(right - c->Width(), top, c->Width(), h);
                right -= c->Width();
                break;
            default:
                c->SetBounds(left, top, w, h);
                break;
            }
        }
    }
    FAligning = false;
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Anchored children were designed against the designed client size, which the control has only
    // now: later size changes are measured from here, not from the size it was created with.
    const QRect client = ClientRect();
    FLastClientWidth = client.width();
    FLastClientHeight = client.height();
    Realign();
}

// With a client width grown from 100 to 120, a control anchored left and right gets 20 wider, one
// anchored right alone moves 20, one with neither moves 10, and one anchored left alone stays.
// Height works the same way. Aligned controls are skipped because AlignControls places them.
void TWinControl::ApplyAnchors(int OldWidth, int OldHeight)
{
    const int dx = ClientWidth() - OldWidth, dy = ClientHeight() - OldHeight;
    for (TControl *c : FControls) {
        if (c->Align() != alNone)
            continue;
        const TAnchors a = c->Anchors();
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if (a.Contains(akRight)) {
            if (a.Contains(akLeft))
                w += dx;
            else
                l += dx;
        } else if (!a.Contains(akLeft)) {
            l += dx / 2;
        }
        if (a.Contains(akBottom)) {
            if (a.Contains(akTop))
                h += dy;
            else
                t += dy;
        } else if (!a.Contains(akTop)) {
            t += dy / 2;
        }
        c->SetBounds(l, t, w, h);
    }
}

void TWinControl::DefaultHandler(TMessage &Message)
{
    if (FHandle)
        FHandle->DefaultProc(Message);
}

bool TWinControl::RouteMouseToChild(TMessage &Message)
{
    const QPoint p(Message.XPos(), Message.YPos());
    // After a press the same child keeps getting the mouse, even outside its bounds, until the
    // last button is up; just without such a capture is the child under the pointer looked for.
    TControl *target = FMouseControl;
    if (!target)
        target = ControlAtPos(p);
    // Graphic children get no enter and leave events from Qt, so these are worked out from the
    // moves. The old child hears that the pointer left before the new one hears that it came.
    if (Message.Msg == WM_MOUSEMOVE && target != FHoverControl) {
        if (FHoverControl)
            FHoverControl->Perform(CM_MOUSELEAVE);
        FHoverControl = target;
        if (target)
            target->Perform(CM_MOUSEENTER);
    }
    if (!target)
        return false;
    const bool down = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                      Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    const bool up = Message.Msg == WM_LBUTTONUP || Message.Msg == WM_RBUTTONUP || Message.Msg == WM_MBUTTONUP;
    if (down)
        FMouseControl = target;
    else if (up && !(Message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        FMouseControl = nullptr;
    // The child gets a copy with coordinates from its own corner; the caller's message keeps its
    // point and takes over just the Result.
    TMessage m = Message;
    m.LParam = MAKELPARAM(p.x() - target->Left(), p.y() - target->Top());
    target->WndProc(m);
    Message.Result = m.Result;
    return true;
}

void TWinControl::WndProc(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (RouteMouseToChild(Message))
            return;
        break;
    case CM_MOUSELEAVE:
        // The pointer left the widget, so no further move will tell the child under it. It hears
        // so before the control's own handler runs.
        if (FHoverControl) {
            FHoverControl->Perform(CM_MOUSELEAVE);
            FHoverControl = nullptr;
        }
        break;
    default:
        break;
    }
    TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_KEYUP: WMKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_ENABLE: WMEnable(Message); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    default: TControl::Dispatch(Message); break;
    }
}

// Handlers get the key by reference and may change it, or set it to 0 to swallow it. The result
// goes back into WParam, so later steps see the changed key. With KeyPreview the form goes first;
// form != this keeps a form from handling its own key twice. True means the key was swallowed.
bool TWinControl::DoKeyDown(TMessage &Message)
{
    uint16_t key = uint16_t(Message.WParam);
    const TShiftState shift = KeyDataToShiftState();
    TCustomForm *form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        if (form->DoKeyDown(Message))   // the form's own handlers see it first
            return true;
        key = uint16_t(Message.WParam);
    }
    KeyDown(key, shift);
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage &Message)
{
    uint16_t key = uint16_t(Message.WParam);
    TCustomForm *form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyUp(key, KeyDataToShiftState());
        if (key == 0)
            return true;
    }
    KeyUp(key, KeyDataToShiftState());
    Message.WParam = key;
    return key == 0;
}

// The same order as for keys, with a null character as the sign of one swallowed. A handler that
// turns 'a' into 'A' changes WParam, and DefaultProc then types the 'A'.
bool TWinControl::DoKeyPress(TMessage &Message)
{
    QChar ch(char16_t(Message.WParam));
    TCustomForm *form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyPress(ch);
        if (ch.isNull()) {
            Message.WParam = 0;
            return true;
        }
    }
    KeyPress(ch);
    Message.WParam = ch.unicode();
    return ch.isNull();
}

void TWinControl::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::WMKeyDown(TMessage &Message)
{
    // Key handlers may destroy the control, for instance by closing its form, so the handle is
    // checked after each step that runs them.
    QPointer<TWidgetHandle> alive(FHandle);
    if (DoKeyDown(Message) || !alive)
        return;
    const WPARAM key = Message.WParam;
    const TShiftState shift = KeyDataToShiftState();
    // Ctrl with Alt is left out because AltGr arrives as that pair on many keyboards, where it
    // types characters.
    if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        if (TCustomForm *form = GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, key) != 0) {
            Message.Result = 1;   // an accelerator: no character follows
            return;
        }
        if (!alive)
            return;
    }
    // Return and Escape are offered to the form first, unless the control asks for all keys in its
    // answer to WM_GETDLGCODE. When the form does not take them they reach the widget as usual.
    if ((key == VK_RETURN || key == VK_ESCAPE) && !(Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS)) {
        if (TCustomForm *form = GetParentForm(this)) {
            if (form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) {
                Message.Result = 1;   // taken as a dialog key: no character follows
                return;
            }
            if (!alive)
                return;
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage &Message)
{
    if (!DoKeyUp(Message))
        DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage &Message)
{
    if (!DoKeyPress(Message))
        DefaultHandler(Message);
}

void TWinControl::WMSetFocus(TMessage &Message)
{
    DefaultHandler(Message);
    if (TCustomForm *f = GetParentForm(this); f && f != this)
        f->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage &Message) { DefaultHandler(Message); }
void TWinControl::WMGetDlgCode(TMessage &Message) { Message.Result = 0; }

void TWinControl::WMEnable(TMessage &Message)
{
    DefaultHandler(Message);
}

void TWinControl::CMEnter(TMessage &) { DoEnter(); }
void TWinControl::CMExit(TMessage &) { DoExit(); }

void TWinControl::CMDialogKey(TMessage &Message)
{
    // Passes the key down through the children, and through theirs in turn, until one sets a
    // Result.
    Broadcast(Message);
}

void TWinControl::CMDialogChar(TMessage &Message)
{
    Broadcast(Message);
}

void TWinControl::WMContextMenu(TMessage &Message)
{
    // a graphic child with a menu of its own shows it
    if (Message.LParam != -1) {
        // The message holds screen coordinates and goes on to the child unchanged, because its own
        // handler expects them so.
        const QPoint p = ScreenToClient(QPoint(Message.XPos(), Message.YPos()));
        TControl *c = ControlAtPos(p, false, false);
        if (c && !dynamic_cast<TWinControl *>(c) && c->PopupMenu()) {
            c->WndProc(Message);
            if (Message.Result)
                return;
        }
    }
    TControl::WMContextMenu(Message);
}

void TWinControl::CMEnabledChanged(TMessage &Message)
{
    // Sent through WndProc, so that a descendant overriding WMEnable hears of the change too.
    TMessage e{WM_ENABLE, WPARAM(FEnabled), 0, 0};
    WndProc(e);
    TControl::CMEnabledChanged(Message);
}

void TWinControl::CMColorChanged(TMessage &Message)
{
    QPalette pal = Widget()->palette();
    // Plain widgets fill themselves with the Window role and input fields with Base, so both are
    // set. The children are then all told, and each decides by its own ParentColor whether to
    // follow.
    pal.setColor(QPalette::Window, ToQColor(FColor));
    pal.setColor(QPalette::Base, ToQColor(FColor));
    Widget()->setPalette(pal);
    TControl::CMColorChanged(Message);
    TMessage m{CM_PARENTCOLORCHANGED, 0, 0, 0};
    for (TControl *c : FControls)
        c->WndProc(m);
}

void TWinControl::CMFontChanged(TMessage &Message)
{
    Widget()->setFont(ToQFont(*FFont));
    QPalette pal = Widget()->palette();
    pal.setColor(QPalette::WindowText, ToQColor(FFont->Color()));
    pal.setColor(QPalette::Text, ToQColor(FFont->Color()));
    pal.setColor(QPalette::ButtonText, ToQColor(FFont->Color()));
    Widget()->setPalette(pal);
    TControl::CMFontChanged(Message);
    TMessage m{CM_PARENTFONTCHANGED, 0, 0, 0};
    for (TControl *c : FControls)
        c->WndProc(m);
}

void TWinControl::CMHintShowChanged(TMessage &Message)
{
    // The tooltip is the part before the first bar: "Save|Writes the document" shows "Save". An
    // empty text switches the tooltip off.
    Widget()->setToolTip(EffectiveShowHint() ? FHint.section(QLatin1Char('|'), 0, 0) : QString());
    TControl::CMHintShowChanged(Message);
    TMessage m{CM_PARENTSHOWHINTCHANGED, 0, 0, 0};
    for (TControl *c : FControls)
        c->WndProc(m);
}

void TWinControl::WMPaint(TMessage &Message)
{
    // The widget paints itself first and the graphic children go on top. A painter is opened just
    // when there is a visible one to draw.
    DefaultHandler(Message);
    bool anyGraphic = false;
    for (TControl *c : FControls)
        anyGraphic = anyGraphic || (c->Visible() && !dynamic_cast<TWinControl *>(c));
    if (anyGraphic) {
        QPainter p(Widget());
        PaintControls(p);
    }
}

void TWinControl::PaintControls(QPainter &Painter)
{
    for (TControl *c : FControls) {
        if (!c->Visible() || dynamic_cast<TWinControl *>(c))
            continue;
        // Each child draws from (0, 0) at its own corner and is clipped to its bounds; saving and
        // restoring keeps its pen, clip and shift from the next one. The list runs from back to
        // front, so later controls cover earlier ones.
        Painter.save();
        Painter.translate(ClientOffset() + QPoint(c->Left(), c->Top()));
        Painter.setClipRect(0, 0, c->Width(), c->Height());
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&Painter));
        Painter.restore();
    }
}

void TWinControl::WMSize(TMessage &Message)
{
    DefaultHandler(Message);
    // the window system resized us (a user drag, maximising): take the size it gave
    const QSize s = Widget()->size();
    if (s.width() != FWidth || s.height() != FHeight) {
        FWidth = s.width();
        FHeight = s.height();
        BoundsChanged();
    }
}

// ---- TCustomControl, TGraphicControl ---------------------------------------------------------------

TCustomControl::TCustomControl(TComponent *AOwner) : TCustomControl(AOwner, new QWidget) {}

TCustomControl::TCustomControl(TComponent *AOwner, QWidget *AWidget) : TWinControl(AOwner, AWidget)
{
    // Qt fills the widget with its Window colour before each paint, so Paint starts on a clean
    // background.
    Widget()->setAutoFillBackground(true);
}

// The control draws everything itself, so DefaultHandler is not called. One painter serves both
// Paint and the graphic children, and PaintDC is cleared between them, so that the control's own
// canvas is closed again while they draw.
void TCustomControl::WMPaint(TMessage &)
{
    QPainter p(Widget());
    PaintDC = &p;
    Paint();
    PaintDC = nullptr;
    PaintControls(p);
}

TGraphicControl::TGraphicControl(TComponent *AOwner) : TControl(AOwner) {}

// ---- lookups ---------------------------------------------------------------------------------------

TCustomForm *GetParentForm(const TControl *Control)
{
    // Looks at the topmost parent alone: a form placed inside another gives the outer one, and a
    // chain that does not end in a form gives null. A form without a parent gives itself.
    const TControl *c = Control;
    while (c && c->Parent())
        c = c->Parent();
    return const_cast<TCustomForm *>(dynamic_cast<const TCustomForm *>(c));
}

TWinControl *FindControl(HWND Handle)
{
    return Handle ? Handle->Control : nullptr;
}

TWinControl *FindFocusedControl()
{
    // The focus may lie on an inner widget of a control, so the search climbs to the nearest
    // widget with a handle. With no focus the result is null.
    TWidgetHandle *h = TWidgetHandle::ForWidget(QApplication::focusWidget());
    return h ? h->Control : nullptr;
}

// ---- published ------------------------------------------------------------------------------------

// Positions and sizes from resources and layouts stay within what the toolkit gives a widget, so
// that a position plus a size never overflows.
constexpr qint64 kExtent = MaxControlExtent;

// In the tables from here on, ClientWidth and ClientHeight are marked as not stored, since they
// follow from Width, Height and the border. Color, Font and ShowHint are stored just while the
// control does not take them from its parent.
VL_BEGIN_CLASS(TSizeConstraints, TPersistent)
    .Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(qint64(0)).Range(0, kExtent)
    .Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(qint64(0)).Range(0, kExtent)
    .Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(qint64(0)).Range(0, kExtent)
    .Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(qint64(0)).Range(0, kExtent)
VL_END_CLASS

VL_BEGIN_CLASS(TControl, TComponent)
    .Prop("HelpContext", &TControl::HelpContext, &TControl::HelpContext).Default(qint64(0))
    .Prop("Action", &TControl::Action, &TControl::SetAction)
    .Prop("Left", &TControl::Left, &TControl::SetLeft).Range(-kExtent, kExtent)
    .Prop("Top", &TControl::Top, &TControl::SetTop).Range(-kExtent, kExtent)
    .Prop("Width", &TControl::Width, &TControl::SetWidth).Range(-kExtent, kExtent)
    .Prop("Height", &TControl::Height, &TControl::SetHeight).Range(-kExtent, kExtent)
    .Prop("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).NoStore().Range(-kExtent, kExtent)
    .Prop("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).NoStore().Range(-kExtent, kExtent)
    .Prop("Align", &TControl::Align, &TControl::SetAlign).Default(qint64(alNone))
    .Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(quint64(TAnchors{akLeft, akTop}.Bits()))
    .Prop("Caption", &TControl::Caption, &TControl::SetCaption)
    .Prop("Color", &TControl::Color, &TControl::SetColor).TypeName("TColor").StoredIf([](const TControl *c) { return !c->ParentColor(); })
    .Prop("Constraints", &TControl::Constraints, &TControl::SetConstraints)
    .Prop("Cursor", &TControl::Cursor, &TControl::SetCursor).TypeName("TCursor").Default(qint64(crDefault))
    .Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(qint64(true))
    .Prop("Font", &TControl::Font, &TControl::SetFont).StoredIf([](const TControl *c) { return !c->ParentFont(); })
    .Prop("Hint", &TControl::Hint, &TControl::SetHint)
    .Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
    .Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(qint64(true))
    .Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(qint64(true))
    .Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
    .Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).StoredIf([](const TControl *c) { return !c->ParentShowHint(); })
    .Prop("Visible", &TControl::Visible, &TControl::SetVisible).Default(qint64(true))
    .Event("OnClick", &TControl::OnClick)
    .Event("OnDblClick", &TControl::OnDblClick)
    .Event("OnMouseDown", &TControl::OnMouseDown)
    .Event("OnMouseEnter", &TControl::OnMouseEnter)
    .Event("OnMouseLeave", &TControl::OnMouseLeave)
    .Event("OnMouseMove", &TControl::OnMouseMove)
    .Event("OnMouseUp", &TControl::OnMouseUp)
    .Event("OnResize", &TControl::OnResize)
VL_END_CLASS

VL_BEGIN_CLASS(TWinControl, TControl)
    .Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
    .Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(qint64(false))
    .Event("OnEnter", &TWinControl::OnEnter)
    .Event("OnExit", &TWinControl::OnExit)
    .Event("OnKeyDown", &TWinControl::OnKeyDown)
    .Event("OnKeyPress", &TWinControl::OnKeyPress)
    .Event("OnKeyUp", &TWinControl::OnKeyUp)
VL_END_CLASS

VL_BEGIN_CLASS(TCustomControl, TWinControl)
VL_END_CLASS

VL_BEGIN_CLASS(TGraphicControl, TControl)
VL_END_CLASS
