// Pictures of every kind the picture reader knows, cut, changed and crafted, loaded as a form's
// picture is and drawn. Each either loads or raises EInvalidGraphic; a PNG whose chunk checksums
// were left as the change made them shows the original pixels when it loads, and crafted headers
// that announce enormous pictures are refused without taking the memory they announce.
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/fuzz.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// An 8 x 6 picture in four colours, written by hand (the toolkit writes no GIF).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396108000600810000000000ff000000c8001e3cff2c000000000800060000021c44a811a1c68803230ed488"
    "5023c28111074644a811a1c68803230e2c003b");

QImage Sample()
{
    QImage I(24, 16, QImage::Format_ARGB32);
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
            I.setPixel(X, Y, qRgba(X * 10, Y * 15, 128, X < 4 ? 0 : 255));
    return I;
}

QByteArray Written(const QImage &Image, const char *Format)
{
    QBuffer B;
    B.open(QIODevice::WriteOnly);
    QImageWriter W(&B, Format);
    EXPECT_TRUE(W.write(Image)) << Format << ": " << W.errorString().toStdString();
    return B.data();
}

quint32 Be32(const QByteArray &B, qsizetype At)
{
    return quint32(uchar(B[At])) << 24 | quint32(uchar(B[At + 1])) << 16 | quint32(uchar(B[At + 2])) << 8 | uchar(B[At + 3]);
}

// Every chunk's CRC made right again for its bytes as they now are.
void FixPngChunks(QByteArray &Png)
{
    for (qsizetype At = 8; At + 12 <= Png.size();) {
        const quint32 Length = Be32(Png, At);
        if (Length > quint32(Png.size() - At - 12))
            return;
        const quint32 Crc = vlfuzz::Crc32(Png.constData() + At + 4, qsizetype(Length) + 4);
        for (int I = 0; I < 4; ++I)
            Png[At + 8 + qsizetype(Length) + I] = char(Crc >> (24 - 8 * I));
        At += 12 + qsizetype(Length);
    }
}

QByteArray PngChunk(const QByteArray &Type, const QByteArray &Data)
{
    QByteArray C(4, '\0');
    for (int I = 0; I < 4; ++I)
        C[I] = char(quint32(Data.size()) >> (24 - 8 * I));
    C += Type + Data + QByteArray(4, '\0');
    QByteArray Png = QByteArray("\x89PNG\r\n\x1a\n") + C;
    FixPngChunks(Png);
    return Png.mid(8);
}

class GraphicsFuzz : public ::testing::Test {
protected:
    // Loads In as a picture of a form is loaded, and draws it scaled, as a form shows it.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &In, const QImage &Original)
    {
        TPicture P;
        P.SetData(In);
        if (In.isEmpty()) {   // no picture at all, as a resource without one
            EXPECT_EQ(P.Graphic(), nullptr);
            return;
        }
        ASSERT_NE(P.Graphic(), nullptr);
        const QImage &I = P.Graphic()->ToImage();
        ASSERT_FALSE(I.isNull()) << "loaded as an empty picture";
        EXPECT_LE(qint64(I.width()) * I.height(), 64 << 20) << "a picture larger than the allocation limit";
        if (!Original.isNull() && Fuzz.Current() != vlfuzz::TFuzz::inConsistent && Fuzz.Current() != vlfuzz::TFuzz::inCrafted) {
            EXPECT_EQ(I.convertToFormat(QImage::Format_ARGB32), Original) << "other pixels read past the checksums";
        }
        TBitmap Target(32, 32);
        Target.Canvas()->StretchDraw(QRect(0, 0, 32, 32), P.Graphic());
    }
    TTestHarness H;
};

