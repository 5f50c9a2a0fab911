#include "platform/vcl/Graphics.h"
#include "platform/rtl/TypInfo.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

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

TColor GetHighLightColor(TColor Color, int Luminance)
{
    int h, s, l;
    ToQColor(Color).getHsl(&h, &s, &l);
    l = std::clamp(l + (Luminance * 255 + 120) / 240, 0, 255);
    const QColor c = QColor::fromHsl(h, s, l);
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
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
    // a size beyond 3/4 of the int's range has a height beyond it
    const double Height = -std::round(Value * 96.0 / 72.0);
    SetHeight(int(std::clamp(Height, double(INT_MIN), double(INT_MAX))));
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
    // negative: the character height; positive: the cell height, close enough without the font's
    // internal leading. A height set in code is kept within what a resource may give.
    if (const qint64 h = Font.Height(); h != 0)
        f.setPixelSize(int(std::min<qint64>(std::abs(h), MaxFontHeight)));
    f.setBold(Font.Style().Contains(fsBold));
    f.setItalic(Font.Style().Contains(fsItalic));
    f.setUnderline(Font.Style().Contains(fsUnderline));
    f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
    return f;
}

VL_BEGIN_CLASS(TFont, TPersistent)
    .Prop("Charset", &TFont::Charset, &TFont::SetCharset)
    .Prop("Color", &TFont::Color, &TFont::SetColor).TypeName("TColor")
    .Prop("Height", &TFont::Height, &TFont::SetHeight).Range(-MaxFontHeight, MaxFontHeight)
    .Prop("Name", &TFont::Name, &TFont::SetName)
    .Prop("Size", &TFont::Size, &TFont::SetSize).NoStore().Range(-MaxFontSize, MaxFontSize)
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

// ---- brush and pen --------------------------------------------------------------------------------

void TBrush::Assign(TPersistent *Source)
{
    if (auto *b = dynamic_cast<TBrush *>(Source)) {
        FColor = b->FColor;
        FStyle = b->FStyle;
        FBitmap = b->FBitmap;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value)
{
    FColor = Value;
    if (FStyle == bsClear)
        FStyle = bsSolid;   // as in the original: a colour makes a cleared brush solid again
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    FStyle = Value;
    Changed();
}

void TBrush::SetBitmap(TBitmap *Value)
{
    FBitmap = Value;
    Changed();
}

void TBrush::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPen::Assign(TPersistent *Source)
{
    if (auto *p = dynamic_cast<TPen *>(Source)) {
        FColor = p->FColor;
        FWidth = p->FWidth;
        FStyle = p->FStyle;
        FMode = p->FMode;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) { FColor = Value; Changed(); }
void TPen::SetWidth(int Value) { FWidth = std::max(Value, 1); Changed(); }
void TPen::SetStyle(TPenStyle Value) { FStyle = Value; Changed(); }
void TPen::SetMode(TPenMode Value) { FMode = Value; Changed(); }

void TPen::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---- canvas ---------------------------------------------------------------------------------------

namespace {

QPainter::CompositionMode compositionOf(TPenMode m)
{
    switch (m) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

Qt::BrushStyle hatchOf(TBrushStyle s)
{
    switch (s) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::BDiagPattern;
    case bsBDiagonal: return Qt::FDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    case bsClear: return Qt::NoBrush;
    default: return Qt::SolidPattern;
    }
}

// The points of a one-pixel line from A towards B, B left out.
QList<QPoint> linePoints(QPoint a, QPoint b)
{
    QList<QPoint> pts;
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    while (a != b) {
        pts.append(a);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.ry() += sy;
        }
    }
    return pts;
}

QRgb rgbOf(TColor c)
{
    return ToQColor(c).rgb();
}

TColor colorOf(QRgb c)
{
    return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

// The image with every pixel of the key colour made fully transparent.
QImage keyedOut(const QImage &Source, TColor Key)
{
    QImage img = Source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = rgbOf(Key) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return img;
}

}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FLock(std::make_unique<QRecursiveMutex>())
{
    FFont->SetColor(clBlack);
}

TCanvas::TCanvas(QPainter *Painter) : TCanvas()
{
    FPainter = Painter;
}

TCanvas::~TCanvas() = default;

QImage *TCanvas::Image() const
{
    QPainter *p = Handle();
    if (p && p->isActive() && p->device()->devType() == QInternal::Image)
        return static_cast<QImage *>(p->device());
    return nullptr;
}

QPainter *TCanvas::Handle() const
{
    return FPainter;
}

bool TCanvas::WithPainter(const std::function<void(QPainter &)> &Paint)
{
    if (!FPainter || !FPainter->isActive())
        return false;
    FPainter->save();
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    Paint(*FPainter);
    FPainter->restore();
    Changed();
    return true;
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCanvas::ApplyPen(QPainter &P) const
{
    if (FPen->Style() == psClear) {
        P.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(FPen->Color()));
    pen.setWidth(FPen->Width() > 1 ? FPen->Width() : 0);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    pen.setStyle(styles[FPen->Style()]);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    P.setPen(pen);
    P.setCompositionMode(compositionOf(FPen->Mode()));
}

void TCanvas::ApplyBrush(QPainter &P) const
{
    if (FBrush->Bitmap() && !FBrush->Bitmap()->Empty()) {
        P.setBrush(QBrush(FBrush->Bitmap()->ToImage()));
        return;
    }
    P.setBrush(FBrush->Style() == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(FBrush->Color()), hatchOf(FBrush->Style())));
    if (FBrush->Style() != bsClear && FBrush->Style() != bsSolid)
        P.setBackground(ToQColor(clWhite));
}

void TCanvas::FillRect(const QRect &R)
{
    WithPainter([&](QPainter &p) {
        ApplyBrush(p);
        p.fillRect(R.normalized(), p.brush());
    });
}

void TCanvas::FrameRect(const QRect &R)
{
    if (R.width() <= 0 || R.height() <= 0)
        return;
    WithPainter([&](QPainter &p) {
        const QBrush b(ToQColor(FBrush->Color()));
        p.fillRect(QRect(R.left(), R.top(), R.width(), 1), b);
        p.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), b);
        p.fillRect(QRect(R.left(), R.top(), 1, R.height()), b);
        p.fillRect(QRect(R.right(), R.top(), 1, R.height()), b);
    });
}

