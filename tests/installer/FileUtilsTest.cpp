// The file helper on temporary folders: the unpack folder's cleaning, the folder tree removal and
// the error-log cleaning.
#include "installer/FileUtils.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/installer/installertest.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { OverrideExeDir(Exe.path() + "/bin/sub"); }
    void TearDown() override { OverrideExeDir({}); }
    QTemporaryDir Exe;
    QTemporaryDir Work;
};

TEST_F(FileUtilsTest, CreateMakesTheExecutablesFolderAndTakesItAsDefaultPath)
{
    TFileUtils U;
    EXPECT_EQ(U.strDefaultPath, Exe.path() + "/bin/sub/");
    EXPECT_TRUE(QFileInfo(Exe.path() + "/bin/sub").isDir());
    EXPECT_EQ(U.GetErrLogPathFile(), Exe.path() + "/bin/sub/ErrorSql.txt");
    EXPECT_EQ(U.GetDefaultPath(""), U.strDefaultPath);
    EXPECT_EQ(U.GetDefaultPath("/x/"), "/x/");
}

// An unpacked TEXT archive: the lists name their scripts; one script is not listed.
void UnpackTextLayout(const QString &D)
{
    Put(D, "___Info___.dat");
    Put(D, "Tables.txt", "T1\r\nT2\r\n");
    Put(D, "Tables/T1.sql");
    Put(D, "Tables/T2.sql");
    Put(D, "Views.txt", "V1\n");
    Put(D, "Views/V1.sql");
    Put(D, "Views/STRAY.sql");
    Put(D, "hash_date.xml");
}

TEST_F(FileUtilsTest, DelFilesRemovesWhatTheListsNameAndKeepsTheRest)
{
    const QString D = Work.path() + "/VL_VERSTRUCT";
    UnpackTextLayout(D);
    TFileUtils U;
    U.DelFiles(D + "/");
    EXPECT_EQ(U.strDefaultPath, D + "/");
    EXPECT_THAT(Tree(D), ElementsAre("Views/", "Views/STRAY.sql", "hash_date.xml"));

    // a second call without a folder cleans the same one; once empty, the folder goes too
    QFile::remove(D + "/Views/STRAY.sql");
    QFile::remove(D + "/hash_date.xml");
    U.DelFiles("");
    EXPECT_FALSE(QFileInfo::exists(D));
}

TEST_F(FileUtilsTest, DelFilesNeverFollowsAListedNameOutOfItsKindsFolder)
{
    const QString D = Work.path() + "/VL_VERSTRUCT";
    Put(Work.path(), "victim.sql");
    Put(D, "Tables.txt", "../../victim\r\n..\\..\\victim\r\n");
    Put(D, "Tables/keep.sql");
    TFileUtils U;
    U.DelFiles(D + "/");
    EXPECT_TRUE(QFileInfo::exists(Work.path() + "/victim.sql"));
    EXPECT_THAT(Tree(D), ElementsAre("Tables/", "Tables/keep.sql"));
}

TEST(IsPlainFileName, OnlyANameThatStaysInsideItsFolder)
{
    for (const char *Plain : {"tara", "curs_valutar", "a.b", "...", "nume cu blanc", "țară", ""})
        EXPECT_TRUE(IsPlainFileName(QString::fromUtf8(Plain))) << Plain;
    for (const char *Outside : {"../../Outside", "..", ".", "sub/tara", "/etc/passwd", "..\\..\\Outside", "\\share\\x",
                                "C:", "C:Outside", "D:\\x", "tara/"})
        EXPECT_FALSE(IsPlainFileName(QString::fromUtf8(Outside))) << Outside;
}

TEST_F(FileUtilsTest, StergeDirectorRemovesTheTreeButNotWhatALinkPointsTo)
{
    const QString D = Work.path() + "/tree";
    Put(D, "a.txt");
    Put(D, "sub/b.txt");
    Put(D, "sub/deeper/.hidden");
    Put(Work.path(), "outside/keep.txt");
    ASSERT_TRUE(QFile::link(Work.path() + "/outside", D + "/sub/link"));
    TFileUtils::StergeDirector(D);
    EXPECT_FALSE(QFileInfo::exists(D));
    EXPECT_TRUE(QFileInfo::exists(Work.path() + "/outside/keep.txt"));

    EXPECT_NO_THROW(TFileUtils::StergeDirector(Work.path() + "/missing"));
}

TEST_F(FileUtilsTest, StergeDirectorRaisesOnWhatItCannotRemove)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString D = Work.path() + "/locked";
    Put(D, "inner/f.txt");
    QFile::setPermissions(D + "/inner", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(TFileUtils::StergeDirector(D), EOSError);
    QFile::setPermissions(D + "/inner", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo::exists(D + "/inner/f.txt"));
}

TEST_F(FileUtilsTest, DelDirLogRemovesErrFilesAndTheFolderOnlyWhenEmpty)
{
    const QString D = Work.path() + "/log";
    Put(D, "a.ERR");
    Put(D, "b.err");
    Put(D, "c.txt");
    Put(D, "sub.err/x.txt");
    TFileUtils::DelDirLog(D);
    EXPECT_THAT(Tree(D), ElementsAre("c.txt", "sub.err/", "sub.err/x.txt"));

    const QString E = Work.path() + "/onlyerr";
    Put(E, "x.Err");
    TFileUtils::DelDirLog(E);
    EXPECT_FALSE(QFileInfo::exists(E));
}

TEST_F(FileUtilsTest, CheckArchiveLooksInTheDefaultPath)
{
    TFileUtils U;
    U.SetDefaultPath(Work.path() + "/");
    EXPECT_FALSE(U.CheckArchive("Service.zip"));
    Put(Work.path(), "Service.zip");
    EXPECT_TRUE(U.CheckArchive("Service.zip"));
}

}  // namespace
