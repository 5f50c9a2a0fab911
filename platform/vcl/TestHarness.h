#pragma once
// Driving forms from tests (run them under QT_QPA_PLATFORM=offscreen): modal forms answered by
// handlers, message boxes answered, input simulated on controls, controls rendered to PNG, and the
// event loop run until a condition holds.
#include "platform/vcl/Forms.h"

#include <QStringList>
#include <deque>

class QImage;
class QDialog;
class QMenu;
class TTimer;

class TTestHarness {
public:
    // Makes Application and Screen when missing and installs the hooks; the destructor removes them.
    TTestHarness();
    ~TTestHarness();
    TTestHarness(const TTestHarness &) = delete;
    TTestHarness &operator=(const TTestHarness &) = delete;

    // The next form shown modally goes to Handler, in the order the handlers were given; a handler reads
    // the form, clicks, types, and ends it (a ModalResult, a button). A modal form with no handler left
    // is cancelled and its class name listed in UnexpectedModal, so that a test never hangs on it.
    void OnModal(std::function<void(TCustomForm *Form)> Handler);
    QStringList UnexpectedModal;
    // The same for the common dialogs (file, font, colour): the handler gets the toolkit's dialog. One with
    // no handler left is rejected and its class name listed in UnexpectedModal.
    void OnDialog(std::function<void(QDialog *Dialog)> Handler);
    // Chooses FileName in a file dialog (relative names in its current folder) and accepts it; EInvalidOperation
    // (the dialog then cancelled) when the dialog refuses it.
    static void AcceptFileDialog(QDialog *Dialog, const QString &FileName);
    // The same for pop-up menus: the handler gets the menu once it shows. One with no handler left is
    // closed and listed in UnexpectedModal as "QMenu".
    void OnMenu(std::function<void(QMenu *Menu)> Handler);
    // Triggers the entry with this caption (accelerator marks ignored; "Parent|Child" for a sub-menu's
    // entry) as a user's click would; EInvalidOperation when there is none or it is disabled.
    static void ChooseMenuItem(QMenu *Menu, const QString &Path);
    // The captions of a menu's entries, accelerator marks kept, separators as "-", sub-menus after "|".
    static QStringList MenuCaptions(QMenu *Menu);
    // Texts of the application's message boxes, each answered with MessageBoxAnswer.
    QStringList MessageBoxes;
    int MessageBoxAnswer = IDOK;
    // Messages of the exceptions that reached the application while no OnException of the test's own was set.
    QStringList Exceptions;

    // Runs the event loop until Condition holds (true) or TimeoutMs passes (false).
    static bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs = 5000);
    static void ProcessEvents(int Ms = 0);
    // Runs Action from the event loop (after the current handler returns); what it raises is reported.
    static void Post(std::function<void()> Action);

    // Input as the window system delivers it: through the application's filter, then the target widget.
    // Points are in the control's client coordinates; a graphic control gets them through its parent.
    static void MouseDown(TControl *Control, TMouseButton Button, const QPoint &Pos, TShiftState Shift = {});
    static void MouseUp(TControl *Control, TMouseButton Button, const QPoint &Pos, TShiftState Shift = {});
    static void Click(TControl *Control);   // left press and release in the middle
    // A move to Pos with the buttons of Shift held (ssLeft: a drag).
    static void MouseMove(TControl *Control, const QPoint &Pos, TShiftState Shift = {});
    // The mouse moved to Pos with no button down, through the window system as a real mouse moves,
    // so that the toolkit's tool tips wake up; the control's window must be shown.
    static void Hover(TControl *Control, const QPoint &Pos);
    // Right press and release at Pos, then the context-menu request the window system sends.
    static void RightClick(TControl *Control, const QPoint &Pos);
    static void KeyDown(TWinControl *Control, WPARAM Key, TShiftState Shift = {});
    static void KeyUp(TWinControl *Control, WPARAM Key, TShiftState Shift = {});
    static void PressKey(TWinControl *Control, WPARAM Key, TShiftState Shift = {});   // down and up
    static void TypeText(TWinControl *Control, const QString &Text);

    // The test clock of window timers: while on, SetTimer arms no real timer, and a timer ticks only
    // when FireTimer ticks it (once, now). FireTimer is false and does nothing for a timer that is not
    // set; TimerInterval is its period in ms, -1 when it is not set.
    static void SetManualTimers(bool On);
    static bool FireTimer(HWND Wnd, uintptr_t Id);
    static int TimerInterval(HWND Wnd, uintptr_t Id);
    // A timer component on the test clock: its OnTimer once, now; false and nothing when it is disabled
    // or has no interval.
    static bool FireTimer(TTimer *Timer);

    // The application's main form, as its first CreateForm would make it (nil: none).
    static void SetMainForm(TCustomForm *Form);

    static QImage Grab(TControl *Control);
    static bool SaveToPng(TControl *Control, const QString &FileName);

private:
    std::deque<std::function<void(TCustomForm *)>> FModalHandlers;
    std::deque<std::function<void(QDialog *)>> FDialogHandlers;
    std::deque<std::function<void(QMenu *)>> FMenuHandlers;
};
