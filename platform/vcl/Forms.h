#pragma once
// Forms, data modules, the application and the screen.
#include "platform/vcl/Controls.h"

#include <QPointer>

class QEventLoop;
class QDialog;
class QMenu;
class TApplicationFilter;

VL_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
VL_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon>;
VL_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
        poMainFormCenter, poOwnerFormCenter)
VL_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
VL_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
VL_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated)
using TFormState = TSet<TFormStateItem>;
VL_ENUM(TPopupMode, pmNone, pmAuto, pmExplicit)

using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

class TCustomForm : public TWinControl {
    VL_CLASS(TCustomForm)
    // The form of a class without a resource of its own (the original's CreateNew); a class with one
    // is made with New<T>(Owner) or Application->CreateForm, which read it.
    explicit TCustomForm(TComponent *AOwner);
    ~TCustomForm() override;
    void AfterConstruction() override;
    // OnDestroy, while the whole form is still there.
    void BeforeDestruction() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

    // Modal: shown in a local event loop until ModalResult is set to a value other than mrNone.
    virtual TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value);
    void Close();
    virtual bool CloseQuery();
    // Frees the form once no message of it or of its controls is being handled.
    void Release();
    void SetVisible(bool Value) override;
    bool Active() const { return FActive; }
    TFormState FormState() const { return FFormState; }

    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int Value);
    // On: the window's pixels of TransparentColorValue are left out of it (see through and click through).
    bool TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(bool Value);
    TColor TransparentColorValue() const { return FTransparentColorValue; }
    void SetTransparentColorValue(TColor Value);
    // The form draws its own frame and title bar (also with bsNone): the window system's frame is left off and
    // the form's answers to WM_NCHITTEST, WM_NCCALCSIZE and WM_GETMINMAXINFO decide moving, sizing and the client area.
    bool OwnFrame() const { return FOwnFrame || FBorderStyle == bsNone; }
    void SetOwnFrame(bool Value);
    QRect ClientRect() const override;
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
    TWinControl *ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl *Value);
    void SetFocusedControl(TWinControl *Control);
    // A form takes the focus by becoming the active window.
    void SetFocus() override;
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value) { FScaled = Value; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    TPopupMode PopupMode() const { return FPopupMode; }
    void SetPopupMode(TPopupMode Value) { FPopupMode = Value; }
    // The window's icon: what it shows while minimised; empty: the application's.
    TIcon *Icon() const { return FIcon.get(); }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    friend class TWinControl;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction &Action);
    virtual void Activate();
    virtual void Deactivate();
    void Paint() override;
    QPoint ClientOffset() const override;
    void ClientAreaChanged() override;
    void BoundsChanged() override;
    void ConstraintsChanged() override;
    void WndProc(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    virtual void WMNCHitTest(TMessage &Message);
    virtual void WMNCCalcSize(TMessage &Message);
    virtual void WMNCLButtonDown(TMessage &Message);
    virtual void WMNCLButtonDblClk(TMessage &Message);
    virtual void WMGetMinMaxInfo(TMessage &Message);
    void WMPaint(TMessage &Message) override;
    virtual void WMClose(TMessage &Message);
    // SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE.
    virtual void WMSysCommand(TMessage &Message);
    virtual void WMActivate(TMessage &Message);
    virtual void CMRelease(TMessage &Message);
    void CMTextChanged(TMessage &Message) override;
    void CMShowingChanged(TMessage &Message);

    TFormState FFormState;
    bool FCreateNew = false;   // set by CreateNew<T>: no resource is read

private:
    template <class T>
    friend T *CreateNew(TComponent *AOwner);
    void ApplyWindowFlags();
    void UpdateNonClient();
    void UpdateTransparency();
    TMinMaxInfo MinMaxInfo();
    bool FrameMouse(TMessage &Message);
    void ActivateByPress();
    bool FOwnFrame = false;
    QRect FClient;            // the client area in the widget, from WM_NCCALCSIZE; empty: the whole widget
    LRESULT FDragHit = 0;     // moving (HTCAPTION) or sizing (a border code) by our own drag
    QPoint FDragStart;
    QRect FDragGeometry;
    QRect FRestoreBounds;     // before our own maximising
    // Minimised by its own rules (no window manager): the bounds and state it had, and the child windows
    // it hid while it shows only its icon.
    QRect FIconRestore;
    TWindowState FIconRestoreState = wsNormal;
    QList<QPointer<QWidget>> FIconHidden;
    void MinimizeToIcon(TWindowState From);
    void RestoreFromIcon();
    TIcon *ShownIcon() const;
    std::unique_ptr<TIcon> FIcon;
    void PlaceOnFirstShow();
    void CloseModal();
    TModalResult FModalResult = mrNone;
    QEventLoop *FModalLoop = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    bool FActive = false;
    bool FDestroyDone = false;
    bool FShownOnce = false;
    bool FKeyPreview = false;
    TFormStyle FFormStyle = fsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDefaultPosOnly;
    TWindowState FWindowState = wsNormal;
    bool FAlphaBlend = false;
    int FAlphaBlendValue = 255;
    bool FTransparentColor = false;
    TColor FTransparentColorValue = 0;
    QSize FMaskSize;          // the window's size when its transparency mask was taken
    bool FDoubleBuffered = false;
    TWinControl *FActiveControl = nullptr;
    int FPixelsPerInch = 96;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    TPopupMode FPopupMode = pmNone;
};

class TForm : public TCustomForm {
    VL_CLASS(TForm)
    explicit TForm(TComponent *AOwner);
};

