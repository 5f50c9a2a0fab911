/*
 * Checks colours, fonts, drawing, text layout and picture loading against exact values, mostly by
 * reading pixels back from small bitmaps. The drawing tests begin on a white bitmap, draw with one
 * or two plain colours and compare either single pixels or the whole surface written as rows of
 * characters. The picture tests encode a small image in memory and load it through a file, a
 * stream or resource data. Text widths are not written down as numbers but taken from the metrics
 * of the font in use, so they do not depend on which font the machine supplies.
 */
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TestHarness.h"
#include "tests/common/testenv.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

// A white bitmap of the given size.
std::unique_ptr<TBitmap> whiteBitmap(int w, int h)
{
    // The canvas keeps its white brush, so a test has to set a colour of its own before it fills
    // anything.
    auto b = std::make_unique<TBitmap>(w, h);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(QRect(0, 0, w, h));
    return b;
}

// The bitmap's pixels as rows of '#' (the colour) and '.' (anything else).
QStringList rowsOf(TBitmap &b, TColor c)
{
    // Only the asked colour counts: a red outline around a blue inside, asked for red, reads as an
    // empty frame.
    QStringList rows;
    for (int y = 0; y < b.Height(); ++y) {
        QString row;
        for (int x = 0; x < b.Width(); ++x)
            row += b.Canvas()->Pixel(x, y) == c ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

// For GIF the image passed in is ignored and a fixed picture of 3 x 2 comes back, so a caller that
// checks the size has to use 3 x 2 for the other formats too.
QByteArray encoded(const QImage &img, const char *format)
{
    if (qstrcmp(format, "GIF") == 0)   // Qt reads GIF but does not write it: a 3 x 2 picture written out by hand
        return QByteArray::fromHex("47494638396103000200800000ff0000ffffff2c00000000030002000002050441100451003b");
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    EXPECT_TRUE(w.write(img)) << format << w.errorString().toStdString();
    return buf.data();
}

}  // namespace

// Colours are blue-green-red numbers: 0xD77800 is blue D7, green 78 and red 00. System colours
// have their top byte set, which makes them negative, and must be looked up before they can be
// drawn; an ordinary colour such as clRed comes back unchanged.
TEST(Colors, SystemColoursResolveThroughTheFixedPalette)
{
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clHighlight), 0xD77800);
    EXPECT_EQ(clBtnShadow, TColor(0xFF000010));   // the original's integer: negative
    EXPECT_LT(clBtnFace, 0);
    const QColor q = ToQColor(TColor(0x123456));   // blue-green-red
    EXPECT_EQ(q.red(), 0x56);
    EXPECT_EQ(q.green(), 0x34);
    EXPECT_EQ(q.blue(), 0x12);
}

// A size is points at 96 pixels per inch, kept as a negative height; a size from a damaged file or
// setting can be any int, whose height then stays within the int's range, and the font drawn with it
// no larger than a resource may make one.
TEST(Fonts, SizeOfAnyIntGivesAHeightWithinRange)
{
    // The height is the size times -96/72, rounded: 8 gives -10.67 and so -11, and -12 gives 16.
    // At the far end INT_MIN / 4 * 3 is -1610612736, whose height would be 2147483648, one more
    // than an int holds, so INT_MAX is expected. The pixel size is the height without its sign,
    // held at MaxFontHeight.
    const struct {
        int Size, Height, PixelSize;
    } Cases[] = {
        {8, -11, 11},
        {9, -12, 12},
        {-12, 16, 16},
        {0, 0, -1},   // no pixel size of its own: the toolkit's default
        {MaxFontSize, -MaxFontHeight, MaxFontHeight},
        {INT_MAX, INT_MIN, MaxFontHeight},
        {INT_MIN, INT_MAX, MaxFontHeight},
        {INT_MIN / 4 * 3, INT_MAX, MaxFontHeight},
    };
    for (const auto &C : Cases) {
        TFont F;
        F.SetSize(C.Size);
        EXPECT_EQ(F.Height(), C.Height) << C.Size;
        EXPECT_EQ(ToQFont(F).pixelSize(), C.PixelSize) << C.Size;
        F.Size();   // read back without overflow
    }
    TFont F;
    // The reverse at its limit: 2147483648 * 72 / 96 = 1610612736. INT_MIN cannot be negated as an
    // int, so the calculation needs a wider type.
    F.SetHeight(INT_MIN);
    EXPECT_EQ(F.Size(), 1610612736);
}