void TCanvas::Rectangle(const QRect &R)
{
    if (R.width() <= 0 || R.height() <= 0)
        return;
    WithPainter([&](QPainter &p) {
        ApplyBrush(p);
        if (p.brush().style() != Qt::NoBrush)
            p.fillRect(R, p.brush());
        if (FPen->Style() == psClear)
            return;
        ApplyPen(p);
        p.setBrush(Qt::NoBrush);
        const int w = FPen->Width();
        if (w <= 1)
            p.drawRect(QRect(R.left(), R.top(), R.width() - 1, R.height() - 1));
        else   // a wide pen stays inside the rectangle
            p.drawRect(QRectF(R).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    });
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3)
{
    WithPainter([&](QPainter &p) {
        ApplyPen(p);
        ApplyBrush(p);
        p.drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
    });
}

void TCanvas::Ellipse(const QRect &R)
{
    WithPainter([&](QPainter &p) {
        ApplyPen(p);
        ApplyBrush(p);
        p.drawEllipse(QRect(R.left(), R.top(), R.width() - 1, R.height() - 1));
    });
}

void TCanvas::Polygon(const QList<QPoint> &Points)
{
    WithPainter([&](QPainter &p) {
        ApplyPen(p);
        ApplyBrush(p);
        p.drawPolygon(Points.constData(), int(Points.size()));
    });
}

void TCanvas::Polyline(const QList<QPoint> &Points)
{
    for (int i = 0; i < Points.size(); ++i) {
        if (i == 0)
            MoveTo(Points[0].x(), Points[0].y());
        else
            LineTo(Points[i].x(), Points[i].y());
    }
}

void TCanvas::LineTo(int X, int Y)
{
    const QPoint from = FPenPos, to(X, Y);
    FPenPos = to;
    if (FPen->Style() == psClear)
        return;
    WithPainter([&](QPainter &p) {
        ApplyPen(p);
        if (FPen->Width() <= 1 && FPen->Style() == psSolid) {
            const QList<QPoint> pts = linePoints(from, to);
            p.drawPoints(pts.constData(), int(pts.size()));
        } else {
            p.drawLine(from, to);
        }
    });
}

void TCanvas::FloodFillSurface(int X, int Y, TColor Surface)
{
    QImage *img = Image();
    if (!img || !img->rect().contains(X, Y))
        return;
    const QRgb surface = rgbOf(Surface) & 0xFFFFFF;
    auto matches = [&](int x, int y) { return (img->pixel(x, y) & 0xFFFFFF) == surface; };
    if (!matches(X, Y))
        return;
    QImage mask(img->size(), QImage::Format_Mono);
    mask.fill(0);
    QList<QPoint> stack{QPoint(X, Y)};
    QPainterPath area;
    while (!stack.isEmpty()) {
        const QPoint pt = stack.takeLast();
        if (!img->rect().contains(pt) || mask.pixelIndex(pt) || !matches(pt.x(), pt.y()))
            continue;
        mask.setPixel(pt, 1);
        stack << QPoint(pt.x() + 1, pt.y()) << QPoint(pt.x() - 1, pt.y()) << QPoint(pt.x(), pt.y() + 1)
              << QPoint(pt.x(), pt.y() - 1);
    }
    WithPainter([&](QPainter &p) {
        ApplyBrush(p);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.pixelIndex(x, y))
                    p.fillRect(QRect(x, y, 1, 1), p.brush());
    });
}

