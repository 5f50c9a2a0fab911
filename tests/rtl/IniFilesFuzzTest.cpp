// INI files cut, changed and crafted: every input reads (an INI file has no invalid form), and
// what is read agrees with a plain reading of the same text that searches sections one by one,
// so the reader's index of sections can never find another section than the names say.
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/fuzz.h"
#include "tests/common/qtprinters.h"
#include "tests/rtl/linesof.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The text as a list of sections, each found by comparing names in turn.
struct PlainIni {
    struct Section {
        QString Name;
        QStringList Lines;               // key=value and raw lines, as read
        // Repeated keys stay in the list; the comparison later picks the first of them.
        QList<QPair<QString, QString>> Values;
    };
    // Non-empty lines before the first header. Version=3 in the sample lands here as plain text,
    // not as a value that can be looked up.
    QStringList Preamble;
    QList<Section> Sections;

    // The pointer leads into Sections and may dangle after the next append, so the constructor
    // takes a new one each time it adds a section.
    Section *Find(const QString &Name)
    {
        for (Section &S : Sections)
            if (S.Name.compare(Name, Qt::CaseInsensitive) == 0)
                return &S;
        return nullptr;
    }

    explicit PlainIni(const QString &Text)
    {
        TStringList Lines;
        Lines.SetText(Text);
        Section *Current = nullptr;
        for (int I = 0; I < Lines.Count(); ++I) {
            const QString S = Trim(Lines[I]);
            if (S.isEmpty())
                continue;
            // Both brackets are needed, so a lone [ or ] is no header, while [] is one with an
            // empty name. [Unterminated has no equals sign either and becomes a raw line of the
            // current section.
            if (S.startsWith(u'[') && S.endsWith(u']')) {
                const QString Name = Trim(S.mid(1, S.size() - 2));
                // A header seen before leads back to its first section: the lines under [db] join
                // those of [DB], and the first spelling of the name stays.
                Current = Find(Name);
                if (!Current) {
                    Sections.append({Name, {}, {}});
                    Current = &Sections.last();
                }
            } else if (!Current) {
                Preamble << S;
            } else if (S.startsWith(u';') || !S.contains(u'=')) {
                Current->Lines << S;
            } else {
                // The first equals sign splits the line, so Formula=a=b+c has the key Formula and
                // the value a=b+c.
                const qsizetype Eq = S.indexOf(u'=');
                Current->Values.append({Trim(S.left(Eq)), Trim(S.mid(Eq + 1))});
                Current->Lines << Current->Values.last().first + u'=' + Current->Values.last().second;
            }
        }
    }
};

// Compares the two readings in three ways: the section names in order, the look-up of sections and
// keys, and the whole text as GetStrings composes it. A failed ASSERT ends the comparison at the
// first difference.
void ExpectSameAsPlain(const TMemIniFile &Ini, const QString &Text)
{
    PlainIni Plain(Text);
    TStringList L;
    Ini.ReadSections(L);
    QStringList Names;
    for (const auto &S : Plain.Sections)
        Names << S.Name;
    ASSERT_EQ(Lines(L), Names);
    for (const auto &S : Plain.Sections) {
        // looked up under other letter cases than the file's ("ß" upper-cased is "SS": another name)
        for (const QString &Name : {S.Name, S.Name.toUpper(), S.Name.toLower()}) {
            // The changed spelling is searched here too and not assumed to match: Straße in upper
            // case becomes STRASSE, which both readings must fail to find.
            const PlainIni::Section *Expected = Plain.Find(Name);
            ASSERT_EQ(Ini.SectionExists(Name), Expected != nullptr) << Name.toStdString();
            if (!Expected)
                continue;
            QList<QPair<QString, QString>> Firsts;   // the first of repeated keys wins
            for (const auto &[Key, Value] : Expected->Values)
                if (std::none_of(Firsts.begin(), Firsts.end(),
                                 [&](const auto &F) { return F.first.compare(Key, Qt::CaseInsensitive) == 0; }))
                    Firsts.append({Key, Value});
            for (const auto &[Key, Value] : Firsts)
                ASSERT_EQ(Ini.ReadString(Name, Key, QStringLiteral("\x01missing")), Value) << Name.toStdString();
        }
    }
    Ini.GetStrings(L);
    QStringList Composed = Plain.Preamble;
    for (const auto &S : Plain.Sections)
        Composed << u'[' + S.Name + u']' << S.Lines << QString();
    EXPECT_EQ(Lines(L), Composed);
}