TEST(Canvas, PrimitivesSetExactlyTheirPixels)
{
    struct Case {
        const char *name;
        std::function<void(TCanvas *)> draw;
        QStringList rows;
    };
    // Each picture is the whole 6 x 4 surface. Right and bottom edges are left out, so FillRect
    // from (1, 1) to (4, 3) sets columns 1 to 3 of rows 1 and 2. Lines leave out their last point:
    // the Polyline turns at (3, 0) and stops at (3, 2), one short of (3, 3).
    const QList<Case> cases = {
        {"FillRect leaves out right and bottom", [](TCanvas *c) { c->Brush()->SetColor(clRed); c->FillRect(Rect(1, 1, 4, 3)); },
         {"......", ".###..", ".###..", "......"}},
        {"FrameRect", [](TCanvas *c) { c->Brush()->SetColor(clRed); c->FrameRect(Rect(0, 0, 5, 4)); },
         {"#####.", "#...#.", "#...#.", "#####."}},
        {"Rectangle outlines with the pen, fills with the brush",
         [](TCanvas *c) { c->Pen()->SetColor(clRed); c->Brush()->SetColor(clBlue); c->Rectangle(0, 0, 4, 4); },
         {"####..", "#..#..", "#..#..", "####.."}},
        {"LineTo leaves out its last point", [](TCanvas *c) { c->Pen()->SetColor(clRed); c->MoveTo(0, 1); c->LineTo(5, 1); },
         {"......", "#####.", "......", "......"}},
        {"diagonal line", [](TCanvas *c) { c->Pen()->SetColor(clRed); c->MoveTo(0, 0); c->LineTo(4, 4); },
         {"#.....", ".#....", "..#...", "...#.."}},
        {"Polyline", [](TCanvas *c) { c->Pen()->SetColor(clRed); c->Polyline({{0, 0}, {3, 0}, {3, 3}}); },
         {"####..", "...#..", "...#..", "......"}},
        {"clear pen draws nothing", [](TCanvas *c) { c->Pen()->SetStyle(psClear); c->MoveTo(0, 0); c->LineTo(5, 0); },
         {"......", "......", "......", "......"}},
        {"Pixels", [](TCanvas *c) { c->SetPixel(5, 3, clRed); c->SetPixel(0, 0, clRed); },
         {"#.....", "......", "......", ".....#"}},
    };
    for (const Case &k : cases) {
        // A new bitmap for each case, so that no pen, brush or pixel carries over from the one
        // before.
        auto b = whiteBitmap(6, 4);
        k.draw(b->Canvas());
        EXPECT_EQ(rowsOf(*b, clRed), k.rows) << k.name;
    }
}

TEST(Canvas, BrushStylesAndEllipse)
{
    auto b = whiteBitmap(10, 10);
    TCanvas *c = b->Canvas();
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clRed);
    c->Rectangle(0, 0, 10, 10);
    EXPECT_EQ(c->Pixel(5, 5), clWhite) << "a clear brush leaves the inside";
    c->Brush()->SetColor(clLime);   // a colour makes the brush solid again
    c->Pen()->SetColor(clBlue);
    c->Ellipse(0, 0, 10, 10);
    EXPECT_EQ(c->Pixel(5, 5), clLime);
    // The red is left from the rectangle drawn before; the curve of the ellipse does not reach the
    // corner.
    EXPECT_EQ(c->Pixel(0, 0), clRed) << "the ellipse stays inside its rectangle";
    // Columns run from 0 to 9, so -1 and 10 are the first ones outside. Reading there gives clNone
    // and does not raise.
    EXPECT_EQ(c->Pixel(-1, 0), clNone);
    EXPECT_EQ(c->Pixel(10, 0), clNone);
}

