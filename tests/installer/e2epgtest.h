#pragma once
// The installer's road on the PostgreSQL test server: a database of the test's own, the program's
// main block run with the server's superuser at the login, and what a finished install leaves.
// Roles are cluster-wide: these tests run alone (ctest RESOURCE_LOCK vl_pg_roles) and drop what they
// create.
#include "tests/installer/archives.h"
#include "tests/installer/e2etest.h"

#include "platform/db/DB.h"
#include "platform/db/FDComp.h"

#include <utility>

inline const QString Db = QStringLiteral("vl_e2e_install");
inline const QString S = QStringLiteral("zurizoriv");
inline const QString &Confirm = ServiceConfirm;
inline const TShownMessage Created{mtInformation, "ZURIZORIV a fost creat!"};
inline const TShownMessage Finished{mtConfirmation, "Instalare terminata cu succes !!"};
inline const TShownMessage Configured{mtError, "Aceasta BD a fost configurata! Folositi VelmService pentru alte optiuni!"};

class E2EPgTest : public E2ETest {
protected:
    void SetUp() override
    {
        VL_REQUIRE_PG();
        ASSERT_TRUE(QFile::exists(FixtureArchive(QStringLiteral("PGService.zip")))) << "build the target fixture_archives";
        E2ETest::SetUp();
        if (Server.socketDir.isEmpty())
            Server = vltest::pgEnv();
        Admin = std::make_unique<TFDConnection>();
        ServerParams(*Admin);
        Admin->Open();
        DropAll();
        Admin->ExecSQL(QStringLiteral("CREATE DATABASE ") + Db);
        WriteExeFile(QStringLiteral("DBParams.ini"),
                     QStringLiteral("[DB]\nPOSTGRES=1\n[POSTGRESQL]\nDBName=%1\nServerName=TESTSRV\nTESTSRV=%2:%3\n")
                         .arg(Db, Server.tcpHost, Server.tcpPort)
                         .toUtf8());
    }
    // C set for Server as its superuser, in Database (default: the server's own), over TCP or the socket.
    void ServerParams(TFDConnection &C, const QString &Database = {}, bool Tcp = false) const
    {
        C.Params()->Clear();
        C.Params()->Add(QStringLiteral("DriverID=PG"));
        C.Params()->SetValues(QStringLiteral("Server"), Tcp ? Server.tcpHost : Server.socketDir);
        C.Params()->SetValues(QStringLiteral("Port"), Tcp ? Server.tcpPort : Server.port);
        C.Params()->SetValues(QStringLiteral("DataBase"), Database.isEmpty() ? Server.database : Database);
        C.Params()->SetValues(QStringLiteral("User_Name"), Server.user);
        C.Params()->SetValues(QStringLiteral("Password"), Server.password);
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
            ServerParams(*Check, Db);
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
    // The main block with the test server's superuser at the login; Session runs in its message loop,
    // and the program ends with Exit, which the last Start decides.
    void RunInstaller(std::function<void()> Session, int Exit = ExitOk)
    {
        Login(Server.user, Server.password);
        InMainLoop(std::move(Session));
        EXPECT_EQ(MainBlock(), Exit);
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

    vltest::PgEnv Server;   // the test server unless a test sets another before SetUp
    std::unique_ptr<TFDConnection> Admin, Check;
};

inline void E2EPgTest::ExpectInstalled()
{
    // the roles and their attributes: super, inherit, create role, create db, login, replication, bypass RLS
    EXPECT_THAT(Rows("SELECT rolname, rolsuper, rolinherit, rolcreaterole, rolcreatedb, rolcanlogin, rolreplication, "
                     "rolbypassrls FROM pg_roles WHERE rolname IN ('zurizoriv', 'VLEAPPUSER', 'velmrole_sys') ORDER BY 1"),
                ::testing::ElementsAre("VLEAPPUSER|True|True|False|False|True|True|False",
                            "velmrole_sys|True|True|True|True|False|True|False",
                            "zurizoriv|True|True|True|False|True|False|False"));
    // the eleven grants
    EXPECT_THAT(Rows("SELECT m.rolname AS member, r.rolname AS granted FROM pg_auth_members a JOIN pg_roles r ON r.oid = a.roleid "
                     "JOIN pg_roles m ON m.oid = a.member "
                     "WHERE m.rolname IN ('zurizoriv', 'VLEAPPUSER', 'velmrole_sys') ORDER BY 1, 2"),
                ::testing::ElementsAre("VLEAPPUSER|pg_monitor", "VLEAPPUSER|pg_read_all_settings", "VLEAPPUSER|pg_read_all_stats",
                            "VLEAPPUSER|pg_signal_backend", "VLEAPPUSER|pg_stat_scan_tables",
                            "velmrole_sys|pg_monitor", "velmrole_sys|pg_read_all_settings",
                            "velmrole_sys|pg_read_all_stats", "velmrole_sys|pg_signal_backend",
                            "velmrole_sys|pg_stat_scan_tables", "zurizoriv|velmrole_sys"));
    EXPECT_EQ(Value("SELECT nspowner::regrole::text FROM pg_namespace WHERE nspname = 'zurizoriv'"), S);
    // every table with its rows, the registry and the data as loaded
    EXPECT_THAT(Rows("SELECT c.relname, c.relkind FROM pg_class c WHERE c.relnamespace = 'zurizoriv'::regnamespace "
                     "AND c.relkind IN ('r', 'v', 'S') ORDER BY 1"),
                ::testing::ElementsAre("activitate|r", "curs_valutar|r", "date_hash|r", "istoric_import|r", "judet|r",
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
    EXPECT_THAT(Rows("SELECT version::text FROM zurizoriv.version"), ::testing::ElementsAre("5.12"));
    EXPECT_THAT(Rows("SELECT codstruct, tip, versiune::text, skema, obs, implicit, stare FROM zurizoriv.struct"),
                ::testing::ElementsAre("1|0|5.12|zurizoriv|Structura de administrare|1|0"));
    EXPECT_EQ(Value("SELECT denumire FROM zurizoriv.activitate WHERE cod = '85'"),
              QStringLiteral("ÎNVĂȚĂMÂNT ȘI ȘTIINȚĂ (învățământ și știință)"));
    EXPECT_EQ(Value("SELECT public.nvl(NULL::text, 'X') || (SELECT dummy FROM public.dual)"), QStringLiteral("XX"));
    // the accounts log in with the suite's fixed passwords
    for (const auto &[User, Password] : {std::pair{QStringLiteral("zurizoriv"), InitialPassword},
                                         std::pair{QStringLiteral("VLEAPPUSER"), AppUserPassword}}) {
        TFDConnection C;
        ServerParams(C, Db, true);
        C.Params()->SetValues(QStringLiteral("User_Name"), User);
        C.Params()->SetValues(QStringLiteral("Password"), Password);
        EXPECT_NO_THROW(C.Open()) << User.toStdString();
    }
}

