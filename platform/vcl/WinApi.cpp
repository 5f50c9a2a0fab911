#include "WinApi.h"
#include "Controls_p.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QRegion>
#include <QWidget>

QString TClipboard::AsText() const { return QGuiApplication::clipboard()->text(); }
void TClipboard::SetAsText(const QString &Value) { QGuiApplication::clipboard()->setText(Value); }
bool TClipboard::HasText() const { return QGuiApplication::clipboard()->mimeData() && QGuiApplication::clipboard()->mimeData()->hasText(); }
void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

TClipboard *Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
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