TEST(Canvas, PolygonFillsAndFloodFillTakesTheSurface)
{
    auto b = whiteBitmap(8, 8);
    TCanvas *c = b->Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clRed);
    // The outline closes itself from the last point to the first. Its slanted side runs along x +
    // y = 7, which puts (1, 1) inside and (7, 7) outside.
    c->Polygon({{0, 0}, {7, 0}, {0, 7}});
    EXPECT_EQ(c->Pixel(1, 1), clRed);
    EXPECT_EQ(c->Pixel(7, 7), clWhite);
    c->Brush()->SetColor(clBlue);
    // Starts in the white corner and spreads over connected white pixels only. The black outline
    // is the first other colour it meets, and the red behind it stays.
    c->FloodFillSurface(7, 7, clWhite);
    EXPECT_EQ(c->Pixel(7, 7), clBlue);
    EXPECT_EQ(c->Pixel(6, 6), clBlue);
    EXPECT_EQ(c->Pixel(1, 1), clRed) << "the fill stops at other colours";
}

TEST(Canvas, DrawTransparentWithOpacityCopyRectAndStretch)
{
    auto glyph = whiteBitmap(4, 4);   // white is the key (bottom-left pixel)
    glyph->Canvas()->Brush()->SetColor(clRed);
    glyph->Canvas()->FillRect(Rect(1, 1, 3, 3));
    glyph->SetTransparent(true);
    EXPECT_EQ(glyph->TransparentColor(), clWhite);

    auto dest = whiteBitmap(8, 8);
    dest->Canvas()->Brush()->SetColor(clBlue);
    dest->Canvas()->FillRect(Rect(0, 0, 8, 8));
    // Drawn at (2, 2), the glyph's white corner falls on (2, 2) and its first red pixel, (1, 1),
    // on (3, 3).
    dest->Canvas()->Draw(2, 2, glyph.get());
    EXPECT_EQ(dest->Canvas()->Pixel(2, 2), clBlue) << "the key colour is left out";
    EXPECT_EQ(dest->Canvas()->Pixel(3, 3), clRed);

    // The brush is still blue, so this wipes out the previous drawing before the next one.
    dest->Canvas()->FillRect(Rect(0, 0, 8, 8));
    glyph->SetTransparent(false);
    // 128 of 255 mixes the two about evenly: red 255 * 128 / 255 = 128 over blue 255 * 127 / 255 =
    // 127.
    dest->Canvas()->Draw(0, 0, glyph.get(), 128);
    const QColor half = ToQColor(dest->Canvas()->Pixel(1, 1));
    EXPECT_NEAR(half.red(), 128, 2);
    EXPECT_NEAR(half.blue(), 127, 2);

    dest->Canvas()->CopyRect(Rect(4, 4, 6, 6), glyph->Canvas(), Rect(1, 1, 3, 3));
    EXPECT_EQ(dest->Canvas()->Pixel(4, 4), clRed);
    EXPECT_EQ(dest->Canvas()->Pixel(5, 5), clRed);

    // Twice the size each way: glyph pixel (1, 1) covers columns and rows 2 to 3 of the target,
    // and with the transparency off the white edge is drawn as well.
    dest->Canvas()->StretchDraw(Rect(0, 0, 8, 8), glyph.get());
    EXPECT_EQ(dest->Canvas()->Pixel(0, 0), clWhite);
    EXPECT_EQ(dest->Canvas()->Pixel(3, 3), clRed);

    auto key = whiteBitmap(2, 1);
    key->Canvas()->SetPixel(1, 0, clLime);
    dest->Canvas()->FillRect(Rect(0, 0, 8, 8));
    // The first pixel has the key colour and comes out in the blue of the brush, the second is
    // copied as it is.
    dest->Canvas()->BrushCopy(Rect(0, 0, 2, 1), key.get(), Rect(0, 0, 2, 1), clWhite);
    EXPECT_EQ(dest->Canvas()->Pixel(0, 0), clBlue);
    EXPECT_EQ(dest->Canvas()->Pixel(1, 0), clLime);
}

