#pragma once
// Controls: the visual component tree. A windowed control owns a handle object that wraps its QWidget and
// points back; a graphic control has no widget, its parent paints it and routes its mouse input.
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"

#include <QRect>
#include <QPoint>

class QWidget;
class QPainter;
class TWinControl;
class TCustomForm;
class TPopupMenu;

VL_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
VL_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind>;
// A control's border takes bsNone or bsSingle of the form's styles.
VL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;
VL_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
VL_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
// How a control's bevels are drawn: bkFlat draws each cut as a one-colour line.
VL_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
VL_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateItem>;

using TMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject *Sender, uint16_t &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
    mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13,
    mrYesToAll = 14;

TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState();   // the modifier keys held now

// Limits of a control's width and height; 0 is no limit. A minimum set above the maximum takes the maximum
// along, and a maximum set below the minimum the minimum.
class TSizeConstraints : public TPersistent {
    VL_CLASS(TSizeConstraints)
    void Assign(TPersistent *Source) override;
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int Value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    // The size within the limits.
    void Apply(int &Width, int &Height) const;

    TNotifyEvent OnChange;

private:
    void Change();
    int FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

// The largest position or size a control takes from a resource or a layout: the toolkit's
// largest widget size.
constexpr int MaxControlExtent = (1 << 24) - 1;

class TControl : public TComponent, public TActionClient {
    VL_CLASS(TControl)
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *AParent);
    void SetParentComponent(TComponent *Value) override;
    TComponent *GetParentComponent() const override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    QRect BoundsRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
    // Kept by SetBounds; a form's window keeps them when the user sizes it.
    TSizeConstraints *Constraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints *Value) { FConstraints->Assign(Value); }
    void SetBoundsRect(const QRect &R) { SetBounds(R.left(), R.top(), R.width(), R.height()); }
    virtual QRect ClientRect() const;
    int ClientWidth() const { return ClientRect().width(); }
    int ClientHeight() const { return ClientRect().height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    QPoint ClientOrigin() const;   // the client area's top-left corner on the screen
    QPoint ClientToScreen(const QPoint &P) const;
    QPoint ScreenToClient(const QPoint &P) const;
    QPoint ClientToParent(const QPoint &P, TWinControl *AParent = nullptr) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value) { FAnchors = Value; }

    int HelpContext = 0;   // the help topic shown for the control
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to a shown window too.
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont *Font() const { return FFont; }
    void SetFont(TFont *Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    QString Caption() const { return FText; }
    void SetCaption(const QString &Value) { SetText(Value); }
    QString Text() const { return FText; }
    void SetText(const QString &Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);

    void BringToFront();
    void SendToBack();
    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }

    // Messages: Perform calls WndProc directly (exceptions reach the caller); WndProc is the place to see
    // every message; Dispatch sends each to its handler below; what nobody handles reaches DefaultHandler.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    virtual void WndProc(TMessage &Message);
    virtual void Dispatch(TMessage &Message);
    virtual void DefaultHandler(TMessage &Message);

    // OnClick, or the action's when there is no OnClick.
    virtual void Click();
    // Shown on a right click (WM_CONTEXTMENU) when its AutoPopup is on.
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu *Value);
    // Its caption, hint, enabled and visible state follow the action; a click executes it.
    TBasicAction *Action() const { return FAction; }
    void SetAction(TBasicAction *Value);
    void ActionChanged() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Draws during the control's paint; used at another time it asks for a paint and draws nothing.
    TCanvas *Canvas();
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void DblClick();
    virtual void Resize();
    virtual void Paint() {}   // graphic controls and custom controls draw here, with PaintDC set
    // Called after the bounds changed, by code or by the window system.
    virtual void BoundsChanged();
    virtual void ParentChanged() {}
    // The present size is brought within the new limits.
    virtual void ConstraintsChanged();

    virtual void WMLButtonDown(TMessage &Message);
    virtual void WMLButtonUp(TMessage &Message);
    virtual void WMLButtonDblClk(TMessage &Message);
    virtual void WMRButtonDown(TMessage &Message);
    virtual void WMRButtonUp(TMessage &Message);
    virtual void WMMButtonDown(TMessage &Message);
    virtual void WMMButtonUp(TMessage &Message);
    virtual void WMMouseMove(TMessage &Message);
    virtual void WMPaint(TMessage &Message);
    virtual void WMSize(TMessage &Message);
    virtual void WMMove(TMessage &Message);
    virtual void WMTimer(TMessage &Message);
    virtual void WMContextMenu(TMessage &Message);
    virtual void CMMouseEnter(TMessage &Message);
    virtual void CMMouseLeave(TMessage &Message);
    virtual void CMEnabledChanged(TMessage &Message);
    virtual void CMVisibleChanged(TMessage &Message);
    virtual void CMTextChanged(TMessage &Message);
    virtual void CMColorChanged(TMessage &Message);
    virtual void CMFontChanged(TMessage &Message);
    virtual void CMParentColorChanged(TMessage &Message);
    virtual void CMParentFontChanged(TMessage &Message);
    virtual void CMParentShowHintChanged(TMessage &Message);
    virtual void CMHintShowChanged(TMessage &Message);
    virtual void CMHitTest(TMessage &Message);
    // Alt+letter: WParam the character; a control whose accelerator it is sets Result.
    virtual void CMDialogChar(TMessage &Message);

    bool EffectiveShowHint() const;

    // Valid inside Paint: the painter of the paint message.
    QPainter *PaintDC = nullptr;

    TWinControl *FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    TAnchors FAnchors{akLeft, akTop};
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TFont *FFont;
    bool FParentFont = true;
    QString FText;
    QString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    bool FClicked = false;   // a left press began on the control; the release clicks it
    bool FClickEvents = true;   // clicks come from press and release here (a button's come from its widget)

