#pragma once
// Message records and their numbers. Toolkit events reach controls as these records, numbered like the
// original platform's window and control messages, so that handlers keep their shape.
#include <QtCore/qcontainerfwd.h>
#include <QPoint>
#include <QRect>
#include <cstdint>

class QString;
class TWidgetHandle;

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HWND = TWidgetHandle *;   // a windowed control's handle object

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;

    // Mouse messages carry the point in LParam, keyboard messages the key code in WParam.
    int XPos() const { return int16_t(LParam & 0xFFFF); }
    int YPos() const { return int16_t((LParam >> 16) & 0xFFFF); }
    uint16_t WParamLo() const { return uint16_t(WParam & 0xFFFF); }
    uint16_t WParamHi() const { return uint16_t((WParam >> 16) & 0xFFFF); }
};

// A message as the queue holds it: the application's message filter sees these.
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16)); }
constexpr uint16_t LOWORD(uintptr_t v) { return uint16_t(v & 0xFFFF); }
constexpr uint16_t HIWORD(uintptr_t v) { return uint16_t((v >> 16) & 0xFFFF); }

enum : UINT {
    WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_SETTINGCHANGE = 0x001A,
    WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020, WM_GETMINMAXINFO = 0x0024,
    WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E,
    WM_CONTEXTMENU = 0x007B, WM_NCCREATE = 0x0081, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087, WM_NCMOUSEMOVE = 0x00A0, WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106, WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A, WM_PARENTNOTIFY = 0x0210,
    WM_MOUSEHOVER = 0x02A1, WM_MOUSELEAVE = 0x02A3, WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302,
    WM_USER = 0x0400,
};

// The component library's own messages.
enum : UINT {
    CM_BASE = 0xB000,
    CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE, CM_GOTFOCUS, CM_LOSTFOCUS, CM_CANCELMODE, CM_DIALOGKEY,
    CM_DIALOGCHAR, CM_FOCUSCHANGED, CM_PARENTFONTCHANGED, CM_PARENTCOLORCHANGED, CM_HITTEST,
    CM_VISIBLECHANGED, CM_ENABLEDCHANGED, CM_COLORCHANGED, CM_FONTCHANGED, CM_CURSORCHANGED,
    CM_CTL3DCHANGED, CM_PARENTCTL3DCHANGED, CM_TEXTCHANGED, CM_MOUSEENTER, CM_MOUSELEAVE, CM_MENUCHANGED,
    CM_APPKEYDOWN, CM_APPSYSCOMMAND, CM_BUTTONPRESSED, CM_SHOWINGCHANGED, CM_ENTER, CM_EXIT,
    CM_DESIGNHITTEST, CM_ICONCHANGED, CM_WANTSPECIALKEY, CM_INVOKEHELP, CM_WINDOWHOOK, CM_RELEASE,
    CM_SHOWHINTCHANGED, CM_PARENTSHOWHINTCHANGED, CM_SYSCOLORCHANGE, CM_WININICHANGE, CM_FONTCHANGE,
    CM_TIMECHANGE, CM_TABSTOPCHANGED, CM_UIACTIVATE, CM_UIDEACTIVATE, CM_DOCWINDOWACTIVATE,
    CM_CONTROLLISTCHANGE, CM_GETDATALINK, CM_CHILDKEY,
    CN_BASE = 0xBC00,
    CN_COMMAND = CN_BASE + WM_COMMAND, CN_NOTIFY = CN_BASE + WM_NOTIFY, CN_KEYDOWN = CN_BASE + WM_KEYDOWN,
    CN_CHAR = CN_BASE + WM_CHAR,
};

enum : WPARAM {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
    VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
    VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
    VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8,
    VK_F9, VK_F10, VK_F11, VK_F12,
};

enum : WPARAM { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : WPARAM { SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };
enum : LRESULT {
    DLGC_WANTARROWS = 0x01, DLGC_WANTTAB = 0x02, DLGC_WANTALLKEYS = 0x04, DLGC_WANTCHARS = 0x80,
};
enum : LRESULT {
    HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
    HTMINBUTTON = 8, HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13,
    HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20,
};

// WM_GETMINMAXINFO's LParam points to one; WM_NCCALCSIZE's to the other, whose first rectangle (the window's,
// on the screen) the handler turns into the client area's.
struct TMinMaxInfo {
    QPoint ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};
struct TNCCalcSizeParams {
    QRect rgrc[3];
};

// The same name gives the same number for the life of the process (from $C000 up).
UINT RegisterWindowMessage(const QString &Name);
// The name a registered number was first given; "" for any other number.
QString WindowMessageName(UINT Msg);

// Delivered now, through the target's WndProc; the result is the message's Result.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queued and delivered by the event loop; dropped when the target is gone by then. False when Wnd is nil.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// PeekMessage with PM_REMOVE for one kind: takes the window's first pending message Msg out of the
// queue (for WM_CHAR first the characters of the key being handled); false when none is pending.
bool PeekRemoveMessage(HWND Wnd, UINT Msg);

// A window timer: WM_TIMER with the id every Elapse ms, or Proc called instead when given.
// Setting an id again restarts it. Returns the id, 0 when Wnd is nil.
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, uint32_t);
uintptr_t SetTimer(HWND Wnd, uintptr_t IDEvent, UINT Elapse, TIMERPROC Proc = nullptr);
bool KillTimer(HWND Wnd, uintptr_t IDEvent);
