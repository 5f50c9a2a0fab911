/*
 * Draws a title bar in one of several icon styles and, in the plain style, can show a palette of
 * nine swatches that recolours the form in EditForm. AdjustTextArea works out the caption's left
 * edge and width when the size or style changes, and Paint uses them after drawing the background.
 * A mouse release goes through PickColor and PaletteCell, which uses the same cell rectangles as
 * DrawPalette. A colour chosen with the right button is kept by SaveColor in FormsPalette and
 * DESIGN.INI.
 */
#include "controls/VelmTitle.h"

#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "core/VelmEntries.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <QtMath>

#include <cmath>

const TColor BuiltInFormsPalette[3][3] = {
    {0x80BEE8, 0xA8B39F, 0x686FF0}, {0x808080, 0x8A9597, 0x95A4A8}, {0xA98B58, 0xB1AC81, 0xBCC491}};
// The palette in use, which SaveColor changes; the table above keeps the starting values. The
// first index is the column on screen and the second the row, so the first three colours run down
// the left side.
TColor FormsPalette[3][3] = {
    {0x80BEE8, 0xA8B39F, 0x686FF0}, {0x808080, 0x8A9597, 0x95A4A8}, {0xA98B58, 0xB1AC81, 0xBCC491}};

namespace {

constexpr int Swatch = 8;                        // a palette cell's side
constexpr int PaletteSide = 3 * Swatch + 2;      // the palette square, outline included
constexpr TColor PaletteOutline = 0xAEAEAE;

// A colour of the framework's colour-name table as it stands now (a theme may have changed it).
TColor NamedColor(const QString &Name, TColor Fallback)
{
    int Value = 0;
    return MapIdentToInt(Name, Value, VelmColorNames, VelmColorCount - 1) ? TColor(Value) : Fallback;
}

TBitmap *DetailPicture() { return ImageSource ? ImageSource->DlgImg()->DlgGetImage(mtCustom) : nullptr; }
TBitmap *LogoFace(bool Light)
{
    return ImageSource ? ImageSource->FacesImg()->FacesGetImage(Light ? faceSiglaVelmoraL : faceSiglaVelmora) : nullptr;
}
int PictureWidth(TBitmap *B) { return B ? B->Width() : 0; }

int Channel(TColor C, int Shift) { return int((ColorToRGB(C) >> Shift) & 0xFF); }

}  // namespace

TVelmTitleBar::TVelmTitleBar(TComponent *AOwner) : TGraphicControl(AOwner)
{
    // At 120 pixels per inch the scale is 1.25, which makes the bar 31 high (25 * 1.25, rounded).
    if (auto *F = dynamic_cast<TCustomForm *>(AOwner))
        Scara = F->PixelsPerInch() / 96.0;
    Font()->SetName(QStringLiteral("Tahoma"));
    Font()->SetStyle({fsBold});
    Font()->SetSize(8);
    Font()->SetColor(clBlack);
    SetColor(clActiveCaption);
    SetHeight(int(std::lround(Scara * 25)));
    FStartColor = NamedColor(QStringLiteral("clOther"), clOther);
    FEndColor = NamedColor(QStringLiteral("clActiveTitleBar"), clActiveTitleBar);
    FTitleBitmapGray = std::make_unique<TBitmap>();
    FTitleBitmap = std::make_unique<TBitmap>();
    SetAlign(alTop);
    // Paint takes the caption's font name, size and style from these fields, so a later change to
    // Font alone does not alter them.
    FontName = Font()->Name();
    FontSize = Font()->Size();
    FontStyle = Font()->Style();
    AdjustTextArea();
}

TVelmTitleBar::~TVelmTitleBar() = default;

void TVelmTitleBar::SetGrayed(bool Value)
{
    // With AllowGrayed off, any request counts as false, so a bar that is still grey returns to
    // normal at the next call.
    if (!AllowGrayed)
        Value = false;
    if (Value == FGrayed)
        return;
    FGrayed = Value;
    Repaint();
}

void TVelmTitleBar::SetTitleColor(TColor Value)
{
    FTitleColor = Value;
    Invalidate();
}

