// Text files in each encoding the reader knows, cut, changed and crafted. Every file reads (the
// reader falls back to the 8-bit code page), a file read line by line gives the lines of its whole
// text, and a file cut after its byte-order mark reads as the start of the original text.
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "tests/common/fuzz.h"
#include "tests/common/qtprinters.h"
#include "tests/rtl/linesof.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kText = QStringLiteral(
    "VERSIUNE: 5,12\r\n"
    "COMPATIBIL: 5\r\n"
    "Județ: Cluj-Napoca, Țara: România\n"
    "Întreprinderea „Șoim” S.R.L. — sediu: str. Mărășești nr. 3\r"
    "\r\n"
    "SURSA: ZURIZORIV\n");

struct Encoded {
    const char *Name;
    QByteArray Bom;
    QStringEncoder::Encoding Encoding;
};
const Encoded kEncodings[] = {
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF", QStringEncoder::Utf8},
    {"UTF-8", {}, QStringEncoder::Utf8},
    {"UTF-16 LE", "\xFF\xFE", QStringEncoder::Utf16LE},
    {"UTF-16 BE", "\xFE\xFF", QStringEncoder::Utf16BE},
};

class TextFuzz : public ::testing::Test {
protected:
    // Reads Bytes whole and line by line; Bom: the original's mark, whose cuts must read as the
    // start of Full.
    void Read(vlfuzz::TFuzz &Fuzz, const QByteArray &Bytes, const QByteArray &Bom, const QString &Full)
    {
        const QString Path = vlfuzz::WriteInput(Dir, Bytes, QStringLiteral(".txt"));
        const QString Text = ReadTextFile(Path);
        TStringList Expected;
        Expected.SetText(Text);
        QStringList Lines;
        TTextFileReader Reader(Path);
        while (!Reader.Eof())
            Lines << Reader.ReadLine();
        EXPECT_EQ(Lines, ::Lines(Expected));
        if (Fuzz.Current() == vlfuzz::TFuzz::inCut && !Bom.isEmpty() && Bytes.size() >= Bom.size()) {
            // a character cut short may end the text as replacement characters, one for each byte
            QString Start = Text;
            for (int I = 0; I < 3 && Start.endsWith(QChar::ReplacementCharacter); ++I)
                Start.chop(1);
            EXPECT_TRUE(Full.startsWith(Start)) << Text.toStdString();
        }
    }
    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
};

TEST_F(TextFuzz, EveryFileReadsAndItsLinesAgree)
{
    vlfuzz::TFuzz Fuzz("text file", 29011);
    for (const Encoded &E : kEncodings) {
        const QByteArray Valid = E.Bom + QByteArray(QStringEncoder(E.Encoding)(kText));
        const auto Reader = [&](const QByteArray &In) { Read(Fuzz, In, E.Bom, kText); };
        ASSERT_EQ(ReadTextFile(vlfuzz::WriteInput(Dir, Valid)), kText) << E.Name;
        Fuzz.Cuts(Valid, 4096, 0, Reader);
        Fuzz.Changed(Valid, 250, Reader, {}, "\r\n\xEF\xBB\xBF\xFF\xFE\xC8\xD8\xDC");
    }
    // the 8-bit code page: Romanian letters that are not valid UTF-8
    const QByteArray Cp1250 = "Jude\xFE: Cluj\r\n\xAAoim S.R.L.\n\xC3\xAE\xE2\r";
    const auto Plain = [&](const QByteArray &In) { Read(Fuzz, In, {}, {}); };
    Fuzz.Cuts(Cp1250, 4096, 0, Plain);
    Fuzz.Changed(Cp1250, 200, Plain);

    Fuzz.Crafted(QByteArray(), "empty", Plain);
    Fuzz.Crafted("\xFF\xFE\x41", "UTF-16 with an odd byte", Plain);
    Fuzz.Crafted(QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6), "UTF-16 with a lone surrogate", Plain);
    Fuzz.Crafted("\xFE\xFF\xDC\x00\xD8\x00", "UTF-16 with surrogates in the wrong order", Plain);
    Fuzz.Crafted("\xC0\x80\xED\xA0\x80\xF8\x88\x80\x80\x80", "overlong and surrogate UTF-8", Plain);
    Fuzz.Crafted(QByteArray(1 << 20, 'x'), "a line of a megabyte", Plain);
    Fuzz.Crafted(QByteArray(100000, '\r'), "only carriage returns", Plain);
    Fuzz.Crafted(QByteArray(10000, '\0'), "zeros", Plain);
}

}  // namespace
