/*
 * Watches for operator idleness and, once the limit has passed, covers the screen area with a
 * sliding-tile picture until somebody acts or a shutdown time arrives. CheckAutoClose compares
 * LastActionTime with the idle limit and runs the form modally. The create handler fixes the
 * shutdown time, cuts a screen capture into tiles and leaves one cell empty; each timer tick then
 * either closes the form or moves a neighbouring tile one pixel into that cell. The minute
 * settings are shared globals that both CheckAutoClose and the create handler rewrite, so one
 * showing affects the next check.
 */
#include "forms/AutoClose.h"

#include "core/VelmCtrl32Tools.h"
#include "core/VelmGlobals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

int IdleMinutes = 5;
int AutoShutdownMinutes = 0;
bool AutoCloseShowing = false;
TDateTime LastActionTime = 0;
bool SkipFormLayoutSave = false;

namespace {
constexpr TDateTime OneSecond = 1.0 / 86400.0;
}

void CheckAutoClose()
{
    if (AutoCloseShowing || TestareMode)
        return;
    if (FileExistsInExeDir(QStringLiteral("AutoShutDown.dat"), false))
        IdleMinutes = 1;
    if (AutoShutdownMinutes + IdleMinutes == 0)
        return;
    // Keeps the form from opening before the shutdown delay has run out: with 5 idle and 30
    // shutdown minutes the limit becomes 31 minutes.
    if (IdleMinutes < AutoShutdownMinutes)
        IdleMinutes = AutoShutdownMinutes + 1;
    // TDateTime counts days, so the difference is scaled to whole seconds; the small addend stops
    // a rounding error from losing a second. With 5 minutes the limit is 300, and the form opens
    // from 301 on.
    const double Idle = std::floor((Now() - LastActionTime) * 86400.0 + 1e-6);
    const double Limit = IdleMinutes == 1 ? 10.0 : IdleMinutes * 60.0;
    if (Idle <= Limit)
        return;
    TAutoCloseFrm *F = nullptr;
    AutoCloseShowing = true;
    try {
        F = New<TAutoCloseFrm>(Application);
        F->ShowModal();
    } catch (...) {
        // The flag has to be reset on this path too, or the first test above would block every
        // later showing.
        if (F)
            F->Free();
        AutoCloseShowing = false;
        throw;
    }
    F->Free();
    AutoCloseShowing = false;
}

TAutoCloseFrm::TAutoCloseFrm(TComponent *AOwner) : TVelmTitleForm(AOwner) {}

TAutoCloseFrm::~TAutoCloseFrm() = default;

