// An install whose server session ends half-way, on the test server: the session is cut from a
// connection of the test at one step of the road, then the operator presses Start again. Steps are
// found by the trace line the road writes as each begins; a statement that must be cut while it
// runs is first made to wait inside the server on a lock the test holds.
#include "tests/installer/e2epgtest.h"

#include "core/VelmSQLConnection.h"
#include "tests/rtl/linesof.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

const QString StepFailed = QStringLiteral("Instalarea nu s-a terminat! A esuat pasul: ");
const QString RolesFailed = QStringLiteral("Eroare la creare utilizator ZURIZORIV si roluri initiale...  !!");
const TShownMessage Unfinished{
    mtConfirmation, "Instalarea anterioara nu s-a terminat! Sterg ce a ramas in schema zurizoriv si reiau instalarea?"};

// What the installer leaves of a cut: the state of the server a query reads.
struct StateCheck {
    QString query, value;
};

class E2EPgCutTest : public E2EPgTest {
protected:
    void TearDown() override
    {
        EndBlock();
        E2EPgTest::TearDown();
    }

    // The installer's server session: the one its application name marks.
    QString InstallerPid()
    {
        return Value("SELECT pid FROM pg_stat_activity WHERE datname = '" + Db + "' AND application_name = 'VLInstaller'");
    }
    void EndInstallerSession()
    {
        const QString Pid = InstallerPid();
        ASSERT_NE(Pid, "<no row>");
        Checks()->ExecSQL("SELECT pg_terminate_backend(" + Pid + ", 60000)");
    }

    // The road's steps are traced from now on; Act runs when the step Line begins.
    void AtStep(const QString &Line, std::function<void()> Act)
    {
        if (!MsgHolder->TraceMode())
            TTestHarness::Click(MsgHolder->BTrace);
        MsgHolder->OnTraceMessage = [Line, Act, Done = false](const QString &Traced) mutable {
            if (!Done && Traced == u' ' + Line) {
                Done = true;
                Act();
            }
        };
    }

    // Holds Table locked, so that the installer's next statement that touches it waits inside the
    // server; a thread of the test (the installer holds this one) watches for that wait, then runs
    // Act on a connection of its own.
    void BlockThen(const QString &Table, std::function<void(TFDConnection &Watch, const QString &Pid)> Act)
    {
        const QString Pid = InstallerPid();
        ASSERT_NE(Pid, "<no row>");
        Holder = std::make_unique<TFDConnection>();
        ServerParams(*Holder, Db);
        Holder->StartTransaction();
        Holder->ExecSQL("LOCK TABLE " + Table + " IN ACCESS EXCLUSIVE MODE");
        Watcher = std::thread([this, Pid, Act] {
            TFDConnection Watch;
            ServerParams(Watch, Db);
            QElapsedTimer Waited;
            Waited.start();
            while (!Blocked && Waited.elapsed() < 60000) {
                TFDQuery Q;
                Q.SetConnection(&Watch);
                Q.SetSQL("SELECT count(*) FROM pg_stat_activity WHERE pid = " + Pid + " AND wait_event_type = 'Lock'");
                Q.Open();
                Blocked = Q.Fields()->Fields(0)->AsInteger() == 1;
                if (!Blocked)
                    QThread::msleep(5);
            }
            Act(Watch, Pid);   // also when the wait never came: the test fails on Blocked, it does not hang
        });
    }
    // Waits for the thread's act and lets the lock go.
    void EndBlock()
    {
        if (Watcher.joinable())
            Watcher.join();
        Holder.reset();
    }
    static void Terminate(TFDConnection &Watch, const QString &Pid)
    {
        Watch.ExecSQL("SELECT pg_terminate_backend(" + Pid + ", 60000)");
    }