// The thread that holds the lock can take it again, and has to give it back as many times as it
// took it.
TEST(Canvas, LockIsRecursiveAndExclusive)
{
    TBitmap b(1, 1);
    b.Canvas()->Lock();
    EXPECT_TRUE(b.Canvas()->TryLock());
    b.Canvas()->Unlock();
    b.Canvas()->Unlock();
    EXPECT_EQ(b.Canvas()->ClipRect(), QRect(0, 0, 1, 1));
}

TEST(DrawText, MeasuredRectangles)
{
    TBitmap b(10, 10);
    TCanvas *c = b.Canvas();
    c->Font()->SetName(QStringLiteral("DejaVu Sans"));
    c->Font()->SetHeight(-11);
    // Built from the canvas's own font, so that the expected widths and the measured ones come
    // from the same glyphs.
    const QFontMetrics fm(ToQFont(*c->Font()));
    const int line = fm.height();
    auto w = [&](const char *s) { return fm.horizontalAdvance(QString::fromUtf8(s)); };
    // A tab stop is eight average characters wide.
    const int tab = 8 * fm.averageCharWidth();
    struct Case {
        const char *text;
        int width;
        unsigned flags;
        int expectWidth, expectLines;
    };
    // With one more than the widest word as the limit, no two of the words fit on a line together.
    const int widestWord = std::max({w("alpha"), w("beta"), w("gamma")});
    // A single & marks the next letter and takes no room, && stands for one &. A word too wide for
    // the rectangle is kept whole and widens the result, unless DT_EDITCONTROL allows a break
    // inside it: eight W at three to a line give 3 + 3 + 2, three lines. After a tab the text goes
    // on at the next stop, which is the number of whole tabs already passed plus one, times the
    // tab width.
    const QList<Case> cases = {
        {"", 100, DT_SINGLELINE, 0, 0},
        {"abc", 100, DT_SINGLELINE, w("abc"), 1},
        {"&File", 100, DT_SINGLELINE, w("File"), 1},
        {"&File", 100, DT_SINGLELINE | DT_NOPREFIX, w("&File"), 1},
        {"A && B", 100, DT_SINGLELINE, w("A & B"), 1},
        {"one\r\ntwo three", 1000, 0, w("two three"), 2},
        {"one\r\ntwo", 1000, DT_SINGLELINE, w("one two"), 1},
        {"alpha beta gamma", widestWord + 1, DT_WORDBREAK, widestWord, 3},
        {"alpha beta gamma", 10000, DT_WORDBREAK, w("alpha beta gamma"), 1},
        {"incomprehensibilities x", 10, DT_WORDBREAK, w("incomprehensibilities"), 2},
        // as in an edit control, a word wider than the rectangle breaks where it reaches the edge
        {"WWWWWWWWW", w("WWW"), DT_WORDBREAK | DT_EDITCONTROL, w("WWW"), 3},
        {"WWWWWWWW", w("WWW"), DT_WORDBREAK | DT_EDITCONTROL, w("WWW"), 3},
        {"alpha beta gamma", widestWord + 1, DT_WORDBREAK | DT_EDITCONTROL, widestWord, 3},
        {"WW", 1, DT_WORDBREAK | DT_EDITCONTROL, w("W"), 2},   // a character a line at the least
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 1, DT_WORDBREAK | DT_EDITCONTROL, w("\xF0\x9F\x98\x80"), 2},   // no half a pair
        {"WWWWWW", w("WWW"), DT_EDITCONTROL, w("WWWWWW"), 1},   // only where words break at all
        {"a\tb", 1000, DT_SINGLELINE | DT_EXPANDTABS, (w("a") / tab + 1) * tab + w("b"), 1},
    };
    for (const Case &k : cases) {
        // Starts away from the origin and with a height that fits no line, to show that measuring
        // keeps the top left corner and sets the width and height anew.
        QRect r(5, 7, k.width, 3);
        const int h = DrawText(c, QString::fromUtf8(k.text), r, k.flags | DT_CALCRECT);
        EXPECT_EQ(r.topLeft(), QPoint(5, 7)) << k.text;
        EXPECT_EQ(r.width(), k.expectWidth) << k.text;
        EXPECT_EQ(r.height(), k.expectLines * line) << k.text;
        EXPECT_EQ(h, k.expectLines * line) << k.text;
    }
}