TEST_F(GraphicsFuzz, EveryPictureLoadsOrIsRefused)
{
    const QImage Image = Sample();
    struct Kind {
        const char *Name;
        QByteArray Valid;
        QImage Exact;         // the pixels every read past the checksums must give (PNG only)
        vlfuzz::Fixer Fix;
    } Kinds[] = {
        {"PNG", Written(Image, "PNG"), Image, FixPngChunks},
        {"BMP", Written(Image.convertToFormat(QImage::Format_RGB32), "BMP"), {}, {}},
        {"JPEG", Written(Image.convertToFormat(QImage::Format_RGB32), "JPEG"), {}, {}},
        {"ICO", Written(Image, "ICO"), {}, {}},
        {"GIF", kGif, {}, {}},
        // a bitmap as the original's resources hold it: its class name and its length before it
        {"TBitmap resource", QByteArray("\x07TBitmap") + [] {
             const QByteArray B = Written(Sample().convertToFormat(QImage::Format_RGB32), "BMP");
             QByteArray L(4, '\0');
             for (int I = 0; I < 4; ++I)
                 L[I] = char(B.size() >> (8 * I));
             return L + B;
         }(), {}, {}},
    };
    vlfuzz::TFuzz Fuzz("picture", 29051);
    for (const Kind &K : Kinds) {
        SCOPED_TRACE(K.Name);
        const auto Reader = [&](const QByteArray &In) { Read(Fuzz, In, K.Exact); };
        TPicture Whole;
        Whole.SetData(K.Valid);
        ASSERT_FALSE(Whole.Graphic()->ToImage().isNull());
        Fuzz.Cuts(K.Valid, 4096, 100, Reader);
        Fuzz.Changed(K.Valid, 300, Reader, K.Fix);
    }

    const auto Any = [&](const QByteArray &In) { Read(Fuzz, In, {}); };
    // headers announcing pictures of many gigabytes
    QByteArray Bmp = Written(Image.convertToFormat(QImage::Format_RGB32), "BMP");
    for (const auto &[W, H] : {std::pair{50000, 50000}, std::pair{0x7FFFFFFF, 1}, std::pair{1, -0x7FFFFFFF}, std::pair{-5, 5}}) {
        QByteArray B = Bmp;
        for (int I = 0; I < 4; ++I) {
            B[18 + I] = char(quint32(W) >> (8 * I));
            B[22 + I] = char(quint32(H) >> (8 * I));
        }
        Fuzz.Crafted(B, "a bitmap of " + std::to_string(W) + " x " + std::to_string(H), Any);
    }
    const QByteArray Png = Written(Image, "PNG");
    for (const quint32 Side : {0u, 30000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        QByteArray P = Png;
        for (int I = 0; I < 4; ++I)
            P[16 + I] = P[20 + I] = char(Side >> (24 - 8 * I));
        FixPngChunks(P);
        Fuzz.Crafted(P, "a PNG of " + std::to_string(Side) + " squared", Any);
    }
    Fuzz.Crafted(QByteArray("\x89PNG\r\n\x1a\n") + PngChunk("IHDR", QByteArray::fromHex("00000001000000010806000000")) +
                     PngChunk("IDAT", QByteArray(100000, '\0')) + PngChunk("IEND", {}),
                 "a PNG whose image data is not compressed data", Any);
    QByteArray Gif = kGif;
    Gif[6] = Gif[7] = Gif[8] = Gif[9] = char(0xFF);
    Fuzz.Crafted(Gif, "a GIF screen of 65535 x 65535", Any);
    QByteArray Ico = Written(Image, "ICO");
    Ico[4] = Ico[5] = char(0xFF);
    Fuzz.Crafted(Ico, "an icon directory of 65535 pictures", Any);
    Fuzz.Crafted(QByteArray("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 12) + QByteArray(9, '\x11'), "a JPEG frame of 65535 x 65535", Any);
    Fuzz.Crafted(QByteArray("\x50TBitmap", 8), "a class name longer than the data", Any);
    Fuzz.Crafted(QByteArray("\x07TBitmap\xFF\xFF\xFF\xFF", 12) + "BM", "a bitmap's length past the data", Any);
    Fuzz.Crafted("GIF89a", "a GIF signature alone", Any);
}

}  // namespace
