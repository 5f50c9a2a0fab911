/*
 * Checks the file helpers from pure path handling up to work on disk. The path tests take strings
 * apart without touching any file, while the others build small trees in a temporary folder that
 * goes away with the test. ExeDirFixture also points the program's folder at that temporary one,
 * so look-ups relative to the program land there. The text tests cover decoding of raw bytes,
 * whole-file reading and writing, and reading line by line, including what is raised when a path
 * cannot be opened or created.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/common/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteBytes(const QString &Path, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    // A failed ASSERT leaves this function but not the calling test, which would go on without the
    // file. The bytes reach the disk when F is destroyed on return.
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

struct PathCase {
    const char *name;
    QString In, Path, Name, Ext, Changed;
};
void PrintTo(const PathCase &C, std::ostream *Os) { *Os << C.name; }
class PathTest : public ::testing::TestWithParam<PathCase> {};
TEST_P(PathTest, Parts)
{
    const PathCase &C = GetParam();
    EXPECT_EQ(ExtractFilePath(C.In), C.Path);
    EXPECT_EQ(ExtractFileName(C.In), C.Name);
    EXPECT_EQ(ExtractFileExt(C.In), C.Ext);
    EXPECT_EQ(ChangeFileExt(C.In, ".bak"), C.Changed);
}
// Both kinds of slash end the folder part, and the last dot after it starts the extension, so
// a.tar.gz has .gz and v1.2/readme has none. With no extension to replace, the new one is
// appended, which turns dir/ into dir/.bak.
INSTANTIATE_TEST_SUITE_P(Rtl, PathTest, ::testing::Values(
    PathCase{"Slashes", "/opt/vl/Date.xml", "/opt/vl/", "Date.xml", ".xml", "/opt/vl/Date.bak"},
    PathCase{"Backslashes", "Date\\Tab.XML", "Date\\", "Tab.XML", ".XML", "Date\\Tab.bak"},
    PathCase{"NoFolder", "a.tar.gz", "", "a.tar.gz", ".gz", "a.tar.bak"},
    PathCase{"DotInFolderOnly", "v1.2/readme", "v1.2/", "readme", "", "v1.2/readme.bak"},
    PathCase{"TrailingDelimiter", "dir/", "dir/", "", "", "dir/.bak"}),
    [](const auto &Info) { return std::string(Info.param.name); });

TEST(Files, TrailingDelimiters)
{
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
    // A backslash already counts as a delimiter, so no slash is added after it.
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a//"), "a");
    // The root must keep its slash, since an empty string would no longer name it.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ToSlashes("Multilang\\RO\\x"), "Multilang/RO/x");
}

class ExeDirFixture : public ::testing::Test {
protected:
    void SetUp() override { OverrideExeDir(Dir.path()); }
    // The override outlives a single test, so it is cleared here; an empty path brings back the
    // real program folder. Otherwise later tests would look into a deleted folder.
    void TearDown() override { OverrideExeDir({}); }
    QTemporaryDir Dir;
};

TEST_F(ExeDirFixture, ExeFilePathFallsBackToAnyLetterCase)
{
    EXPECT_EQ(ExeDir(), Dir.path());
    WriteBytes(Dir.filePath("Date/Info.XML"), "x");
    EXPECT_EQ(ExeFilePath("Date/Info.XML"), Dir.filePath("Date/Info.XML"));
    // The backslash is taken as a separator, and folder and file name are both matched against the
    // disk, so the result has the spelling found there.
    EXPECT_EQ(ExeFilePath("DATE\\info.xml"), Dir.filePath("Date/Info.XML"));
    EXPECT_EQ(ExeFilePath("date/missing.xml"), Dir.filePath("date/missing.xml")) << "no match: as given";
    OverrideExeDir({});
    EXPECT_EQ(ExeDir(), QFileInfo(ParamStr0()).absolutePath());
}

TEST_F(ExeDirFixture, FoldersAndFiles)
{
    const QString Deep = Dir.filePath("a/b/c");
    EXPECT_TRUE(ForceDirectories(Deep));
    EXPECT_TRUE(DirectoryExists(Deep));
    EXPECT_FALSE(FileExists(Deep)) << "a folder is not a file";
    EXPECT_THROW(ForceDirectories(""), EInOutError);

    WriteBytes(Deep + "/f.txt", "x");
    EXPECT_TRUE(FileExists(Deep + "/f.txt"));
    EXPECT_FALSE(RemoveDir(Deep)) << "only an empty folder goes";
    EXPECT_TRUE(DirectoryExists(Deep));
    EXPECT_FALSE(DeleteFile(Deep)) << "DeleteFile does not remove folders";
    EXPECT_TRUE(RenameFile(Deep + "/f.txt", Deep + "/g.txt"));
    EXPECT_TRUE(DeleteFile(Deep + "/g.txt"));
    EXPECT_FALSE(DeleteFile(Deep + "/g.txt"));
    EXPECT_TRUE(RemoveDir(Deep));
    EXPECT_FALSE(DirectoryExists(Deep));
}

TEST_F(ExeDirFixture, FindFilesWithAttributes)
{
    WriteBytes(Dir.filePath("b.TXT"), "12345");
    WriteBytes(Dir.filePath("a.txt"), "1");
    WriteBytes(Dir.filePath(".hidden.txt"), "1");
    WriteBytes(Dir.filePath("c.dat"), "1");
    QDir(Dir.path()).mkdir("sub.txt");
    QFile::link(Dir.filePath("a.txt"), Dir.filePath("link.txt"));

    const auto Names = [](const QList<TSearchRec> &L) {
        QStringList R;
        for (const TSearchRec &S : L)
            R << S.Name;
        return R;
    };
    // Attributes of 0 leave out hidden files and folders, but the link to a plain file stays. The
    // mask ignores letter case, so *.txt also finds b.TXT.
    EXPECT_EQ(Names(FindFiles(Dir.path(), "*.txt", 0)), QStringList({"a.txt", "b.TXT", "link.txt"}));
    EXPECT_EQ(Names(FindFiles(Dir.path(), "*.txt", faDirectory)), QStringList({"a.txt", "b.TXT", "link.txt", "sub.txt"}));
    EXPECT_EQ(Names(FindFiles(Dir.path(), "*.txt")), QStringList({".hidden.txt", "a.txt", "b.TXT", "link.txt", "sub.txt"}));
    EXPECT_EQ(Names(FindFiles(Dir.path(), "?.dat")), QStringList({"c.dat"}));

    const QList<TSearchRec> All = FindFiles(Dir.path());
    for (const TSearchRec &S : All) {
        if (S.Name == "b.TXT") {
            EXPECT_EQ(S.Size, 5);
            EXPECT_FALSE(S.Attr & faDirectory);
            EXPECT_GT(S.Time, EncodeDate(2020, 1, 1));
        }
        if (S.Name == "sub.txt") {
            EXPECT_TRUE(S.Attr & faDirectory);
        }
        if (S.Name == "link.txt") {
            EXPECT_TRUE(S.Attr & faSymLink);
        }
        if (S.Name == ".hidden.txt") {
            EXPECT_TRUE(S.Attr & faHidden);
        }
    }
}

struct DecodeCase {
    const char *name;
    QByteArray Bytes;
    QString Expected;
    bool Utf8;   // the text's UTF-8 is the bytes themselves
};
void PrintTo(const DecodeCase &C, std::ostream *Os) { *Os << C.name; }
class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};
TEST_P(DecodeTextTest, BomThenUtf8ThenCp1250)
{
    // Starts as the opposite of the expected flag, so a DecodeText that never sets it fails the
    // case.
    bool utf8 = !GetParam().Utf8;
    EXPECT_EQ(DecodeText(GetParam().Bytes, &utf8), GetParam().Expected);
    EXPECT_EQ(utf8, GetParam().Utf8);
    EXPECT_EQ(DecodeText(GetParam().Bytes), GetParam().Expected);
}
// The UTF-16 rows give their length because they contain zero bytes. In the little-endian row the
// literal is closed before the a, which would otherwise be read as another hex digit. The letter ă
// is U+0103, so its bytes are 03 01 there and 01 03 in big-endian order. Utf8Bom expects false
// because the mark is among the bytes but not in the text.
INSTANTIATE_TEST_SUITE_P(Rtl, DecodeTextTest, ::testing::Values(
    DecodeCase{"Utf8Bom", QByteArray("\xEF\xBB\xBF") + QString("ășț").toUtf8(), "ășț", false},
    DecodeCase{"Utf16LeBom", QByteArray("\xFF\xFE" "a\0\x03\x01", 6), "aă", false},
    DecodeCase{"Utf16BeBom", QByteArray("\xFE\xFF\0a\x01\x03", 6), "aă", false},
    DecodeCase{"ValidUtf8", QString("Țară").toUtf8(), "Țară", true},
    // cp1250 has s and t with cedilla, not with comma below
    DecodeCase{"Cp1250", QByteArray("\xE3\xBA\xFE \xC3\xAA\xDE"), "ăşţ ĂŞŢ", false},
    DecodeCase{"Cp1250EuroAndQuotes", QByteArray("\x80\x84x\x94"), "€„x”", false},
    DecodeCase{"Ascii", "plain", "plain", true},
    DecodeCase{"Empty", "", "", true}),
    [](const auto &Info) { return std::string(Info.param.name); });

TEST(Files, TextFilesWholeOrNotAtAll)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("t.txt");
    WriteTextFile(Path, "ăș\r\n");
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll(), QString("ăș\r\n").toUtf8()) << "UTF-8 without a byte-order mark";
    EXPECT_EQ(ReadTextFile(Path), "ăș\r\n");

    const QString Blocked = Dir.filePath("t.txt/inside.txt");   // a file stands where a folder should
    EXPECT_THROW(WriteTextFile(Blocked, "x"), EFCreateError);
    EXPECT_THROW(ReadTextFile(Dir.filePath("missing.txt")), EFOpenError);
    EXPECT_THROW(ReadTextFile(Dir.path()), EFOpenError);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList({"t.txt"})) << "no temporary left behind";
}

TEST(Files, LineReaderSplitsOnAnyBreak)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("h.dat");
    // Mixes the three kinds of break. \r\n counts as one, the two \n in a row give an empty line,
    // and the text after the last \r is a line although nothing ends it. The byte BA is not valid
    // UTF-8 here, so the file is read as cp1250 and gives ş.
    WriteBytes(Path, "VERSIUNE: 1\r\nTIP: \xBA\n\nDATA: x\rlast");
    TTextFileReader R(Path);
    QStringList Got;
    while (!R.Eof())
        Got << R.ReadLine();
    EXPECT_EQ(Got, QStringList({"VERSIUNE: 1", "TIP: ş", "", "DATA: x", "last"}));
    // Reading past the end gives an empty string and raises nothing, so callers have to ask Eof to
    // tell it from an empty line.
    EXPECT_EQ(R.ReadLine(), "");
    EXPECT_THROW(TTextFileReader(Dir.filePath("none")), EFOpenError);
}

}  // namespace