// A form without its resource, whatever its class (the original's CreateNew).
template <class T>
T *CreateNew(TComponent *AOwner)
{
    T *f = new T(AOwner);
    f->FCreateNew = true;
    try {
        f->AfterConstruction();
    } catch (...) {
        delete f;
        throw;
    }
    return f;
}

// Whether a window manager runs that minimises windows; without one (a bare X server, the offscreen
// platform) a form that draws its own frame minimises itself to its icon.
bool WindowManagerPresent();

// A container of non-visual components described by a resource (text modules, datasets).
class TDataModule : public TComponent {
    VL_CLASS(TDataModule)
    explicit TDataModule(TComponent *AOwner);
    ~TDataModule() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    bool FDestroyDone = false;
};

using TExceptionEvent = std::function<void(TObject *Sender, Exception *E)>;
using TMessageEvent = std::function<void(TMsg &Msg, bool &Handled)>;
// Sees every mouse press, key and posted message before its target; true swallows it.
using TMessageHook = std::function<bool(TMsg &Msg)>;
// Acts on each form shown modally (the test harness answers dialogs through it).
using TModalHook = std::function<void(TCustomForm *Form)>;
// Answers the application's message boxes instead of a user; returns the button's result.
using TMessageBoxHook = std::function<int(const QString &Text, const QString &Caption, int Flags)>;

enum : int {
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_ABORTRETRYIGNORE = 0x02, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7,
};

class TApplication : public TComponent {
    VL_CLASS(TApplication)
    explicit TApplication(TComponent *AOwner = nullptr);
    ~TApplication() override;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    // The program's icon, which a form without its own shows.
    TIcon *Icon() const { return FIcon.get(); }
    QString ExeName() const;
    void Initialize() {}
    // Creates a form owned by the application; the first one becomes the main form. The reference is
    // set before the form's constructor runs, as code in OnCreate may read it.
    template <class T>
    void CreateForm(T *&Reference);
    TCustomForm *MainForm() const { return FMainForm; }
    bool ShowMainForm = true;
    // Runs the message loop until Terminate (the main form's closing calls it).
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    void ProcessMessages();
    // Called inside a catch block: hands the exception to OnException, or shows it.
    void HandleException(TObject *Sender);
    void ShowException(Exception *E);
    int MessageBox(const QString &Text, const QString &Caption, int Flags = MB_OK);

    int HintPause() const { return FHintPause; }
    void SetHintPause(int Value) { FHintPause = Value; }
    TColor HintColor() const { return FHintColor; }
    void SetHintColor(TColor Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);

    TExceptionEvent OnException;
    TMessageEvent OnMessage;
    int AddMessageHook(TMessageHook Hook);
    void RemoveMessageHook(int Id);
    // True when OnMessage or a hook handled the message.
    bool FilterMessage(TMsg &Msg);

    TModalHook ModalHook;
    // Acts on each common dialog run (the test harness answers file dialogs through it).
    std::function<void(QDialog *Dialog)> DialogHook;
    // Acts on each menu popped up, once it shows (the test harness chooses items through it).
    std::function<void(QMenu *Menu)> MenuHook;
    TMessageBoxHook MessageBoxHook;

    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TCustomForm;
    friend class TTestHarness;   // starts each test with a running application
    QString FTitle;
    std::unique_ptr<TIcon> FIcon;
    TCustomForm *FMainForm = nullptr;
    bool FTerminated = false;
    int FHintPause = 500;
    TColor FHintColor = clInfoBk;
    bool FShowHint = true;
    QList<std::pair<int, TMessageHook>> FHooks;
    int FNextHook = 1;
    QList<QEventLoop *> FLoops;   // Run's and the modal loops, ended by Terminate
    TApplicationFilter *FFilter = nullptr;
};

class TScreen : public TComponent {
    VL_CLASS(TScreen)
    explicit TScreen(TComponent *AOwner = nullptr);

    TCustomForm *ActiveForm() const;
    TWinControl *ActiveControl() const { return FindFocusedControl(); }
    int FormCount() const { return int(FForms.size()); }
    TCustomForm *Forms(int Index) const { return FForms.at(Index); }
    // crDefault gives each control its own cursor back; any other shows everywhere.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    int Width() const;
    int Height() const;
    int WorkAreaLeft() const;
    int WorkAreaTop() const;
    int WorkAreaWidth() const;
    int WorkAreaHeight() const;
    int DesktopWidth() const;
    int DesktopHeight() const;
    // The toolkit scales for the screen itself, so its logical 96 stands unless a caller (a test of
    // another screen) sets one.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : 96; }

private:
    friend class TCustomForm;
    QList<TCustomForm *> FForms;
    TCursor FCursor = crDefault;
    int FPixelsPerInch = 96;
};

extern TApplication *Application;
extern TScreen *Screen;

// The unit initialisation of the forms: creates Application and Screen (once) and registers the
// library's classes and identifiers for streaming. FinalizeForms frees them.
void InitializeForms();
void FinalizeForms();

template <class T>
void TApplication::CreateForm(T *&Reference)
{
    void *memory = ::operator new(sizeof(T));
    Reference = static_cast<T *>(memory);
    T *form;
    try {
        form = new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    try {
        form->AfterConstruction();
    } catch (...) {
        Reference = nullptr;
        delete form;
        throw;
    }
    if (!FMainForm)
        if (auto *f = dynamic_cast<TCustomForm *>(static_cast<TComponent *>(form)))
            FMainForm = f;
}
