// The README's recipe for a database of converted code, its commands run as written (with a
// database, a user, its password and the server's port put in) by the DBA and then by a user
// without superuser rights on the test server: that user's converted routines with an autonomous
// transaction then commit by themselves; a server made for an old port connects once given the new
// one; and the runtime's hint, where the server is missing, is the recipe.
#include "tests/oratopg/oratopgtest.h"

#include "platform/rtl/Files.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

// The shell commands of the README's section on a database for converted code, in order: each an
// indented line, with the lines it continues ("\" at the end) kept for the shell.
QStringList RecipeCommands()
{
    const QString Readme = ReadTextFile(vltest::sourceDir() + QStringLiteral("/README.md"));
    const qsizetype From = Readme.indexOf(QLatin1String("\n## A database for converted code"));
    if (From < 0)
        return {};
    const qsizetype To = Readme.indexOf(QLatin1String("\n## "), From + 1);
    QStringList Commands;
    QString Pending;
    for (const QString &Line : Readme.mid(From, To < 0 ? -1 : To - From).split(u'\n')) {
        if (!Line.startsWith(QLatin1String("    ")))
            continue;
        Pending += Line.mid(4);
        if (Pending.endsWith(u'\\'))
            Pending += u'\n';
        else
            Commands << std::exchange(Pending, QString());
    }
    return Commands;
}

// The commands of the recipe by what they do.
struct TRecipe {
    QStringList Prepare;   // the extensions and the runtime
    QString Server, Check, Move;   // the foreign server, the user's check, the new port
};
TRecipe Recipe()
{
    TRecipe R;
    for (const QString &Command : RecipeCommands()) {
        if (Command.contains(QLatin1String("CREATE SERVER")))
            R.Server = Command;
        else if (Command.contains(QLatin1String("-U USERNAME")))
            R.Check = Command;
        else if (Command.contains(QLatin1String("ALTER SERVER")))
            R.Move = Command;
        else if (R.Server.isEmpty())
            R.Prepare << Command;
    }
    return R;
}

class AutonomousRecipe : public ConvertedCodeTest {
protected:
    // not the base's schema in the tests' database: a database of the user's own
    void SetUp() override
    {
        VL_REQUIRE_PG();
        Name = QStringLiteral("vl_recipe_%1").arg(QCoreApplication::applicationPid());
        Admin = std::make_unique<TFDConnection>();
        SetPgParams(*Admin);
        Admin->Open();
        Admin->ExecSQL(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(Name, Password));
        Admin->ExecSQL(QStringLiteral("CREATE DATABASE %1 OWNER %1").arg(Name));
        R = Recipe();
        ASSERT_TRUE(!R.Prepare.isEmpty() && !R.Server.isEmpty() && !R.Check.isEmpty() && !R.Move.isEmpty())
            << RecipeCommands().join(u'\n').toStdString();
    }
    void TearDown() override
    {
        Conn.reset();
        if (Admin) {
            Admin->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name));
            Admin->ExecSQL(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Name));
        }
    }

    struct TRun {
        int Code;
        QString Said;   // stderr
    };
    // Command as the README writes it, with its placeholders filled, run by the shell in the
    // checkout with psql's settings of the DBA.
    TRun Run(QString Command)
    {
        const vltest::PgEnv E = vltest::pgEnv();
        for (const auto &[Placeholder, Value] : {std::pair{"DB", Name}, std::pair{"USERNAME", Name},
                                                 std::pair{"PASSWORD", Password}, std::pair{"PORT", Port},
                                                 std::pair{"NEWPORT", E.port}})
            Command.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(Placeholder))), Value);
        QProcess P;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("PGHOST"), E.socketDir);
        Env.insert(QStringLiteral("PGPORT"), E.port);
        Env.insert(QStringLiteral("PGUSER"), E.user);
        Env.insert(QStringLiteral("PGPASSWORD"), E.password);
        Env.remove(QStringLiteral("PGDATABASE"));
        P.setProcessEnvironment(Env);
        P.setWorkingDirectory(vltest::sourceDir());
        P.start(QStringLiteral("bash"), {QStringLiteral("-c"), Command});
        if (!P.waitForFinished(120000))
            return {-1, QStringLiteral("no end: ") + Command};
        return {P.exitCode(), QString::fromLocal8Bit(P.readAllStandardError())};
    }
    void RunOk(const QString &Command)
    {
        const TRun Done = Run(Command);
        EXPECT_EQ(Done.Code, 0) << Command.toStdString() << "\n" << Done.Said.toStdString();
        EXPECT_FALSE(Done.Said.contains(QLatin1String("ERROR"))) << Command.toStdString() << "\n" << Done.Said.toStdString();
    }

    QString Name, Port = vltest::pgEnv().port;
    const QString Password = QStringLiteral("Rec1pe-%1").arg(QCoreApplication::applicationPid());
    TRecipe R;
    std::unique_ptr<TFDConnection> Admin;
    ExeFolder Exe{true};
};