QByteArray SampleIni()
{
    return QByteArrayLiteral(
        "; settings of the suite\r\n"
        "Version=3\r\n"
        "[DB]\r\n"
        "POSTGRES=1\r\n"
        "\r\n"
        "[POSTGRESQL]\r\n"
        "DBName=velmora\r\n"
        "ServerName=SRV\r\n"
        "SRV=db.example.lan:5433\r\n"
        "  Spaced Key  =  spaced value  \r\n"
        "Formula=a=b+c\r\n"
        "; a comment inside\r\n"
        "a line without an equals sign\r\n"
        "[ORACLE]\n"
        "OraDBName=VelmDB2\n"
        "TRACE_SQL=?\n"
        "[Firmă Ţară]\n"
        "Nume=S.C. Şoim SRL\n"
        "[Straße]\n"
        "Key=ß\n"
        "[ΣΟΦΊΑ]\n"
        "Key=Σ\n"
        "[db]\n"
        "POSTGRES=0\n"
        "Extra=from the repeat\n"
        "[ postgresql ]\n"
        "dbname=second\n"
        "[]\n"
        "Empty=name\n"
        "[Unterminated\n"
        "x=1\n"
        "]\n"
        "[VLE_FORMS_PALETTE]\r"
        "Count=2\r"
        "Form1=TFrmMainInstall\r"
        "Form2=TFrmLoginInstall\r");
}

class IniFuzz : public ::testing::Test {
protected:
    void Read(const QByteArray &Bytes)
    {
        const QString Path = vlfuzz::WriteInput(Dir, Bytes, QStringLiteral(".ini"));
        TMemIniFile Ini(Path);
        // The same bytes are decoded again for the plain reading, so a difference points at the
        // sections and keys and not at the file access.
        ExpectSameAsPlain(Ini, DecodeText(Bytes));
    }
    QTemporaryDir Dir{vlfuzz::ScratchTemplate()};
};

TEST_F(IniFuzz, EveryInputReadsAsAPlainReadingDoes)
{
    const QByteArray Utf8 = SampleIni();
    // the same in the 8-bit code page: its letters are not valid UTF-8
    QByteArray Cp1250 = Utf8;
    // The letter a is written as \x61 because a plain a after \xDE would be read as part of the
    // hex number.
    Cp1250.replace("Firmă Ţară", "Firm\xE3 \xDE\x61r\xE3").replace("Şoim", "\xAAoim");
    // Greek letters have no cp1250 bytes, so their section is left out of this variant.
    Cp1250.replace("[Straße]\nKey=ß\n", "").replace("[ΣΟΦΊΑ]\nKey=Σ\n", "");
    // utf16() gives units in the machine's byte order, which the FF FE mark declares as
    // little-endian; the size is in units, hence the factor 2. The temporary string lives to the
    // end of the statement, by which time its bytes have been copied.
    const QByteArray Utf16 = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(QString::fromUtf8(Utf8).utf16()),
                                                               QString::fromUtf8(Utf8).size() * 2);
    const auto Reader = [this](const QByteArray &In) { Read(In); };
    const QByteArray Syntax = "[]=;\r\n \t#";

    vlfuzz::TFuzz Fuzz("INI", 29001);
    for (const QByteArray &Valid : {Utf8, Cp1250, Utf16}) {
        Fuzz.Cuts(Valid, 4096, 50, Reader);
        Fuzz.Changed(Valid, 300, Reader, {}, Syntax);
    }
    Fuzz.Crafted(QByteArray(), "empty", Reader);
    Fuzz.Crafted("\xEF\xBB\xBF", "a byte-order mark alone", Reader);
    Fuzz.Crafted("\xFF\xFE[\x00", "UTF-16 with an odd byte", Reader);
    Fuzz.Crafted(QByteArray(5000, '\0'), "zeros", Reader);
    Fuzz.Crafted(QByteArray(100000, '['), "one long line of brackets", Reader);
    Fuzz.Crafted(QByteArray(20000, '\r'), "only line breaks", Reader);
    QByteArray Repeats;
    // Seven keys come round under headers and key letters that change case each time. I = 0 writes
    // K0=0 and I = 7 writes k0=7 under the other spelling; the first must win, so K0 reads as 0.
    for (int I = 0; I < 5000; ++I)
        Repeats += (I % 2 ? "[Sectiune]\nk" : "[SECTIUNE]\nK") + QByteArray::number(I % 7) + "=" + QByteArray::number(I) + "\n";
    Fuzz.Crafted(Repeats, "one section repeated in two cases", Reader);
    // Each letter takes two UTF-16 units. Unicode defines no case mapping between these two, so
    // they name two different sections.
    QByteArray Surrogates = "[\xF0\x9D\x90\x80]\nk=1\n[\xF0\x9D\x90\x9A]\nk=2\n";   // mathematical bold A and a
    Fuzz.Crafted(Surrogates, "names beyond the basic plane", Reader);
}

}  // namespace
