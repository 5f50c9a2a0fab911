/*
 * Tests TZipFile on archives built by MakeZip: normal extraction, entries that try to leave the
 * target folder, and damaged files. The usual path is to open for reading, extract, and compare
 * the folder tree and file contents on disk with what was packed. Refusals are checked twice, by
 * the EZipException and by the absence of anything written. Each test has its own temporary
 * folder, so they do not depend on each other.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Zip.h"
#include "tests/common/qtprinters.h"
#include "tests/common/makezip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

// Lists everything below Root by relative path, sorted because QDirIterator promises no order.
// Hidden and system entries are included so that temporaries and broken links show up in a
// comparison.
QStringList Tree(const QString &Root)
{
    QStringList R;
    QDirIterator It(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext())
        R << QDir(Root).relativeFilePath(It.next());
    R.sort();
    return R;
}

QByteArray Contents(const QString &Path)
{
    QFile F(Path);
    // A marker instead of an empty result keeps a missing file apart from an empty one.
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

// Dir must stay first, as the two paths are computed from it. Out is only a name at this point: no
// folder is created.
class ZipFixture : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Archive = Dir.filePath("PGService.zip");
    QString Out = Dir.filePath("VL_VERSTRUCT");
};

TEST_F(ZipFixture, ExtractsStoredAndDeflatedEntriesKeepingFolders)
{
    // 2000 lines of 26 bytes make 52,000 bytes, all of which must come back from the deflated
    // entry.
    const QByteArray Big = QByteArray("INSERT INTO T VALUES (1);\n").repeated(2000);
    MakeZip(Archive, {{"___Info___.dat", "VERSIUNE: 5\r\n", false},
                      {"Date/", {}, true, true},
                      {"Date/Tabele.xml", Big, true},
                      {"Structura ăș/Obiecte.txt", "x", true},
                      {"Date\\Firme.xml", "<f/>", false}});
    ASSERT_TRUE(TZipFile::IsValid(Archive));
    TZipFile Z;
    Z.Open(Archive, zmRead);
    // The folder entry counts as well, so indexes follow the order in the archive.
    EXPECT_EQ(Z.FileCount(), 5);
    EXPECT_EQ(Z.FileNames()[3], "Structura ăș/Obiecte.txt");

    Z.Extract("___Info___.dat", Out);
    EXPECT_EQ(Contents(Out + "/___Info___.dat"), "VERSIUNE: 5\r\n");
    EXPECT_THAT([&] { Z.Extract("nope.dat", Out); }, ThrowsMessage<EZipException>(HasSubstr("not found")));

    Z.ExtractAll(Out);
    EXPECT_EQ(Tree(Out), QStringList({"Date", "Date/Firme.xml", "Date/Tabele.xml", "Structura ăș",
                                      "Structura ăș/Obiecte.txt", "___Info___.dat"}));
    EXPECT_EQ(Contents(Out + "/Date/Tabele.xml"), Big);
    EXPECT_EQ(Contents(Out + "/Date/Firme.xml"), "<f/>") << "a backslash name lands in its sub-folder";

    // With false as the last argument the entry's path is dropped and only "Firme.xml" is left.
    Z.Extract("Date/Firme.xml", Out + "/flat", false);
    Z.Extract("Date/", Out + "/flat", false);
    EXPECT_EQ(Tree(Out + "/flat"), QStringList({"Firme.xml"})) << "without sub-folders a folder entry is nothing";
    // The entry was packed with a backslash, is found by a slash, and is the fifth, counted from
    // 0.
    EXPECT_EQ(Z.IndexOf("Date/Firme.xml"), 4) << "slashes match backslashes";
    Z.Close();
    EXPECT_EQ(Z.Mode(), zmClosed);
    // Once closed, the object has to refuse extraction rather than work from the old entry list.
    EXPECT_THROW(Z.ExtractAll(Out), EZipException);
}

struct EvilCase {
    const char *name;
    ZipEntry Evil;
};
void PrintTo(const EvilCase &C, std::ostream *Os) { *Os << C.name; }
class EvilZipTest : public ::testing::TestWithParam<EvilCase> {};
TEST_P(EvilZipTest, NothingOfTheArchiveIsWritten)
{
    QTemporaryDir Dir;
    const QString Archive = Dir.filePath("evil.zip");
    const QString Out = Dir.filePath("a/b/out");
    QDir().mkpath(Out);
    // The bad entry sits between two good ones. For "good.txt" to be absent as well, all the names
    // have to be checked before the first file is written.
    MakeZip(Archive, {{"good.txt", "ok"}, GetParam().Evil, {"later.txt", "ok"}});
    TZipFile Z;
    Z.Open(Archive, zmRead);
    EXPECT_THAT([&] { Z.ExtractAll(Out); }, ThrowsMessage<EZipException>(HasSubstr("refused")));
    // Index 1 is the bad entry, so extracting it alone must be refused too.
    EXPECT_THROW(Z.Extract(1, Out), EZipException);
    // Looks at the whole temporary folder, not just Out, so a file that climbed out is seen.
    EXPECT_EQ(Tree(Dir.path()), QStringList({"a", "a/b", "a/b/out", "evil.zip"}));
    EXPECT_FALSE(QFile::exists("/tmp/vl-evil-abs.txt"));
}
// The climbing names would land inside the temporary folder: from a/b/out, "sub/../../../evil.txt"
// ends at a/evil.txt, which the tree comparison would show. The absolute name needs the separate
// check for its own path.
INSTANTIATE_TEST_SUITE_P(Rtl, EvilZipTest, ::testing::Values(
    EvilCase{"DotDot", {"../evil.txt", "x"}},
    EvilCase{"DeepDotDot", {"sub/../../../evil.txt", "x"}},
    EvilCase{"BackslashDotDot", {"..\\..\\evil.txt", "x"}},
    EvilCase{"Absolute", {"/tmp/vl-evil-abs.txt", "x"}},
    EvilCase{"DriveLetter", {"C:\\evil.txt", "x"}},
    EvilCase{"SymbolicLink", {"link", "/etc", true, false, true}}),
    [](const auto &Info) { return std::string(Info.param.name); });

TEST_F(ZipFixture, ALinkAlreadyInTheTargetFolderIsNotFollowed)
{
    QTemporaryDir Elsewhere;
    QDir().mkpath(Out);
    // The entry's name is harmless by itself; it is the link already on disk that would lead the
    // write out of the target. Checking names alone would not catch this.
    ASSERT_TRUE(QFile::link(Elsewhere.path(), Out + "/Date"));
    MakeZip(Archive, {{"Date/Tabele.xml", "x"}});
    TZipFile Z;
    Z.Open(Archive, zmRead);
    EXPECT_THROW(Z.ExtractAll(Out), EZipException);
    EXPECT_TRUE(QDir(Elsewhere.path()).isEmpty());
}

TEST_F(ZipFixture, DamagedArchivesRaiseClearly)
{
    MakeZip(Archive, {{"a.txt", QByteArray("hello hello hello"), false}, {"b.txt", QByteArray(5000, 'b')}});
    QByteArray Bytes = Contents(Archive);

    const QString Truncated = Dir.filePath("truncated.zip");
    QFile T(Truncated);
    ASSERT_TRUE(T.open(QIODevice::WriteOnly));
    // An end record without a comment is 22 bytes long, so losing 30 removes it entirely and the
    // directory can no longer be located.
    T.write(Bytes.left(Bytes.size() - 30));
    T.close();
    EXPECT_FALSE(TZipFile::IsValid(Truncated));
    // The same object is used for each archive below, so a failed Open must leave it ready for
    // another.
    TZipFile Z;
    EXPECT_THAT([&] { Z.Open(Truncated, zmRead); }, ThrowsMessage<EZipException>(HasSubstr("is not a valid zip file")));

    const QString Text = Dir.filePath("notes.zip");
    QFile N(Text);
    ASSERT_TRUE(N.open(QIODevice::WriteOnly));
    N.write("just text, not an archive");
    N.close();
    EXPECT_FALSE(TZipFile::IsValid(Text));
    EXPECT_THROW(Z.Open(Text, zmRead), EZipException);
    EXPECT_FALSE(TZipFile::IsValid(Dir.filePath("missing.zip")));

    // a stored entry whose bytes changed: its checksum fails and nothing of it stays on disk
    const qsizetype At = Bytes.indexOf("hello hello hello");
    ASSERT_GE(At, 0);
    Bytes[At] = 'J';
    const QString Corrupt = Dir.filePath("corrupt.zip");
    QFile C(Corrupt);
    ASSERT_TRUE(C.open(QIODevice::WriteOnly));
    C.write(Bytes);
    C.close();
    // Opening succeeds because the structure is intact; the damage shows only when the entry's
    // data is read and its checksum compared.
    Z.Open(Corrupt, zmRead);
    EXPECT_THROW(Z.Extract("a.txt", Out), EZipException);
    EXPECT_FALSE(QFile::exists(Out + "/a.txt"));
    EXPECT_TRUE(QDir(Out).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary left behind";
}

}  // namespace