TEST_F(AutonomousRecipe, UserWithoutSuperuserRightsRunsAutonomousTransactions)
{
    // the database made ready and given the foreign server by the DBA, then the user's own check
    for (const QString &Command : RecipeCommands()) {
        SCOPED_TRACE(Command.toStdString());
        RunOk(Command);
    }

    // the user's own session: it loads its converted code and calls it
    Conn = std::make_unique<TFDConnection>();
    SetPgParams(*Conn, true);
    Conn->Params()->SetValues(QStringLiteral("DataBase"), Name);
    Conn->Params()->SetValues(QStringLiteral("User_Name"), Name);
    Conn->Params()->SetValues(QStringLiteral("Password"), Password);
    Conn->Open();
    ASSERT_EQ(Rows(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")), QStringLiteral("False"));
    Conn->ExecSQL(QStringLiteral("CREATE TABLE Jurnal (n numeric, cine text)"));
    TestConverter C;
    C.SkemaOraMartor = QStringLiteral("MARTOR");
    const QString Pg = Convert(C, QStringLiteral(R"(FUNCTION F_JURNAL(p NUMBER) RETURN NUMBER IS
  PRAGMA AUTONOMOUS_TRANSACTION;
BEGIN
  INSERT INTO Jurnal VALUES (p, USER);
  COMMIT;
  RETURN p * 10;
END;
/
PROCEDURE P_DOCUMENT(p NUMBER) IS
  v NUMBER;
BEGIN
  v := F_JURNAL(p);
  RAISE_APPLICATION_ERROR(-20002, 'Document respins: ' || v);
END;
)"));
    ASSERT_FALSE(Pg.startsWith(QLatin1String("PARSE"))) << Pg.toStdString();
    const QString Who = Name;
    CreateAndCheck(Pg, {{QStringLiteral("BEGIN; SELECT vle_result FROM F_JURNAL(NULL, 1); ROLLBACK"), {}},
                        {QStringLiteral("SELECT P_DOCUMENT(2)"), QStringLiteral("error: Document respins: 20")},
                        // the caller's work went back, the autonomous transactions' stayed, done as the user
                        {QStringLiteral("SELECT n, cine FROM Jurnal ORDER BY n"),
                         QStringLiteral("1 | %1; 2 | %1").arg(Who)}});
}

// A foreign server made while the cluster listened on another port: the user's sessions do not connect
// until the README's command for a new port gives it the server's.
TEST_F(AutonomousRecipe, ServerMadeForAnOldPortConnectsAfterTheNewOneIsGiven)
{
    Port = QStringLiteral("1");   // where no server listens
    for (const QString &Command : R.Prepare + QStringList{R.Server})
        RunOk(Command);
    const TRun Before = Run(R.Check);
    EXPECT_NE(Before.Code, 0);
    EXPECT_TRUE(Before.Said.contains(QLatin1String("could not establish connection"))) << Before.Said.toStdString();
    RunOk(R.Move);
    RunOk(R.Check);
}

// Without the foreign server, the runtime's error tells the user what the DBA runs: the recipe's
// commands with this database, user and port in them, which make the user's sessions connect.
TEST_F(AutonomousRecipe, HintWithoutTheServerIsTheWholeRecipe)
{
    for (const QString &Command : R.Prepare)
        RunOk(Command);
    const TRun Refused = Run(QStringLiteral("psql -d DB -U USERNAME -c \"SELECT vle_autonomous_session('{}')\""));
    ASSERT_NE(Refused.Code, 0);
    EXPECT_TRUE(Refused.Said.contains(QStringLiteral("an autonomous transaction of %1 needs the foreign server \"vle_autonomous\"").arg(Name)))
        << Refused.Said.toStdString();
    const qsizetype Hint = Refused.Said.indexOf(QLatin1String("HINT:"));
    ASSERT_GE(Hint, 0) << Refused.Said.toStdString();
    const QString Said = Refused.Said.mid(Hint).section(u'\n', 0, 0);
    const qsizetype From = Said.indexOf(QLatin1String("CREATE SERVER"));
    ASSERT_GE(From, 0) << Said.toStdString();
    // as the DBA, with the password in its place; what the README's recipe does, the hint does
    QString Commands = Said.mid(From);
    for (const char *Part : {"host 'localhost'", "CREATE USER MAPPING FOR", "GRANT USAGE ON FOREIGN SERVER"})
        EXPECT_TRUE(Commands.contains(QLatin1String(Part))) << Said.toStdString();
    EXPECT_TRUE(Commands.contains(QStringLiteral("port '%1'").arg(vltest::pgEnv().port))) << Said.toStdString();
    RunOk(QStringLiteral("psql -d DB -v ON_ERROR_STOP=1 -c \"%1\"").arg(Commands.replace(u'"', QLatin1String("\\\""))));
    RunOk(R.Check);
}

}  // namespace
