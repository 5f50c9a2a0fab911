#pragma once
// The few services of the window system the programs call directly: clipboard text, beep, the cursor's
// position, mouse capture, a window's shape, the picture on the screen.
#include "platform/vcl/Messages.h"

class QImage;
class QRect;
class QRegion;

class TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString &Value);
    bool HasText() const;
    void Clear();
    // A picture (the platform's bitmap format on the clipboard).
    QImage AsImage() const;
    void SetAsImage(const QImage &Value);
};
TClipboard *Clipboard();

enum : int { SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_SWAPBUTTON = 23 };
// Scroll-bar sizes and the caption's height as the style draws them; SM_SWAPBUTTON is 1 when the buttons are swapped (never here).
int GetSystemMetrics(int Index);
// Negative while the key or mouse button is down: mouse buttons as the program's windows last saw
// them (a press held outside a window stays down until its release comes back), keys as the
// window system reports the modifiers.
int16_t GetAsyncKeyState(int VKey);

void MessageBeep(unsigned Type = 0);
void Beep();
QPoint GetCursorPos();
void SetCursorPos(int X, int Y);
// The window that gets all mouse input until released; returns the one that had it.
HWND SetCapture(HWND Wnd);
HWND GetCapture();
bool ReleaseCapture();
// Shows only the part of the window inside Rgn (window coordinates); an empty region shows all of it again.
void SetWindowRgn(HWND Wnd, const QRegion &Rgn, bool Redraw = true);

// What the screen shows in ScreenRect (screen coordinates), composed of this program's visible windows at
// their places, bottom to top, over the desktop's colour: the window system cannot be asked for its own
// picture everywhere. Except, when given, is left out with what it holds (a window, or a control, so that
// what lies behind it shows).
QImage CaptureScreenRect(const QRect &ScreenRect, HWND Except = nullptr);