void TCanvas::DrawFocusRect(const QRect &R)
{
    WithPainter([&](QPainter &p) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::NoPen);
        for (int x = R.left(); x < R.left() + R.width(); x += 2) {
            p.fillRect(QRect(x, R.top(), 1, 1), Qt::white);
            p.fillRect(QRect(x, R.bottom(), 1, 1), Qt::white);
        }
        for (int y = R.top() + 2; y < R.top() + R.height() - 1; y += 2) {
            p.fillRect(QRect(R.left(), y, 1, 1), Qt::white);
            p.fillRect(QRect(R.right(), y, 1, 1), Qt::white);
        }
    });
}

void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    WithPainter([&](QPainter &p) {
        const QFont f = ToQFont(*FFont);
        const QFontMetrics fm(f);
        const QRect box(X, Y, fm.horizontalAdvance(Text), fm.height());
        if (FBrush->Style() != bsClear)
            p.fillRect(box, ToQColor(FBrush->Color()));
        p.setFont(f);
        p.setPen(ToQColor(FFont->Color()));
        p.drawText(QPoint(X, Y + fm.ascent()), Text);
    });
    FPenPos = QPoint(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const QRect &R, int X, int Y, const QString &Text)
{
    WithPainter([&](QPainter &p) {
        const QFont f = ToQFont(*FFont);
        const QFontMetrics fm(f);
        p.setClipRect(R, Qt::IntersectClip);
        if (FBrush->Style() != bsClear)
            p.fillRect(R, ToQColor(FBrush->Color()));
        p.setFont(f);
        p.setPen(ToQColor(FFont->Color()));
        p.drawText(QPoint(X, Y + fm.ascent()), Text);
    });
}

int TCanvas::TextWidth(const QString &Text) const
{
    return QFontMetrics(ToQFont(*FFont)).horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString &) const
{
    return QFontMetrics(ToQFont(*FFont)).height();
}

QSize TCanvas::TextExtent(const QString &Text) const
{
    return QSize(TextWidth(Text), TextHeight(Text));
}

TTextMetric TCanvas::TextMetric() const
{
    const QFontMetrics fm(ToQFont(*FFont));
    TTextMetric m;
    m.Height = fm.height();
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.InternalLeading = std::max(0, fm.height() - QFontInfo(ToQFont(*FFont)).pixelSize());
    m.ExternalLeading = std::max(0, fm.leading());
    m.AveCharWidth = fm.averageCharWidth();
    m.MaxCharWidth = fm.maxWidth();
    return m;
}

void TCanvas::Draw(int X, int Y, TGraphic *Graphic, int Opacity)
{
    if (Graphic && !Graphic->Empty())
        Graphic->Draw(this, QRect(X, Y, Graphic->Width(), Graphic->Height()), Opacity);
}

void TCanvas::StretchDraw(const QRect &R, TGraphic *Graphic)
{
    if (Graphic && !Graphic->Empty())
        Graphic->Draw(this, R);
}