// Sizes the form to whole tiles, works out the shutdown time and builds the tile grid. Integer
// division drops the remainder: an owner 1920 wide gives tiles of 174 and a client width of 1914.
void TAutoCloseFrm::VelmTitleFormCreate(TObject *)
{
    auto *O = dynamic_cast<TControl *>(Owner());
    if (O) {
        SetTop(O->Top());
        SetLeft(O->Left());
        wX = O->Width() / N;
        hX = O->Height() / N;
    }
    // A tile is at least one pixel each way, even if the owner is smaller than the grid or is no
    // control.
    wX = std::max(wX, 1);
    hX = std::max(hX, 1);
    SetClientWidth(N * wX);
    SetClientHeight(N * hX);
    // The empty cell starts at column 4, row 4. With di = -1 the tile on its left is the first to
    // slide, moving right.
    iC = 4;
    jC = 4;
    dj = 0;
    di = iC < 1 ? 1 : -1;
    Start = 1;
    TLabel *Ls[] = {L1, L2, L3, L4, L5, L6, L7, L8, L9};
    for (int k = 0; k < 9; ++k)
        L[k] = Ls[k];
    // The original waited a second here before taking the start time: the start is taken a second
    // ahead instead, without holding up the window system.
    Old_VLE_Last_Action = Now() + OneSecond + 0.00001;
    if (IdleMinutes == 1)
        AutoShutdownMinutes = 2;
    Automat = AutoShutdownMinutes > 0;
    if (!Automat) {
        IntrevalApocaliptic = 0;
        StopText.clear();
    } else {
        // Keeps the difference below from going negative, so the shutdown time is never earlier
        // than the start. With 31 idle and 30 shutdown minutes, idle becomes 30 and the shutdown
        // is due at the start time itself.
        if (AutoShutdownMinutes < IdleMinutes)
            IdleMinutes = AutoShutdownMinutes;
        const TDateTime T = Old_VLE_Last_Action + (AutoShutdownMinutes - IdleMinutes) / 1440.0;
        // seconds kept, milliseconds dropped
        IntrevalApocaliptic = std::floor(T * 86400.0 + 1e-7) / 86400.0;
        StopText = QStringLiteral(" Stop la ") + DateTimeToStr(IntrevalApocaliptic);
    }
    // L has 11 entries but only nine labels exist, one for each of the first nine rows, set half a
    // tile down.
    for (int k = 0; k < 9; ++k)
        if (L[k]) {
            L[k]->SetCaption(QString(11, u' ') + StopText.repeated(5));
            L[k]->SetTop(k * hX + hX / 2);
            L[k]->SetLeft(0);
        }
    // a picture of what lies under the form, cut into the tiles
    const QRect Area = O ? QRect(O->Left(), O->Top(), N * wX, N * hX) : QRect(Left(), Top(), N * wX, N * hX);
    const QImage Shot = CaptureScreenRect(Area, Handle()).convertToFormat(QImage::Format_RGB32);
    for (int c = 0; c < N; ++c)
        for (int r = 0; r < N; ++r) {
            // This cell stays null in X, which is how the timer handler finds room to move a tile.
            if (c == iC && r == jC)
                continue;
            auto *I = new TImage(this);
            I->SetParent(this);
            I->SetBounds(c * wX, r * hX, wX, hX);
            TBitmap B(wX, hX);
            {
                QPainter P(&B.Image());
                P.drawImage(QPoint(0, 0), Shot, QRect(c * wX, r * hX, wX, hX));
                // Black top and left edges keep the tiles distinguishable while the picture is
                // still in order.
                P.setPen(Qt::black);
                P.drawLine(0, 0, wX - 1, 0);
                P.drawLine(0, 0, 0, hX - 1);
            }
            I->Picture()->SetGraphic(&B);
            I->OnDblClick = [this](TObject *S) { FormDblClick(S); };
            I->SetVisible(true);
            X[c][r] = I;
        }
    // The tiles were created after the labels and would otherwise cover them.
    for (int k = 0; k < 9; ++k)
        if (L[k])
            L[k]->BringToFront();
}

void TAutoCloseFrm::VelmTitleFormShow(TObject *)
{
    if (KeepAliveTimer)
        KeepAliveTimer->SetEnabled(true);
}

void TAutoCloseFrm::VelmTitleFormClose(TObject *, TCloseAction &)
{
    if (KeepAliveTimer)
        KeepAliveTimer->SetEnabled(false);
}

void TAutoCloseFrm::VelmTitleFormDestroy(TObject *)
{
    for (auto &Col : X)
        for (TImage *&I : Col)
            if (I) {
                I->OnDblClick = nullptr;
                delete std::exchange(I, nullptr);
            }
}

void TAutoCloseFrm::FormDblClick(TObject *) { Close(); }

// Operator activity is tested before the deadline, so a late key press still prevents the
// shutdown. The stored start lies about 1.9 seconds ahead (one second plus 0.00001 day), so
// actions in that first moment do not count here.
bool TAutoCloseFrm::CloseCheck()
{
    if (LastActionTime > Old_VLE_Last_Action) {
        // The long interval keeps further ticks away while the form is closing.
        KeepAliveTimer->SetInterval(100000);
        SetModalResult(mrOk);
        Close();
        return true;
    }
    if (Automat && Now() > IntrevalApocaliptic) {
        // Both flags are raised before Close, so that code running during the close already sees
        // them.
        AutoClosing = true;
        SkipFormLayoutSave = true;
        KeepAliveTimer->SetInterval(100000);
        SetModalResult(mrOk);
        Close();
        return true;
    }
    return false;
}

