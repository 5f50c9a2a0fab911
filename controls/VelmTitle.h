#pragma once
// The framework's title bar: the strip that stands in for the window caption of every title form.
// It paints a gradient, a picture or the product logo and the caption, greys itself while its form
// is disabled and, on a data-entry form, offers a 3x3 palette of form colours (left click applies,
// right click redefines and stores in "DESIGN.INI").
#include "platform/vcl/Controls.h"

#include <memory>

class TBitmap;
class TForm;

VL_ENUM(TVelmIconStyle, isNone, isHoriz, isDetail, isMain, isVert)

class TVelmTitleBar : public TGraphicControl {
    VL_CLASS(TVelmTitleBar)
    explicit TVelmTitleBar(TComponent *AOwner);
    ~TVelmTitleBar() override;

    bool Grayed() const { return FGrayed; }
    void SetGrayed(bool Value);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor Value);
    TVelmIconStyle IconStyle() const { return FIconStyle; }
    void SetIconStyle(TVelmIconStyle Value);
    QString Caption() const { return TControl::Caption(); }
    void SetCaption(const QString &Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // The palette colour under the point; 0 outside the palette or for a black cell.
    TColor PickColor(int X, int Y) const;
    // Stores C in the palette cell under the point and in "DESIGN.INI" beside the program.
    void SaveColor(int X, int Y, TColor C);
    // Recomputes where the caption goes (IconSpace) and how wide it may be (FWidth).
    virtual void AdjustTextArea();
    int TextLeft() const { return IconSpace; }
    int TextWidth() const { return FWidth; }
    // How many fills the last painted gradient took.
    int GradientFills() const { return FGradientFills; }

    bool AllowGrayed = true;
    QString FontName;
    int FontSize = 8;
    TFontStyles FontStyle;
    TColor GrayedFontColor = clBlack;
    TColor FontColor = clBlack;
    TColor InactiveStartColor = 0;   // kept for the forms that set them; the bar paints without them
    TColor InactiveEndColor = 0;
    bool Special = false;            // the caption drawn offset by (2, 2) in FontColor / GrayedFontColor
    TForm *EditForm = nullptr;       // the data-entry form whose colour the palette sets

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMSize(TMessage &Message) override;

private:
    void BuildTitleBitmaps();
    void PaintGradient(TCanvas *C, const QRect &R);
    void DrawPalette(TCanvas *C);
    bool PaletteCell(int X, int Y, int &I, int &J) const;
    bool FGrayed = false;
    int FWidth = 0;
    int IconSpace = 20;
    TVelmIconStyle FIconStyle = isNone;
    TColor FStartColor = 0;
    TColor FEndColor = 0;
    TColor FTitleColor = clWhite;
    std::unique_ptr<TBitmap> FTitleBitmapGray;
    std::unique_ptr<TBitmap> FTitleBitmap;
    double Scara = 1.0;
    int FGradientFills = 0;
};

// The form palette: three rows of three colours, [i - 1][j - 1] for the INI key "i.j".
extern const TColor BuiltInFormsPalette[3][3];
extern TColor FormsPalette[3][3];

// Unit initialisation: the built-in palette and the class registered for form resources.
void InitializeVelmTitle();
