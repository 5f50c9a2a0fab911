#pragma once
// Colours, cursors, fonts, the canvas and pictures.
#include "platform/rtl/Component.h"
#include "platform/rtl/Set.h"

#include <QPoint>
#include <QRect>
#include <memory>

class QColor;
class QFont;
class QImage;
class QIODevice;
class QPainter;
class QRecursiveMutex;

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
// A lighter shade: the colour's lightness raised by Luminance steps of 240.
TColor GetHighLightColor(TColor Color, int Luminance = 19);

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
    crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
    crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
    crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22;

VL_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;

constexpr int MaxFontHeight = 1000;   // pixels
constexpr int MaxFontSize = MaxFontHeight * 72 / 96;   // points: the size of that height

class TFont : public TPersistent {
    VL_CLASS(TFont)
    TFont();
    void Assign(TPersistent *Source) override;

    QString Name() const { return FName; }
    void SetName(const QString &Value);
    // Negative: character height in pixels; Size is in points at 96 pixels per inch. Resources
    // and settings may give at most MaxFontHeight pixels either way; a size of any other int is
    // taken too, its height held within the int's range.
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

// A rectangle given by its edges, right and bottom excluded, as the original's RECT.
inline QRect Rect(int Left, int Top, int Right, int Bottom) { return QRect(Left, Top, Right - Left, Bottom - Top); }

VL_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)
VL_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
VL_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
        pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)

class TBitmap;
class TGraphic;

class TBrush : public TPersistent {
    VL_CLASS(TBrush)
    void Assign(TPersistent *Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // An 8x8 (or any) pattern tiled instead of the colour; not owned.
    TBitmap *Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap *Value);
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap *FBitmap = nullptr;
};

class TPen : public TPersistent {
    VL_CLASS(TPen)
    void Assign(TPersistent *Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode Value);
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

// DrawText's format flags, with the original's values.
enum : unsigned {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_EDITCONTROL = 0x2000, DT_END_ELLIPSIS = 0x8000,
    DT_RTLREADING = 0x20000, DT_HIDEPREFIX = 0x100000,
};

struct TTextMetric {
    int Height = 0, Ascent = 0, Descent = 0, InternalLeading = 0, ExternalLeading = 0, AveCharWidth = 0,
        MaxCharWidth = 0, Overhang = 0;
};

// Drawing on a painter: the one of a paint message, or a bitmap's. Coordinates as the original's: a
// rectangle's right and bottom edges are outside it, a line leaves out its last point.
class TCanvas : public TPersistent {
    VL_CLASS(TCanvas)
    TCanvas();
    explicit TCanvas(QPainter *Painter);   // not owned; must outlive the drawing
    ~TCanvas() override;

    TFont *Font() const { return FFont.get(); }
    void SetFont(TFont *Value) { FFont->Assign(Value); }
    TBrush *Brush() const { return FBrush.get(); }
    void SetBrush(TBrush *Value) { FBrush->Assign(Value); }
    TPen *Pen() const { return FPen.get(); }
    void SetPen(TPen *Value) { FPen->Assign(Value); }
    QPoint PenPos() const { return FPenPos; }
    void SetPenPos(const QPoint &P) { FPenPos = P; }