// Closing is checked before the minimized test, so the deadline still works while the main window
// is minimized; only the animation pauses.
void TAutoCloseFrm::KeepAliveTimerTimer(TObject *)
{
    if (Skip)
        return;
    if (CloseCheck())
        return;
    if (Application && Application->MainForm() && Application->MainForm()->WindowState() == wsMinimized)
        return;
    // Blocks a nested tick; the guard object clears the flag on every way out, exceptions
    // included.
    Skip = true;
    struct TClear {
        bool &S;
        ~TClear() { S = false; }
    } Clear{Skip};
    // Directions are 0 left, 1 up, 2 right, 3 down, seen from the empty cell. A draw opposite to
    // the previous one is repeated: after 0, a 2 is refused.
    int d;
    do
        d = int(QRandomGenerator::global()->bounded(4000)) % 4;
    while ((d + 2) % 4 == Directie);
    Directie = d;
    // Start runs from 1 to the tile size, so a tile 174 wide takes 174 one-pixel ticks; the next
    // tick does the bookkeeping below.
    const bool Running = (di == 0 || Start <= wX) && (dj == 0 || Start <= hX);
    const int mc = iC + di, mr = jC + dj;
    if (Running) {
        ++Start;
        // The tile travels against di and dj, because those point from the empty cell to the tile.
        if (TImage *I = X[mc][mr])
            I->SetBounds(I->Left() - di, I->Top() - dj, I->Width(), I->Height());
        return;
    }
    // The slide is complete: the tile takes over the empty cell's slot and its old slot becomes
    // the empty one.
    X[iC][jC] = X[mc][mr];
    X[mc][mr] = nullptr;
    iC = mc;
    jC = mr;
    di = dj = 0;
    // At an edge the direction is reversed, so the next neighbour always lies inside the grid: in
    // column 0, a draw of 0 gives di = 1.
    switch (Directie) {
    case 0: di = iC < 1 ? 1 : -1; break;
    case 1: dj = jC < 1 ? 1 : -1; break;
    case 2: di = iC == N - 1 ? -1 : 1; break;
    default: dj = jC == N - 1 ? -1 : 1; break;
    }
    Start = 1;
}

VL_BEGIN_CLASS(TAutoCloseFrm, TVelmTitleForm)
    .Field("KeepAliveTimer", &TAutoCloseFrm::KeepAliveTimer)
    .Field("L1", &TAutoCloseFrm::L1)
    .Field("L2", &TAutoCloseFrm::L2)
    .Field("L3", &TAutoCloseFrm::L3)
    .Field("L4", &TAutoCloseFrm::L4)
    .Field("L5", &TAutoCloseFrm::L5)
    .Field("L6", &TAutoCloseFrm::L6)
    .Field("L7", &TAutoCloseFrm::L7)
    .Field("L8", &TAutoCloseFrm::L8)
    .Field("L9", &TAutoCloseFrm::L9)
    .Method("VelmTitleFormCreate", &TAutoCloseFrm::VelmTitleFormCreate)
    .Method("VelmTitleFormShow", &TAutoCloseFrm::VelmTitleFormShow)
    .Method("VelmTitleFormClose", &TAutoCloseFrm::VelmTitleFormClose)
    .Method("VelmTitleFormDestroy", &TAutoCloseFrm::VelmTitleFormDestroy)
    .Method("FormDblClick", &TAutoCloseFrm::FormDblClick)
    .Method("KeepAliveTimerTimer", &TAutoCloseFrm::KeepAliveTimerTimer)
VL_END_CLASS