void TVelmTitleBar::SetStartColor(TColor Value)
{
    FStartColor = Value;
    Invalidate();
}

void TVelmTitleBar::SetEndColor(TColor Value)
{
    FEndColor = Value;
    Invalidate();
}

void TVelmTitleBar::SetCaption(const QString &Value)
{
    if (Value == Caption())
        return;
    SetText(Value);
    Invalidate();
}

void TVelmTitleBar::SetIconStyle(TVelmIconStyle Value)
{
    if (Value == FIconStyle)
        return;
    FIconStyle = Value;
    if (Value == isDetail || Value == isMain)
        BuildTitleBitmaps();
    AdjustTextArea();
    Invalidate();
}

void TVelmTitleBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    AdjustTextArea();
}

void TVelmTitleBar::WMSize(TMessage &Message)
{
    TGraphicControl::WMSize(Message);
    AdjustTextArea();
}

// A missing picture counts as width 0. For a bar 400 wide with a detail picture 32 wide, IconSpace
// is 57 and FWidth is 400 - 57 - 15 = 328. In the plain style EditForm raises the space to 50,
// which clears the 26 pixel palette; an EditForm set later counts when this next runs.
void TVelmTitleBar::AdjustTextArea()
{
    switch (FIconStyle) {
    case isNone: IconSpace = EditForm ? 50 : 20; break;
    case isDetail: IconSpace = PictureWidth(DetailPicture()) + 25; break;
    case isMain: IconSpace = PictureWidth(LogoFace(false)) + 25; break;
    default: IconSpace = 10; break;
    }
    FWidth = Width() - IconSpace - 15;
}

void TVelmTitleBar::BuildTitleBitmaps()
{
    const int W = std::max(ClientWidth(), 1), H = std::max(ClientHeight(), 1);
    const TColor Fill = FStartColor == clWhite ? TColor(0xEDEDED) : TColor(0x1E1E1E);
    for (TBitmap *B : {FTitleBitmap.get(), FTitleBitmapGray.get()}) {
        B->SetSize(W, H);
        B->Canvas()->Brush()->SetStyle(bsSolid);
        B->Canvas()->Brush()->SetColor(Fill);
        B->Canvas()->FillRect(QRect(0, 0, W, H));
    }
    if (FIconStyle == isMain)
        if (TBitmap *Logo = LogoFace(FStartColor == clWhite))
            FTitleBitmap->Canvas()->Draw(5, (H - Logo->Height()) / 2, Logo);
}

// Steps along the bar one pixel at a time and joins neighbours of equal colour into one rectangle.
// A single channel going from 0 to 10 over 100 pixels takes 10 fills, not 100. When the colours
// differ, the last step is one increment short of the end colour.
void TVelmTitleBar::PaintGradient(TCanvas *C, const QRect &R)
{
    const bool Vertical = FIconStyle == isVert;
    const int Steps = Vertical ? R.height() : R.width();
    FGradientFills = 0;
    if (Steps <= 0)
        return;
    double V[3], D[3];
    for (int K = 0; K < 3; ++K) {
        V[K] = Channel(FStartColor, 8 * K);
        D[K] = (Channel(FEndColor, 8 * K) - V[K]) / Steps;
    }
    auto ColourNow = [&] { return TColor(int(V[0]) | int(V[1]) << 8 | int(V[2]) << 16); };
    C->Brush()->SetStyle(bsSolid);
    int RunStart = 0;
    TColor RunColour = ColourNow();
    auto Fill = [&](int From, int To) {
        C->Brush()->SetColor(RunColour);
        // In a QRect, right() and bottom() are the last pixels inside, hence the + 1 to reach the
        // far edge.
        C->FillRect(Vertical ? Rect(R.left(), R.top() + From, R.right() + 1, R.top() + To)
                             : Rect(R.left() + From, R.top(), R.left() + To, R.bottom() + 1));
        ++FGradientFills;
    };
    for (int I = 0; I < Steps; ++I) {
        const TColor Now = ColourNow();
        if (Now != RunColour) {
            Fill(RunStart, I);
            RunStart = I;
            RunColour = Now;
        }
        for (int K = 0; K < 3; ++K)
            V[K] += D[K];
    }
    // The loop fills when the colour changes, so the last run is still open here.
    Fill(RunStart, Steps);
}

