#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"

#include "platform/vcl/ImgList.h"

#include "platform/vcl/Controls_p.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Grids.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QHelpEvent>
#include <QIcon>
#include <QPixmap>
#include <QEventLoop>
#include <QInputEvent>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#if defined(VL_HAVE_XCB)
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <cstdlib>
#endif

TApplication *Application = nullptr;
TScreen *Screen = nullptr;

// ---- TCustomForm ----------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner)
{
    FVisible = false;
    FParentFont = false;
    FColor = clBtnFace;
    Widget()->setAutoFillBackground(true);
    Perform(CM_COLORCHANGED);
    Perform(CM_FONTCHANGED);
    SetBounds(0, 0, 320, 240);
    FIcon = std::make_unique<TIcon>();
    if (Screen)
        Screen->FForms.append(this);
}

TCustomForm::~TCustomForm()
{
    *FAlive = false;
    if (FModalLoop)
        FModalLoop->exit(0);
    TCustomForm::BeforeDestruction();   // deleted without Free: OnDestroy comes late, but it comes
    // our components first: a control must not outlive the form it sits on
    DestroyComponents();
    if (Screen)
        Screen->FForms.removeOne(this);
    if (Application && Application->FMainForm == this)
        Application->FMainForm = nullptr;
}

void TCustomForm::BeforeDestruction()
{
    TWinControl::BeforeDestruction();
    if (FDestroyDone)
        return;
    FDestroyDone = true;
    try {
        DoDestroy();
    } catch (...) {
        HandleDispatchException(this);
    }
}

void TCustomForm::AfterConstruction()
{
    if (!FCreateNew) {
        FFormState.Include(fsCreating);
        const bool read = InitInheritedComponent(this, TForm::StaticClass());
        FFormState.Exclude(fsCreating);
        if (!read && &ClassType() != &TForm::StaticClass() && &ClassType() != &TCustomForm::StaticClass())
            throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ClassType().Name));
    }
    DoCreate();
    if (FVisible) {   // a resource that says Visible = True shows the form once it is made
        FVisible = false;
        SetVisible(true);
    }
}

void TCustomForm::Notification(TComponent *AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
}

void TCustomForm::DoCreate()
{
    // as in the original, what OnCreate raises is reported and the form is still made
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (...) {
        HandleDispatchException(this);
    }
}

