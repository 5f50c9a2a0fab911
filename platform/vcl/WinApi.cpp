#include "platform/vcl/WinApi.h"
#include "platform/vcl/Controls_p.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QString TClipboard::AsText() const { return QGuiApplication::clipboard()->text(); }
void TClipboard::SetAsText(const QString &Value) { QGuiApplication::clipboard()->setText(Value); }
bool TClipboard::HasText() const { return QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasText(); }
void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }
QImage TClipboard::AsImage() const { return QGuiApplication::clipboard()->image(); }
void TClipboard::SetAsImage(const QImage &Value) { QGuiApplication::clipboard()->setImage(Value); }

TClipboard *Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}

namespace {
Qt::MouseButtons gHeldButtons;
}

void NoteMouseButtons(Qt::MouseButtons Buttons) { gHeldButtons = Buttons; }

int GetSystemMetrics(int Index)
{
    switch (Index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION:
        return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    default:
        return 0;
    }
}

int16_t GetAsyncKeyState(int VKey)
{
    const Qt::MouseButtons buttons = gHeldButtons | QGuiApplication::mouseButtons();
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    bool down = false;
    switch (VKey) {
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    default: break;
    }
    return down ? int16_t(0x8000) : 0;
}

void MessageBeep(unsigned) { QApplication::beep(); }
void Beep() { QApplication::beep(); }
QPoint GetCursorPos() { return QCursor::pos(); }
void SetCursorPos(int X, int Y) { QCursor::setPos(X, Y); }

HWND GetCapture()
{
    return TWidgetHandle::FromWidget(QWidget::mouseGrabber());
}

HWND SetCapture(HWND Wnd)
{
    HWND previous = GetCapture();
    if (Wnd)
        Wnd->Widget->grabMouse();
    return previous;
}

bool ReleaseCapture()
{
    if (QWidget *w = QWidget::mouseGrabber())
        w->releaseMouse();
    return true;
}

void SetWindowRgn(HWND Wnd, const QRegion &Rgn, bool Redraw)
{
    if (!Wnd)
        return;
    if (Rgn.isEmpty())
        Wnd->Widget->clearMask();
    else
        Wnd->Widget->setMask(Rgn);
    if (Redraw)
        Wnd->Widget->update();
}

// ---- the picture on the screen ---------------------------------------------------------------------

namespace {
// Top-level windows from the bottom up, as they were last shown or activated; the toolkit keeps no such order.
QList<QPointer<QWidget>> &Stacking()
{
    static QList<QPointer<QWidget>> stacking;
    return stacking;
}

int LayerOf(const QWidget *Window)
{
    const Qt::WindowType type = Window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return 2;
    return Window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
}

void RenderWithout(QPainter &Painter, QWidget *Widget, const QPoint &At, const QWidget *Except)
{
    if (Widget == Except)
        return;
    if (!Except || !Widget->isAncestorOf(Except)) {
        Widget->render(&Painter, At, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return;
    }
    Widget->render(&Painter, At, QRegion(), QWidget::DrawWindowBackground);
    for (QObject *o : Widget->children())   // bottom to top
        if (auto *child = qobject_cast<QWidget *>(o); child && !child->isWindow() && child->isVisible())
            RenderWithout(Painter, child, At + child->pos(), Except);
}
}  // namespace

void NoteWindowOnTop(QWidget *Window)
{
    QList<QPointer<QWidget>> &stacking = Stacking();
    stacking.removeIf([Window](const QPointer<QWidget> &w) { return w.isNull() || w == Window; });
    stacking.append(Window);
}

QImage CaptureScreenRect(const QRect &ScreenRect, HWND Except)
{
    QImage out(ScreenRect.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(ToQColor(clBackground));
    const QWidget *except = Except ? Except->Widget : nullptr;
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && w != except)
            windows.append(w);
    const QList<QPointer<QWidget>> &stacking = Stacking();
    std::stable_sort(windows.begin(), windows.end(), [&](QWidget *a, QWidget *b) {
        const int la = LayerOf(a), lb = LayerOf(b);
        if (la != lb)
            return la < lb;
        return stacking.indexOf(a) < stacking.indexOf(b);   // never shown through us: lowest
    });
    QPainter p(&out);
    for (QWidget *w : std::as_const(windows)) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0)) - ScreenRect.topLeft();
        if (!QRect(at, w->size()).intersects(out.rect()))
            continue;
        QImage layer(w->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter lp(&layer);
            RenderWithout(lp, w, QPoint(0, 0), except);
        }
        p.save();
        p.setOpacity(w->windowOpacity());
        if (!w->mask().isEmpty())
            p.setClipRegion(w->mask().translated(at));
        p.drawImage(at, layer);
        p.restore();
    }
    return out;
}
