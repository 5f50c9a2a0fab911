#include "Graphics.h"
#include "TypInfo.h"

#include <QColor>
#include <QFont>

TColor ColorToRGB(TColor Color)
{
    if (Color >= 0)
        return Color;
    static const TColor palette[] = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
        0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
        0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933,
        0xF0F0F0,
    };
    const int index = Color & 0xFF;
    return index < int(std::size(palette)) ? palette[index] : clBlack;
}

QColor ToQColor(TColor Color)
{
    const TColor rgb = ColorToRGB(Color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TFont::TFont() = default;

void TFont::Assign(TPersistent *Source)
{
    if (auto *f = dynamic_cast<TFont *>(Source)) {
        FName = f->FName;
        FHeight = f->FHeight;
        FColor = f->FColor;
        FStyle = f->FStyle;
        FCharset = f->FCharset;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TFont::SetName(const QString &Value)
{
    if (FName != Value) {
        FName = Value;
        Changed();
    }
}

void TFont::SetHeight(int Value)
{
    if (FHeight != Value) {
        FHeight = Value;
        Changed();
    }
}

int TFont::Size() const
{
    return -qRound(FHeight * 72.0 / 96.0);
}

void TFont::SetSize(int Value)
{
    SetHeight(-qRound(Value * 96.0 / 72.0));
}

void TFont::SetColor(TColor Value)
{
    if (FColor != Value) {
        FColor = Value;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles Value)
{
    if (!(FStyle == Value)) {
        FStyle = Value;
        Changed();
    }
}

void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

QFont ToQFont(const TFont &Font)
{
    QFont f(Font.Name());
    if (Font.Height() < 0)
        f.setPixelSize(-Font.Height());
    else if (Font.Height() > 0)
        f.setPixelSize(Font.Height());   // cell height; close enough without the font's internal leading
    f.setBold(Font.Style().Contains(fsBold));
    f.setItalic(Font.Style().Contains(fsItalic));
    f.setUnderline(Font.Style().Contains(fsUnderline));
    f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
    return f;
}

VL_BEGIN_CLASS(TFont, TPersistent)
    .Prop("Charset", &TFont::Charset, &TFont::SetCharset)
    .Prop("Color", &TFont::Color, &TFont::SetColor).TypeName("TColor")
    .Prop("Height", &TFont::Height, &TFont::SetHeight)
    .Prop("Name", &TFont::Name, &TFont::SetName)
    .Prop("Size", &TFont::Size, &TFont::SetSize).NoStore()
    .Prop("Style", &TFont::Style, &TFont::SetStyle)
VL_END_CLASS

void RegisterGraphicsIdents()
{
    static const bool once = [] {
        RegisterIntegerConsts(QStringLiteral("TColor"), {
            {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
            {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
            {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
            {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
            {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream},
            {"clMedGray", clMedGray}, {"clNone", clNone}, {"clDefault", clDefault},
            {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
            {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
            {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
            {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
            {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace},
            {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
            {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
            {"clInactiveCaptionText", clInactiveCaptionText}, {"clBtnHighlight", clBtnHighlight},
            {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clInfoText", clInfoText},
            {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
            {"clGradientActiveCaption", clGradientActiveCaption},
            {"clGradientInactiveCaption", clGradientInactiveCaption}, {"clMenuHighlight", clMenuHighlight},
            {"clMenuBar", clMenuBar},
        });
        RegisterIntegerConsts(QStringLiteral("TCursor"), {
            {"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
            {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS}, {"crSizeNWSE", crSizeNWSE},
            {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
            {"crNoDrop", crNoDrop}, {"crHSplit", crHSplit}, {"crVSplit", crVSplit},
            {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait}, {"crNo", crNo}, {"crAppStart", crAppStart},
            {"crHelp", crHelp}, {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
        });
        return true;
    }();
    (void)once;
}