void TCanvas::CopyRect(const QRect &Dest, TCanvas *Source, const QRect &SourceRect)
{
    const QImage *src = Source ? Source->Image() : nullptr;
    if (!src)
        return;
    const QImage part = src->copy(SourceRect);   // a copy: the source may be this canvas
    WithPainter([&](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(Dest, part);
    });
}

void TCanvas::BrushCopy(const QRect &Dest, TBitmap *Source, const QRect &SourceRect, TColor Key)
{
    if (!Source || Source->Empty())
        return;
    const QImage part = keyedOut(Source->ToImage().copy(SourceRect), Key);
    WithPainter([&](QPainter &p) { p.drawImage(Dest, part); });
}

TColor TCanvas::Pixel(int X, int Y) const
{
    const QImage *img = Image();
    if (!img || !img->rect().contains(X, Y))
        return clNone;
    return colorOf(img->pixel(X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    WithPainter([&](QPainter &p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(X, Y, 1, 1), ToQColor(Color));
    });
}

QRect TCanvas::ClipRect() const
{
    if (QPainter *p = Handle(); p && p->isActive()) {
        if (p->hasClipping())
            return p->clipBoundingRect().toAlignedRect();
        return QRect(0, 0, p->device()->width(), p->device()->height());
    }
    if (const QImage *img = Image())
        return img->rect();
    return {};
}

void TCanvas::Lock() { FLock->lock(); }
void TCanvas::Unlock() { FLock->unlock(); }
bool TCanvas::TryLock() { return FLock->tryLock(); }

// ---- DrawText -------------------------------------------------------------------------------------

namespace {

struct TextLine {
    QString text;
    QList<int> underline;   // character positions to underline
};

struct TextLayoutCalc {
    QFontMetrics fm;
    unsigned format;
    int tab;

    int width(const QString &s) const
    {
        if (!(format & DT_EXPANDTABS) || !s.contains(QLatin1Char('\t')))
            return fm.horizontalAdvance(s);
        int x = 0;
        const QStringList parts = s.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i)
                x = (x / tab + 1) * tab;
            x += fm.horizontalAdvance(parts[i]);
        }
        return x;
    }
};

// Removes the prefix characters; returns the positions of the letters to underline.
TextLine stripPrefix(const QString &s, bool noPrefix)
{
    TextLine line;
    if (noPrefix) {
        line.text = s;
        return line;
    }
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                line.text += QLatin1Char('&');
                ++i;
            } else if (i + 1 < s.size()) {
                line.underline << int(line.text.size());
            }
            continue;
        }
        line.text += s[i];
    }
    return line;
}

// As an edit control does, a word wider than the rectangle breaks at the last character that fits
// (one at least, and never inside a surrogate pair); the length of that piece of t[start, stop).
int fittingPrefix(const QString &t, int start, int stop, int Width, const TextLayoutCalc &calc)
{
    int fits = 1, over = stop - start;
    while (over - fits > 1) {
        const int mid = (fits + over) / 2;
        (calc.width(t.mid(start, mid)) <= Width ? fits : over) = mid;
    }
    if (fits > 1 && t[start + fits - 1].isHighSurrogate())
        --fits;
    else if (fits == 1 && t[start].isHighSurrogate() && stop - start > 1)
        fits = 2;
    return fits;
}

QList<TextLine> layoutLines(const QString &Text, int Width, const TextLayoutCalc &calc)
{
    QList<TextLine> lines;
    QStringList paragraphs;
    if (calc.format & DT_SINGLELINE)
        paragraphs << QString(Text).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    else
        paragraphs = QString(Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    const bool wrap = (calc.format & DT_WORDBREAK) && !(calc.format & DT_SINGLELINE);
    for (const QString &para : paragraphs) {
        const TextLine whole = stripPrefix(para, calc.format & DT_NOPREFIX);
        if (!wrap || calc.width(whole.text) <= Width) {
            lines << whole;
            continue;
        }
        // greedy breaks at blanks; the blanks at a break belong to no line
        const QString &t = whole.text;
        int start = 0;
        while (start < t.size()) {
            int end = start, lastFit = -1;
            while (end < t.size()) {
                int next = end;
                while (next < t.size() && t[next] != QLatin1Char(' '))
                    ++next;
                if (calc.width(t.mid(start, next - start)) > Width && lastFit >= 0)
                    break;
                lastFit = next;
                end = next;
                while (end < t.size() && t[end] == QLatin1Char(' '))
                    ++end;
                if (calc.width(t.mid(start, next - start)) > Width)
                    break;   // a word wider than the rectangle stands alone
            }
            int stop = lastFit >= 0 ? lastFit : end;
            if ((calc.format & DT_EDITCONTROL) && calc.width(t.mid(start, stop - start)) > Width)
                stop = start + fittingPrefix(t, start, stop, Width, calc);
            TextLine l;
            l.text = t.mid(start, stop - start);
            for (int u : whole.underline)
                if (u >= start && u < stop)
                    l.underline << u - start;
            lines << l;
            start = stop;
            while (start < t.size() && t[start] == QLatin1Char(' '))
                ++start;
        }
    }
    return lines;
}

}  // namespace

