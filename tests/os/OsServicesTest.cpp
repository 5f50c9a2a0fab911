#include "platform/os/OsServices.h"
#include "tests/common/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(OsServices, SnapshotListsThisProcessWithItsExecutable)
{
    const auto procs = ProcessSnapshot();
    const qint64 me = QCoreApplication::applicationPid();
    auto it = std::find_if(procs.begin(), procs.end(), [&](const TProcessEntry &p) { return p.Pid == me; });
    ASSERT_NE(it, procs.end());
    EXPECT_EQ(it->ExeName, QStringLiteral("test_os"));
    EXPECT_EQ(QFileInfo(it->ExePath).canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_TRUE(std::is_sorted(procs.begin(), procs.end(), [](auto &a, auto &b) { return a.Pid < b.Pid; }));
}

TEST(OsServices, SnapshotLeavesOutAProcessThatHasEnded)
{
    // a child that ends under a name of its own and is not collected yet (a zombie)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_NAME, "vlended.exe");
        _exit(0);
    }
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);   // ended, still not collected
    const auto procs = ProcessSnapshot();
    const bool listed = std::any_of(procs.begin(), procs.end(), [&](const TProcessEntry &p) {
        return p.Pid == child || p.ExeName == QStringLiteral("vlended.exe");
    });
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(listed);
}

TEST(OsServices, StartProgramTakesArgumentsVerbatimNeverThroughAShell)
{
    const QString out = vltest::outputDir(QStringLiteral("os")) + QStringLiteral("/argv.txt");
    QFile::remove(out);
    // An argument full of shell syntax must arrive as one argument, untouched.
    const QString evil = QStringLiteral("a b; touch %1.pwned $(id) `x` 'q\"").arg(out);
    ASSERT_TRUE(StartProgram(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""), QStringLiteral("sh"), evil, out}));
    for (int i = 0; i < 200 && !QFileInfo(out).size(); ++i)
        usleep(10000);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), evil);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".pwned")));
    EXPECT_FALSE(StartProgram(QStringLiteral("/nonexistent/program")));
    EXPECT_FALSE(StartProgram(QString()));
}

TEST(OsServices, TempFolderEndsWithDelimiterAndUnknownExtensionHasNoProgram)
{
    EXPECT_TRUE(TempFolder().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(TempFolder()).isDir());
    EXPECT_TRUE(AssociatedProgram(QStringLiteral("zzqqxx")).isEmpty());
    EXPECT_TRUE(AssociatedProgram(QString()).isEmpty());
}

TEST(OsServices, OwnWindowsAreFoundByTitleAndBroughtToFront)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("ZidoziRader"));
    EXPECT_EQ(FindOwnWindowByTitle(QStringLiteral("ZidoziRader")), nullptr);   // hidden windows don't count
    w.show();
    EXPECT_EQ(FindOwnWindowByTitle(QStringLiteral("ZidoziRader")), &w);
    EXPECT_EQ(FindOwnWindowByTitle(QStringLiteral("zidozirader")), nullptr);
    EXPECT_EQ(MainWindowOfProcess(QCoreApplication::applicationPid()), &w);
    EXPECT_EQ(MainWindowOfProcess(1), nullptr);
    w.showMinimized();
    BringToFront(&w);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(BringToFront(nullptr));
}
