// The installer's whole road against the test server: the program's main block, the login, "Start"
// and the sample archive, then what the server holds. Roles are cluster-wide: these tests run
// alone (ctest RESOURCE_LOCK vl_pg_roles), in a database of their own, and drop what they create.
#include "tests/installer/archives.h"
#include "tests/installer/e2etest.h"

#include "platform/db/DB.h"
#include "platform/db/FDComp.h"
#include "core/VelmSQLConnection.h"
#include "tests/db/pgfixture.h"
#include "tests/rtl/linesof.h"

#include <QElapsedTimer>
#include <ctime>
#include <iostream>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const QString Db = QStringLiteral("vl_e2e_install");
const QString S = QStringLiteral("zurizoriv");
const QString &Confirm = ServiceConfirm;
const TShownMessage Created{mtInformation, "ZURIZORIV a fost creat!"};
const TShownMessage Finished{mtConfirmation, "Instalare terminata cu succes !!"};
const TShownMessage Configured{mtError, "Aceasta BD a fost configurata! Folositi VelmService pentru alte optiuni!"};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class E2EPgTest : public E2ETest {
protected:
    void SetUp() override
    {
        VL_REQUIRE_PG();
        ASSERT_TRUE(QFile::exists(FixtureArchive(QStringLiteral("PGService.zip")))) << "build the target fixture_archives";
        E2ETest::SetUp();
        Admin = std::make_unique<TFDConnection>();
        SetPgParams(*Admin);
        Admin->Open();
        DropAll();
        Admin->ExecSQL(QStringLiteral("CREATE DATABASE ") + Db);
        const vltest::PgEnv e = vltest::pgEnv();
        WriteExeFile(QStringLiteral("DBParams.ini"),
                     QStringLiteral("[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=%1\nServerName=TESTSRV\nTESTSRV=%2:%3\n")
                         .arg(Db, e.tcpHost, e.tcpPort)
                         .toUtf8());
    }
    void TearDown() override
    {
        if (!Admin)
            return;
        Check.reset();
        E2ETest::TearDown();   // the installer's connection closes with its window
        DropAll();
    }
    void DropAll()
    {
        Admin->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(Db));
        Admin->ExecSQL(QStringLiteral("DROP ROLE IF EXISTS zurizoriv, \"VLEAPPUSER\", velmrole_sys"));
    }
    // Rows of Sql in the install's database, each as its values joined by "|".
    TFDConnection *Checks()
    {
        if (!Check) {
            Check = std::make_unique<TFDConnection>();
            SetPgParams(*Check);
            Check->Params()->SetValues(QStringLiteral("DataBase"), Db);
            Check->Open();
        }
        return Check.get();
    }
    QStringList Rows(const QString &Sql)
    {
        TFDQuery Q;
        Q.SetConnection(Checks());
        Q.SetSQL(Sql);
        Q.Open();
        QStringList R;
        for (Q.First(); !Q.Eof(); Q.Next()) {
            QStringList Values;
            for (int i = 0; i < Q.FieldCount(); ++i)
                Values << Q.Fields()->Fields(i)->AsString();
            R << Values.join(u'|');
        }
        return R;
    }
    QString Value(const QString &Sql)
    {
        const QStringList R = Rows(Sql);
        return R.isEmpty() ? QStringLiteral("<no row>") : R.first();
    }
    // The main block with the test server's superuser at the login; Session runs in its message loop.
    void RunInstaller(std::function<void()> Session)
    {
        Login(vltest::pgEnv().user, vltest::pgEnv().password);
        InMainLoop(std::move(Session));
        EXPECT_EQ(MainBlock(), ExitOk);
        EXPECT_TRUE(H->UnexpectedModal.isEmpty()) << H->UnexpectedModal.join(u',').toStdString();
    }
    // One "Start" that installs the sample archive.
    void StartAndInstall()
    {
        ChooseFile(FixtureArchive(QStringLiteral("PGService.zip")));
        AnswerMessages(3);
        ClickStart();
    }
    bool SchemaExists() { return Value("SELECT count(*) FROM pg_namespace WHERE nspname = 'zurizoriv'") == "1"; }
    void ExpectFormReady()
    {
        EXPECT_TRUE(FrmMainInstall->Enabled());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_EQ(ProgressForm, nullptr);
    }
    void ExpectInstalled();

    std::unique_ptr<TFDConnection> Admin, Check;
};