int DrawText(TCanvas *Canvas, const QString &Text, QRect &R, unsigned Format)
{
    if (!Canvas)
        return 0;
    const QFont font = ToQFont(*Canvas->Font());
    TextLayoutCalc calc{QFontMetrics(font), Format, 0};
    calc.tab = 8 * calc.fm.averageCharWidth();
    if (Text.isEmpty()) {
        if (Format & DT_CALCRECT)
            R.setSize(QSize(0, 0));
        return 0;
    }
    const QList<TextLine> lines = layoutLines(Text, R.width(), calc);
    const int lineHeight = calc.fm.height();
    const int height = lineHeight * int(lines.size());
    if (Format & DT_CALCRECT) {
        int w = 0;
        for (const TextLine &l : lines)
            w = std::max(w, calc.width(l.text));
        R.setWidth(w);
        R.setHeight(height);
        return height;
    }
    int y = R.top();
    if (Format & DT_SINGLELINE) {
        if (Format & DT_VCENTER)
            y = R.top() + (R.height() - lineHeight) / 2;
        else if (Format & DT_BOTTOM)
            y = R.top() + R.height() - lineHeight;
    }
    Canvas->WithPainter([&](QPainter &p) {
        if (!(Format & DT_NOCLIP))
            p.setClipRect(R, Qt::IntersectClip);
        p.setFont(font);
        p.setPen(ToQColor(Canvas->Font()->Color()));
        p.setLayoutDirection(Format & DT_RTLREADING ? Qt::RightToLeft : Qt::LeftToRight);
        for (int i = 0; i < lines.size(); ++i) {
            QString text = lines[i].text;
            if ((Format & DT_END_ELLIPSIS) && calc.width(text) > R.width())
                text = calc.fm.elidedText(text, Qt::ElideRight, R.width());
            const int w = calc.width(text);
            int x = R.left();
            if (Format & DT_CENTER)
                x = R.left() + (R.width() - w) / 2;
            else if (Format & DT_RIGHT)
                x = R.left() + R.width() - w;
            const int top = y + i * lineHeight;
            if (Canvas->Brush()->Style() != bsClear)
                p.fillRect(QRect(x, top, w, lineHeight), ToQColor(Canvas->Brush()->Color()));
            if (Format & DT_EXPANDTABS) {
                int cx = x;
                const QStringList parts = text.split(QLatin1Char('\t'));
                for (int k = 0; k < parts.size(); ++k) {
                    if (k)
                        cx = x + ((cx - x) / calc.tab + 1) * calc.tab;
                    p.drawText(QPoint(cx, top + calc.fm.ascent()), parts[k]);
                    cx += calc.fm.horizontalAdvance(parts[k]);
                }
            } else {
                QTextOption opt;
                opt.setTextDirection(Format & DT_RTLREADING ? Qt::RightToLeft : Qt::LeftToRight);
                // the lines are laid out already: the toolkit must not break one again at a hyphen
                // when the painter's metrics round a little wider than the measure
                opt.setWrapMode(QTextOption::NoWrap);
                p.drawText(QRectF(x, top, w + 1, lineHeight), text, opt);
            }
            if (!(Format & DT_HIDEPREFIX))
                for (int u : lines[i].underline) {
                    if (u >= text.size())
                        continue;
                    const int ux = x + calc.width(text.left(u));
                    const int uw = calc.fm.horizontalAdvance(text[u]);
                    const int uy = top + calc.fm.ascent() + std::max(1, calc.fm.underlinePos());
                    p.fillRect(QRect(ux, uy, uw, std::max(1, calc.fm.lineWidth())), p.pen().color());
                }
        }
    });
    return height;
}

