// The installer's road on Oracle, against the scripted driver: the exact commands the server gets.
#include "tests/installer/archives.h"
#include "tests/installer/e2etest.h"

#include "platform/db/FDPhysScript.h"
#include "core/VelmSQLConnection.h"

#include <QDir>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

const QStringList kLoginCommands = {
    "CONNECT",
    "ALTER SESSION SET NLS_TERRITORY          = \"ROMANIA\"",
    "ALTER SESSION SET NLS_LANGUAGE           = \"ROMANIAN\"",
    "ALTER SESSION SET NLS_DATE_LANGUAGE      = \"ROMANIAN\"",
    "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = \".,\"",
    "ALTER SESSION SET NLS_DATE_FORMAT        = \"DD.MM.YYYY\"",
    "ALTER SESSION SET NLS_SORT               = \"BINARY\"",
    "SELECT INSTANCE_NAME, HOST_NAME, VERSION FROM V$INSTANCE",
};

class E2EOracleTest : public E2ETest {
protected:
    void SetUp() override
    {
        E2ETest::SetUp();
        Script.Install("Ora");
        DataDir = Exe.filePath(QStringLiteral("oradata")) + u'/';
        QDir().mkpath(DataDir);
        Script.On("SELECT INSTANCE_NAME, HOST_NAME, VERSION FROM V$INSTANCE")
            .Returns({"INSTANCE_NAME", "HOST_NAME", "VERSION"}, {{"velmdb2", "dbhost", "19.0.0.0.0"}});
        Script.On("SELECT REGEXP_SUBSTR(FILE_NAME,'^.*\\\\') DBPath FROM DBA_DATA_FILES WHERE TABLESPACE_NAME='SYSTEM'")
            .Returns({"DBPATH"}, {{DataDir}});
        Script.On("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VLDATA'")
            .Returns({"TABLESPACE_NAME"}, {{"VLDATA"}});
        Script.On("SELECT USERNAME FROM DBA_USERS WHERE USERNAME='VLEAPPUSER'").Returns({"USERNAME"}, {{"VLEAPPUSER"}});
    }
    void TearDown() override
    {
        E2ETest::TearDown();
        Script.Uninstall();
    }
    // Session in the main block's loop; the program ends with Exit, which the last Start decides.
    void RunInstaller(std::function<void()> Session, int Exit = ExitOk)
    {
        Login(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        InMainLoop(std::move(Session));
        EXPECT_EQ(MainBlock(), Exit);
        EXPECT_TRUE(H->UnexpectedModal.isEmpty()) << H->UnexpectedModal.join(u',').toStdString();
    }
    // The commands of one "Start" up to the loader, with the tablespaces VELMDB_TEMP and VLINDX
    // missing, the admin user and the role missing and the application user present.
    QStringList StartCommands(const QString &BigFile) const
    {
        const QString Tail = QStringLiteral(" SIZE 10M REUSE AUTOEXTEND ON NEXT 512K MAXSIZE UNLIMITED");
        return {
            "SELECT REGEXP_SUBSTR(FILE_NAME,'^.*\\\\') DBPath FROM DBA_DATA_FILES WHERE TABLESPACE_NAME='SYSTEM'",
            "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VELMDB_TEMP'",
            "CREATE " + BigFile + "TEMPORARY TABLESPACE VELMDB_TEMP TEMPFILE '" + DataDir + "VELMDB_TEMP.dbf'" + Tail,
            "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VLDATA'",
            "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VLINDX'",
            "CREATE " + BigFile + "TABLESPACE VLINDX LOGGING DATAFILE '" + DataDir + "VLINDX.dbf'" + Tail +
                " EXTENT MANAGEMENT LOCAL SEGMENT SPACE MANAGEMENT AUTO ",
            "SELECT * FROM ALL_TABLES WHERE OWNER = 'ZURIZORIV' AND ROWNUM = 1 ",
            "SELECT USERNAME FROM DBA_USERS WHERE USERNAME='ZURIZORIV'",
            "CREATE USER \"ZURIZORIV\" PROFILE \"DEFAULT\" IDENTIFIED BY \"" + InitialPassword +
                "\" DEFAULT TABLESPACE \"VLDATA\" TEMPORARY TABLESPACE\"VELMDB_TEMP\" ACCOUNT UNLOCK",
            "GRANT CONNECT, RESOURCE, DBA, ALL PRIVILEGES TO ZURIZORIV",
            "GRANT ALL PRIVILEGES TO ZURIZORIV",
            "SELECT USERNAME FROM DBA_USERS WHERE USERNAME='VLEAPPUSER'",
            "SELECT ROLE FROM DBA_ROLES WHERE ROLE='VELMROLE_SYS'",
            "CREATE ROLE VELMROLE_SYS",
            "GRANT CREATE SESSION, CREATE CLUSTER, CREATE INDEXTYPE, CREATE OPERATOR, CREATE PROCEDURE, "
            "CREATE SEQUENCE, CREATE TABLE,CREATE TRIGGER, CREATE TYPE, CREATE VIEW, CREATE MATERIALIZED VIEW TO "
            "VELMROLE_SYS",
            "GRANT ALL PRIVILEGES TO VELMROLE_SYS",
        };
    }

    TFDScript Script;
    QString DataDir;   // where the server says its datafiles are
};

TEST_F(E2EOracleTest, StartUpToACancelledArchiveDialog)
{
    // stale files at the server's datafile paths on this machine: not the installer's to delete
    for (const char *Name : {"VELMDB_TEMP.dbf", "VLINDX.dbf"})
        WriteExeFile(QStringLiteral("oradata/") + Name, "keep");
    RunInstaller([&] {
        EXPECT_EQ(InstallConnection, FrmMainInstall->OraInstConn);
        EXPECT_EQ(InstallConnection->Admin(), QStringLiteral("SYSTEM"));
        EXPECT_TRUE(FrmMainInstall->PchkConfigDB->Visible());
        EXPECT_EQ(FrmMainInstall->LDBName->Caption(), QStringLiteral("VELMDB2"));
        EXPECT_EQ(FrmMainInstall->lHost->Caption(), QStringLiteral("DBHOST"));
        FrmMainInstall->chkUnlimitedLogon->SetChecked(true);
        Script.ClearLog();
        ChooseFile(QString());
        ClickStart();
        EXPECT_TRUE(FrmMainInstall->Enabled());
    }, ExitStartCancelled);
    QStringList Expected = StartCommands(QStringLiteral("BIGFILE "));
    Expected << "ALTER PROFILE DEFAULT LIMIT PASSWORD_LIFE_TIME UNLIMITED"
             << "ALTER PROFILE DEFAULT LIMIT FAILED_LOGIN_ATTEMPTS UNLIMITED";
    Expected << "SET ROLE DBA";
    EXPECT_THAT(Script.Log(), ElementsAreArray(Expected));
    EXPECT_THAT(Shown, IsEmpty());
    EXPECT_TRUE(ExeFileExists(QStringLiteral("oradata/VELMDB_TEMP.dbf")));
    EXPECT_TRUE(ExeFileExists(QStringLiteral("oradata/VLINDX.dbf")));
    const auto Params = Script.LastConnectParams();
    EXPECT_EQ(Params.value("User_Name"), QStringLiteral("SYSTEM"));
    EXPECT_EQ(Params.value("Database"), QStringLiteral("VelmDB2"));
    EXPECT_EQ(Params.value("ApplicationName"), QStringLiteral("VLInstaller"));
}

TEST_F(E2EOracleTest, LoginCommandsAndNoBigFileWhenUnchecked)
{
    RunInstaller([&] {
        EXPECT_THAT(Script.Log(), ElementsAreArray(kLoginCommands));
        FrmMainInstall->chkBigFile->SetChecked(false);
        FrmMainInstall->chkUnlimitedLifePass->SetChecked(false);
        Script.ClearLog();
        ChooseFile(QString());
        ClickStart();
    }, ExitStartCancelled);
    QStringList Expected = StartCommands(QString());
    Expected << "SET ROLE DBA";
    EXPECT_THAT(Script.Log(), ElementsAreArray(Expected));
}

TEST_F(E2EOracleTest, WholeRoadWithTheSampleArchive)
{
    ScriptOraPackage(Script, QStringLiteral("ZURIZORIV"));
    RunInstaller([&] {
        ChooseFile(FixtureArchive(QStringLiteral("OraService.zip")));
        AnswerMessages(3);
        ClickStart();
        EXPECT_TRUE(FrmMainInstall->Enabled());
        EXPECT_EQ(ProgressForm, nullptr);
    });
    EXPECT_THAT(Shown, ElementsAre(TShownMessage{mtConfirmation, ServiceConfirm},
                                   TShownMessage{mtInformation, "ZURIZORIV a fost creat!"},
                                   TShownMessage{mtConfirmation, "Instalare terminata cu succes !!"}));
    QStringList Expected = kLoginCommands;
    Expected << StartCommands(QStringLiteral("BIGFILE "))
             << "ALTER PROFILE DEFAULT LIMIT PASSWORD_LIFE_TIME UNLIMITED"
             << OraInstallTranscript(Exe.filePath(QStringLiteral("VL_VERSTRUCT")), true)
             << "BEGIN DBMS_UTILITY.COMPILE_SCHEMA('ZURIZORIV', FALSE); END;";
    EXPECT_THAT(Script.Log(), ElementsAreArray(Expected));
}

struct FailingStep {
    const char *name;
    QString command;   // the command the server refuses
    TShownMessage message;
    int commandsAfter;   // commands sent after the refused one
};
void PrintTo(const FailingStep &c, std::ostream *os) { *os << c.name; }

// the step's message, then on the next line the server's reason as the error handler shows it
const FailingStep kFailingSteps[] = {
    {"Tablespace", "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES WHERE UPPER(TABLESPACE_NAME)='VLINDX'",
     {mtError, "Eroare la creare tablespace-uri  !!#Oracle Error: 1031 -  insufficient privileges"}, 0},
    {"AdminUser", "GRANT CONNECT, RESOURCE, DBA, ALL PRIVILEGES TO ZURIZORIV",
     {mtError, "Eroare la creare utilizator ZURIZORIV si roluri initiale...  !!#Oracle Error: 1031 -  insufficient privileges"},
     1},   // GRANT ALL PRIVILEGES
};

class E2EOracleFailingStepTest : public E2EOracleTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(E2EOracleFailingStepTest, StopsWithItsMessageAndLeavesTheFormReady)
{
    const FailingStep &c = GetParam();
    Script.On(c.command).Fails("insufficient privileges", 1031);
    RunInstaller([&] {
        Script.ClearLog();
        AnswerMessages(1);
        ClickStart();
        EXPECT_TRUE(FrmMainInstall->Enabled());
    }, ExitStartFailed);
    EXPECT_THAT(Shown, ElementsAre(c.message));
    const QStringList Log = Script.Log();
    ASSERT_TRUE(Log.contains(c.command));
    EXPECT_EQ(Log.size() - 1 - Log.indexOf(c.command), c.commandsAfter) << Log.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, E2EOracleFailingStepTest, ::testing::ValuesIn(kFailingSteps),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- an admin schema that holds tables, and a load step the server refuses -------------------

const QString kTablesQuery = QStringLiteral("SELECT * FROM ALL_TABLES WHERE OWNER = 'ZURIZORIV' AND ROWNUM = 1 ");
const QString kRegistryQuery =
    QStringLiteral("SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'ZURIZORIV' AND TABLE_NAME IN ('VERSION', 'STRUCT')");
const QString kVersionQuery = QStringLiteral("SELECT COUNT(*) FROM ZURIZORIV.VERSION");
const QString kLoadedQuery =
    QStringLiteral("SELECT COUNT(*) FROM ZURIZORIV.STRUCT WHERE STARE = 0 AND VERSIUNE > 0 AND UPPER(SKEMA) = 'ZURIZORIV'");
const QString kDependentsQuery = QStringLiteral(
    "SELECT OWNER || '.' || NAME || ' (' || TYPE || ')' FROM ALL_DEPENDENCIES WHERE REFERENCED_OWNER = 'ZURIZORIV' "
    "AND OWNER <> 'ZURIZORIV' UNION SELECT OWNER || '.' || CONSTRAINT_NAME || ' (CONSTRAINT)' FROM ALL_CONSTRAINTS "
    "WHERE R_OWNER = 'ZURIZORIV' AND OWNER <> 'ZURIZORIV' ORDER BY 1");
const TShownMessage kUnfinished{
    mtConfirmation, "Instalarea anterioara nu s-a terminat! Sterg ce a ramas in schema ZURIZORIV si reiau instalarea?"};

struct OraAdminSchema {
    const char *name;
    int loadedRows;             // finished structure rows
    int answer;                 // to the question
    QList<QList<QVariant>> dependents;
    std::vector<TShownMessage> messages;
    bool removed;
    int exit;   // the program's, after this Start
};
void PrintTo(const OraAdminSchema &c, std::ostream *os) { *os << c.name; }

const OraAdminSchema kOraAdminSchemas[] = {
    {"Finished", 1, mrNo, {}, {{mtError, "Aceasta BD a fost configurata! Folositi VelmService pentru alte optiuni!"}}, false,
     ExitStartCancelled},
    {"UnfinishedKeptOnNo", 0, mrNo, {}, {kUnfinished}, false, ExitStartCancelled},
    {"UnfinishedRemovedOnYes", 0, mrYes, {}, {kUnfinished}, true, ExitStartCancelled},   // then no archive chosen
    {"UnfinishedThatAnotherSchemaDependsOn", 0, mrYes, {{"FIRMA1.V_TARI (VIEW)"}, {"FIRMA1.FK_CLIENT_TARA (CONSTRAINT)"}},
     {kUnfinished, {mtError, "Nu pot sterge schema ZURIZORIV: de ea depind obiecte din alte scheme:#"
                             "FIRMA1.V_TARI (VIEW)#FIRMA1.FK_CLIENT_TARA (CONSTRAINT)"}},
     false, ExitStartFailed},
};

class E2EOracleAdminSchemaTest : public E2EOracleTest, public ::testing::WithParamInterface<OraAdminSchema> {};

TEST_P(E2EOracleAdminSchemaTest, FinishedIsRefusedUnfinishedGoesOnlyOnYes)
{
    const OraAdminSchema &c = GetParam();
    Script.On(kTablesQuery).Returns({"OWNER", "TABLE_NAME"}, {{"ZURIZORIV", "TARA"}});
    Script.On(kRegistryQuery).Returns({"COUNT(*)"}, {{2}});
    Script.On(kVersionQuery).Returns({"COUNT(*)"}, {{1}});
    Script.On(kLoadedQuery).Returns({"COUNT(*)"}, {{c.loadedRows}});
    Script.On(kDependentsQuery).Returns({"OBJ"}, c.dependents);
    RunInstaller([&] {
        Script.ClearLog();
        AnswerMessages(int(c.messages.size()), c.answer);
        if (c.removed)
            ChooseFile(QString());
        ClickStart();
        EXPECT_TRUE(FrmMainInstall->Enabled());
    }, c.exit);
    EXPECT_THAT(Shown, ElementsAreArray(c.messages));

    QStringList Expected = StartCommands(QStringLiteral("BIGFILE "));
    const qsizetype Checked = Expected.indexOf(kTablesQuery) + 1;
    ASSERT_GT(Checked, 0);
    Expected.insert(Checked, kRegistryQuery);
    Expected.insert(Checked + 1, kVersionQuery);
    Expected.insert(Checked + 2, kLoadedQuery);
    if (c.answer == mrNo)   // nothing after the check: no user, no role, nothing removed
        Expected = Expected.mid(0, Checked + 3);
    else
        Expected << kDependentsQuery;
    QStringList Log = Script.Log();
    if (c.removed) {
        // the admin user's objects go one by one; the user itself stays
        const qsizetype Drop = Expected.size();
        ASSERT_GT(Log.size(), Drop);
        EXPECT_THAT(Log[Drop].toStdString(),
                    ::testing::StartsWith("BEGIN\n  FOR O IN (SELECT OBJECT_TYPE, OBJECT_NAME FROM ALL_OBJECTS WHERE "
                                          "OWNER = 'ZURIZORIV'\n"));
        EXPECT_THAT(Log[Drop].toStdString(),
                    ::testing::HasSubstr("EXECUTE IMMEDIATE 'DROP ' || O.OBJECT_TYPE || ' \"ZURIZORIV\".\"' || O.OBJECT_NAME"));
        Log.removeAt(Drop);
        Expected << "ALTER PROFILE DEFAULT LIMIT PASSWORD_LIFE_TIME UNLIMITED"
                 << "SET ROLE DBA";
    }
    EXPECT_THAT(Log, ElementsAreArray(Expected));
    EXPECT_FALSE(Script.Log().join(u'\n').contains(QStringLiteral("DROP USER")));
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, E2EOracleAdminSchemaTest, ::testing::ValuesIn(kOraAdminSchemas),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(E2EOracleTest, LoadStepTheServerRefusesIsNamedBeforeTheServersText)
{
    ScriptOraPackage(Script, QStringLiteral("ZURIZORIV"));
    const QString Step = QStringLiteral("BEGIN ZURIZORIV.INCARCARE_STRUCT.CREARE_TABELE; END;");
    Script.On(Step).Fails("unable to extend temp segment by 128 in tablespace VELMDB_TEMP", 1652);
    RunInstaller([&] {
        ChooseFile(FixtureArchive(QStringLiteral("OraService.zip")));
        AnswerMessages(2);
        ClickStart();
        EXPECT_TRUE(FrmMainInstall->Enabled());
        EXPECT_EQ(ProgressForm, nullptr);
    }, ExitStartFailed);
    EXPECT_THAT(Shown, ElementsAre(TShownMessage{mtConfirmation, ServiceConfirm},
                                   TShownMessage{mtError, "Instalarea nu s-a terminat! A esuat pasul: " + Step +
                                                              "#Oracle Error: 1652 -  unable to extend temp segment by "
                                                              "128 in tablespace VELMDB_TEMP"}));
    EXPECT_EQ(Script.Log().last(), Step);
}

}  // namespace