void TCustomForm::DoDestroy()
{
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction &Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

TModalResult TCustomForm::ShowModal()
{
    if (FVisible || !FEnabled || FFormState.Contains(fsModal))
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    std::shared_ptr<bool> alive = FAlive;
    QEventLoop loop;
    FFormState.Include(fsModal);
    FModalResult = mrNone;
    Widget()->setWindowModality(Qt::ApplicationModal);
    auto leave = [&] {
        if (Application)
            Application->FLoops.removeOne(&loop);
        if (!*alive)
            return;
        FModalLoop = nullptr;
        FFormState.Exclude(fsModal);
        Widget()->setWindowModality(Qt::NonModal);
    };
    FModalLoop = &loop;
    if (Application)
        Application->FLoops.append(&loop);
    // the other windows are disabled while this one is modal, and hear of it
    QList<QPointer<TWidgetHandle>> disabled;
    if (Screen)
        for (TCustomForm *f : Screen->FForms)
            if (f != this && f->Widget()->isVisible() && f->FEnabled)
                disabled << QPointer<TWidgetHandle>(f->FHandle);
    auto tell = [&](bool enabled) {
        for (const QPointer<TWidgetHandle> &h : disabled)
            if (h)
                SendMessage(h, WM_ENABLE, enabled, 0);
    };
    tell(false);
    // the window that was active gets the activation back when this one goes, as the window
    // system's own modal dialogs give it back to their owner: else its next click only activates it
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    auto giveBack = [&] {
        if (wasActive && wasActive != Widget() && wasActive->isVisible())
            wasActive->activateWindow();
    };
    try {
        SetVisible(true);
        if (Application && Application->ModalHook)
            QTimer::singleShot(0, FHandle, [this] {
                try {
                    Application->ModalHook(this);
                } catch (...) {
                    HandleDispatchException(this);
                }
            });
        while (*alive) {
            if (FModalResult == mrNone && !(Application && Application->Terminated()))
                loop.exec();
            if (!*alive)
                break;
            if (Application && Application->Terminated()) {
                FModalResult = mrCancel;
                break;
            }
            if (FModalResult != mrNone) {
                CloseModal();
                if (FModalResult != mrNone)
                    break;
            }
        }
        if (*alive)
            SetVisible(false);
    } catch (...) {
        tell(true);
        leave();
        giveBack();
        throw;
    }
    tell(true);
    leave();
    giveBack();
    return *alive ? FModalResult : mrCancel;
}

void TCustomForm::CloseModal()
{
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        FModalResult = mrNone;
    else if (action == caFree)
        Release();
}

void TCustomForm::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    if (Value != mrNone && FModalLoop)
        FModalLoop->exit(0);
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (FFormState.Contains(fsModal)) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::Release()
{
    FHandle->Post(TMessage{CM_RELEASE, 0, 0, 0});
}

namespace {
// Frees the form from the application's queue, never from inside a message of the form: a handler of it
// or of one of its controls may still be running (a nested modal loop), so wait until it has returned.
void freeWhenIdle(TCustomForm *Form, std::shared_ptr<bool> Alive, int Delay)
{
    QTimer::singleShot(Delay, qApp, [Form, Alive] {
        if (!*Alive)
            return;
        if (TWidgetHandle::IsDispatching(Form))
            freeWhenIdle(Form, Alive, 10);
        else
            Form->Free();
    });
}
}  // namespace

void TCustomForm::CMRelease(TMessage &)
{
    freeWhenIdle(this, FAlive, 0);
}

void TCustomForm::SetVisible(bool Value)
{
    if (HasState(csLoading) || FFormState.Contains(fsCreating)) {
        FVisible = Value;
        return;
    }
    if (FVisible == Value && Widget()->isVisible() == Value)
        return;
    FVisible = Value;
    TMessage m{CM_SHOWINGCHANGED, 0, 0, 0};
    CMShowingChanged(m);
}

void TCustomForm::CMShowingChanged(TMessage &)
{
    if (FVisible) {
        FFormState.Include(fsShowing);
        DoShow();
        FFormState.Exclude(fsShowing);
        if (!FVisible)   // OnShow hid it again
            return;
        ApplyWindowFlags();
        PlaceOnFirstShow();
        switch (FWindowState) {
        case wsMinimized:
            if (OwnFrame() && !WindowManagerPresent()) {   // the form's own icon
                Widget()->show();
                SetWindowState(wsMinimized);
            } else {
                Widget()->showMinimized();
            }
            break;
        case wsMaximized:
            if (OwnFrame()) {   // by the form's own rules for its maximised place, with or without a window manager
                Widget()->show();
                SetWindowState(wsMaximized);
            } else {
                Widget()->showMaximized();
            }
            break;
        default: Widget()->show(); break;
        }
        if (FTransparentColor)
            UpdateTransparency();
        Widget()->raise();
        Widget()->activateWindow();
        TWinControl *focus = FActiveControl;
        if (!focus)
            for (int i = 0; i < ControlCount() && !focus; ++i)
                if (auto *w = dynamic_cast<TWinControl *>(Controls(i)); w && w->TabStop() && w->CanFocus())
                    focus = w;
        if (focus && focus->CanFocus())
            focus->Widget()->setFocus(Qt::OtherFocusReason);
    } else {
        DoHide();
        Widget()->hide();
    }
}

void TCustomForm::PlaceOnFirstShow()
{
    if (FShownOnce)
        return;
    FShownOnce = true;
    const QScreen *scr = QGuiApplication::primaryScreen();
    const QRect desk = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect area = desk;
    TCustomForm *center = nullptr;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        break;
    case poMainFormCenter:
        center = Application ? Application->MainForm() : nullptr;
        break;
    case poOwnerFormCenter:
        center = dynamic_cast<TCustomForm *>(Owner());
        break;
    default:
        return;
    }
    if (center && center != this && center->Widget()->isVisible())
        area = center->Widget()->geometry();
    // Centred on a form near the screen's edge, a larger window would start off the screen.
    const int X = std::max(desk.left(), std::min(area.left() + (area.width() - FWidth) / 2, desk.right() + 1 - FWidth));
    const int Y = std::max(desk.top(), std::min(area.top() + (area.height() - FHeight) / 2, desk.bottom() + 1 - FHeight));
    SetBounds(X, Y, FWidth, FHeight);
}

void TCustomForm::ApplyWindowFlags()
{
    Qt::WindowFlags f = Qt::Window;
    switch (OwnFrame() ? bsNone : FBorderStyle) {
    case bsNone:
        f |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        f = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f = Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        break;
    default:
        f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        break;
    }
    if (!OwnFrame()) {
        if (FBorderIcons.Contains(biSystemMenu))
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons.Contains(biMinimize) && FBorderStyle != bsDialog)
            f |= Qt::WindowMinimizeButtonHint;
        if (FBorderIcons.Contains(biMaximize) && FBorderStyle != bsDialog)
            f |= Qt::WindowMaximizeButtonHint;
    }
    if (FFormStyle == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    if (Widget()->windowFlags() != f) {
        const bool shown = Widget()->isVisible();
        Widget()->setWindowFlags(f);   // hides a shown window
        if (shown)
            Widget()->show();
    }
    if (!OwnFrame() && (FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow)) {
        Widget()->setFixedSize(FWidth, FHeight);
    } else {
        const TMinMaxInfo mm = MinMaxInfo();
        Widget()->setMinimumSize(mm.ptMinTrackSize.x(), mm.ptMinTrackSize.y());
        Widget()->setMaximumSize(mm.ptMaxTrackSize.x(), mm.ptMaxTrackSize.y());
    }
    if (OwnFrame())
        UpdateNonClient();
}

// ---- own frame ------------------------------------------------------------------------------------

void TCustomForm::SetOwnFrame(bool Value)
{
    FOwnFrame = Value;
    if (Widget()->isVisible())
        ApplyWindowFlags();
    UpdateNonClient();
}

QPoint TCustomForm::ClientOffset() const
{
    return FClient.isNull() ? TWinControl::ClientOffset() : FClient.topLeft();
}

QRect TCustomForm::ClientRect() const
{
    return FClient.isNull() ? TWinControl::ClientRect() : QRect(QPoint(0, 0), FClient.size());
}