    void FillRect(const QRect &R);
    void FrameRect(const QRect &R);
    void Rectangle(const QRect &R);
    void Rectangle(int X1, int Y1, int X2, int Y2) { Rectangle(Rect(X1, Y1, X2, Y2)); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(const QRect &R);
    void Ellipse(int X1, int Y1, int X2, int Y2) { Ellipse(Rect(X1, Y1, X2, Y2)); }
    void Polygon(const QList<QPoint> &Points);
    void Polyline(const QList<QPoint> &Points);
    void MoveTo(int X, int Y) { FPenPos = QPoint(X, Y); }
    void LineTo(int X, int Y);
    void FloodFillSurface(int X, int Y, TColor Surface);   // bitmaps only: the area of that colour takes the brush
    void DrawFocusRect(const QRect &R);

    // Text at (X, Y) as its top-left corner; the brush, unless clear, fills behind it.
    void TextOut(int X, int Y, const QString &Text);
    // Text clipped to R; the brush, unless clear, fills all of R first.
    void TextRect(const QRect &R, int X, int Y, const QString &Text);
    int TextWidth(const QString &Text) const;
    int TextHeight(const QString &Text) const;
    QSize TextExtent(const QString &Text) const;
    TTextMetric TextMetric() const;

    void Draw(int X, int Y, TGraphic *Graphic, int Opacity = 255);
    void StretchDraw(const QRect &R, TGraphic *Graphic);
    void CopyRect(const QRect &Dest, TCanvas *Source, const QRect &SourceRect);
    // Copies the source with every pixel of the key colour left out.
    void BrushCopy(const QRect &Dest, TBitmap *Source, const QRect &SourceRect, TColor Key);

    // A pixel's colour; clNone where nothing can be read (outside, or a canvas with no image).
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);
    QRect ClipRect() const;
    void Lock();
    void Unlock();
    bool TryLock();
    // The painter of the current drawing, nil when there is none.
    virtual QPainter *Handle() const;

    TNotifyEvent OnChange;

    // Runs Paint with a painter for the drawing; false (and nothing drawn) when there is nowhere to draw now.
    virtual bool WithPainter(const std::function<void(QPainter &)> &Paint);

protected:
    // The image behind the canvas when there is one (bitmaps), for reading pixels.
    virtual QImage *Image() const;
    void Changed();

private:
    void ApplyPen(QPainter &P) const;
    void ApplyBrush(QPainter &P) const;
    QPainter *FPainter = nullptr;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    QPoint FPenPos;
    std::unique_ptr<QRecursiveMutex> FLock;
};

// Draws or (DT_CALCRECT) measures text in R by the original's rules: lines at CR/LF (not with
// DT_SINGLELINE), word breaks at blanks within R's width (a longer word stays whole), "&" underlining the next
// letter and "&&" giving one "&" unless DT_NOPREFIX, tabs every 8 average characters with DT_EXPANDTABS.
// DT_CALCRECT moves R's right edge to its left plus the widest line and its bottom to its top plus the
// lines' height, and draws nothing. Returns the text's height; an empty text measures 0 x 0.
int DrawText(TCanvas *Canvas, const QString &Text, QRect &R, unsigned Format);

VL_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom)
VL_ENUM(TTransparentMode, tmAuto, tmFixed)

// A picture of any kind. Descendants hold an image; the picture's format is known from its content.
class TGraphic : public TPersistent {
    VL_CLASS(TGraphic)
    TGraphic();
    ~TGraphic() override;

    bool Empty() const;
    int Width() const;
    int Height() const;
    virtual void SetWidth(int Value);
    virtual void SetHeight(int Value);
    virtual void SetSize(int AWidth, int AHeight);
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    void Assign(TPersistent *Source) override;

    // Raise EInvalidGraphic when the data is not a picture of this kind or is damaged.
    void LoadFromFile(const QString &FileName);
    virtual void LoadFromStream(QIODevice &Stream);
    void SaveToFile(const QString &FileName) const;   // whole or not at all
    virtual void SaveToStream(QIODevice &Stream) const;
    // The format name the writer uses ("BMP", "PNG", "JPEG", "GIF", "ICO").
    virtual const char *FormatName() const = 0;
    // Resource form: the bytes of the picture, optionally after their length (a glyph's "Glyph.Data").
    QByteArray Data() const;
    void SetData(const QByteArray &Value);

    // The picture's pixels (alpha kept).
    virtual const QImage &ToImage() const;
    virtual void Draw(TCanvas *ACanvas, const QRect &R, int Opacity = 255);
    TNotifyEvent OnChange;

protected:
    void Changed();
    void ReadImage(QIODevice &Stream, const char *Format);
    virtual QImage &MutableImage();
    std::unique_ptr<QImage> FImage;
    bool FTransparent = false;
};