    // The next Start with the sample archive, whose session the test cuts: Count messages answered.
    void StartCut(int Count)
    {
        ChooseFile(FixtureArchive(QStringLiteral("PGService.zip")));
        AnswerMessages(Count, mrYes, QStringLiteral("cut_"));
        ClickStart();
        EndBlock();
    }
    // The Start after the cut: it finishes the install.
    void StartAgain(int Count)
    {
        ChooseFile(FixtureArchive(QStringLiteral("PGService.zip")));
        AnswerMessages(Count, mrYes, QStringLiteral("again_"));
        ClickStart();
        ExpectFormReady();
    }
    // Counts the closes of the installer's connection from now on.
    void WatchCloses()
    {
        InstallConnection->AfterDisconnect = [this](TObject *) { ++Closes; };
    }
    // After the cut Start: the form is ready for the next, the lost session closed by the
    // installer, and the server left as States say.
    void ExpectCutHandled(const QList<StateCheck> &States)
    {
        ExpectFormReady();
        EXPECT_EQ(Closes, 1);
        EXPECT_FALSE(InstallConnection->Connected());
        EXPECT_EQ(InstallerPid(), "<no row>");
        for (const StateCheck &C : States)
            EXPECT_EQ(Value(C.query), C.value) << C.query.toStdString();
    }
    // The operator read the step, then the server's reason; the message stack holds the same lines.
    void ExpectStepReported(const TShownMessage &M, const QString &Step)
    {
        EXPECT_EQ(M.Kind, mtError);
        EXPECT_THAT(M.Text.toStdString(), StartsWith((Step + "#[FireDAC][Phys][PG][libpq] ").toStdString()));
        EXPECT_GT(M.Text.size(), Step.size() + 28) << "the server's own words follow";
        const QStringList Stack = Lines(*MsgHolder->MsgLines());
        const QStringList Parts = M.Text.split(u'#');
        EXPECT_TRUE(Stack.contains(Parts[0])) << Parts[0].toStdString();
        EXPECT_TRUE(Stack.contains(Parts[1])) << Parts[1].toStdString();
    }

    std::unique_ptr<TFDConnection> Holder;
    std::thread Watcher;
    std::atomic<bool> Blocked{false};
    int Closes = 0;
};

// ---- cut at each step of the road, finished by the next Start ---------------------------------

enum TCutKind { ckAfterLogin, ckAtStep, ckInArchiveDialog, ckWhileRunning };

struct RoadCut {
    const char *name;
    TCutKind kind;
    QString step;              // the trace line the cut waits for
    QString lockedTable;       // ckWhileRunning: what the statement waits for
    QString reported;          // the failure's first line
    int cutMessages;           // messages of the cut Start, the failure last
    QList<StateCheck> left;    // what the cut Start leaves on the server
    bool unfinished;           // the next Start finds an unfinished install and asks
};
void PrintTo(const RoadCut &c, std::ostream *os) { *os << c.name; }

const QString Roles = QStringLiteral("SELECT string_agg(rolname, ',' ORDER BY rolname) FROM pg_roles "
                                     "WHERE rolname IN ('zurizoriv', 'VLEAPPUSER', 'velmrole_sys')");
const QString Tables = QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'zurizoriv'");

const RoadCut kRoadCuts[] = {
    {"AfterLogin", ckAfterLogin, {}, {}, RolesFailed, 1, {{Roles, ""}, {Tables, "0"}}, false},
    {"DuringTheRoleCommands", ckAtStep,
     "CREATE ROLE velmrole_sys WITH SUPERUSER INHERIT CREATEROLE CREATEDB NOLOGIN REPLICATION NOBYPASSRLS;", {},
     RolesFailed, 1, {{Roles, "VLEAPPUSER,zurizoriv"}, {Tables, "0"}}, false},
    {"WhileTheArchiveDialogIsOpen", ckInArchiveDialog, {}, {},
     StepFailed + "Verific obiectele din schema public pe care le face public.xml", 2,
     {{Roles, "VLEAPPUSER,velmrole_sys,zurizoriv"}, {Tables, "0"}}, false},
    {"WhileATableLoads", ckWhileRunning, "zurizoriv.fnc_load_tab_from_xml: judet", "zurizoriv.judet",
     StepFailed + "zurizoriv.fnc_load_tab_from_xml: judet", 2,
     {{"SELECT count(*) FROM zurizoriv.tara", "8"}, {"SELECT count(*) FROM zurizoriv.judet", "0"},
      {"SELECT count(*) FROM zurizoriv.version", "1"}, {"SELECT count(*) FROM zurizoriv.struct", "0"}},
     true},
    {"InsideTheFinalProcedure", ckWhileRunning, "CALL zurizoriv.prc_instal();", "zurizoriv.struct",
     StepFailed + "CALL zurizoriv.prc_instal();", 2,
     {{"SELECT count(*) FROM zurizoriv.curs_valutar", "3285"}, {"SELECT count(*) FROM zurizoriv.version", "1"},
      {"SELECT count(*) FROM zurizoriv.struct", "0"}},
     true},
};