void TCustomForm::BoundsChanged()
{
    UpdateNonClient();
    TWinControl::BoundsChanged();
    if (FTransparentColor && Widget()->isVisible() && Widget()->size() != FMaskSize)
        UpdateTransparency();
}

void TCustomForm::SetTransparentColor(bool Value)
{
    FTransparentColor = Value;
    if (Widget()->isVisible())
        UpdateTransparency();
}

void TCustomForm::SetTransparentColorValue(TColor Value)
{
    FTransparentColorValue = Value;
    if (FTransparentColor && Widget()->isVisible())
        UpdateTransparency();
}

// The window keeps only its pixels that are not of the transparent colour, as the form draws itself
// now; taken again each time its size changes.
void TCustomForm::UpdateTransparency()
{
    QWidget *w = Widget();
    w->clearMask();
    FMaskSize = QSize();
    if (!FTransparentColor)
        return;
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // a bitmap of this mask covers the pixels of the other colours: the region the window keeps
    w->setMask(QBitmap::fromImage(drawn.createMaskFromColor(ToQColor(FTransparentColorValue).rgb(), Qt::MaskInColor)));
    FMaskSize = w->size();
}

void TCustomForm::UpdateNonClient()
{
    QRect client;
    if (OwnFrame()) {
        TNCCalcSizeParams params;
        const QRect window(Widget()->pos(), QSize(FWidth, FHeight));
        params.rgrc[0] = window;
        Perform(WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&params));
        client = params.rgrc[0].translated(-window.topLeft());
        if (client == QRect(QPoint(0, 0), window.size()))
            client = QRect();
    }
    if (client == FClient)
        return;
    FClient = client;
    PlaceChildWidgets();
    Widget()->update();
}

void TCustomForm::ClientAreaChanged()
{
    UpdateNonClient();
    TWinControl::ClientAreaChanged();
}

void TCustomForm::ConstraintsChanged()
{
    TWinControl::ConstraintsChanged();
    if (Widget()->isVisible())
        ApplyWindowFlags();
}

