#pragma once
// The live control of a column title: the description a title keeps (ButtonProps), the holder that
// owns the visual control and places it in the title cell as the grid lays it out, and the two visual
// controls, a glass button and a check box, both children of the grid's window.
#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "dataviews/VelmDBGrids.h"

VL_ENUM(TVelmDBColumnTitleCtrlType, ctctButton, ctctCheckbox)

class TVelmDBColumnTitleCtrlProps : public TPersistent {
    VL_CLASS(TVelmDBColumnTitleCtrlProps)
    // Parent: the owning title or holder (nil for a free copy).
    explicit TVelmDBColumnTitleCtrlProps(TObject *Parent = nullptr);
    ~TVelmDBColumnTitleCtrlProps() override;
    void Assign(TPersistent *Source) override;
    // The values a new title gives its description.
    void SetButtonDefaults();

    TObject *Parent() const { return FParent; }
    bool Active() const { return FActive; }
    // Never on in test-run mode.
    void SetActive(bool Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TVelmDBColumnTitleCtrlType CtrlType() const { return FCtrlType; }
    // On a holder's description, the visual control is made again.
    void SetCtrlType(TVelmDBColumnTitleCtrlType Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TBitmap *Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap *Value);
    TVelmButtonKind Kind() const { return FKind; }
    void SetKind(TVelmButtonKind Value);
    TFont *Font() const { return FFont.get(); }
    void SetFont(TFont *Value);
    bool Checked() const { return FChecked; }
    // On a holder's description, also the column title's own description (without an update).
    void SetChecked(bool Value);
    TLeftRight Alignment() const { return FAlignment; }
    void SetAlignment(TLeftRight Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TButtonLayout ButtonLayout() const { return FButtonLayout; }
    void SetButtonLayout(TButtonLayout Value);

private:
    friend class TVelmDBColumnTitleCtrl;
    // The owning title's UpdateCtrl, when a title owns the description.
    void Changed();
    bool FActive = false;
    TAlign FAlign = alRight;
    int FTop = 0;
    int FLeft = 0;
    int FWidth = 10;
    int FHeight = 10;
    TObject *FParent = nullptr;
    TVelmDBColumnTitleCtrlType FCtrlType = ctctButton;
    QString FCaption;
    std::unique_ptr<TBitmap> FGlyph;
    TVelmButtonKind FKind = mkCustom;
    std::unique_ptr<TFont> FFont;
    bool FChecked = false;
    TLeftRight FAlignment = taRightJustify;
    bool FShowHint = false;
    QString FHint;
    bool FEnabled = true;
    TButtonLayout FButtonLayout = blGlyphLeft;
};

// The holder of a title's visual control: it keeps its own copy of the description and the title
// cell's rectangle of the last paint.
class TVelmDBColumnTitleCtrl : public TComponent {
    VL_CLASS(TVelmDBColumnTitleCtrl)
    TVelmDBColumnTitleCtrl(TComponent *AOwner, TWinControl *Parent, TVelmDBColumn *ParentColumn,
                           TVelmDBColumnTitleCtrlType CtrlType);
    ~TVelmDBColumnTitleCtrl() override;

    TVelmDBColumn *ParentColumn() const { return FParentColumn; }
    QRect ParentRect() const { return FParentRect; }
    void SetParentRect(const QRect &Value) { FParentRect = Value; }
    TVelmDBColumnTitleCtrlProps *CtrlProps() const { return FCtrlProps.get(); }
    // Copies the description and brings the control up to date.
    void SetCtrlProps(TVelmDBColumnTitleCtrlProps *Value);
    // The description is active and the column visible.
    bool Visible() const { return GetVisible(); }
    bool GetVisible() const;
    void SetVisible(bool Value) { FVisible = Value; }
    QRect AlignRect() const { return GetAlignRect(); }
    // The placement in the title cell, inclusive bounds (the right column and bottom row belong).
    QRect GetAlignRect() const;
    bool IsUpdating() const { return FIsUpdating; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    TControl *Control() const { return FControl; }

    // The title cell is now DestRect: the control follows it.
    void Draw(const QRect &DestRect);
    void RecreateControl();
    void UpdateControl();

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void UpdateButton(TVelmGlassButton *B);
    void UpdateCheckbox(TVelmActiveCheckBox *C);
    // The caption and font to show: the title's for an empty caption with client alignment.
    void CaptionAndFont(QString &Caption, TFont *&Font) const;
    bool GridBusy(bool Reading) const;

    TVelmDBColumnTitleCtrlType FCtrlType = ctctButton;
    TControl *FControl = nullptr;   // owned
    TWinControl *FParent = nullptr;
    TVelmDBColumn *FParentColumn = nullptr;
    QRect FParentRect;
    std::unique_ptr<TVelmDBColumnTitleCtrlProps> FCtrlProps;
    bool FVisible = false;
    bool FIsUpdating = false;
    bool FShowHint = false;
    QString FHint;
};

class TVelmDBColumnTitleButton : public TVelmGlassButton {
    VL_CLASS(TVelmDBColumnTitleButton)
    explicit TVelmDBColumnTitleButton(TComponent *AOwner);

protected:
    void WMPaint(TMessage &Message) override;
};

class TVelmDBColumnTitleCheckbox : public TVelmActiveCheckBox {
    VL_CLASS(TVelmDBColumnTitleCheckbox)
    using TVelmActiveCheckBox::TVelmActiveCheckBox;
    void Toggle() override;

protected:
    void WMPaint(TMessage &Message) override;
};

// The grid's command notices: one whose control is a control of the application goes on to that
// control as its reflected command, so that the title controls, children of the grid, get their clicks.
void TVelmDBGridWMCommandReflect(TWinControl *Grid, TMessage &Message);