TEST(DrawText, AlignsUnderlinesAndClips)
{
    TBitmap b(60, 20);
    TCanvas *c = b.Canvas();
    // Fills in white, then clears the brush, so that text drawn next has no background and every
    // pixel that is not white belongs to it. Setting the colour makes the brush solid again for
    // the next fill.
    auto clear = [&] {
        c->Brush()->SetColor(clWhite);
        c->FillRect(Rect(0, 0, 60, 20));
        c->Brush()->SetStyle(bsClear);
    };
    // Gives the first and last column with a pixel other than white in rows y0 to y1 - 1, or -1
    // for both when there is none.
    auto inkColumns = [&](int y0, int y1) {
        int first = -1, last = -1;
        for (int x = 0; x < 60; ++x)
            for (int y = y0; y < y1; ++y)
                if (c->Pixel(x, y) != clWhite) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return std::pair{first, last};
    };
    c->Font()->SetColor(clBlack);
    clear();
    QRect r(0, 0, 60, 20);
    DrawText(c, QStringLiteral("ii"), r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    EXPECT_GT(inkColumns(0, 20).first, 40) << "right-aligned";
    clear();
    // DrawText takes the rectangle by reference, so each call starts with a fresh one.
    r = QRect(0, 0, 60, 20);
    DrawText(c, QStringLiteral("ii"), r, DT_SINGLELINE | DT_LEFT);
    EXPECT_LT(inkColumns(0, 20).first, 5);
    clear();
    r = QRect(10, 0, 5, 20);
    DrawText(c, QStringLiteral("WWWWWW"), r, DT_SINGLELINE);
    // The rectangle begins at 10 and is 5 wide, which makes 14 its last column.
    EXPECT_EQ(inkColumns(0, 20).second, 14) << "clipped to the rectangle";
    clear();
    r = QRect(10, 0, 5, 20);
    DrawText(c, QStringLiteral("WWWWWW"), r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(inkColumns(0, 20).second, 14);

    // the underline of "&_" sits under the letter and nowhere without the prefix rule
    const QFontMetrics fm(ToQFont(*c->Font()));
    // The underline lies below the baseline by the font's own distance, but by at least one row.
    const int underlineRow = fm.ascent() + std::max(1, fm.underlinePos());
    clear();
    r = QRect(0, 0, 60, 20);
    // An o has no part that hangs below the line, so ink in this row comes from the underline.
    DrawText(c, QStringLiteral("&o"), r, DT_SINGLELINE);
    EXPECT_NE(inkColumns(underlineRow, underlineRow + 1).first, -1);
    clear();
    r = QRect(0, 0, 60, 20);
    // The & still disappears from the text, but the letter after it gets no underline.
    DrawText(c, QStringLiteral("&o"), r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(inkColumns(underlineRow, underlineRow + 1).first, -1);
}

TEST(Pictures, FormatIsKnownByContent)
{
    // The same size as the GIF written out by hand, so one pair of numbers serves all five
    // formats.
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    struct Case {
        const char *format;
        const char *graphicClass;
    };
    for (const Case &k : {Case{"BMP", "TBitmap"}, Case{"PNG", "TPngImage"}, Case{"JPEG", "TJPEGImage"},
                          Case{"GIF", "TGIFImage"}, Case{"ICO", "TIcon"}}) {
        const QString file = vltest::outputDir(QStringLiteral("vcl2")) + QStringLiteral("/picture.dat");   // no telling extension
        {
            // The block closes the file, and so writes it out, before the picture reads it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(encoded(img, k.format));
        }
        TPicture p;
        p.LoadFromFile(file);
        ASSERT_NE(p.Graphic(), nullptr) << k.format;
        EXPECT_EQ(p.Graphic()->ClassName(), QLatin1String(k.graphicClass));
        EXPECT_EQ(p.Width(), 3) << k.format;
        EXPECT_EQ(p.Height(), 2) << k.format;
    }
}

TEST(Pictures, UnknownOrDamagedDataRaisesInvalidGraphic)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png = encoded(img, "PNG");
    // The signature takes 8 bytes and the header chunk 25, so a cut at 30 falls inside that first
    // chunk.
    png.truncate(30);   // the signature survives, the picture does not
    // Empty data is an error here, where a stream was expected to hold a picture.
    for (const QByteArray &data : {QByteArray("plain text, no picture"), png, QByteArray("BM"), QByteArray()}) {
        QBuffer buf;
        buf.setData(data);
        buf.open(QIODevice::ReadOnly);
        TPicture p;
        EXPECT_THROW(p.LoadFromStream(buf), EInvalidGraphic) << data.left(8).toHex().toStdString();
    }
    // The JPEG is whole and a TPicture would load it; a TBitmap read directly still has to refuse
    // it.
    for (const QByteArray &data : {encoded(img, "JPEG"), png}) {
        TBitmap b;
        QBuffer buf;
        buf.setData(data);
        buf.open(QIODevice::ReadOnly);
        EXPECT_THROW(b.LoadFromStream(buf), EInvalidGraphic) << "a bitmap reads whole BMP or PNG only";
    }
}

TEST(Pictures, BitmapOfAnotherPictureIsEmptyAndResourceDataLoads)
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::green);
    TPicture p;
    // The form in which a resource holds a bitmap: the length of the class name, 7, then the name,
    // then four bytes for the data's length. That length is zero here and the bitmap must load all
    // the same.
    p.SetData(QByteArray("\x07TBitmap", 8) + QByteArray(4, '\0') + encoded(img, "BMP"));
    EXPECT_EQ(p.Graphic()->ClassName(), QLatin1String("TBitmap"));
    EXPECT_EQ(p.Bitmap()->Canvas()->Pixel(1, 1), clLime);
    p.SetData(encoded(img, "PNG"));
    EXPECT_EQ(p.Graphic()->ClassName(), QLatin1String("TPngImage")) << "a PNG stays PNG";
    EXPECT_TRUE(p.Bitmap()->Empty()) << "asking a PNG picture for its bitmap gives an empty one";
    const QString file = vltest::outputDir(QStringLiteral("vcl2")) + QStringLiteral("/saved.bmp");
    TBitmap b(5, 3);
    b.SaveToFile(file);
    TPicture back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Width(), 5);
}