TMinMaxInfo TCustomForm::MinMaxInfo()
{
    const QScreen *scr = Widget()->screen() ? Widget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    TMinMaxInfo info;
    info.ptMaxSize = QPoint(area.width(), area.height());
    info.ptMaxPosition = QPoint(0, 0);
    info.ptMinTrackSize = QPoint(1, 1);
    info.ptMaxTrackSize = QPoint(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void TCustomForm::WMNCCalcSize(TMessage &Message)
{
    Message.Result = 0;
    if (auto *params = reinterpret_cast<TNCCalcSizeParams *>(Message.LParam)) {
        const int b = BorderWidth();
        params->rgrc[0].adjust(b, b, -b, -b);
    }
}

void TCustomForm::WMGetMinMaxInfo(TMessage &Message)
{
    Message.Result = 0;
    auto *info = reinterpret_cast<TMinMaxInfo *>(Message.LParam);
    if (!info)
        return;
    const TSizeConstraints *c = Constraints();
    if (c->MinWidth() > 0)
        info->ptMinTrackSize.setX(c->MinWidth());
    if (c->MinHeight() > 0)
        info->ptMinTrackSize.setY(c->MinHeight());
    if (c->MaxWidth() > 0)
        info->ptMaxTrackSize.setX(c->MaxWidth());
    if (c->MaxHeight() > 0)
        info->ptMaxTrackSize.setY(c->MaxHeight());
}

void TCustomForm::WMNCHitTest(TMessage &Message)
{
    // as the window system would answer for a window of this style: a sizeable frame's edges, a caption
    // strip above the client area, the client area, and a border elsewhere
    const QPoint p = Widget()->mapFromGlobal(QPoint(Message.XPos(), Message.YPos()));
    const QRect window(0, 0, FWidth, FHeight);
    if (!window.contains(p)) {
        Message.Result = HTNOWHERE;
        return;
    }
    if (FIconRestore.isValid()) {   // an icon moves by its whole face
        Message.Result = HTCAPTION;
        return;
    }
    const QRect client = FClient.isNull() ? window : FClient;
    const bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    if (sizeable && FWindowState != wsMaximized) {
        const int edge = 4, corner = 8;
        const bool left = p.x() < edge, right = p.x() >= FWidth - edge, top = p.y() < edge, bottom = p.y() >= FHeight - edge;
        const bool nearLeft = p.x() < corner, nearRight = p.x() >= FWidth - corner;
        const bool nearTop = p.y() < corner, nearBottom = p.y() >= FHeight - corner;
        if ((top && nearLeft) || (left && nearTop)) { Message.Result = HTTOPLEFT; return; }
        if ((top && nearRight) || (right && nearTop)) { Message.Result = HTTOPRIGHT; return; }
        if ((bottom && nearLeft) || (left && nearBottom)) { Message.Result = HTBOTTOMLEFT; return; }
        if ((bottom && nearRight) || (right && nearBottom)) { Message.Result = HTBOTTOMRIGHT; return; }
        if (left) { Message.Result = HTLEFT; return; }
        if (right) { Message.Result = HTRIGHT; return; }
        if (top) { Message.Result = HTTOP; return; }
        if (bottom) { Message.Result = HTBOTTOM; return; }
    }
    if (client.contains(p))
        Message.Result = HTCLIENT;
    else
        Message.Result = p.y() < client.top() ? HTCAPTION : HTBORDER;
}

void TCustomForm::WMNCLButtonDown(TMessage &Message)
{
    const LRESULT hit = LRESULT(Message.WParam);
    const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
    if (hit != HTCAPTION && !sizing)
        return;
    if (hit == HTCAPTION && FWindowState == wsMaximized)
        return;
    // the window system moves and sizes where it can; without one (or where it refuses) we do it ourselves
    if (QWindow *w = Widget()->windowHandle(); w && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        static const std::pair<LRESULT, Qt::Edges> edges[] = {
            {HTLEFT, Qt::LeftEdge}, {HTRIGHT, Qt::RightEdge}, {HTTOP, Qt::TopEdge}, {HTBOTTOM, Qt::BottomEdge},
            {HTTOPLEFT, Qt::TopEdge | Qt::LeftEdge}, {HTTOPRIGHT, Qt::TopEdge | Qt::RightEdge},
            {HTBOTTOMLEFT, Qt::BottomEdge | Qt::LeftEdge}, {HTBOTTOMRIGHT, Qt::BottomEdge | Qt::RightEdge}};
        bool started = false;
        if (hit == HTCAPTION)
            started = w->startSystemMove();
        else
            for (const auto &[code, e] : edges)
                if (code == hit)
                    started = w->startSystemResize(e);
        if (started)
            return;
    }
    FDragHit = hit;
    FDragStart = QPoint(Message.XPos(), Message.YPos());
    FDragGeometry = QRect(Widget()->pos(), QSize(FWidth, FHeight));
}

void TCustomForm::WMNCLButtonDblClk(TMessage &Message)
{
    if (LRESULT(Message.WParam) == HTCAPTION && FIconRestore.isValid())
        SetWindowState(wsNormal);
    else if (LRESULT(Message.WParam) == HTCAPTION && FBorderIcons.Contains(biMaximize))
        SetWindowState(FWindowState == wsMaximized ? wsNormal : wsMaximized);
}

// A press on a window that is not the active one activates it before the press is handled, as the
// window system does with the windows it frames: the form's own frame then acts on the press of an
// active window (one click on its close element closes it). The toolkit asks for the activation at the
// press too, for the same windows, but the window system's answer comes after the press was handled.
void TCustomForm::ActivateByPress()
{
    QWidget *w = Widget();
    const Qt::WindowType type = w->windowType();
    if (FActive || !w->isEnabled() || type == Qt::Popup || type == Qt::ToolTip ||
        (w->windowFlags() & (Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint)))
        return;
    w->activateWindow();
    Perform(WM_ACTIVATE, WA_CLICKACTIVE, 0);
}

// Mouse messages of a window that draws its own frame: the hit test decides whether a press is the
// client's, or moves or sizes the window, or is a click of the form's own element.
bool TCustomForm::FrameMouse(TMessage &Message)
{
    const UINT msg = Message.Msg;
    if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONUP && msg != WM_LBUTTONDBLCLK && msg != WM_MOUSEMOVE &&
        msg != WM_RBUTTONDOWN && msg != WM_RBUTTONUP)
        return false;
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN)
        ActivateByPress();
    const QPoint screen = ClientToScreen(QPoint(Message.XPos(), Message.YPos()));
    if (FDragHit) {
        const QPoint d = screen - FDragStart;
        QRect g = FDragGeometry;
        if (FDragHit == HTCAPTION) {
            g.translate(d);
        } else {
            const TMinMaxInfo mm = MinMaxInfo();
            const int minW = mm.ptMinTrackSize.x(), minH = mm.ptMinTrackSize.y();
            const int maxW = std::max(mm.ptMaxTrackSize.x(), minW), maxH = std::max(mm.ptMaxTrackSize.y(), minH);
            if (FDragHit == HTLEFT || FDragHit == HTTOPLEFT || FDragHit == HTBOTTOMLEFT)
                g.setLeft(std::clamp(g.left() + d.x(), g.right() + 1 - maxW, g.right() + 1 - minW));
            if (FDragHit == HTRIGHT || FDragHit == HTTOPRIGHT || FDragHit == HTBOTTOMRIGHT)
                g.setWidth(std::clamp(g.width() + d.x(), minW, maxW));
            if (FDragHit == HTTOP || FDragHit == HTTOPLEFT || FDragHit == HTTOPRIGHT)
                g.setTop(std::clamp(g.top() + d.y(), g.bottom() + 1 - maxH, g.bottom() + 1 - minH));
            if (FDragHit == HTBOTTOM || FDragHit == HTBOTTOMLEFT || FDragHit == HTBOTTOMRIGHT)
                g.setHeight(std::clamp(g.height() + d.y(), minH, maxH));
        }
        SetBounds(g.left(), g.top(), g.width(), g.height());
        if (msg == WM_LBUTTONUP)
            FDragHit = 0;
        return true;
    }
    const LRESULT hit = Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y()));
    const UINT mouse = msg == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : msg;
    Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(FHandle), MAKELPARAM(int(hit), int(mouse)));
    if (hit == HTCLIENT)
        return false;
    const LPARAM where = MAKELPARAM(screen.x(), screen.y());
    switch (msg) {
    case WM_LBUTTONDOWN: Perform(WM_NCLBUTTONDOWN, WPARAM(hit), where); break;
    case WM_LBUTTONUP: Perform(WM_NCLBUTTONUP, WPARAM(hit), where); break;
    case WM_LBUTTONDBLCLK: Perform(WM_NCLBUTTONDBLCLK, WPARAM(hit), where); break;
    case WM_MOUSEMOVE: Perform(WM_NCMOUSEMOVE, WPARAM(hit), where); break;
    default: break;
    }
    return true;
}