// ---- graphics -------------------------------------------------------------------------------------

TGraphic::TGraphic() : FImage(std::make_unique<QImage>()) {}
TGraphic::~TGraphic() = default;

bool TGraphic::Empty() const { return FImage->isNull(); }
int TGraphic::Width() const { return FImage->width(); }
int TGraphic::Height() const { return FImage->height(); }
void TGraphic::SetWidth(int Value) { SetSize(Value, Height()); }
void TGraphic::SetHeight(int Value) { SetSize(Width(), Value); }

void TGraphic::SetSize(int AWidth, int AHeight)
{
    if (AWidth == Width() && AHeight == Height())
        return;
    QImage &img = MutableImage();
    if (AWidth <= 0 || AHeight <= 0) {
        img = QImage();
    } else {
        QImage sized(AWidth, AHeight, img.isNull() ? QImage::Format_RGB32 : img.format());
        sized.fill(Qt::white);
        QPainter p(&sized);
        p.drawImage(0, 0, img);
        p.end();
        img = sized;
    }
    Changed();
}

void TGraphic::SetTransparent(bool Value)
{
    FTransparent = Value;
    Changed();
}

void TGraphic::Assign(TPersistent *Source)
{
    if (!Source) {   // nil clears the picture, as callers that drop an image expect
        MutableImage() = QImage();
        Changed();
        return;
    }
    if (auto *g = dynamic_cast<TGraphic *>(Source)) {
        MutableImage() = g->ToImage();
        FTransparent = g->FTransparent;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

const QImage &TGraphic::ToImage() const { return *FImage; }
QImage &TGraphic::MutableImage() { return *FImage; }

void TGraphic::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TGraphic::LoadFromFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot open picture file %1: %2").arg(FileName, f.errorString()));
    LoadFromStream(f);
}

void TGraphic::LoadFromStream(QIODevice &Stream) { ReadImage(Stream, FormatName()); }

void TGraphic::ReadImage(QIODevice &Stream, const char *Format)
{
    QImageReader reader(&Stream, Format);
    QImage img = reader.read();
    if (img.isNull())
        throw EInvalidGraphic(QStringLiteral("Invalid %1 picture: %2").arg(QLatin1String(Format), reader.errorString()));
    MutableImage() = img;
    Changed();
}

void TGraphic::SaveToFile(const QString &FileName) const
{
    QSaveFile f(FileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot write picture file %1: %2").arg(FileName, f.errorString()));
    SaveToStream(f);
    if (!f.commit())
        throw EInvalidGraphic(QStringLiteral("Cannot write picture file %1: %2").arg(FileName, f.errorString()));
}

void TGraphic::SaveToStream(QIODevice &Stream) const
{
    QImageWriter writer(&Stream, FormatName());
    if (!writer.write(ToImage()))
        throw EInvalidGraphic(QStringLiteral("Cannot write the %1 picture: %2").arg(QLatin1String(FormatName()), writer.errorString()));
}

void TGraphic::Draw(TCanvas *ACanvas, const QRect &R, int Opacity)
{
    const QImage &img = ToImage();
    ACanvas->WithPainter([&](QPainter &p) {
        p.setOpacity(Opacity / 255.0);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(R, img);
    });
}

// a canvas on a bitmap: each drawing opens a painter on the bitmap's image and closes it again
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap *Owner) : FOwner(Owner) {}

protected:
    QImage *Image() const override { return &FOwner->Image(); }
    bool WithPainter(const std::function<void(QPainter &)> &Paint) override
    {
        QImage &img = FOwner->Image();
        if (img.isNull())
            return false;
        {
            QPainter p(&img);
            Paint(p);
        }
        Changed();
        return true;
    }

private:
    TBitmap *FOwner;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight)
{
    SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() = default;

void TBitmap::LoadFromStream(QIODevice &Stream)
{
    // a glyph drawn with an alpha channel comes as PNG; the content tells which
    if (Stream.peek(8) == "\x89PNG\r\n\x1a\n")
        ReadImage(Stream, "PNG");
    else if (Stream.peek(2) == "BM")
        ReadImage(Stream, "BMP");
    else
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    if (MutableImage().format() != QImage::Format_RGB32 && MutableImage().format() != QImage::Format_ARGB32)
        MutableImage() = MutableImage().convertToFormat(MutableImage().hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

TCanvas *TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TBitmapCanvas>(this);
    return FCanvas.get();
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    FPixelFormat = Value;
    QImage &img = MutableImage();
    if (!img.isNull())
        img = img.convertToFormat(Value == pf32bit ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return FTransparentColor;
    if (Empty())
        return clNone;
    return colorOf(ToImage().pixel(0, Height() - 1));
}

void TBitmap::SetTransparentColor(TColor Value)
{
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
}

void TBitmap::Draw(TCanvas *ACanvas, const QRect &R, int Opacity)
{
    if (!FTransparent) {
        TGraphic::Draw(ACanvas, R, Opacity);
        return;
    }
    const QImage img = keyedOut(ToImage(), TransparentColor());
    ACanvas->WithPainter([&](QPainter &p) {
        p.setOpacity(Opacity / 255.0);
        p.drawImage(R, img);
    });
}

// ---- picture --------------------------------------------------------------------------------------

std::unique_ptr<TGraphic> GraphicFromData(const QByteArray &Data)
{
    std::unique_ptr<TGraphic> g;
    if (Data.startsWith("BM"))
        g = std::make_unique<TBitmap>();
    else if (Data.startsWith("\x89PNG\r\n\x1a\n"))
        g = std::make_unique<TPngImage>();
    else if (Data.startsWith("\xFF\xD8\xFF"))
        g = std::make_unique<TJPEGImage>();
    else if (Data.startsWith("GIF87a") || Data.startsWith("GIF89a"))
        g = std::make_unique<TGIFImage>();
    else if (Data.size() >= 6 && Data.startsWith(QByteArray("\0\0\1\0", 4)))
        g = std::make_unique<TIcon>();
    else
        throw EInvalidGraphic(QStringLiteral("Unknown picture file format"));
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    g->LoadFromStream(buffer);
    return g;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent *Source)
{
    if (!Source) {
        SetGraphic(nullptr);
        return;
    }
    if (auto *p = dynamic_cast<TPicture *>(Source)) {
        SetGraphic(p->Graphic());
        return;
    }
    if (auto *g = dynamic_cast<TGraphic *>(Source)) {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(Source);
}

void TPicture::SetGraphic(TGraphic *Value)
{
    if (!Value) {
        FGraphic.reset();
    } else {
        auto *info = &Value->ClassType();
        std::unique_ptr<TGraphic> copy;
        if (info == &TBitmap::StaticClass())
            copy = std::make_unique<TBitmap>();
        else if (info == &TPngImage::StaticClass())
            copy = std::make_unique<TPngImage>();
        else if (info == &TJPEGImage::StaticClass())
            copy = std::make_unique<TJPEGImage>();
        else if (info == &TGIFImage::StaticClass())
            copy = std::make_unique<TGIFImage>();
        else
            copy = std::make_unique<TIcon>();
        copy->Assign(Value);
        FGraphic = std::move(copy);
        FGraphic->OnChange = [this](TObject *) { Changed(); };
    }
    Changed();
}

TBitmap *TPicture::Bitmap()
{
    if (auto *b = dynamic_cast<TBitmap *>(FGraphic.get()))
        return b;
    FGraphic = std::make_unique<TBitmap>();
    FGraphic->OnChange = [this](TObject *) { Changed(); };
    Changed();
    return static_cast<TBitmap *>(FGraphic.get());
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QStringLiteral("Cannot open picture file %1: %2").arg(FileName, f.errorString()));
    LoadFromStream(f);
}

void TPicture::LoadFromStream(QIODevice &Stream)
{
    FGraphic = GraphicFromData(Stream.readAll());
    FGraphic->OnChange = [this](TObject *) { Changed(); };
    Changed();
}

void TPicture::LoadFromResource(const QString &Name)
{
    QString path = QStringLiteral(":/resources/images/") + Name;
    if (!QFile::exists(path))
        for (const char *ext : {".png", ".bmp", ".jpg", ".gif", ".ico"})
            if (QFile::exists(path + QLatin1String(ext))) {
                path += QLatin1String(ext);
                break;
            }
    if (!QFile::exists(path))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(Name));
    LoadFromFile(path);
}

void TPicture::SaveToFile(const QString &FileName) const
{
    if (FGraphic)
        FGraphic->SaveToFile(FileName);
}

QByteArray TGraphic::Data() const
{
    if (Empty())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}

void TGraphic::SetData(const QByteArray &Value)
{
    if (Value.isEmpty()) {
        SetSize(0, 0);
        return;
    }
    QByteArray data = Value;
    if (data.size() > 4) {
        const quint32 n = quint32(uchar(data[0])) | quint32(uchar(data[1])) << 8 | quint32(uchar(data[2])) << 16 |
                          quint32(uchar(data[3])) << 24;
        if (n == quint32(data.size() - 4))
            data = data.mid(4);
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

QByteArray TPicture::Data() const
{
    if (!FGraphic || FGraphic->Empty())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FGraphic->SaveToStream(buffer);
    return buffer.data();
}

void TPicture::SetData(const QByteArray &Value)
{
    if (Value.isEmpty()) {
        SetGraphic(nullptr);
        return;
    }
    QByteArray data = Value;
    // the original's form: a length-prefixed class name, and for bitmaps the data's length
    const int n = uchar(data[0]);
    if (n > 0 && n < data.size() && data[1] == 'T') {
        const QByteArray cls = data.mid(1, n);
        data = data.mid(1 + n);
        if (cls == "TBitmap" && data.size() > 4 && !data.startsWith("BM"))
            data = data.mid(4);
    }
    FGraphic = GraphicFromData(data);
    FGraphic->OnChange = [this](TObject *) { Changed(); };
    Changed();
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

VL_BEGIN_CLASS(TBrush, TPersistent)
    .Prop("Color", &TBrush::Color, &TBrush::SetColor).TypeName("TColor").Default(qint64(clWhite))
    .Prop("Style", &TBrush::Style, &TBrush::SetStyle).Default(qint64(bsSolid))
VL_END_CLASS

VL_BEGIN_CLASS(TPen, TPersistent)
    .Prop("Color", &TPen::Color, &TPen::SetColor).TypeName("TColor").Default(qint64(clBlack))
    .Prop("Mode", &TPen::Mode, &TPen::SetMode).Default(qint64(pmCopy))
    .Prop("Style", &TPen::Style, &TPen::SetStyle).Default(qint64(psSolid))
    .Prop("Width", &TPen::Width, &TPen::SetWidth).Default(qint64(1))
VL_END_CLASS

VL_BEGIN_CLASS(TCanvas, TPersistent)
VL_END_CLASS
VL_BEGIN_CLASS(TGraphic, TPersistent)
    .Prop("Data", &TGraphic::Data, &TGraphic::SetData)
VL_END_CLASS
VL_BEGIN_CLASS(TBitmap, TGraphic)
VL_END_CLASS
VL_BEGIN_CLASS(TPngImage, TGraphic)
VL_END_CLASS
void TJPEGImage::LoadFromStream(QIODevice &Stream)
{
    ReadImage(Stream, FormatName());
    FFull = std::make_shared<const QImage>(ToImage());
    ApplyScale();
}

void TJPEGImage::Assign(TPersistent *Source)
{
    TGraphic::Assign(Source);
    auto *J = dynamic_cast<TJPEGImage *>(Source);
    FFull = J ? J->FFull : std::make_shared<const QImage>(ToImage());
    FScale = J ? J->FScale : jsFullSize;
}

void TJPEGImage::SetScale(TJPEGScale Value)
{
    if (Value == FScale)
        return;
    FScale = Value;
    ApplyScale();
}

void TJPEGImage::ApplyScale()
{
    if (!FFull || FFull->isNull())
        return;
    const QImage &F = *FFull;
    const int Div = 1 << int(FScale);
    MutableImage() = Div == 1 ? F
                              : F.scaled(std::max(1, (F.width() + Div - 1) / Div),
                                         std::max(1, (F.height() + Div - 1) / Div), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
    Changed();
}

VL_BEGIN_CLASS(TJPEGImage, TGraphic)
VL_END_CLASS
VL_BEGIN_CLASS(TGIFImage, TGraphic)
VL_END_CLASS
VL_BEGIN_CLASS(TIcon, TGraphic)
VL_END_CLASS

VL_BEGIN_CLASS(TPicture, TPersistent)
    .Prop("Data", &TPicture::Data, &TPicture::SetData)
VL_END_CLASS
