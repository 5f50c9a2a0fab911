#pragma once
// Colours, cursors and fonts as the controls take them. The canvas and pictures come with Graphics' second half.
#include "Component.h"
#include "Set.h"

class QColor;
class QFont;

// Blue-green-red in the low three bytes; system colours are negative (high byte $FF, low byte the index).
using TColor = int32_t;

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
    clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3, clMenu = clSystemColor | 4,
    clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6, clMenuText = clSystemColor | 7,
    clWindowText = clSystemColor | 8, clCaptionText = clSystemColor | 9, clActiveBorder = clSystemColor | 10,
    clInactiveBorder = clSystemColor | 11, clAppWorkSpace = clSystemColor | 12, clHighlight = clSystemColor | 13,
    clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15, clBtnShadow = clSystemColor | 16,
    clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18, clInactiveCaptionText = clSystemColor | 19,
    clBtnHighlight = clSystemColor | 20, cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22,
    clInfoText = clSystemColor | 23, clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26,
    clGradientActiveCaption = clSystemColor | 27, clGradientInactiveCaption = clSystemColor | 28,
    clMenuHighlight = clSystemColor | 29, clMenuBar = clSystemColor | 30;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
    clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
    clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF,
    clAqua = 0xFFFF00, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
    clCream = 0xF0FBFF, clMedGray = 0xA4A0A0, clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// System colours resolved through a fixed palette, so that pictures of forms do not depend on the desktop.
TColor ColorToRGB(TColor Color);
QColor ToQColor(TColor Color);

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
    crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
    crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22;

VL_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
    VL_CLASS(TFont)
    TFont();
    void Assign(TPersistent *Source) override;

    QString Name() const { return FName; }
    void SetName(const QString &Value);
    // Negative: character height in pixels; Size is in points at 96 pixels per inch.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Size() const;
    void SetSize(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    int Charset() const { return FCharset; }
    void SetCharset(int Value) { FCharset = Value; }

    TNotifyEvent OnChange;

private:
    void Changed();
    QString FName = QStringLiteral("Tahoma");
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    int FCharset = 1;
};

QFont ToQFont(const TFont &Font);

// The colour and cursor identifiers of resources ("clBtnFace", "crHourGlass").
void RegisterGraphicsIdents();