void TCustomForm::WndProc(TMessage &Message)
{
    if (OwnFrame() && FrameMouse(Message))
        return;
    TWinControl::WndProc(Message);
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    if (Widget()->isVisible())
        ApplyWindowFlags();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    if (Widget()->isVisible())
        ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    FBorderIcons = Value;
    if (Widget()->isVisible())
        ApplyWindowFlags();
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    const TWindowState From = FWindowState;
    FWindowState = Value;
    FDragHit = 0;   // a change of state ends a move or size by our own drag
    if (!Widget()->isVisible())
        return;
    if (FIconRestore.isValid()) {   // minimised by our own rules
        if (Value == wsMinimized)
            return;
        // back as it was (restoring a window minimised from maximised maximises it, as the window system
        // does); maximising a window minimised from its normal place goes on below from that place
        FWindowState = FIconRestoreState;
        RestoreFromIcon();
        if (Value == wsNormal || FWindowState == wsMaximized)
            return;
        FWindowState = Value;
    }
    if (OwnFrame() && Value == wsMinimized && !WindowManagerPresent()) {
        MinimizeToIcon(From);
        return;
    }
    if (OwnFrame() && FRestoreBounds.isValid() && Value == wsNormal) {
        SetBoundsRect(FRestoreBounds);
        FRestoreBounds = QRect();
        return;
    }
    if (OwnFrame() && Value == wsMaximized) {   // the form's own rules for its maximised place
        if (!FRestoreBounds.isValid())
            FRestoreBounds = BoundsRect();
        const TMinMaxInfo mm = MinMaxInfo();
        const QScreen *scr = Widget()->screen();
        const QPoint origin = scr ? scr->availableGeometry().topLeft() : QPoint();
        SetBounds(origin.x() + mm.ptMaxPosition.x(), origin.y() + mm.ptMaxPosition.y(), mm.ptMaxSize.x(), mm.ptMaxSize.y());
        return;
    }
    switch (Value) {
    case wsMinimized:
        if (TIcon *i = ShownIcon())
            Widget()->setWindowIcon(QIcon(QPixmap::fromImage(i->ToImage())));
        Widget()->showMinimized();
        break;
    case wsMaximized: Widget()->showMaximized(); break;
    default: Widget()->showNormal(); break;
    }
}

bool WindowManagerPresent()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
#if defined(VL_HAVE_XCB) && QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb")) {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x11 ? x11->connection() : nullptr;
        if (!c)
            return true;
        // a window manager names its check window on the root window and on that window itself; a name
        // left behind by one that has gone points nowhere
        static const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(a);
        if (atom == XCB_ATOM_NONE)
            return false;
        auto checkWindow = [&](xcb_window_t w) {
            xcb_get_property_reply_t *r =
                xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            xcb_window_t v = 0;
            if (r && r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) >= 4)
                v = *static_cast<const xcb_window_t *>(xcb_get_property_value(r));
            std::free(r);
            return v;
        };
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_window_t w = checkWindow(root);
        return w && checkWindow(w) == w;
    }
#endif
    return true;
}

TIcon *TCustomForm::ShownIcon() const
{
    if (!FIcon->Empty())
        return FIcon.get();
    return Application && !Application->Icon()->Empty() ? Application->Icon() : nullptr;
}

// Without a window manager nothing shows a minimised window's button or icon: the window becomes its
// own icon, in the bottom-left corner of the work area, its controls hidden and its layout left as it
// was, until it is restored or maximised.
void TCustomForm::MinimizeToIcon(TWindowState From)
{
    FIconRestore = BoundsRect();
    FIconRestoreState = From == wsMaximized ? wsMaximized : wsNormal;
    FWindowState = wsMinimized;
    DisableAlign();
    for (QObject *o : Widget()->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisible()) {
            FIconHidden.append(w);
            w->hide();
        }
    const TIcon *i = ShownIcon();
    const QSize size = i ? QSize(i->Width(), i->Height()) : QSize(32, 32);
    const QScreen *scr = Widget()->screen() ? Widget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    Widget()->setMinimumSize(size);
    Widget()->setMaximumSize(size);
    SetBounds(area.left(), area.bottom() + 1 - size.height(), size.width(), size.height());
    Widget()->update();
}

void TCustomForm::RestoreFromIcon()
{
    const QRect Bounds = std::exchange(FIconRestore, QRect());
    ApplyWindowFlags();   // the size limits again
    SetBoundsRect(Bounds);
    for (const QPointer<QWidget> &w : std::as_const(FIconHidden))
        if (w)
            w->show();
    FIconHidden.clear();
    EnableAlign();   // the client area is the one the layout was made for
}

