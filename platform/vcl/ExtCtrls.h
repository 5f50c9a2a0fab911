#pragma once
// Timers, panels, images, splitters, radio groups, gauges, speed buttons and the hint window.
#include "platform/vcl/StdCtrls.h"

class QTimer;
class QButtonGroup;

class TTimer : public TComponent {
    VL_CLASS(TTimer)
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds; 0 stops the timer.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    TNotifyEvent OnTimer;

    void Loaded() override;

private:
    void UpdateTimer();
    QTimer *FTimer;
    bool FEnabled = true;
    unsigned FInterval = 1000;
};

VL_ENUM(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter)

// Frames drawn by the library: the outer edge in the first colour at left and top, the second at right and bottom.
void Frame3D(TCanvas *Canvas, QRect &Rect, TColor TopColor, TColor BottomColor, int Width);

VL_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew)
// A push button's face in the canvas's brush colour: a black outline (rounded at the corners when
// IsRounded, thicker when IsFocused), then bevels BevelWidth wide, sunken when IsDown; bsWin31 draws
// both edges of each bevel, the newer style only the outer one. Returns the rectangle inside.
QRect DrawButtonFace(TCanvas *Canvas, const QRect &Client, int BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused);

class TPanel : public TCustomControl {
    VL_CLASS(TPanel)
    explicit TPanel(TComponent *AOwner);

    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment Value);
    // Off: the caption stays the panel's text but is not drawn.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);

protected:
    void Paint() override;
    void AdjustClientRect(QRect &Rect) const override;

private:
    bool FShowCaption = true;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};

class TImage : public TGraphicControl {
    VL_CLASS(TImage)
    explicit TImage(TComponent *AOwner);
    ~TImage() override;

    TPicture *Picture() const { return FPicture; }
    void SetPicture(TPicture *Value);
    // Fits the control to the picture.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // With Stretch, the picture keeps its proportions (and is only shrunk, never enlarged).
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Where the picture is drawn in the control.
    QRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();
    TPicture *FPicture;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
};

// Dragging it resizes the control aligned beside it.
class TSplitter : public TGraphicControl {
    VL_CLASS(TSplitter)
    explicit TSplitter(TComponent *AOwner);
    int MinSize() const { return FMinSize; }
    void SetMinSize(int Value) { FMinSize = Value; }
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    TControl *FindControl() const;
    int FMinSize = 30;
    TControl *FControl = nullptr;
    QPoint FDownPos;
    int FStartSize = 0;
};

class TRadioGroup : public TGroupBox {
    VL_CLASS(TRadioGroup)
    explicit TRadioGroup(TComponent *AOwner);
    ~TRadioGroup() override;

    TStrings *Items() const;
    void SetItems(TStrings *Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);

protected:
    void BoundsChanged() override;

private:
    QStringList ItemsList() const;
    void SetItemsList(const QStringList &Value);
    void UpdateButtons();
    void ArrangeButtons();
    TStringList *FItems;
    QButtonGroup *FGroup;
    int FItemIndex = -1;
    int FColumns = 1;
};

VL_ENUM(TGaugeKind, gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle)

class TGauge : public TGraphicControl {
    VL_CLASS(TGauge)
    explicit TGauge(TComponent *AOwner);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value);
    // Clamped to MinValue..MaxValue.
    int Progress() const { return FProgress; }
    void SetProgress(int Value);
    void AddProgress(int Value) { SetProgress(FProgress + Value); }
    // Whole percent done, rounded down.
    int PercentDone() const;
    TGaugeKind Kind() const { return FKind; }
    void SetKind(TGaugeKind Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);

protected:
    void Paint() override;

private:
    int FMinValue = 0, FMaxValue = 100, FProgress = 0;
    TGaugeKind FKind = gkHorizontalBar;
    TColor FForeColor = clBlack;
    TColor FBackColor = clWhite;
    bool FShowText = true;
};

VL_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// A flat-capable button painted by the library; in a group, one stays down.
class TSpeedButton : public TGraphicControl {
    VL_CLASS(TSpeedButton)
    explicit TSpeedButton(TComponent *AOwner);
    ~TSpeedButton() override;

    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TBitmap *Glyph() const { return FGlyph; }
    void SetGlyph(TBitmap *Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool MouseInControl() const { return FMouseInControl; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage &Message) override;
    void CMMouseLeave(TMessage &Message) override;
    bool FPressed = false;

private:
    bool FDown = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FFlat = false;
    TBitmap *FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FMouseInControl = false;
};

// A push button (modal result, default, cancel) showing a glyph beside its caption. A glyph with an
// alpha channel is drawn through it; else its bottom-left pixel's colour is left out.
class TBitBtn : public TButton {
    VL_CLASS(TBitBtn)
    explicit TBitBtn(TComponent *AOwner);
    ~TBitBtn() override;

    TBitmap *Glyph() const { return FGlyph; }
    void SetGlyph(TBitmap *Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    // A caption wider than the button breaks between words.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // Off: only the glyph shows; the caption stays the button's text.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);

protected:
    void WMPaint(TMessage &Message) override;

private:
    TBitmap *FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    bool FWordWrap = false;
    bool FShowCaption = true;
};

// The hint's window: a borderless, top-level window with the hint text.
class THintWindow : public TCustomControl {
    VL_CLASS(THintWindow)
    explicit THintWindow(TComponent *AOwner);
    // Shows Hint with its top-left corner at the screen rectangle's corner, sized to it.
    virtual void ActivateHint(const QRect &Rect, const QString &Hint);
    // The size the text needs, at most MaxWidth wide.
    virtual QRect CalcHintRect(int MaxWidth, const QString &Hint);
    void ReleaseHandle();

protected:
    void Paint() override;
};
