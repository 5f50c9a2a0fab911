// The README's recipe for a database of converted code, its commands run as written (with a
// database, a user, its password and the server's port put in) by the DBA and then by a user
// without superuser rights on the test server: that user's converted routines with an autonomous
// transaction then commit by themselves.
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
    }
    void TearDown() override
    {
        Conn.reset();
        if (Admin) {
            Admin->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Name));
            Admin->ExecSQL(QStringLiteral("DROP ROLE IF EXISTS %1").arg(Name));
        }
    }

    // Command as the README writes it, with its placeholders filled, run by the shell in the
    // checkout with psql's settings of the DBA.
    void Run(QString Command)
    {
        const vltest::PgEnv E = vltest::pgEnv();
        for (const auto &[Placeholder, Value] : {std::pair{"DB", Name}, std::pair{"USERNAME", Name},
                                                 std::pair{"PASSWORD", Password}, std::pair{"PORT", E.port}})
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
        ASSERT_TRUE(P.waitForFinished(120000)) << Command.toStdString();
        const QString Said = QString::fromLocal8Bit(P.readAllStandardError());
        EXPECT_EQ(P.exitCode(), 0) << Command.toStdString() << "\n" << Said.toStdString();
        EXPECT_FALSE(Said.contains(QLatin1String("ERROR"))) << Command.toStdString() << "\n" << Said.toStdString();
    }

    QString Name;
    const QString Password = QStringLiteral("Rec1pe-%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<TFDConnection> Admin;
    ExeFolder Exe{true};
};

TEST_F(AutonomousRecipe, UserWithoutSuperuserRightsRunsAutonomousTransactions)
{
    const QStringList Commands = RecipeCommands();
    // the database made ready and given the foreign server by the DBA, then the user's own check
    ASSERT_GE(Commands.size(), 4) << Commands.join(u'\n').toStdString();
    ASSERT_TRUE(Commands.last().contains(QLatin1String("-U USERNAME"))) << Commands.join(u'\n').toStdString();
    for (const QString &Command : Commands) {
        SCOPED_TRACE(Command.toStdString());
        Run(Command);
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

}  // namespace