void TCustomForm::SetAlphaBlend(bool Value)
{
    FAlphaBlend = Value;
    Widget()->setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(int Value)
{
    FAlphaBlendValue = std::clamp(Value, 0, 255);
    Widget()->setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetActiveControl(TWinControl *Value)
{
    if (FActiveControl == Value)
        return;
    if (Value && (Value == this || GetParentForm(Value) != this))
        throw EInvalidOperation(QStringLiteral("Invalid active control"));
    FActiveControl = Value;
    if (Value) {
        Value->FreeNotification(this);
        if (Widget()->isVisible() && Value->CanFocus())
            Value->Widget()->setFocus(Qt::OtherFocusReason);
    }
}

void TCustomForm::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    Widget()->raise();
    Widget()->activateWindow();
    if (FActiveControl && FActiveControl->CanFocus())
        FActiveControl->Widget()->setFocus(Qt::ActiveWindowFocusReason);
}

void TCustomForm::SetFocusedControl(TWinControl *Control)
{
    if (Control != this && GetParentForm(Control) == this) {
        FActiveControl = Control;
        Control->FreeNotification(this);
    }
}

void TCustomForm::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); break;
    case WM_ACTIVATE: WMActivate(Message); break;
    case CM_RELEASE: CMRelease(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); break;
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDblClk(Message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_SYSCOMMAND: WMSysCommand(Message); break;
    default: TWinControl::Dispatch(Message); break;
    }
}

void TCustomForm::WMPaint(TMessage &)
{
    QPainter p(Widget());
    if (FIconRestore.isValid()) {   // minimised by our own rules: the window shows its icon
        if (TIcon *i = ShownIcon()) {
            TCanvas c(&p);
            c.Draw(0, 0, i);
        }
        return;
    }
    if (!FClient.isNull()) {
        // the frame first, on the whole window; then the client area in its own coordinates
        p.save();
        Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&p));
        p.restore();
    }
    p.save();
    p.translate(ClientOffset());
    p.setClipRect(ClientRect());
    PaintDC = &p;
    Paint();
    PaintDC = nullptr;
    p.restore();
    PaintControls(p);
}

void TCustomForm::WMSysCommand(TMessage &Message)
{
    // the commands of the window menu, for windows that offer them through their own elements
    switch (Message.WParam & 0xFFF0) {
    case SC_CLOSE: Close(); break;
    case SC_MINIMIZE: SetWindowState(wsMinimized); break;
    case SC_MAXIMIZE: SetWindowState(wsMaximized); break;
    case SC_RESTORE: SetWindowState(wsNormal); break;
    default: DefaultHandler(Message); break;
    }
}

void TCustomForm::WMClose(TMessage &)
{
    Close();
}

void TCustomForm::WMActivate(TMessage &Message)
{
    const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
    if (active == FActive)
        return;
    FActive = active;
    if (active) {
        FFormState.Include(fsActivated);
        Activate();
    } else {
        Deactivate();
    }
}

void TCustomForm::CMTextChanged(TMessage &Message)
{
    Widget()->setWindowTitle(FText);
    TWinControl::CMTextChanged(Message);
}

TForm::TForm(TComponent *AOwner) : TCustomForm(AOwner) {}

// ---- TDataModule ----------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent *AOwner) : TComponent(AOwner) {}

TDataModule::~TDataModule()
{
    TDataModule::BeforeDestruction();   // deleted without Free
    DestroyComponents();
}

void TDataModule::BeforeDestruction()
{
    TComponent::BeforeDestruction();
    if (FDestroyDone)
        return;
    FDestroyDone = true;
    try {
        if (OnDestroy)
            OnDestroy(this);
    } catch (...) {
        HandleDispatchException(this);
    }
}

void TDataModule::AfterConstruction()
{
    if (!InitInheritedComponent(this, TDataModule::StaticClass()) && &ClassType() != &TDataModule::StaticClass())
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ClassType().Name));
    try {
        if (OnCreate)
            OnCreate(this);
    } catch (...) {
        HandleDispatchException(this);
    }
}

// ---- TApplication ---------------------------------------------------------------------------------

namespace {

// A graphic control has no widget of its own: its parent's tool tip shows its hint.
bool ShowGraphicChildHint(QWidget *W, QHelpEvent *Event)
{
    TWidgetHandle *h = TWidgetHandle::FromWidget(W);
    if (!h)
        return false;
    const QPoint p = h->Control->ScreenToClient(Event->globalPos());
    const QPoint offset = Event->pos() - p;   // the widget's origin to the client area's
    TControl *c = h->Control->ControlAtPos(p);
    if (!c || dynamic_cast<TWinControl *>(c) || !c->ShowHint() || c->Hint().isEmpty())
        return false;
    QToolTip::showText(Event->globalPos(), c->Hint().section(QLatin1Char('|'), 0, 0), W,
                       c->BoundsRect().translated(offset));
    return true;
}

// Tool tips wake up after the application's HintPause.
class THintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override
    {
        if (Hint == SH_ToolTip_WakeUpDelay && Application)
            return Application->HintPause();
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

}  // namespace

// Sees the input of every widget before its target: the application's message filter and hooks.
class TApplicationFilter : public QObject {
public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ToolTip:
            return !Application || !Application->ShowHint() ||
                   ShowGraphicChildHint(qobject_cast<QWidget *>(Watched), static_cast<QHelpEvent *>(Event));
        case QEvent::Show:
        case QEvent::WindowActivate:
            if (auto *w = qobject_cast<QWidget *>(Watched); w && w->isWindow())
                NoteWindowOnTop(w);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        auto *w = qobject_cast<QWidget *>(Watched);
        auto *input = static_cast<QInputEvent *>(Event);
        if (!w || !Application)
            return false;
        // an input event of the window system that Qt hands on to the parents is one message, not
        // several; events made by code carry no time stamp and are each their own
        if (input->timestamp() != 0 && Event->type() == FLastType && input->timestamp() == FLastTime)
            return false;
        FLastType = Event->type();
        FLastTime = input->timestamp();
        TMsg msg;
        msg.hwnd = TWidgetHandle::ForWidget(w);
        if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
            auto *ke = static_cast<QKeyEvent *>(Event);
            msg.message = Event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
            msg.wParam = QtKeyToVK(ke->key(), ke->modifiers() & Qt::KeypadModifier);
        } else {
            auto *me = static_cast<QMouseEvent *>(Event);
            msg.message = MouseMessageOf(Event);
            msg.wParam = MouseKeysOf(Event);
            QPoint p = me->position().toPoint();
            if (msg.hwnd && msg.hwnd->Widget != w)
                p = w->mapTo(msg.hwnd->Widget, p);
            msg.lParam = MAKELPARAM(p.x(), p.y());
        }
        return Application->FilterMessage(msg);
    }