void E2EPgTest::ExpectInstalled()
{
    // the roles and their attributes: super, inherit, create role, create db, login, replication, bypass RLS
    EXPECT_THAT(Rows("SELECT rolname, rolsuper, rolinherit, rolcreaterole, rolcreatedb, rolcanlogin, rolreplication, "
                     "rolbypassrls FROM pg_roles WHERE rolname IN ('zurizoriv', 'VLEAPPUSER', 'velmrole_sys') ORDER BY 1"),
                ElementsAre("VLEAPPUSER|True|True|False|False|True|True|False",
                            "velmrole_sys|True|True|True|True|False|True|False",
                            "zurizoriv|True|True|True|False|True|False|False"));
    // the eleven grants
    EXPECT_THAT(Rows("SELECT m.rolname AS member, r.rolname AS granted FROM pg_auth_members a JOIN pg_roles r ON r.oid = a.roleid "
                     "JOIN pg_roles m ON m.oid = a.member "
                     "WHERE m.rolname IN ('zurizoriv', 'VLEAPPUSER', 'velmrole_sys') ORDER BY 1, 2"),
                ElementsAre("VLEAPPUSER|pg_monitor", "VLEAPPUSER|pg_read_all_settings", "VLEAPPUSER|pg_read_all_stats",
                            "VLEAPPUSER|pg_signal_backend", "VLEAPPUSER|pg_stat_scan_tables",
                            "velmrole_sys|pg_monitor", "velmrole_sys|pg_read_all_settings",
                            "velmrole_sys|pg_read_all_stats", "velmrole_sys|pg_signal_backend",
                            "velmrole_sys|pg_stat_scan_tables", "zurizoriv|velmrole_sys"));
    EXPECT_EQ(Value("SELECT nspowner::regrole::text FROM pg_namespace WHERE nspname = 'zurizoriv'"), S);
    // every table with its rows, the registry and the data as loaded
    EXPECT_THAT(Rows("SELECT c.relname, c.relkind FROM pg_class c WHERE c.relnamespace = 'zurizoriv'::regnamespace "
                     "AND c.relkind IN ('r', 'v', 'S') ORDER BY 1"),
                ElementsAre("activitate|r", "curs_valutar|r", "date_hash|r", "istoric_import|r", "judet|r",
                            "objects_ddl|r", "public_ddl|r", "seq_curs_valutar|S", "seq_istoric_import|S", "struct|r", "tara|r",
                            "v_curs_valutar|v", "v_judet|v", "valuta|r", "version|r"));
    EXPECT_EQ(Value("SELECT (SELECT count(*) FROM zurizoriv.version) || ',' || (SELECT count(*) FROM zurizoriv.struct) "
                    "|| ',' || (SELECT count(*) FROM zurizoriv.tara) || ',' || (SELECT count(*) FROM zurizoriv.judet) "
                    "|| ',' || (SELECT count(*) FROM zurizoriv.valuta) || ',' || "
                    "(SELECT count(*) FROM zurizoriv.curs_valutar) || ',' || (SELECT count(*) FROM zurizoriv.activitate) "
                    "|| ',' || (SELECT count(*) FROM zurizoriv.istoric_import) || ',' || "
                    "(SELECT count(*) FROM zurizoriv.objects_ddl) || ',' || (SELECT count(*) FROM zurizoriv.public_ddl) "
                    "|| ',' || (SELECT count(*) FROM zurizoriv.date_hash)"),
              QStringLiteral("1,1,8,42,6,3285,7,0,30,2,7"));
    EXPECT_THAT(Rows("SELECT version::text FROM zurizoriv.version"), ElementsAre("5.12"));
    EXPECT_THAT(Rows("SELECT codstruct, tip, versiune::text, skema, obs, implicit, stare FROM zurizoriv.struct"),
                ElementsAre("1|0|5.12|zurizoriv|Structura de administrare|1|0"));
    EXPECT_EQ(Value("SELECT denumire FROM zurizoriv.activitate WHERE cod = '85'"),
              QStringLiteral("ÎNVĂȚĂMÂNT ȘI ȘTIINȚĂ (învățământ și știință)"));
    EXPECT_EQ(Value("SELECT public.nvl(NULL::text, 'X') || (SELECT dummy FROM public.dual)"), QStringLiteral("XX"));
    // the accounts log in with the suite's fixed passwords
    for (const auto &[User, Password] : {std::pair{QStringLiteral("zurizoriv"), InitialPassword},
                                         std::pair{QStringLiteral("VLEAPPUSER"), AppUserPassword}}) {
        TFDConnection C;
        SetPgParams(C, true);
        C.Params()->SetValues(QStringLiteral("DataBase"), Db);
        C.Params()->SetValues(QStringLiteral("User_Name"), User);
        C.Params()->SetValues(QStringLiteral("Password"), Password);
        EXPECT_NO_THROW(C.Open()) << User.toStdString();
    }
}