class TBitmap : public TGraphic {
    VL_CLASS(TBitmap)
    TBitmap();
    TBitmap(int AWidth, int AHeight);
    ~TBitmap() override;
    const char *FormatName() const override { return "BMP"; }
    void LoadFromStream(QIODevice &Stream) override;   // BMP, or PNG (a glyph with an alpha channel)

    TCanvas *Canvas();
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // With Transparent, drawing leaves out this colour: the bottom-left pixel's in tmAuto.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value) { FTransparentMode = Value; }
    void Draw(TCanvas *ACanvas, const QRect &R, int Opacity = 255) override;
    QImage &Image() { return MutableImage(); }

private:
    std::unique_ptr<TCanvas> FCanvas;
    TPixelFormat FPixelFormat = pfDevice;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
};

class TPngImage : public TGraphic {
    VL_CLASS(TPngImage)
    const char *FormatName() const override { return "PNG"; }
};
VL_ENUM(TJPEGScale, jsFullSize, jsHalf, jsQuarter, jsEighth)
VL_ENUM(TJPEGPerformance, jpBestQuality, jpBestSpeed)
VL_ENUM(TJPEGPixelFormat, jf24Bit, jf8Bit)
// A JPEG picture shown at full size or at one half, one quarter or one eighth of it.
class TJPEGImage : public TGraphic {
    VL_CLASS(TJPEGImage)
    const char *FormatName() const override { return "JPEG"; }
    void LoadFromStream(QIODevice &Stream) override;
    void Assign(TPersistent *Source) override;
    TJPEGScale Scale() const { return FScale; }
    // Width and Height follow the scale; the full picture is kept.
    void SetScale(TJPEGScale Value);
    // Decoding choices; the toolkit decodes every picture whole and in colour.
    TJPEGPixelFormat PixelFormat = jf24Bit;
    TJPEGPerformance Performance = jpBestQuality;
    bool Grayscale = false;
    bool ProgressiveDisplay = false;

private:
    void ApplyScale();
    std::shared_ptr<const QImage> FFull;   // the picture at full size; shared by copies
    TJPEGScale FScale = jsFullSize;
};
class TGIFImage : public TGraphic {
    VL_CLASS(TGIFImage)
    const char *FormatName() const override { return "GIF"; }
};
class TIcon : public TGraphic {
    VL_CLASS(TIcon)
    const char *FormatName() const override { return "ICO"; }
};

// Holds one graphic of the kind its content shows.
class TPicture : public TPersistent {
    VL_CLASS(TPicture)
    TPicture();
    ~TPicture() override;
    void Assign(TPersistent *Source) override;

    TGraphic *Graphic() const { return FGraphic.get(); }
    void SetGraphic(TGraphic *Value);   // copied
    // The graphic as a bitmap; a picture of another kind (or none) is replaced by an empty bitmap.
    TBitmap *Bitmap();
    int Width() const;
    int Height() const;

    // BMP, PNG, JPEG, GIF or ICO, known by the first bytes; anything else raises EInvalidGraphic.
    void LoadFromFile(const QString &FileName);
    void LoadFromStream(QIODevice &Stream);
    // A picture compiled into the program (:/resources/images/<Name>, with or without its extension).
    void LoadFromResource(const QString &Name);
    void SaveToFile(const QString &FileName) const;
    // Resource form: the bytes of the picture, optionally after the class name the original prefixes.
    QByteArray Data() const;
    void SetData(const QByteArray &Value);

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

// A new graphic of the kind the data's first bytes show, loaded; EInvalidGraphic for any other data.
std::unique_ptr<TGraphic> GraphicFromData(const QByteArray &Data);

// The colour and cursor identifiers of resources ("clBtnFace", "crHourGlass").
void RegisterGraphicsIdents();