private:
    QEvent::Type FLastType = QEvent::None;
    quint64 FLastTime = 0;
};

TApplication::TApplication(TComponent *AOwner) : TComponent(AOwner)
{
    Application = this;
    FIcon = std::make_unique<TIcon>();
    FFilter = new TApplicationFilter;
    qApp->installEventFilter(FFilter);
    if (!dynamic_cast<THintPauseStyle *>(QApplication::style()))
        QApplication::setStyle(new THintPauseStyle(QApplication::style()->name()));
}

TApplication::~TApplication()
{
    Terminate();
    DestroyComponents();
    qApp->removeEventFilter(FFilter);
    delete FFilter;
    if (Application == this)
        Application = nullptr;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

void TApplication::Run()
{
    if (FMainForm && ShowMainForm)
        FMainForm->Show();
    QEventLoop loop;
    FLoops.append(&loop);
    if (!FTerminated)
        loop.exec();
    FLoops.removeOne(&loop);
}

void TApplication::Terminate()
{
    FTerminated = true;
    for (QEventLoop *l : std::as_const(FLoops))
        l->exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleException(TObject *Sender)
{
    auto report = [&](Exception &E) {
        if (OnException)
            OnException(Sender, &E);
        else
            ShowException(&E);
    };
    try {
        try {
            throw;
        } catch (const EAbort &) {
            // silent by design
        } catch (Exception &e) {
            report(e);
        } catch (const std::exception &e) {
            Exception wrapped(QString::fromLocal8Bit(e.what()));
            report(wrapped);
        } catch (...) {
            Exception wrapped(QStringLiteral("Unknown exception"));
            report(wrapped);
        }
    } catch (...) {
        qCritical("the application's exception handler raised an exception");
    }
}

void TApplication::ShowException(Exception *E)
{
    QString msg = E->Message.trimmed();
    if (!msg.isEmpty() && !msg.endsWith(QLatin1Char('.')))
        msg += QLatin1Char('.');
    MessageBox(msg, FTitle, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, int Flags)
{
    if (MessageBoxHook)
        return MessageBoxHook(Text, Caption, Flags);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (Flags & 0xF0) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    using B = QMessageBox::StandardButton;
    static const std::vector<std::pair<B, int>> kinds[] = {
        {{B::Ok, IDOK}},
        {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}},
        {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}},
        {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}},
        {{B::Yes, IDYES}, {B::No, IDNO}},
        {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}},
    };
    const auto &buttons = kinds[std::min(Flags & 0x0F, 5)];
    QMessageBox box(icon, Caption, Text);
    for (const auto &[b, id] : buttons)
        box.addButton(b);
    const int answer = box.exec();
    for (const auto &[b, id] : buttons)
        if (answer == b)
            return id;
    return IDCANCEL;
}

void TApplication::SetHintColor(TColor Value)
{
    FHintColor = Value;
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(Value));
    QToolTip::setPalette(pal);
}

void TApplication::SetShowHint(bool Value)
{
    FShowHint = Value;
    if (!Value)
        QToolTip::hideText();
}

int TApplication::AddMessageHook(TMessageHook Hook)
{
    FHooks.append({FNextHook, std::move(Hook)});
    return FNextHook++;
}

void TApplication::RemoveMessageHook(int Id)
{
    FHooks.removeIf([Id](const auto &h) { return h.first == Id; });
}

bool TApplication::FilterMessage(TMsg &Msg)
{
    try {
        bool handled = false;
        if (OnMessage)
            OnMessage(Msg, handled);
        const auto hooks = FHooks;   // a hook may remove itself
        for (const auto &h : hooks)
            if (!handled)
                handled = h.second(Msg);
        return handled;
    } catch (...) {
        HandleException(this);
        return false;
    }
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

// ---- TScreen --------------------------------------------------------------------------------------

TScreen::TScreen(TComponent *AOwner) : TComponent(AOwner)
{
    Screen = this;
}

TCustomForm *TScreen::ActiveForm() const
{
    TWidgetHandle *h = TWidgetHandle::FromWidget(QApplication::activeWindow());
    return h ? dynamic_cast<TCustomForm *>(h->Control) : nullptr;
}

void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = Value;
    if (Value != crDefault)
        QApplication::setOverrideCursor(QCursor(CursorShapeOf(Value)));
}