TEST_F(E2EPgTest, FreshInstallThenASecondStartFindsTheDatabaseConfigured)
{
    double Wall = 0, Cpu = 0;
    RunInstaller([&] {
        EXPECT_EQ(InstallConnection, FrmMainInstall->PGInstConn);
        EXPECT_EQ(InstallConnection->Admin(), QStringLiteral("postgres"));
        EXPECT_FALSE(FrmMainInstall->PchkConfigDB->Visible());
        EXPECT_EQ(FrmMainInstall->LDBName->Caption(), Db.toUpper());
        EXPECT_EQ(FrmMainInstall->lHost->Caption(),
                  vltest::pgEnv().tcpHost + u':' + vltest::pgEnv().tcpPort);
        EXPECT_THAT(FrmMainInstall->LSVersion->Caption().toStdString(), ::testing::StartsWith("POSTGRESQL 15"));
        ASSERT_TRUE(MsgHolderCreated) << "the main window opens the message stack";
        TTestHarness::Click(MsgHolder->BTrace);   // "Debug": the install steps are traced
        ASSERT_TRUE(MsgHolder->TraceMode());

        QElapsedTimer T;
        T.start();
        const double Cpu0 = CpuSeconds();
        StartAndInstall();
        Wall = T.nsecsElapsed() / 1e9;
        Cpu = CpuSeconds() - Cpu0;
        ExpectFormReady();

        AnswerMessages(1);
        ClickStart();
        ExpectFormReady();
    });
    EXPECT_THAT(Shown, ElementsAre(TShownMessage{mtConfirmation, Confirm}, Created, Finished, Configured));
    ExpectInstalled();

    const QStringList Trace = Lines(*MsgHolder->MsgLines());
    const QString All = Trace.join(u'\n');
    EXPECT_THAT(All.toStdString(), HasSubstr("CREATE USER zurizoriv WITH SUPERUSER INHERIT CREATEROLE NOCREATEDB "
                                             "NOREPLICATION NOBYPASSRLS PASSWORD '***';"));
    EXPECT_THAT(All.toStdString(), HasSubstr("GRANT velmrole_sys         TO zurizoriv;"));
    EXPECT_THAT(All.toStdString(), ::testing::Not(HasSubstr(AppUserPassword.toStdString())));
    EXPECT_THAT(All.toStdString(), ::testing::Not(HasSubstr("velmadmin")));

    std::cout << "[ figures  ] install of PGService.zip: " << Wall << " s, in the program (CPU) " << Cpu << " s ("
              << int(100 * Cpu / Wall) << " %)\n";
    RecordProperty("install_seconds", std::to_string(Wall));
    RecordProperty("program_cpu_seconds", std::to_string(Cpu));
}

TEST_F(E2EPgTest, CancelledArchiveDialogLeavesTheRolesAndTheNextStartInstalls)
{
    RunInstaller([&] {
        ChooseFile(QString());
        ClickStart();
        EXPECT_THAT(Shown, IsEmpty());
        EXPECT_FALSE(SchemaExists());
        EXPECT_EQ(Value("SELECT count(*) FROM pg_roles WHERE rolname IN ('zurizoriv', 'VLEAPPUSER', 'velmrole_sys')"),
                  QStringLiteral("3"));
        ExpectFormReady();

        StartAndInstall();
        ExpectFormReady();
    });
    EXPECT_THAT(Shown, ElementsAre(TShownMessage{mtConfirmation, Confirm}, Created, Finished));
    ExpectInstalled();
}

TEST_F(E2EPgTest, EmptySchemaLeftByAnEarlierStartIsTakenOver)
{
    Checks()->ExecSQL("CREATE ROLE zurizoriv LOGIN");
    Checks()->ExecSQL("CREATE SCHEMA zurizoriv AUTHORIZATION zurizoriv");
    RunInstaller([&] { StartAndInstall(); });
    EXPECT_THAT(Shown, ElementsAre(TShownMessage{mtConfirmation, Confirm}, Created, Finished));
    EXPECT_EQ(Value("SELECT count(*) FROM zurizoriv.curs_valutar"), QStringLiteral("3285"));
}

TEST_F(E2EPgTest, RefusedPasswordEndsTheProgramAfterItsMessage)
{
    Login(vltest::pgEnv().user, QStringLiteral("not the password"));
    AnswerMessages(1);
    EXPECT_EQ(MainBlock(), ExitOk);
    EXPECT_FALSE(FrmMainInstall->Visible());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Kind, mtError);
    EXPECT_THAT(Shown[0].Text.toStdString(), ::testing::StartsWith("Conexiune refuzata !!! \n#"));
    EXPECT_THAT(Shown[0].Text.toStdString(), HasSubstr("password authentication failed"));
    EXPECT_EQ(InstallConnection->Admin(), vltest::pgEnv().user);
}

// ---- archives the loader refuses, through "Start" --------------------------------------------

class E2EPgBadArchiveTest : public E2EPgTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(E2EPgBadArchiveTest, IsShownToTheOperatorAndNothingIsInstalled)
{
    const BadArchive &c = GetParam();
    RunInstaller([&] {
        ChooseFile(FixtureArchive(c.file));
        AnswerMessages(int(c.messages.size()));
        ClickStart();
        ExpectFormReady();
    });
    ASSERT_EQ(Shown.size(), size_t(c.messages.size()));
    for (int i = 0; i < c.messages.size(); ++i) {
        if (c.messages[i].endsWith(u'#'))
            EXPECT_THAT(Shown[i].Text.toStdString(), ::testing::StartsWith(c.messages[i].toStdString()));
        else
            EXPECT_EQ(Shown[i].Text, c.messages[i]);
    }
    EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'zurizoriv'"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(Exe.filePath(QStringLiteral("evil.txt"))));
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, E2EPgBadArchiveTest, ::testing::ValuesIn(kBadArchives),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
