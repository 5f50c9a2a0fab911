#pragma once
// The button-kind table and the framework's owner-drawn buttons: the nice button and its touch and
// glass descendants.
#include "platform/vcl/ExtCtrls.h"
#include "core/VelmCtrl32Global.h"

#include <QString>
#include <array>
#include <memory>

class TTimer;
class TVelmButtonList;

struct TVelmBtnInfo {
    QString Caption;       // "&" before the accelerator letter
    int ModalResult = 0;
    int Width = 0;
    QString Name;          // the component name a button of this kind bears
};

// Rows for kinds 0 to 107 (TVelmButtonKind). The captions of the dialog kinds are replaced by the
// dialog texts at start-up and after a translation.
constexpr int BtnInfoCount = 108;
extern TVelmBtnInfo BtnInfoTable[BtnInfoCount];
// The column of a kind's icon in the icon strips, -1 for none (kinds 0 to 107).
extern const std::array<int, BtnInfoCount> KindIconIndex;

// What a paint is told of the button's state.
constexpr unsigned ODS_SELECTED = 0x0001, ODS_DISABLED = 0x0004, ODS_FOCUS = 0x0010;
struct TDrawItemStruct {
    unsigned itemState = 0;
    QRect rcItem;
};

class TVelmNiceButton : public TButton {
    VL_CLASS(TVelmNiceButton)
    explicit TVelmNiceButton(TComponent *AOwner);
    // The kind's caption comes from the table: ERangeError for a kind above 107.
    TVelmNiceButton(TComponent *AOwner, TVelmButtonKind AKind);
    ~TVelmNiceButton() override;
    void Loaded() override;
    void SetParent(TWinControl *AParent) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Click() override;

    bool LightButton() const { return FLightButton; }
    void SetLightButton(bool Value) { FLightButton = Value; }
    bool CaptionVisible() const { return FCaptionV; }
    void SetCaptionVisible(bool Value);
    TBitmap *Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap *Value);
    TModalResult ModalResult() const { return TButton::ModalResult(); }
    void SetModalResult(TModalResult Value);
    TVelmButtonKind Kind() const { return FKind; }
    // Takes the table's modal result and caption unless they were assigned; ERangeError, with nothing
    // changed, for a kind above 107 that would still take either from the table.
    void SetKind(TVelmButtonKind Value);
    QString Caption() const { return Text(); }
    void SetCaption(const QString &Value);
    bool ForcedDown() const { return FForcedDown; }
    void SetForcedDown(bool Value);
    bool Lighted() const { return FDrawFace; }
    void SetLighted(bool Value);
    TPicture *Glyph_Pict() const { return fPict.get(); }
    void SetGlyph_Pict(TPicture *Value);
    TPicture *Glyph_BtnFace() const { return fButtonFace.get(); }
    void SetGlyph_BtnFace(TPicture *Value);
    bool Glyph_UseColor() const { return FUseColor; }
    void SetGlyph_UseColor(bool Value);
    TColor Glyph_MaskColor() const { return fMaskColor; }
    void SetGlyph_MaskColor(TColor Value);
    bool Glyph_Corner() const { return fCorner; }
    void SetGlyph_Corner(bool Value);

    // The screen point lies on the drawn button.
    virtual bool MouseOverButton(const QPoint &P);
    virtual void DrawItem(const TDrawItemStruct &DrawItemStruct);
    virtual void AddWiz();
    void MouseEnterLight();
    void MouseLeaveUnlight();

    int GlyphWidth = 0, GlyphHeight = 0;   // as the last paint measured them
    bool IsColorButton = false;
    TColor FDisableColor = -1;             // -1: the next paint computes it
    TColor ForcedColor = 0;
    TColor OldColor = 0, OldMaskColor = 0;
    TColor BackColor = 1;                  // 1: not known yet
    bool VoodooButton = false;
    TColor LightColor = 0, LightColor1 = 0, LightColor2 = 0, LightColor3 = 0, LightColor4 = 0;
    bool FaraAddWiz = false;
    int FaceStatus = 0;
    bool SkipOverButton = false;

