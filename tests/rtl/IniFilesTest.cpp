/*
 * Checks TMemIniFile as its callers see it: the file is read once on construction, changed in
 * memory, and written back by UpdateFile. The tests write raw bytes to a temporary DBParams.ini,
 * open it, and look at the values, at the composed lines or at the bytes on disk afterwards.
 * Between them they fix the rules on letter case, repeated sections, defaults and encodings. The
 * last ones cover files that cannot be read, and look-ups after sections move or when there are
 * very many of them.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/rtl/linesof.h"
#include "platform/rtl/IniFiles.h"
#include "tests/common/qtprinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFixture : public ::testing::Test {
protected:
    QString Write(const QByteArray &Bytes)
    {
        QFile F(Path);
        // EXPECT is used because ASSERT returns without a value, which a function returning
        // QString does not allow.
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        return Path;
    }
    QByteArray OnDisk() const
    {
        QFile F(Path);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir Dir;
    // Built from Dir, so it has to be declared after it.
    QString Path = Dir.filePath("DBParams.ini");
};

TEST_F(IniFixture, MissingFileReadsAsEmptyAndIsNotCreated)
{
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("DB", "POSTGRES", "0"), "0");
    EXPECT_FALSE(Ini.SectionExists("DB"));
    Ini.WriteString("DB", "POSTGRES", "1");
    EXPECT_FALSE(QFile::exists(Path)) << "nothing is written before UpdateFile";
}

TEST_F(IniFixture, SectionsAndKeysIgnoreCaseAndValuesStayAsWritten)
{
    Write("[POSTGRESQL]\r\nDBName = velm db \r\nServerName=Srv\r\nSrv=host:5433\r\n[Empty]\r\n");
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("postgresql", "dbname", "?"), "velm db") << "blanks around the value go, inside stay";
    EXPECT_EQ(Ini.ReadString("PostgreSQL", "SRV", "?"), "host:5433");
    EXPECT_TRUE(Ini.SectionExists("empty"));
    EXPECT_TRUE(Ini.ValueExists("POSTGRESQL", "servername"));
    EXPECT_FALSE(Ini.ValueExists("POSTGRESQL", "Port"));

    Ini.WriteString("Theme", "NAME_MODULFONT_", "\"Arial\"; 10 = x");
    EXPECT_EQ(Ini.ReadString("THEME", "NAME_ModulFONT_", ""), "\"Arial\"; 10 = x") << "no quoting or escaping";
}

TEST_F(IniFixture, NumbersAndBooleansFallBackToTheDefault)
{
    // Text that is not a number gives the default, and so does an empty value. Hex=0x10 reads as
    // 16. The decimal sign is the comma, so F=1,5 is 1.5, while G=1.5 is no number and gives the
    // default 9.
    Write("[S]\nGood=42\nHex=0x10\nBad=12a\nEmpty=\nYes=1\nNo=0\nWord=True\nF=1,5\nG=1.5\n");
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadInteger("S", "Good", -1), 42);
    EXPECT_EQ(Ini.ReadInteger("S", "Hex", -1), 16);
    EXPECT_EQ(Ini.ReadInteger("S", "Bad", -1), -1);
    EXPECT_EQ(Ini.ReadInteger("S", "Empty", -1), -1);
    EXPECT_EQ(Ini.ReadInteger("S", "Missing", -1), -1);
    EXPECT_TRUE(Ini.ReadBool("S", "Yes", false));
    EXPECT_FALSE(Ini.ReadBool("S", "No", true));
    EXPECT_TRUE(Ini.ReadBool("S", "Word", true)) << "only integers count, so the default";
    EXPECT_FALSE(Ini.ReadBool("S", "Word", false));
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("S", "F", 0), 1.5);
    EXPECT_DOUBLE_EQ(Ini.ReadFloat("S", "G", 9), 9);
    Ini.WriteInteger("S", "Good", -7);
    Ini.WriteBool("S", "Yes", false);
    EXPECT_EQ(Ini.ReadString("S", "Good", ""), "-7");
    EXPECT_EQ(Ini.ReadString("S", "Yes", ""), "0");
}

TEST_F(IniFixture, OrderIsKeptAndCommentsSurviveARewrite)
{
    Write("; top comment\n[B]\nz=1\n; about a\na=2\n\n[A]\nk=v\n");
    TMemIniFile Ini(Path);
    Ini.WriteString("b", "new", "3");
    Ini.WriteString("b", "Z", "9");
    Ini.WriteString("C", "x", "");
    Ini.UpdateFile();
    // Z=9 takes the place of z=1 together with its new spelling, new=3 follows the section's last
    // line, and C comes at the end with an empty value. Blank lines of the input are not kept: one
    // is written after each section, and the breaks become \r\n although the input had \n.
    EXPECT_EQ(OnDisk(), "; top comment\r\n[B]\r\nZ=9\r\n; about a\r\na=2\r\nnew=3\r\n\r\n[A]\r\nk=v\r\n\r\n[C]\r\nx=\r\n\r\n");

    TStringList L;
    Ini.ReadSections(L);
    EXPECT_EQ(Lines(L), QStringList({"B", "A", "C"}));
    Ini.ReadSection("B", L);
    // The list holds keys alone, without the comment that stands between them.
    EXPECT_EQ(Lines(L), QStringList({"Z", "a", "new"}));
    Ini.ReadSectionValues("b", L);
    EXPECT_EQ(Lines(L), QStringList({"Z=9", "a=2", "new=3"}));
}

TEST_F(IniFixture, EraseDeleteClearAndStrings)
{
    Write("[A]\nx=1\ny=2\n[B]\nz=3\n");
    TMemIniFile Ini(Path);
    Ini.DeleteKey("a", "X");
    EXPECT_FALSE(Ini.ValueExists("A", "x"));
    EXPECT_EQ(Ini.ReadString("A", "y", ""), "2");
    Ini.EraseSection("b");
    EXPECT_FALSE(Ini.SectionExists("B"));

    TStringList L;
    Ini.GetStrings(L);
    EXPECT_EQ(Lines(L), QStringList({"[A]", "y=2", ""}));

    L.SetText("[ShowRecord]\nCodeField=COD\nLookupField=DEN");
    // Replaces the whole content, so section A is gone and nothing is merged.
    Ini.SetStrings(L);
    EXPECT_FALSE(Ini.SectionExists("A"));
    EXPECT_EQ(Ini.ReadString("showrecord", "lookupfield", ""), "DEN");
    Ini.Clear();
    EXPECT_FALSE(Ini.SectionExists("ShowRecord"));
}

TEST_F(IniFixture, RepeatedSectionsMergeAndTheFirstKeyWins)
{
    Write("[A]\nk=1\n[B]\nq=2\n[a]\nk=3\nm=4\n");
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("A", "k", ""), "1");
    EXPECT_EQ(Ini.ReadString("A", "m", ""), "4");
    TStringList L;
    Ini.ReadSections(L);
    EXPECT_EQ(Lines(L), QStringList({"A", "B"}));
}

TEST_F(IniFixture, UpdateFileIsWholeOrNotAtAll)
{
    Write("[A]\nk=old\n");
    TMemIniFile Ini(Path);
    Ini.WriteString("A", "k", "new");

    TMemIniFile Blocked(Dir.filePath("DBParams.ini/sub.ini"));   // a file where a folder should be
    Blocked.WriteString("A", "k", "x");
    EXPECT_THROW(Blocked.UpdateFile(), EFCreateError);
    // Neither the failed write below this path nor the change still waiting in Ini has touched the
    // file.
    EXPECT_EQ(OnDisk(), "[A]\nk=old\n");

    Ini.UpdateFile();
    EXPECT_EQ(TMemIniFile(Path).ReadString("A", "k", ""), "new");
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"DBParams.ini"}));
}

TEST_F(IniFixture, ReadsCp1250AndWritesUtf8)
{
    Write("[Firma]\nNume=S.C. \xBA\xFE SRL\n");
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Firma", "Nume", ""), "S.C. şţ SRL");
    // Writes although no value was changed, and so turns a cp1250 file into UTF-8 without a
    // byte-order mark.
    Ini.UpdateFile();
    EXPECT_EQ(OnDisk(), QString("[Firma]\r\nNume=S.C. şţ SRL\r\n\r\n").toUtf8());
}

TEST_F(IniFixture, AnUnreadableFileRaises)
{
    QDir().mkpath(Path);   // a folder under the file's name: only a missing file reads as empty
    try {
        TMemIniFile Ini(Path);
        ADD_FAILURE() << "a folder was read as an INI file";
    } catch (const EFOpenError &E) {
        EXPECT_TRUE(E.Message.contains(Path)) << E.Message.toStdString();
    }
    EXPECT_THROW(TMemIniFile{"/proc/self/mem"}, EReadError) << "opens, then every read fails";
}

TEST_F(IniFixture, SectionsAreFoundWhateverTheirPlaceAndCase)
{
    Write("[A]\nk=a\n[Straße]\nk=s\n[ΣΟΦΊΑ]\nk=g\n[B]\nk=b\n[C]\nk=c\n");
    TMemIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("STRASSE", "k", "-"), "-") << "one character never matches two";
    EXPECT_EQ(Ini.ReadString("STRAßE", "k", "-"), "s");
    EXPECT_EQ(Ini.ReadString("σοφία", "k", "-"), "g");
    // erasing a section moves the later ones: each must still be found, and a new one after them
    Ini.EraseSection("straSSE");
    EXPECT_TRUE(Ini.SectionExists("Straße")) << "not the same name";
    // With A and Straße erased, B moves from place 3 to 1 and C from 4 to 2, so an index holding
    // the old places would give the wrong section or none.
    Ini.EraseSection("a");
    Ini.EraseSection("straße");
    EXPECT_EQ(Ini.ReadString("b", "K", "-"), "b");
    EXPECT_EQ(Ini.ReadString("c", "K", "-"), "c");
    Ini.WriteString("d", "k", "d");
    Ini.WriteString("B", "k", "b2");
    TStringList L;
    Ini.GetStrings(L);
    EXPECT_EQ(Lines(L), QStringList({"[ΣΟΦΊΑ]", "k=g", "", "[B]", "k=b2", "", "[C]", "k=c", "", "[d]", "k=d", ""}));
}

// 50,000 sections took minutes when each section header searched the ones before it.
TEST_F(IniFixture, ManySectionsReadInLinearTime)
{
    const int Count = 50000;
    QByteArray Text;
    for (int I = 0; I < Count; ++I)
        Text += "[Form" + QByteArray::number(I) + "]\nLeft=" + QByteArray::number(I) + "\n";
    Text += "[form0]\nTop=7\n";   // a repeat of the first, in another case
    Write(Text);
    QElapsedTimer Timer;
    Timer.start();
    TMemIniFile Ini(Path);
    // A step of 997 probes 51 sections from 0 to 49850, spread over the whole file, at little
    // cost.
    for (int I = 0; I < Count; I += 997)
        ASSERT_EQ(Ini.ReadInteger("FORM" + QString::number(I), "left", -1), I);
    EXPECT_EQ(Ini.ReadInteger("Form0", "Top", -1), 7);
    TStringList L;
    Ini.ReadSections(L);
    // The repeated form0 joined Form0 and added no section of its own.
    EXPECT_EQ(L.Count(), Count);
    EXPECT_LT(Timer.elapsed(), 20000) << "far beyond the second or two a linear read takes under the sanitizers";
}

}  // namespace