void TVelmTitleBar::DrawPalette(TCanvas *C)
{
    if (FIconStyle != isNone)
        return;
    const TColor Saved = C->Brush()->Color();
    if (TranslationEditMode) {
        C->Pen()->SetColor(PaletteOutline);
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(0x8080FF);
        C->Rectangle(0, 0, PaletteSide, PaletteSide);
    } else if (EditForm) {
        C->Pen()->SetColor(PaletteOutline);
        C->Rectangle(0, 0, PaletteSide, PaletteSide);
        C->Brush()->SetStyle(bsSolid);
        for (int I = 1; I <= 3; ++I)
            for (int J = 1; J <= 3; ++J) {
                C->Brush()->SetColor(FormsPalette[I - 1][J - 1]);
                // The + 1 steps over the outline: column 2 of row 1 fills x 9..16 and y 1..8.
                C->FillRect(Rect(Swatch * (I - 1) + 1, Swatch * (J - 1) + 1, Swatch * I + 1, Swatch * J + 1));
            }
    }
    C->Brush()->SetColor(Saved);
}

void TVelmTitleBar::Paint()
{
    TCanvas *C = Canvas();
    const QRect R = ClientRect();
    switch (FIconStyle) {
    case isHoriz:
    case isVert:
        if (GradientTitleBars) {
            PaintGradient(C, R);
        } else {
            C->Brush()->SetStyle(bsSolid);
            C->Brush()->SetColor(Color());
            C->FillRect(R);
        }
        if (Align() == alTop) {
            C->Pen()->SetColor(clWhite);
            C->Pen()->SetWidth(2);
            C->MoveTo(R.left(), R.bottom());
            C->LineTo(R.right() + 1, R.bottom());
            C->Pen()->SetWidth(1);
        }
        break;
    case isDetail:
        if (TBitmap *Pic = DetailPicture()) {
            // The corner pixel is both the bar's fill and the picture's transparent colour, so the
            // picture's background merges with the bar.
            const TColor Corner = Pic->Canvas()->Pixel(0, 0);
            C->Brush()->SetStyle(bsSolid);
            C->Brush()->SetColor(Corner);
            C->FillRect(R);
            C->BrushCopy(QRect(5, 3, Pic->Width(), Pic->Height()), Pic, QRect(0, 0, Pic->Width(), Pic->Height()),
                         Corner);
        }
        break;
    case isMain:
        if (Align() == alTop) {
            // Resizing does not rebuild the bitmaps, so a changed size is caught here before
            // drawing.
            if (FTitleBitmap->Width() != R.width() || FTitleBitmap->Height() != R.height())
                BuildTitleBitmaps();
            C->Draw(R.left() + 1, R.top(), FGrayed ? FTitleBitmapGray.get() : FTitleBitmap.get());
        }
        break;
    case isNone: break;
    }

    C->SetFont(Font());
    C->Font()->SetName(FontName);
    C->Font()->SetSize(FontSize);
    C->Font()->SetStyle(FontStyle);
    C->Brush()->SetStyle(bsClear);

    QRect T(IconSpace, int(std::lround(Scara * (FIconStyle == isMain ? 20 : 5))), FWidth,
            int(std::lround(Scara * 20)));
    TColor TextColour;
    // Special comes before Tag, and 999 before the parity test because it is odd too. For an even
    // Tag the main style's own colour wins even over the grey one.
    if (Special) {
        T.translate(2, 2);
        TextColour = FGrayed ? GrayedFontColor : FontColor;
    } else if (Tag == 999) {
        T.translate(2, 2);
        TextColour = FGrayed ? clPaper : FTitleColor;
    } else if (Tag % 2 != 0) {
        TextColour = FGrayed ? ShadeColor(FEndColor, 20, 2) : clBlack;
    } else {
        TextColour = FGrayed ? ShadeColor(FEndColor, 20, 2) : FTitleColor;
        if (FIconStyle == isMain)
            TextColour = 0xEFA33A;
    }
    C->Font()->SetColor(TextColour);

    DrawPalette(C);

    // DrawPalette can leave the brush solid, so both branches set the style again. On a form or
    // panel the plain style paints the parent's colour behind the text; otherwise the text has no
    // background.
    if (FIconStyle == isNone && (dynamic_cast<TCustomForm *>(Parent()) || dynamic_cast<TPanel *>(Parent()))) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Parent()->Color());
    } else {
        C->Brush()->SetStyle(bsClear);
    }
    C->TextRect(T, T.left(), T.top(), Caption());
}