class E2EPgRoadCutTest : public E2EPgCutTest, public ::testing::WithParamInterface<RoadCut> {};

TEST_P(E2EPgRoadCutTest, NextStartFinishesTheInstall)
{
    const RoadCut &c = GetParam();
    // a schema of someone else's: the install and its removal leave it alone
    Checks()->ExecSQL("CREATE SCHEMA alta; CREATE TABLE alta.t (n int); INSERT INTO alta.t VALUES (1), (2)");
    RunInstaller([&] {
        WatchCloses();
        switch (c.kind) {
        case ckAfterLogin:
            EndInstallerSession();
            AnswerMessages(c.cutMessages, mrYes, QStringLiteral("cut_"));
            ClickStart();
            break;
        case ckAtStep:
            AtStep(c.step, [this] { EndInstallerSession(); });
            AnswerMessages(c.cutMessages, mrYes, QStringLiteral("cut_"));
            ClickStart();
            break;
        case ckInArchiveDialog:
            H->OnDialog([this](QDialog *D) {
                EndInstallerSession();
                TTestHarness::AcceptFileDialog(D, FixtureArchive(QStringLiteral("PGService.zip")));
            });
            AnswerMessages(c.cutMessages, mrYes, QStringLiteral("cut_"));
            ClickStart();
            break;
        case ckWhileRunning:
            AtStep(c.step, [this, &c] { BlockThen(c.lockedTable, Terminate); });
            StartCut(c.cutMessages);
            EXPECT_TRUE(Blocked) << "the statement never waited on the test's lock";
            break;
        }
        ASSERT_EQ(Shown.size(), size_t(c.cutMessages));
        ExpectStepReported(Shown.back(), c.reported);
        ExpectCutHandled(c.left);

        Shown.clear();
        StartAgain(c.unfinished ? 4 : 3);
    });
    if (c.unfinished)
        EXPECT_THAT(Shown, ElementsAre(Unfinished, TShownMessage{mtConfirmation, Confirm}, Created, Finished));
    else
        EXPECT_THAT(Shown, ElementsAre(TShownMessage{mtConfirmation, Confirm}, Created, Finished));
    ExpectInstalled();
    EXPECT_EQ(Value("SELECT string_agg(n::text, ',' ORDER BY n) FROM alta.t"), QStringLiteral("1,2"));
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, E2EPgRoadCutTest, ::testing::ValuesIn(kRoadCuts),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- a server restart while the tables load ---------------------------------------------------

// A cluster of the test's own, started, restarted and stopped with scripts/pg-test-server, so
// that the restart ends no session of the tests that share the test server.
class OwnCluster {
public:
    OwnCluster()
    {
        Env.insert(QStringLiteral("VL_PG_DIR"), QStringLiteral("/tmp/vlpg-rs%1").arg(QCoreApplication::applicationPid()));
        Env.insert(QStringLiteral("VL_PG_OWNER"), QString::number(QCoreApplication::applicationPid()));
        const QString Out = Run(QStringLiteral("start"));
        for (const QString &Line : Out.split(u'\n', Qt::SkipEmptyParts)) {
            const QString KeyValue = Line.section(u' ', 1);   // export KEY='value'
            const QString Key = KeyValue.section(u'=', 0, 0), Val = KeyValue.section(u'=', 1).remove(u'\'');
            Settings[Key] = Val;
        }
    }
    ~OwnCluster() { Run(QStringLiteral("stop")); }
    vltest::PgEnv Server() const
    {
        return {Settings.value("PGHOST"), Settings.value("PGPORT"), Settings.value("PGUSER"), Settings.value("PGPASSWORD"),
                Settings.value("PGDATABASE"), Settings.value("VL_PG_TCP_HOST"), Settings.value("VL_PG_TCP_PORT")};
    }
    bool Started() const { return !Settings.value("PGPORT").isEmpty(); }
    void Restart() { Run(QStringLiteral("restart")); }
    QString Errors;

private:
    QString Run(const QString &Command)
    {
        QProcess P;
        QProcessEnvironment E = QProcessEnvironment::systemEnvironment();
        E.insert(Env);
        P.setProcessEnvironment(E);
        P.start(vltest::sourceDir() + QStringLiteral("/scripts/pg-test-server"), {Command});
        P.waitForFinished(120000);
        Errors += QString::fromUtf8(P.readAllStandardError());
        return QString::fromUtf8(P.readAllStandardOutput());
    }
    QProcessEnvironment Env;
    QHash<QString, QString> Settings;
};

class E2EPgRestartTest : public E2EPgCutTest {
protected:
    void SetUp() override
    {
        VL_REQUIRE_PG();
        Cluster = std::make_unique<OwnCluster>();
        ASSERT_TRUE(Cluster->Started()) << Cluster->Errors.toStdString();
        Server = Cluster->Server();
        E2EPgCutTest::SetUp();
    }
    void TearDown() override
    {
        E2EPgCutTest::TearDown();
        Admin.reset();
        Cluster.reset();
    }
    std::unique_ptr<OwnCluster> Cluster;
};

TEST_F(E2EPgRestartTest, ServerRestartedWhileTheTablesLoad)
{
    const QString Step = QStringLiteral("zurizoriv.fnc_load_tab_from_xml: curs_valutar");
    RunInstaller([&] {
        WatchCloses();
        AtStep(Step, [this] {
            BlockThen(QStringLiteral("zurizoriv.curs_valutar"), [this](TFDConnection &, const QString &) { Cluster->Restart(); });
        });
        StartCut(2);
        EXPECT_TRUE(Blocked) << "the statement never waited on the test's lock";
        ASSERT_EQ(Shown.size(), 2u);
        ExpectStepReported(Shown.back(), StepFailed + Step);
        // the test's own sessions ended with the server too
        Check.reset();
        Admin->Close();
        ExpectCutHandled({{"SELECT count(*) FROM zurizoriv.valuta", "6"}, {"SELECT count(*) FROM zurizoriv.curs_valutar", "0"},
                          {"SELECT count(*) FROM zurizoriv.struct", "0"}});

        Shown.clear();
        StartAgain(4);
    });
    EXPECT_THAT(Shown, ElementsAre(Unfinished, TShownMessage{mtConfirmation, Confirm}, Created, Finished));
    ExpectInstalled();
}

// ---- what step 2 takes for a finished install, and what No leaves ------------------------------

struct AdminSchemaState {
    const char *name;
    QString sql;   // besides a table of reference data
    TShownMessage message;
};
void PrintTo(const AdminSchemaState &c, std::ostream *os) { *os << c.name; }

const QString Registry = QStringLiteral(
    "CREATE TABLE zurizoriv.version (version numeric(10,2) NOT NULL);"
    "CREATE TABLE zurizoriv.struct (codstruct numeric(10) NOT NULL, tip numeric(1) NOT NULL DEFAULT 0, "
    "versiune numeric(10,2) NOT NULL DEFAULT 0, skema varchar(30), obs varchar(200), implicit numeric(1) NOT NULL DEFAULT 0, "
    "stare numeric(1) NOT NULL DEFAULT 0, exp_time timestamp, imp_time timestamp);");
const QString VersionRow = QStringLiteral("INSERT INTO zurizoriv.version VALUES (5.12);");
QString StructRow(const char *Versiune, const char *Skema, int Stare)
{
    return QStringLiteral("INSERT INTO zurizoriv.struct (codstruct, versiune, skema, stare) VALUES (1, %1, '%2', %3);")
        .arg(QLatin1String(Versiune), QLatin1String(Skema))
        .arg(Stare);
}

const AdminSchemaState kAdminSchemaStates[] = {
    {"Finished", Registry + VersionRow + StructRow("5.12", "zurizoriv", 0), Configured},
    {"FinishedRowSpelledInCapitals", Registry + VersionRow + StructRow("5.12", "ZURIZORIV", 0), Configured},
    {"NoRegistry", {}, Unfinished},
    {"NoVersionRow", Registry + StructRow("5.12", "zurizoriv", 0), Unfinished},
    {"NoStructureRow", Registry + VersionRow, Unfinished},
    {"StructureRowStillLoading", Registry + VersionRow + StructRow("-1", "zurizoriv", 1), Unfinished},
    {"StructureRowOfAFailedLoad", Registry + VersionRow + StructRow("0", "zurizoriv", 3), Unfinished},
    {"OnlyAnotherSchemasRowIsFinal", Registry + VersionRow + StructRow("5.12", "src$vladm", 0), Unfinished},
};

class E2EPgAdminSchemaTest : public E2EPgCutTest, public ::testing::WithParamInterface<AdminSchemaState> {};

TEST_P(E2EPgAdminSchemaTest, FinishedIsRefusedAndNoLeavesEverything)
{
    const AdminSchemaState &c = GetParam();
    Checks()->ExecSQL("CREATE SCHEMA zurizoriv; CREATE TABLE zurizoriv.tara (cod_tara char(2)); "
                      "INSERT INTO zurizoriv.tara VALUES ('RO');" + c.sql);
    const QString Content = QStringLiteral(
        "SELECT string_agg(tablename, ',' ORDER BY tablename) || '/' || (SELECT count(*) FROM zurizoriv.tara) "
        "FROM pg_tables WHERE schemaname = 'zurizoriv'");
    const QString Before = Value(Content);
    RunInstaller([&] {
        AnswerMessages(1, mrNo, QString::fromLatin1(c.name) + u'_');
        ClickStart();
        ExpectFormReady();
    }, ExitStartCancelled);
    EXPECT_THAT(Shown, ElementsAre(c.message));
    EXPECT_EQ(Value(Content), Before);
    EXPECT_EQ(Value(Roles), QString()) << "nothing more is done either";
}

INSTANTIATE_TEST_SUITE_P(VLInstaller, E2EPgAdminSchemaTest, ::testing::ValuesIn(kAdminSchemaStates),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(E2EPgCutTest, UnfinishedInstallThatAnotherSchemaDependsOnStays)
{
    Checks()->ExecSQL("CREATE SCHEMA zurizoriv; CREATE TABLE zurizoriv.tara (cod_tara char(2) PRIMARY KEY); "
                      "INSERT INTO zurizoriv.tara VALUES ('RO'); CREATE SCHEMA alta; "
                      "CREATE VIEW alta.tari AS SELECT * FROM zurizoriv.tara;"
                      "CREATE TABLE alta.client (cod_tara char(2) REFERENCES zurizoriv.tara)");
    RunInstaller([&] {
        AnswerMessages(2, mrYes, QStringLiteral("dependents_"));
        ClickStart();
        ExpectFormReady();
    }, ExitStartFailed);
    EXPECT_THAT(Shown, ElementsAre(Unfinished, TShownMessage{mtError, "Nu pot sterge schema zurizoriv: de ea depind obiecte "
                                                                      "din alte scheme:#constraint client_cod_tara_fkey on "
                                                                      "table alta.client#rule _RETURN on view alta.tari"}));
    EXPECT_EQ(Value("SELECT count(*) FROM alta.tari"), QStringLiteral("1"));
    EXPECT_EQ(Value("SELECT count(*) FROM pg_constraint WHERE conname = 'client_cod_tara_fkey'"), QStringLiteral("1"));
}

}  // namespace
