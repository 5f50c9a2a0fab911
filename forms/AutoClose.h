#pragma once
// The idle auto-close: after the configured idle minutes a black form covers the main window with a
// picture of it cut into 11 x 11 tiles that keep sliding; the operator's next action closes it, and a
// configured shutdown time makes the application close itself.
#include "forms/VelmForms.h"
#include "platform/rtl/DateUtils.h"

class TImage;
class TLabel;
class TTimer;

// Idle minutes before the form shows (1 means 10 seconds); idle minutes after which the application
// closes itself (0: never).
extern int IdleMinutes;
extern int AutoShutdownMinutes;
extern bool AutoCloseShowing;
// The operator's last action: every key or press the application sees sets it (the main window's
// filter); the idle time counts from it.
extern TDateTime LastActionTime;
// Set with AutoClosing when the application closes itself: search forms then keep their layout files.
extern bool SkipFormLayoutSave;

// Shows the form modally when the application has been idle long enough (never in a test run, never
// twice at once).
void CheckAutoClose();

class TAutoCloseFrm : public TVelmTitleForm {
    VL_CLASS(TAutoCloseFrm)
    explicit TAutoCloseFrm(TComponent *AOwner);
    ~TAutoCloseFrm() override;

    TTimer *KeepAliveTimer = nullptr;
    TLabel *L1 = nullptr, *L2 = nullptr, *L3 = nullptr, *L4 = nullptr, *L5 = nullptr, *L6 = nullptr,
           *L7 = nullptr, *L8 = nullptr, *L9 = nullptr;

    void VelmTitleFormCreate(TObject *Sender);
    void VelmTitleFormShow(TObject *Sender);
    void VelmTitleFormClose(TObject *Sender, TCloseAction &Action);
    void VelmTitleFormDestroy(TObject *Sender);
    void FormDblClick(TObject *Sender);
    void KeepAliveTimerTimer(TObject *Sender);

    static constexpr int N = 11;
    TImage *X[N][N] = {};   // [column][row]; the empty cell holds none
    TLabel *L[11] = {};
    int wX = 0, hX = 0;
    int iC = 4, jC = 4;
    int di = -1, dj = 0;
    int Directie = 0;
    int Start = 1;
    bool Automat = false;
    bool Skip = false;
    TDateTime IntrevalApocaliptic = 0;
    TDateTime Old_VLE_Last_Action = 0;
    QString StopText;   // " Stop la " and the shutdown time, or empty

private:
    // True when the form closed: the operator acted, or the shutdown time passed.
    bool CloseCheck();
};