bool TVelmTitleBar::PaletteCell(int X, int Y, int &I, int &J) const
{
    if (FIconStyle != isNone || !EditForm || !QRect(0, 0, PaletteSide, PaletteSide).contains(X, Y))
        return false;
    for (I = 1; I <= 3; ++I)
        for (J = 1; J <= 3; ++J)
            if (Rect(Swatch * (I - 1) + 1, Swatch * (J - 1) + 1, Swatch * I + 1, Swatch * J + 1).contains(X, Y))
                return true;
    return false;
}

// 0 means no cell but is also black, so MouseUp does not apply a black swatch on a left click.
TColor TVelmTitleBar::PickColor(int X, int Y) const
{
    int I, J;
    if (!PaletteCell(X, Y, I, J))
        return 0;
    const TColor C = FormsPalette[I - 1][J - 1];
    return C > 0 ? C : 0;
}

// Column 2, row 1 is stored under the key 2.1 as a decimal number. A point outside the cells
// stores nothing.
void TVelmTitleBar::SaveColor(int X, int Y, TColor C)
{
    int I, J;
    if (!PaletteCell(X, Y, I, J))
        return;
    FormsPalette[I - 1][J - 1] = C;
    WriteIniString(QStringLiteral("VLE_FORMS_PALETTE"), QStringLiteral("%1.%2").arg(I).arg(J), QString::number(C),
                   QStringLiteral("DESIGN.INI"));
}

void TVelmTitleBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (TranslationEditMode && Button == mbRight) {
        CallEditObjectTranslation(this);
        return;
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TVelmTitleBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (EditForm) {
        const TColor P = PickColor(X, Y);
        TColor C = 0;
        if (Button == mbLeft) {
            C = P;
        } else if (Button == mbRight) {
            C = CallSelectColor(P, {});
            // Choosing the colour already in the swatch counts as no choice: nothing is saved and
            // the form keeps its colour.
            if (C == P)
                C = 0;
            else
                SaveColor(X, Y, C);
        }
        if (C > 0 && C != EditForm->Color()) {
            EditForm->SetColor(C);
            if (EditForm->OnPaint)
                EditForm->OnPaint(this);
            EditForm->SetWidth(EditForm->Width() + 1);   // lays the form out and repaints it
        }
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

VL_BEGIN_CLASS(TVelmTitleBar, TGraphicControl)
    .Prop("Grayed", &TVelmTitleBar::Grayed, &TVelmTitleBar::SetGrayed).Default(qint64(false))
    .Prop("TitleColor", &TVelmTitleBar::TitleColor, &TVelmTitleBar::SetTitleColor).TypeName("TColor").Default(qint64(0xFFFFFF))
    .Prop("IconStyle", &TVelmTitleBar::IconStyle, &TVelmTitleBar::SetIconStyle).Default(qint64(isNone))
    .Prop("Caption", &TVelmTitleBar::Caption, &TVelmTitleBar::SetCaption)
    .Prop("StartColor", &TVelmTitleBar::StartColor, &TVelmTitleBar::SetStartColor).TypeName("TColor").Default(qint64(0xA19767))
    .Prop("EndColor", &TVelmTitleBar::EndColor, &TVelmTitleBar::SetEndColor).TypeName("TColor").Default(qint64(0x8A4507))
VL_END_CLASS

void InitializeVelmTitle()
{
    // Overwrites the palette in use, so colours read from settings must be loaded after this.
    for (int I = 0; I < 3; ++I)
        for (int J = 0; J < 3; ++J)
            FormsPalette[I][J] = BuiltInFormsPalette[I][J];
    RegisterClasses({&TVelmTitleBar::StaticClass()});
}
