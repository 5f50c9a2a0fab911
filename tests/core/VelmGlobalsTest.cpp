/*
 * Checks the helpers that read and write ini files, and the watch that fails a test which leaves a
 * global setting changed. The ini tests replace the executable's folder by a temporary one and
 * keep a second folder apart from it, so that they can tell which of the two a path leads to. The
 * watch is tested from outside: the test program starts itself again with two planted tests and
 * reads what that run prints.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "core/VelmGlobals.h"
#include "tests/common/qtprinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniHelpers : public ::testing::Test {
protected:
    // The override is process-wide, so TearDown has to lift it before the temporary folder is
    // deleted.
    void SetUp() override { OverrideExeDir(Exe.path()); }
    void TearDown() override { OverrideExeDir({}); }
    // Makes the parent folders first, so a test can name a file such as "sub/x.ini" directly. The
    // file is closed on return, and its content is then there for the helpers to read.
    static void Write(const QString &Path, const QByteArray &Bytes)
    {
        QDir().mkpath(QFileInfo(Path).absolutePath());
        QFile F(Path);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }
    // The marker keeps a file that is missing apart from one that is empty.
    static QByteArray Read(const QString &Path)
    {
        QFile F(Path);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir Exe, Elsewhere;
};

TEST_F(IniHelpers, ReadIniStringAlwaysLooksBesideTheExecutable)
{
    Write(Exe.filePath("Defaults.Ini"), "[VLE]\nLANG=EN\n");
    Write(Exe.filePath("sub/x.ini"), "[S]\nk=under exe\n");
    Write(Elsewhere.filePath("x.ini"), "[S]\nk=elsewhere\n");

    EXPECT_EQ(ReadIniString("vle", "lang", "Defaults.Ini"), "EN");
    EXPECT_EQ(ReadIniString("VLE", "LANG", "DEFAULTS.INI"), "EN") << "the file's letter case does not matter";
    // The backslash is taken as a folder separator, so the file written as "sub/x.ini" is found on
    // a platform that uses slashes.
    EXPECT_EQ(ReadIniString("S", "k", "sub\\x.ini"), "under exe");
    EXPECT_EQ(ReadIniString("S", "k", Elsewhere.filePath("x.ini")), "") << "a full path still lands under the executable's folder";
    EXPECT_EQ(ReadIniString("S", "missing", "sub/x.ini"), "");
    EXPECT_EQ(ReadIniString("S", "k", "none.ini"), "");
}

// Unlike ReadIniString, this one follows a full path as given: the same name gives 1 beside the
// executable and 2 from the other folder.
TEST_F(IniHelpers, ReadIniStringDefPathRuleAndFailures)
{
    Write(Exe.filePath("Design.ini"), "[VLE_DESIGN]\nColor=1\n");
    Write(Elsewhere.filePath("Design.ini"), "[VLE_DESIGN]\nColor=2\n");

    EXPECT_EQ(ReadIniStringDef("VLE_DESIGN", "Color", "d", "Design.ini"), "1");
    EXPECT_EQ(ReadIniStringDef("VLE_DESIGN", "Color", "d", Elsewhere.filePath("Design.ini")), "2");
    EXPECT_EQ(ReadIniStringDef("VLE_DESIGN", "Missing", "d", "Design.ini"), "d");
    EXPECT_EQ(ReadIniStringDef("S", "k", "d", "Missing.ini"), "d") << "a missing file reads as empty";
    // On Linux this file exists and can be opened, but reading from its start fails. That
    // separates a read error from a missing file, which gives the default.
    EXPECT_EQ(ReadIniStringDef("S", "k", "d", "/proc/self/mem"), "") << "an unreadable file gives the empty text, not the default";
}

TEST_F(IniHelpers, WriteIniStringCreatesAndKeepsTheRest)
{
    WriteIniString("Upgrade", "Path", "/srv/x", "Velmora.ini");
    // A new file is written with CR LF line ends and an empty line after the section.
    EXPECT_EQ(Read(Exe.filePath("Velmora.ini")), "[Upgrade]\r\nPath=/srv/x\r\n\r\n");

    Write(Elsewhere.filePath("w.ini"), "[A]\nk=1\n[B]\nq=2\n");
    // Section and key are matched without regard to letter case. The section keeps its spelling
    // "[A]", while the key takes the new one, so "k=1" becomes "K=3". The untouched section B is
    // written out again in the same layout.
    WriteIniString("a", "K", "3", Elsewhere.filePath("w.ini"));
    EXPECT_EQ(Read(Elsewhere.filePath("w.ini")), "[A]\r\nK=3\r\n\r\n[B]\r\nq=2\r\n\r\n");

    // The path treats the existing file w.ini as a folder, so it cannot be created. The error
    // stays inside the helper, and w.ini must come out unchanged.
    const QString Blocked = Elsewhere.filePath("w.ini/inner.ini");   // cannot be written
    EXPECT_NO_THROW(WriteIniString("A", "k", "x", Blocked));
    EXPECT_EQ(Read(Elsewhere.filePath("w.ini")), "[A]\r\nK=3\r\n\r\n[B]\r\nq=2\r\n\r\n");
}

// The extension is added whatever the name ends in: "VLOption.ini" opens "VLOption.ini.ini" and
// "VLOption" opens "VLOption.ini". Callers must pass the name without it.
TEST_F(IniHelpers, OpenExeIniFileAppendsIniEvenTwice)
{
    Write(Exe.filePath("VLOption.ini.ini"), "[U]\nk=twice\n");
    Write(Exe.filePath("VLOption.ini"), "[U]\nk=once\n");
    EXPECT_EQ(OpenExeIniFile("VLOption.ini")->ReadString("U", "k", ""), "twice");
    EXPECT_EQ(OpenExeIniFile("VLOption")->ReadString("U", "k", ""), "once");
    // The link gives the unreadable file a name beside the executable. OpenExeIniFile throws for
    // it, while ReadIniString swallows the same error and returns the empty text.
    ASSERT_TRUE(QFile::link("/proc/self/mem", Exe.filePath("Unreadable.ini")));
    EXPECT_THROW(OpenExeIniFile("Unreadable"), EReadError) << "errors pass to the caller";
    EXPECT_EQ(ReadIniString("U", "k", "Unreadable.ini"), "");
}

// Planted for the test below, which runs them in a test program of their own: the first leaves
// settings changed, the second changes one and sets it back.
TEST(SettingsWatch, DISABLED_LeavesSettingsChanged)
{
    // The values must differ from those the program starts with, false, "RO" and a comma, or there
    // would be no change to report.
    TouchScreenMode = true;
    CurrentLanguage = QStringLiteral("EN");
    FormatSettings.DecimalSeparator = u'.';
}

TEST(SettingsWatch, DISABLED_SetsItsSettingBack)
{
    const int Old = EditDecimals;
    EditDecimals = Old + 1;
    EditDecimals = Old;
}

// A test that leaves a process-wide setting changed fails at its own end, the failure naming each
// setting with its value before and after; the next test, which finds them so, is not blamed.
TEST(SettingsWatch, FailsTheTestThatLeftASettingChanged)
{
    // The failure is wanted, so it has to happen in a process of its own: here it would fail this
    // run as well.
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    // The filter picks the two planted tests and leaves this one out, which would otherwise start
    // itself without end. Shuffling and repeating are set explicitly because the environment can
    // turn them on, and the planted tests must run once and in the order written.
    P.start(QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_shuffle=0", "--gtest_repeat=1",
             "--gtest_filter=SettingsWatch.DISABLED_*"});
    ASSERT_TRUE(P.waitForFinished(180000));
    const QByteArray Out = P.readAll();
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    // GoogleTest returns 1 when a test has failed, so this tells the expected failure from a crash
    // or a run that passed.
    EXPECT_EQ(P.exitCode(), 1) << Out.toStdString();
    // The opening bracket after a test name matches the result line, where the time follows. The
    // OK line for the second test proves that it was not blamed for the settings it found changed.
    for (const char *Expected :
         {"the test left the setting TouchScreenMode changed: false before it, true after",
          "the test left the setting CurrentLanguage changed: \"RO\" before it, \"EN\" after",
          "the test left the setting FormatSettings.DecimalSeparator changed: \",\" before it, \".\" after",
          "[  FAILED  ] SettingsWatch.DISABLED_LeavesSettingsChanged (",
          "[       OK ] SettingsWatch.DISABLED_SetsItsSettingBack ("})
        EXPECT_TRUE(Out.contains(Expected)) << Expected << "\n" << Out.toStdString();
    // EditDecimals was changed and set back, so the comparison at the end of the test finds no
    // difference and must not name it.
    EXPECT_FALSE(Out.contains("EditDecimals")) << Out.toStdString();
}

}  // namespace
