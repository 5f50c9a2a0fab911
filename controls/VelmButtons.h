#pragma once
// The button-kind table and the framework's owner-drawn buttons: the nice button and its touch and
// glass descendants.
#include "platform/vcl/ExtCtrls.h"
#include "core/VelmCtrl32Global.h"

#include <QString>
#include <array>
#include <memory>

class TTimer;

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

// The toolbars that hold the framework's buttons. Stand-ins until the controls II issue lands:
// the dataset helpers only recognise a button toolbar and take its child named "BEdit". Missing:
// the clicks by kind, the 276 slots and their enabled, visible and cancel states, ExportButtons.
class TVelmToolbar : public TPanel {
    VL_CLASS(TVelmToolbar)
    using TPanel::TPanel;
};

class TVelmBtnToolbar : public TVelmToolbar {
    VL_CLASS(TVelmBtnToolbar)
    using TVelmToolbar::TVelmToolbar;
};

void RegisterVelmButtons();