private:
    friend class TWinControl;
    friend class TControlCanvas;
    void FontChanged();
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TSizeConstraints> FConstraints;
    bool FSettingFromParent = false;
    TPopupMenu *FPopupMenu = nullptr;
    TBasicAction *FAction = nullptr;
};

// A control with a window of its own.
class TWinControl : public TControl {
    VL_CLASS(TWinControl)
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    HWND Handle() const { return FHandle; }
    QWidget *Widget() const;
    int ControlCount() const { return int(FControls.size()); }
    TControl *Controls(int Index) const { return FControls.at(Index); }
    bool ContainsControl(const TControl *Control) const;
    // The topmost visible child at a client point (graphic controls only unless AllowWinControls).
    TControl *ControlAtPos(const QPoint &Pos, bool AllowDisabled = false, bool AllowWinControls = false) const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetVisible(bool Value) override;
    void SetEnabled(bool Value) override;
    bool Showing() const override;
    void Invalidate() override;
    void Update() override;
    // A frame of this many pixels inside the bounds, in the control's colour, kept out of the client area.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    QRect ClientRect() const override;

    int TabOrder() const;
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    void Realign() { AlignControls(nullptr); }
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();
    // Broadcast: the message to each child control in turn, until one sets a Result.
    void Broadcast(TMessage &Message);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // Where the client area starts in the widget: a window that draws its own frame keeps it outside.
    virtual QPoint ClientOffset() const { return QPoint(FBorderWidth, FBorderWidth); }
    // The client area moved or changed its size without the bounds changing.
    virtual void ClientAreaChanged();
    // The child windows at their bounds in the client area, after it moved.
    void PlaceChildWidgets();
    // A derived class that wraps another kind of widget hands it over here; the control owns it.
    TWinControl(TComponent *AOwner, QWidget *AWidget);
    void DefaultHandler(TMessage &Message) override;
    void WndProc(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;
    virtual void AlignControls(TControl *AControl);
    // The part of the client area aligned controls share (a panel keeps its bevels and border out).
    virtual void AdjustClientRect(QRect &) const {}
    // A child came, went, moved, resized, showed or hid.
    virtual void ControlsChanged() {}
    void Loaded() override;
    void BoundsChanged() override;
    void ParentChanged() override;

    // Keyboard: the form's preview first (KeyPreview), then the control. True when the key was handled.
    virtual bool DoKeyDown(TMessage &Message);
    virtual bool DoKeyUp(TMessage &Message);
    virtual bool DoKeyPress(TMessage &Message);
    virtual void KeyDown(uint16_t &Key, TShiftState Shift);
    virtual void KeyUp(uint16_t &Key, TShiftState Shift);
    virtual void KeyPress(QChar &Key);
    virtual void DoEnter();
    virtual void DoExit();

    void WMPaint(TMessage &Message) override;
    void WMSize(TMessage &Message) override;
    virtual void WMKeyDown(TMessage &Message);
    virtual void WMKeyUp(TMessage &Message);
    virtual void WMChar(TMessage &Message);
    virtual void WMSetFocus(TMessage &Message);
    virtual void WMKillFocus(TMessage &Message);
    virtual void WMEnable(TMessage &Message);
    virtual void WMGetDlgCode(TMessage &Message);
    virtual void CMEnter(TMessage &Message);
    virtual void CMExit(TMessage &Message);
    virtual void CMDialogKey(TMessage &Message);
    void CMDialogChar(TMessage &Message) override;
    void WMContextMenu(TMessage &Message) override;
    void CMEnabledChanged(TMessage &Message) override;
    void CMColorChanged(TMessage &Message) override;
    void CMFontChanged(TMessage &Message) override;
    void CMHintShowChanged(TMessage &Message) override;
    // The graphic children, drawn over the widget after its own painting.
    void PaintControls(QPainter &Painter);

    HWND FHandle = nullptr;
    bool FTabStop = false;

private:
    friend class TControl;
    friend class TWidgetHandle;
    friend class TCustomForm;
    void InsertControl(TControl *AControl);
    void RemoveControl(TControl *AControl);
    bool RouteMouseToChild(TMessage &Message);
    void ApplyTabOrder();
    void ApplyAnchors(int OldWidth, int OldHeight);
    QList<TControl *> FControls;
    QList<TWinControl *> FTabList;
    int FAlignLevel = 0;
    bool FAligning = false;
    int FLastClientWidth = -1, FLastClientHeight = -1;
    int FBorderWidth = 0;
    TControl *FMouseControl = nullptr;   // the graphic child that holds the mouse between press and release
    TControl *FHoverControl = nullptr;
};

// A windowed control that draws itself in Paint.
class TCustomControl : public TWinControl {
    VL_CLASS(TCustomControl)
    explicit TCustomControl(TComponent *AOwner);

protected:
    // One that draws itself over another kind of widget, which it owns.
    TCustomControl(TComponent *AOwner, QWidget *AWidget);
    void WMPaint(TMessage &Message) override;
};

// A control without a window: its parent paints it and routes the mouse to it.
class TGraphicControl : public TControl {
    VL_CLASS(TGraphicControl)
    explicit TGraphicControl(TComponent *AOwner);
};

// The form a control sits on, nil when it is not on one.
TCustomForm *GetParentForm(const TControl *Control);
// The control whose handle this is.
TWinControl *FindControl(HWND Handle);
// The control that has the keyboard focus.
TWinControl *FindFocusedControl();