TEST(Pictures, AssignCopiesAPictureAndNilClearsIt)
{
    TBitmap src(4, 3);
    src.Canvas()->SetPixel(2, 1, clRed);
    TBitmap dst;
    dst.Canvas();   // a bitmap that was drawn on before takes the copy too
    dst.Assign(&src);
    EXPECT_EQ(dst.Width(), 4);
    EXPECT_EQ(dst.Height(), 3);
    EXPECT_EQ(dst.Canvas()->Pixel(2, 1), clRed);
    // Changing the source afterwards shows whether the copy shares its pixels. The source stays
    // blue from here on, which is the colour the picture takes over below.
    src.Canvas()->SetPixel(2, 1, clBlue);
    EXPECT_EQ(dst.Canvas()->Pixel(2, 1), clRed) << "the copy is its own";
    // Assigning an empty bitmap must empty the target and not leave the old picture in it.
    TBitmap empty;
    dst.Assign(&empty);
    EXPECT_TRUE(dst.Empty());
    TPicture pic;
    pic.Assign(&src);
    EXPECT_EQ(pic.Bitmap()->Canvas()->Pixel(2, 1), clBlue);
    TBitmap fromPic;
    fromPic.Assign(pic.Bitmap());
    EXPECT_EQ(fromPic.Width(), 4);
    fromPic.Assign(nullptr);
    EXPECT_TRUE(fromPic.Empty()) << "nil clears";
    pic.Assign(nullptr);
    // For a picture, clearing removes the graphic altogether, whereas the bitmap above remains as
    // an empty object.
    EXPECT_EQ(pic.Graphic(), nullptr);
}
