#include "Forms.h"

#include "Controls_p.h"
#include "TypInfo.h"
#include "ExtCtrls.h"
#include "FormResource.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QInputEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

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
    if (Screen)
        Screen->FForms.append(this);
}

TCustomForm::~TCustomForm()
{
    *FAlive = false;
    if (FModalLoop)
        FModalLoop->exit(0);
    try {
        DoDestroy();
    } catch (...) {
        HandleDispatchException(this);
    }
    // our components first: a control must not outlive the form it sits on
    DestroyComponents();
    if (Screen)
        Screen->FForms.removeOne(this);
    if (Application && Application->FMainForm == this)
        Application->FMainForm = nullptr;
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
        leave();
        throw;
    }
    leave();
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
            delete Form;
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
        case wsMinimized: Widget()->showMinimized(); break;
        case wsMaximized: Widget()->showMaximized(); break;
        default: Widget()->show(); break;
        }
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
    QRect area = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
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
    SetBounds(area.left() + (area.width() - FWidth) / 2, area.top() + (area.height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::ApplyWindowFlags()
{
    Qt::WindowFlags f = Qt::Window;
    switch (FBorderStyle) {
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
    if (FBorderStyle != bsNone) {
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
    if (FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow)
        Widget()->setFixedSize(FWidth, FHeight);
    else {
        Widget()->setMinimumSize(0, 0);
        Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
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
    FWindowState = Value;
    if (!Widget()->isVisible())
        return;
    switch (Value) {
    case wsMinimized: Widget()->showMinimized(); break;
    case wsMaximized: Widget()->showMaximized(); break;
    default: Widget()->showNormal(); break;
    }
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
    default: TWinControl::Dispatch(Message); break;
    }
}

void TCustomForm::WMPaint(TMessage &)
{
    QPainter p(Widget());
    PaintDC = &p;
    Paint();
    PaintDC = nullptr;
    PaintControls(p);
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
    try {
        if (OnDestroy)
            OnDestroy(this);
    } catch (...) {
        HandleDispatchException(this);
    }
    DestroyComponents();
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

// Sees the input of every widget before its target: the application's message filter and hooks.
class TApplicationFilter : public QObject {
public:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::ToolTip:
            return Application && !Application->ShowHint();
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
    FFilter = new TApplicationFilter;
    qApp->installEventFilter(FFilter);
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
                     &TTimer::StaticClass()});
}

void FinalizeForms()
{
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
