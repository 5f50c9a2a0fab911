// The parser program as its user starts it from a shell: it says which exchange folder it serves
// and how to stop it, the way it names stops it cleanly, and a folder it may not serve is refused
// with what to do.
#include "platform/os/RemoteWindow.h"
#include "tests/common/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

struct StartCase {
    const char *name;
    bool ownFolder;   // --folder DIR; otherwise the user's own folder under XDG_RUNTIME_DIR
    int signal;
};
void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }

const StartCase kStarts[] = {
    {"FolderGivenStoppedByCtrlC", true, SIGINT},
    {"UsersOwnFolderStoppedByKill", false, SIGTERM},
};

class ParserStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ParserStart, SaysItsFolderAndHowToStopIt)
{
    const StartCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    const QString folder = c.ownFolder ? dir.filePath(QStringLiteral("exchange")) : dir.filePath(QStringLiteral("OraToPGServer"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(vltest::binaryDir() + QStringLiteral("/bin/SqlParser"),
            c.ownFolder ? QStringList{QStringLiteral("--folder"), folder} : QStringList{});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.setReadChannel(QProcess::StandardError);
    while (!p.canReadLine() && p.waitForReadyRead(30000)) {
    }
    const QString said = QString::fromLocal8Bit(p.readLine()).trimmed();
    EXPECT_EQ(said, QStringLiteral("SqlParser: serving the exchange folder %1; Ctrl+C or kill %2 stops it")
                        .arg(QDir(folder).absolutePath())
                        .arg(p.processId()));
    EXPECT_NE(TRemoteWindow::Find(folder, QStringLiteral("ZidoziRader")), nullptr) << "the folder it names is the one it serves";

    ::kill(pid_t(p.processId()), c.signal);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray()) << "stdout is kept for --stats";
    EXPECT_EQ(p.readAllStandardError(), QByteArray()) << "nothing more said on the way out";
}

INSTANTIATE_TEST_SUITE_P(SqlParser, ParserStart, ::testing::ValuesIn(kStarts), [](const auto &info) { return std::string(info.param.name); });

// A folder it may not serve: it says why and what to do, and ends without touching it.
TEST(SqlParser, RefusesAFolderOthersMayEnterOrWhoseParentIsMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_TRUE(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const struct {
        QString folder, says;
    } cases[] = {
        {open, QStringLiteral("SqlParser: The folder \"%1\" may be entered by other users: make it private with chmod 700 '%1'").arg(open)},
        {dir.filePath(QStringLiteral("mistyped/exchange")),
         QStringLiteral("SqlParser: Cannot create the folder \"%1\": the folder \"%2\" does not exist")
             .arg(dir.filePath(QStringLiteral("mistyped/exchange")), dir.filePath(QStringLiteral("mistyped")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QProcess p;
        p.start(vltest::binaryDir() + QStringLiteral("/bin/SqlParser"), {QStringLiteral("--folder"), c.folder});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()).trimmed(), c.says);
    }
    EXPECT_EQ(QDir(open).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList()) << "no socket left there";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("mistyped"))));
}

// The command its refusal gives is one a shell runs as it stands, whatever the folder's name holds:
// run by bash, it makes the folder private, and the program then serves it.
TEST(SqlParser, RefusalsCommandMakesTheFolderPrivateWhateverItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hint = QStringLiteral("make it private with ");
    for (const QString &name : {QStringLiteral("it's"), QStringLiteral("-x"), QStringLiteral("a $(touch b) `touch c` \\'\"")}) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = dir.filePath(name);
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        // named as the user typed it, from the folder that holds it
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(vltest::binaryDir() + QStringLiteral("/bin/SqlParser"), {QStringLiteral("--folder"), name});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        const qsizetype at = said.indexOf(hint);
        ASSERT_NE(at, -1) << said.toStdString();
        const QString command = said.mid(at + hint.size());

        QProcess bash;
        bash.setWorkingDirectory(dir.path());
        bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(bash.waitForFinished(30000));
        EXPECT_EQ(bash.exitCode(), 0) << command.toStdString() << ": " << bash.readAllStandardError().toStdString();
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                  QFile::Permissions()) << command.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("-x"), QStringLiteral("a $(touch b) `touch c` \\'\""), QStringLiteral("it's")}))
        << "the command ran nothing but chmod";
}

}  // namespace