namespace {
QRect screenRect(bool available)
{
    const QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return QRect(0, 0, 1024, 768);
    return available ? s->availableGeometry() : s->geometry();
}
}  // namespace

int TScreen::Width() const { return screenRect(false).width(); }
int TScreen::Height() const { return screenRect(false).height(); }
int TScreen::WorkAreaLeft() const { return screenRect(true).left(); }
int TScreen::WorkAreaTop() const { return screenRect(true).top(); }
int TScreen::WorkAreaWidth() const { return screenRect(true).width(); }
int TScreen::WorkAreaHeight() const { return screenRect(true).height(); }

int TScreen::DesktopWidth() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().width() : Width();
}

int TScreen::DesktopHeight() const
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry().height() : Height();
}

// ---- initialisation -------------------------------------------------------------------------------

void InitializeForms()
{
    if (!Application)
        new TApplication;
    if (!Screen)
        new TScreen;
    RegisterGraphicsIdents();
    RegisterClasses({&TForm::StaticClass(), &TDataModule::StaticClass(), &TButton::StaticClass(),
                     &TTimer::StaticClass(), &TLabel::StaticClass(), &TEdit::StaticClass(),
                     &TMaskEdit::StaticClass(), &TMemo::StaticClass(), &TRichEdit::StaticClass(),
                     &TCheckBox::StaticClass(),
                     &TRadioButton::StaticClass(), &TComboBox::StaticClass(), &TListBox::StaticClass(),
                     &TGroupBox::StaticClass(), &TPanel::StaticClass(), &TImage::StaticClass(),
                     &TSplitter::StaticClass(), &TRadioGroup::StaticClass(), &TGauge::StaticClass(),
                     &TSpeedButton::StaticClass(), &TBitBtn::StaticClass(), &TOpenDialog::StaticClass(),
                     &TSaveDialog::StaticClass(), &TFontDialog::StaticClass(), &TColorDialog::StaticClass(),
                     &TOpenPictureDialog::StaticClass(), &TPrintDialog::StaticClass(), &TPrinterSetupDialog::StaticClass(),
                     &TMenuItem::StaticClass(), &TImageList::StaticClass(),
                     &TPopupMenu::StaticClass(), &TMainMenu::StaticClass(), &TAction::StaticClass(),
                     &TActionList::StaticClass(), &TTreeView::StaticClass(), &TPageControl::StaticClass(),
                     &TTabSheet::StaticClass(), &TStringGrid::StaticClass(), &TScrollBox::StaticClass(),
                     &TMonthCalendar::StaticClass(), &TDateTimePicker::StaticClass(),
                     &TActionManager::StaticClass(), &TActionMainMenuBar::StaticClass(),
                     &TCustomActionBarColorMap::StaticClass()});
}

void FinalizeForms()
{
    FreePrinter();
    delete Application;
    delete Screen;
    Screen = nullptr;
}

// ---- published ------------------------------------------------------------------------------------

VL_BEGIN_CLASS(TCustomForm, TWinControl)
    .Prop("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
    .Prop("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(qint64(false))
    .Prop("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(qint64(255))
    .Prop("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .Default(quint64(TBorderIcons{biSystemMenu, biMinimize, biMaximize}.Bits()))
    .Prop("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(qint64(bsSizeable))
    .Prop("BorderWidth", &TCustomForm::BorderWidth, &TCustomForm::SetBorderWidth).Default(qint64(0)).Range(0, MaxControlExtent)
    .Prop("DoubleBuffered", &TCustomForm::DoubleBuffered, &TCustomForm::SetDoubleBuffered).Default(qint64(false))
    .Prop("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(qint64(fsNormal))
    .Prop("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(qint64(false))
    .Prop("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
    .Prop("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
    .Prop("PopupMode", &TCustomForm::PopupMode, &TCustomForm::SetPopupMode).Default(qint64(pmNone))
    .Prop("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(qint64(poDefaultPosOnly))
    .Prop("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(qint64(true))
    .Prop("TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor).Default(qint64(false))
    .Prop("TransparentColorValue", &TCustomForm::TransparentColorValue, &TCustomForm::SetTransparentColorValue)
        .TypeName("TColor").Default(qint64(0))
    .Prop("Visible", &TCustomForm::Visible, &TCustomForm::SetVisible).Default(qint64(false))
    .Prop("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(qint64(wsNormal))
    .Event("OnActivate", &TCustomForm::OnActivate)
    .Event("OnClose", &TCustomForm::OnClose)
    .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
    .Event("OnCreate", &TCustomForm::OnCreate)
    .Event("OnDeactivate", &TCustomForm::OnDeactivate)
    .Event("OnDestroy", &TCustomForm::OnDestroy)
    .Event("OnHide", &TCustomForm::OnHide)
    .Event("OnPaint", &TCustomForm::OnPaint)
    .Event("OnShow", &TCustomForm::OnShow)
VL_END_CLASS

VL_BEGIN_CLASS(TForm, TCustomForm)
VL_END_CLASS

VL_BEGIN_CLASS(TDataModule, TComponent)
    .Event("OnCreate", &TDataModule::OnCreate)
    .Event("OnDestroy", &TDataModule::OnDestroy)
VL_END_CLASS

VL_BEGIN_CLASS(TApplication, TComponent)
VL_END_CLASS

VL_BEGIN_CLASS(TScreen, TComponent)
VL_END_CLASS