protected:
    void WMPaint(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void CMMouseEnter(TMessage &Message) override;
    void CMMouseLeave(TMessage &Message) override;
    void CMEnabledChanged(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void ReleaseForcedDown(TObject *Sender);
    // The parent's colour for a panel or a form, else the button's own.
    TColor ParentBackColor() const;
    bool Pressed(const TDrawItemStruct &S) const { return FForcedDown || (S.itemState & ODS_SELECTED); }

    bool MRAssigned = false;
    bool CpAssigned = false;
    TVelmButtonKind FKind = mkCustom;
    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TBitmap> FGlifa;   // the glass face cache: four state faces side by side
    std::unique_ptr<TBitmap> FBmp;
    std::unique_ptr<TPicture> fPict, fButtonFace;
    TColor fMaskColor = 0;
    bool fCorner = false;
    int fCornerPoints = 0, MaskLeft = 0, MaskRight = 0, MaskTop = 0, MaskBott = 0;
    bool FUseColor = false;
    bool FMouseDown = false;
    bool FDrawFace = false;
    bool FForcedDown = false;
    QString FCaptionNoShortcut;
    bool FCaptionV = true;

private:
    void ButtonInit();
    std::unique_ptr<TTimer> FTimer;
    bool FLightButton = true;
};

// The one lighted button of the nice-button family, or nil.
extern TVelmNiceButton *LastLightedButton;

class TVelmTouchButton : public TVelmNiceButton {
    VL_CLASS(TVelmTouchButton)
    explicit TVelmTouchButton(TComponent *AOwner);
    // Built by the nice button's constructor only, without the touch button's defaults (the
    // grid's configuration button and the lookup button are made so).
    struct TNiceOnly {};
    TVelmTouchButton(TComponent *AOwner, TNiceOnly) : TVelmNiceButton(AOwner) {}
    void Loaded() override;

    int TipBulina() const { return FBulina; }
    void SetTipBulina(int Value);
    bool CaptionOver() const { return FCaptionOver; }
    void SetCaptionOver(bool Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    bool UseBorderColor() const { return FUseBorderColor; }
    void SetUseBorderColor(bool Value);
    TColor UsedBorderColor() const { return FUsedBorderColor; }
    void SetUsedBorderColor(TColor Value);

    bool MouseOverButton(const QPoint &P) override;
    void DrawItem(const TDrawItemStruct &DrawItemStruct) override;

    TColor SelFontColor = 0;   // the caption's colour while lighted; 0: a shade of the font colour
    int CodUnic = 0;

protected:
    struct TLayout {
        int gx = 0, gy = 0, tx = 0, ty = 0;
    };
    // The caption as painted ("#" a line break) and its measured size; the format flag for it.
    QString PaintText(const QString &From) const;
    QSize MeasureText(const QString &T, unsigned &Flag);
    TLayout Layout(int w, int h, int tw, int th, bool Glass) const;
    void DrawCaption(const QString &T, unsigned Flag, int tx, int ty, int tw, int th, bool Lighted, bool Pressed);
    void DrawMenuArrow(const QRect &TextRect);
    bool IsFlatKind() const { return FKind == mkAdd || FKind == mkPlusAdd || FKind == mkMinusDel; }

    int FBulina = 0;
    bool FCentered = false;
    bool FCaptionOver = false;
    int FNumGlyphs = 3;
    TButtonLayout FButtonLayout = blGlyphLeft;
    int FSpacing = -1;
    int FMargin = -1;
    bool FUseBorderColor = false;
    TColor FUsedBorderColor = clWhite;
    QRect FTextRect;   // where the last paint put the caption

private:
    void DrawBorder(bool Pressed, bool Lighted, bool Highlight);
};

class TVelmGlassButton : public TVelmTouchButton {
    VL_CLASS(TVelmGlassButton)
    using TVelmTouchButton::TVelmTouchButton;
    void Loaded() override;
    void DrawItem(const TDrawItemStruct &DrawItemStruct) override;
    // The badge or face number, kept without repainting (the caller repaints).
    void ChangeBulina(int Value) { FBulina = Value; }

    TColor FaceColor = 0;
    bool IsNavBtn = false;
    bool ForceRedraw = false;
    int CodUnic = 0;

protected:
    void CMParentColorChanged(TMessage &Message) override;

private:
    TGraphic *GlyphPicture();
    // One state face, at client size, into Work.
    void BuildFace(TBitmap *Work, int StateBit, int gx, int gy);
    void DrawFaceBackground(TBitmap *Work, bool Pressed, bool Lighted);
    TPicture *FacePicture();
};

// The classic owner-drawn push button: a glyph strip of NumGlyphs cells (up, disabled, down), a bevelled
// face, a lighted look while hovered or focused, a caption with a red accelerator.
class TVelmButton : public TButton {
    VL_CLASS(TVelmButton)
    explicit TVelmButton(TComponent *AOwner);
    // The kind's caption, modal result and width come from the table: ERangeError above kind 107.
    TVelmButton(TComponent *AOwner, TVelmButtonKind AKind);
    ~TVelmButton() override;
    void Loaded() override;
    void Click() override;

    TColor Color() const { return FColor; }
    // 0 (black) asks for the colour of a panel or form parent.
    virtual void SetColor(TColor Value);
    virtual void AddWiz();
    TVelmButtonKind Kind() const { return FKind; }
    // Takes an empty caption and an unassigned modal result from the table (ERangeError, with nothing
    // changed, when the kind has no row); moves the button's slot in a button toolbar parent.
    void SetKind(TVelmButtonKind Value);
    TModalResult ModalResult() const { return TButton::ModalResult(); }
    void SetModalResult(TModalResult Value);
    bool LightButton() const { return FLightButton; }
    void SetLightButton(bool Value) { FLightButton = Value; }
    TBitmap *Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap *Value);
    bool CaptionVisible() const { return FCaption; }
    void SetCaptionVisible(bool Value);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout Value);
    int Delta() const { return FDelta; }
    void SetDelta(int Value) { FDelta = Value; }
    bool ForcedDown() const { return FForcedDown; }
    void SetForcedDown(bool Value) { FForcedDown = Value; }
    bool UseBorderColor() const { return FUseBorderColor; }
    void SetUseBorderColor(bool Value) { FUseBorderColor = Value; }
    TColor UsedBorderColor() const { return FUsedBorderColor; }
    void SetUsedBorderColor(TColor Value) { FUsedBorderColor = Value; }
    bool Lighted() const { return FDrawFace; }
    void SetDrawFace(bool Value);
    // The platform's default-button notice: the button draws itself as the default one.
    virtual void SetButtonStyle(bool ADefault);
    virtual void DrawItem(const TDrawItemStruct &DrawItemStruct);
    // The strip the last paint drew from: the button's own copy, recoloured for that paint.
    TBitmap *PaintedGlyph() const { return FOriginal.get(); }

    bool IsColorButton = true;   // a right click recolours the button
    TColor FDisableColor = -1;   // -1: the next paint computes it
    TColor OldColor = 0;
    bool VoodooButton = false;
    bool FaraAddWiz = false;

    struct TGlyphLayout {
        QPoint Glyph;
        QRect Text;
    };
    // Where the glyph (of size G) and the caption (of size T) go in Client.
    static TGlyphLayout CalcGlyphLayout(const QRect &Client, QSize G, QSize T, TButtonLayout Layout, int Margin,
                                        int Spacing);

protected:
    void WMPaint(TMessage &Message) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void CMMouseEnter(TMessage &Message) override;
    void CMMouseLeave(TMessage &Message) override;
    void CMEnabledChanged(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool FForcedDown = false;
    bool FUseBorderColor = false;
    TColor FUsedBorderColor = 0;

private:
    void ButtonInit();
    void DrawGlyphAndCaption(TCanvas *C, const QRect &Client, const QString &Caption, bool Disabled, bool Down,
                             QRect &CaptionRect);
    bool MRAssigned = false;
    bool FLightButton = true;
    bool FDrawFace = false;
    bool IsFocused = false;
    TColor FColor = clBtnFace;
    std::unique_ptr<TBitmap> FOriginal;
    TVelmButtonKind FKind = mkCustom;
    TButtonStyle FStyle = bsAutoDetect;
    int FDelta = 0;
    int FSpacing = 0;
    int FMargin = -1;
    int FNumGlyphs = 3;
    TButtonLayout FButtonLayout = blGlyphLeft;
    bool FCaption = true;
    std::unique_ptr<TBitmap> FGlyph;
};

// A speed button drawn as the glass button is: a face picture stretched in nine cells, the kind's
// graphic blended on it, a caption; one face per state, kept until the colour or the look changes.
class TVelmNiceSpeedButton : public TSpeedButton {
    VL_CLASS(TVelmNiceSpeedButton)
    explicit TVelmNiceSpeedButton(TComponent *AOwner);
    ~TVelmNiceSpeedButton() override;

    int TipBulina() const { return FBulina; }
    void SetTipBulina(int Value);
    TVelmButtonKind Kind() const { return FKind; }
    void SetKind(TVelmButtonKind Value);
    TPicture *Glyph_Pict() const { return FPict.get(); }
    void SetGlyph_Pict(TPicture *Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);

    // The face picture of a badge kind: BtnFace2 and BtnFace4 to 19 by number, BtnFace1 for any other.
    static QString FaceName(int Bulina);

    TColor OldColor = 0, OldMaskColor = 0;
    TColor BackColor = 1;   // 1: not known yet
    int FaceStatus = 0;     // the states whose face is in the cache: 1 up, 2 lighted, 4 down, 8 disabled

protected:
    void Paint() override;

private:
    TGraphic *GlyphPicture() const;
    void BuildFace(TBitmap *Work, int StateBit, int gx, int gy);
    void DrawFaceBackground(TBitmap *Work, bool Down, bool Lit);
    int GlyphWidth = 0, GlyphHeight = 0;
    TVelmButtonKind FKind = mkCustom;
    int FBulina = 1;
    std::unique_ptr<TBitmap> FBmp, FGlifa;
    std::unique_ptr<TPicture> FPict, FButtonFace;
    bool FCentered = false;
};

// The container's colour, and recursively that of its panels, glass and touch buttons, labels, speed
// buttons and masked edits. FontColor -1: the container's font colour; SelFontColor -1 and a
// negative Badge leave those alone.
void RecolorButtonPanel(TWinControl *Container, TColor PanelColor, TColor ButtonColor, TColor FontColor,
                        TColor SelFontColor, int Badge);

// A panel told of every click of a framework button on it, by the button's kind.
class TVelmToolbar : public TPanel {
    VL_CLASS(TVelmToolbar)
    explicit TVelmToolbar(TComponent *AOwner);
    // Sender carries the clicked button's kind (0 to 275), not an object.
    virtual void ClickMe(int Sender);

protected:
    void WMGetDlgCode(TMessage &Message) override;
    // Every child takes the toolbar's Enabled; the toolbar's own window stays as it is.
    void CMEnabledChanged(TMessage &Message) override;
};

constexpr int ButtonKindCount = mkColorPicker + 1;

// A toolbar that knows its buttons by kind, one per kind: a later registration of a kind wins.
class TVelmBtnToolbar : public TVelmToolbar {
    VL_CLASS(TVelmBtnToolbar)
    explicit TVelmBtnToolbar(TComponent *AOwner);

    // A nil or empty slot reads false and ignores writes.
    bool ButtonEnabled(TVelmButtonKind Index) const;
    void SetButtonEnabled(TVelmButtonKind Index, bool Value);
    bool ButtonVisible(TVelmButtonKind Index) const;
    void SetButtonVisible(TVelmButtonKind Index, bool Value);
    bool ButtonIsCancel(TVelmButtonKind Index) const;
    void SetButtonIsCancel(TVelmButtonKind Index, bool Value);
    // Every registered button with its Enabled, in kind order.
    void ExportButtons(TVelmButtonList *Butoane) const;
    void SetChildAt(TButton *childBtn, TVelmButtonKind btnKind);
    // The slot's button, nil when empty.
    TButton *ChildAt(TVelmButtonKind btnKind) const;
    // Empties the slot when it still holds childBtn; a later registration of the kind stays.
    void ReleaseChildAt(TButton *childBtn, TVelmButtonKind btnKind);
    void Notification(TComponent *AComponent, TOperation Operation) override;

protected:
    TButton *FButtons[ButtonKindCount] = {};

private:
    // Each slot's button as a component, taken while it lives: the removal notice compares against it.
    TComponent *FSlotComponents[ButtonKindCount] = {};
};

// Unit initialisation: registers the button classes for streaming, and copies the dialog texts of the
// core's text module into the kinds' captions whenever they change; the finalisation stops copying.
void RegisterVelmButtons();
void FinalizeVelmButtons();
