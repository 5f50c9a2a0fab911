// The session steps and direct commands: the texts through the scripted driver (exactly), and what
// the PostgreSQL server received and did.
#include "core/VelmSQLConnection.h"

#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "platform/rtl/Files.h"
#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBSQLTable.h"
#include "tests/common/serverlog.h"
#include "tests/core/coretest.h"
#include "tests/core/tracewindow.h"


#include <QFile>
#include <QTemporaryDir>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

const QString CR = QStringLiteral("\r");

QStringList OracleNls()
{
    return {"ALTER SESSION SET NLS_TERRITORY          = \"ROMANIA\"",
            "ALTER SESSION SET NLS_LANGUAGE           = \"ROMANIAN\"",
            "ALTER SESSION SET NLS_DATE_LANGUAGE      = \"ROMANIAN\"",
            "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = \".,\"",
            "ALTER SESSION SET NLS_DATE_FORMAT        = \"DD.MM.YYYY\"",
            "ALTER SESSION SET NLS_SORT               = \"BINARY\""};
}

QString CompanyQuery(const QString &address, const QString &admin)
{
    return "SELECT " + CR +
           "  F.CODFIRMA,F.DENFIRMA,F.SKEMAFIRMA, F.EMAIL, F.NUMEADMIN || ' ' || F.Prenumeadmin as Administrator, " + CR +
           "  F.CODFISCAL, " + CR + "  F.NRJ AS NRREGCOM, " + CR + " " + address + " AS ADRESA, " + CR +
           "  l.den_localit AS ORAS, j.den_judet AS JUDET, f.capitals, f.telefon1, f.telefon2, f.fax, F.IDFIRMA, "
           "F.Version, F.ISVLRETAIL, F.CODPOSTAL, F.SECTOR" + CR +
           "FROM ZURIZORIV.FIRMA F " + CR + "  LEFT JOIN ZURIZORIV.nlocalit l  ON l.CODlocalit = f.CODlocalit " + CR +
           "  LEFT JOIN ZURIZORIV.njudet j ON j.codjudet = l.codjudet " + CR + "WHERE  UPPER(F.SKEMAFIRMA) = '" + admin + "'";
}
const QString OraAddress = "ZuriZORIV.GetAdresa (f.sector,f.strada,f.nr1,f.nr2,f.bloc,f.scara,f.etaj,f.ap, f.codpostal)";
const QString PgAddress =
    "(Select GetAdresa.VLE_Result from  ZURIZORIV.GetAdresa (Null,f.sector,f.strada,f.nr1,f.nr2,f.bloc,f.scara,f.etaj,f.ap, f.codpostal::varchar))";
const QStringList CompanyColumns = {"CODFIRMA", "DENFIRMA", "SKEMAFIRMA", "EMAIL", "ADMINISTRATOR", "CODFISCAL", "NRREGCOM",
                                    "ADRESA", "ORAS", "JUDET", "CAPITALS", "TELEFON1", "TELEFON2", "FAX", "IDFIRMA",
                                    "VERSION", "ISVLRETAIL", "CODPOSTAL", "SECTOR"};

// ---- scripted: the exact texts ---------------------------------------------------------------

class ScriptedSession : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        OverrideExeDir(Exe.path());
        Script.Install(Driver());
        Conn.Params()->SetText("DriverID=" + Driver() + "\nDataBase=VelmDB2\nUser_Name=SYSTEM\nPassword=x");
    }
    void TearDown() override
    {
        OverrideExeDir({});
        CoreTest::TearDown();
    }
    virtual QString Driver() const { return "Ora"; }
    QStringList Sent() const { return Script.Log().mid(1); }   // after CONNECT
    void WriteDBParams(const QByteArray &text)
    {
        QFile f(Exe.filePath("DBParams.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir Exe;
    TFDScript Script;
    TVelmSQLConnection Conn;
};

TEST_F(ScriptedSession, OracleSettingsWithoutAndWithSqlTrace)
{
    Conn.Open();
    Conn.SetSessionSetings();
    EXPECT_EQ(Sent(), OracleNls()) << "no DBParams.ini: TRACE_SQL is \"?\"";

    WriteDBParams("[ORACLE]\nTRACE_SQL=?\n");
    Script.ClearLog();
    Conn.SetSessionSetings();
    EXPECT_EQ(Script.Log(), OracleNls());

    WriteDBParams("[ORACLE]\nTRACE_SQL=12\nTRACEFILE_EXT=abc\n");
    Script.ClearLog();
    Conn.SetSessionSetings();
    const QStringList traceSql = {"ALTER SESSION SET TRACEFILE_IDENTIFIER = 'abc'", "ALTER SESSION SET TIMED_STATISTICS = TRUE ",
                                  "ALTER SESSION SET EVENTS ' 10046 trace name context forever, level 12'"};
    EXPECT_EQ(Script.Log(), OracleNls() + traceSql);
    WriteDBParams("[ORACLE]\nTRACE_SQL=4\n");
    Script.ClearLog();
    Conn.SetSessionSetings();
    EXPECT_EQ(Script.Log().at(6), "ALTER SESSION SET TRACEFILE_IDENTIFIER = 'vle'");
}

TEST_F(ScriptedSession, OpenWithoutAdminRunsNoSessionCommand)
{
    Conn.Open();
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(ScriptedSession, OpenWithAdminSetsSchemaReadsCompanyAndTraces)
{
    Script.On(CompanyQuery(OraAddress, "FIRMA1"))
        .Returns(CompanyColumns, {{12, "ACME SRL", "FIRMA1", "a@b.ro", "Pop Ion", "RO123", "J40/1", "Str. X 1", "Bucuresti",
                                   "Ilfov", 1234567.5, "021", "022", "023", "ID9", 3, 0, "0101", "  Sector 3 "}});
    Window(true, false);
    Conn.SetAdmin("firma1");
    Conn.VS.AnLucru = 2026;
    Conn.Open();
    EXPECT_EQ(Sent(), QStringList({"ALTER SESSION SET CURRENT_SCHEMA = firma1", CompanyQuery(OraAddress, "FIRMA1")}) + OracleNls());
    const TVariabileSesiune &vs = Conn.VS;
    EXPECT_EQ(vs.g_FirmaCurenta, 12);
    EXPECT_EQ(vs.g_Subunitate, 1);
    EXPECT_EQ(vs.g_sUser, "?");
    EXPECT_EQ(vs.SysNumeFirma, "ACME SRL");
    EXPECT_EQ(vs.g_DenFirmaPresc, "FIRMA1");
    EXPECT_EQ(vs.SysAdmin, "Pop Ion");
    EXPECT_EQ(vs.SysNrRegCom, "J40/1");
    EXPECT_EQ(vs.SysJudet, "Sector 3") << "a non-blank sector replaces the county";
    EXPECT_EQ(vs.SysCapitalSocial, "1.234.567,5");
    EXPECT_EQ(vs.SysCodPostal, "0101");
    EXPECT_EQ(vs.AnLucru, 2026) << "fields the query does not fill keep their values";
    const QString clock = "\\[[0-9]{2}:[0-9]{2}:[0-9]{2}\\] ";
    EXPECT_THAT(Trace(), ElementsAre(Rx(clock + "Start InitVariabileSesiune "), Rx(clock + "Start SetSessionSetings "),
                                     Rx(clock + "End SetSessionSetings "), Rx(clock + "End InitVariabileSesiune ")));
}

TEST_F(ScriptedSession, CompanyWithoutRowGivesEmptyFields)
{
    Script.On(CompanyQuery(OraAddress, "NONE")).Returns(CompanyColumns, {});
    Conn.SetAdmin("NONE");
    Conn.VS.SysNumeFirma = "old";
    Conn.Open();
    EXPECT_EQ(Conn.VS.g_FirmaCurenta, 0);
    EXPECT_EQ(Conn.VS.SysNumeFirma, "");
    EXPECT_EQ(Conn.VS.SysJudet, "");
    EXPECT_EQ(Conn.VS.SysCapitalSocial, "0");
}

TEST_F(ScriptedSession, InteractiveSessionCopiesTheMainSession)
{
    TVelmSQLConnection main;
    main.VS.SysNumeFirma = "MAIN SRL";
    main.VS.g_FirmaCurenta = 7;
    main.VS.SysContBanca = "RO01";
    main.VS.SysCodPostal = "not copied";
    main.VS.g_UserID = 99;
    MainConnection = &main;
    InteractiveMode = true;
    Conn.SetAdmin("S1");
    Conn.Open();
    EXPECT_EQ(Sent(), QStringList({"ALTER SESSION SET CURRENT_SCHEMA = S1"}) + OracleNls()) << "no company query";
    EXPECT_EQ(Conn.VS.SysNumeFirma, "MAIN SRL");
    EXPECT_EQ(Conn.VS.g_FirmaCurenta, 7);
    EXPECT_EQ(Conn.VS.SysContBanca, "RO01");
    EXPECT_EQ(Conn.VS.SysCodPostal, "");
    EXPECT_EQ(Conn.VS.g_UserID, 0);

    Conn.Close();
    InteractiveMode = false;
    Script.On(CompanyQuery(OraAddress, "S1")).Returns(CompanyColumns, {});
    Script.ClearLog();
    Conn.Open();
    EXPECT_EQ(Script.Log().at(2), CompanyQuery(OraAddress, "S1")) << "not interactive: read from the server";
}

TEST_F(ScriptedSession, FailedSessionSetupLeavesTheConnectionClosed)
{
    Script.On("ALTER SESSION SET CURRENT_SCHEMA = MISSING").Fails("schema does not exist", 1435);
    Conn.SetAdmin("MISSING");
    EXPECT_THROW(Conn.Open(), EFDDBEngineException);
    EXPECT_FALSE(Conn.Connected());
}

TEST_F(ScriptedSession, CloneCopiesSettingsAndCompanyFields)
{
    Conn.SetAdmin("S1");
    Conn.SetAssigned(true);
    Conn.SetIsInPool(true);
    Conn.LoginPrompt = true;
    Conn.SkipCreateTemps = true;
    Conn.VS.SysNumeFirma = "ACME";
    Conn.VS.AnLucru = 2026;
    TVelmSQLConnection copy;
    copy.CloneProperties(&Conn);
    EXPECT_EQ(copy.Admin(), "S1");
    EXPECT_TRUE(copy.Assigned() && copy.IsInPool() && copy.LoginPrompt);
    EXPECT_FALSE(copy.SkipCreateTemps);
    EXPECT_EQ(copy.DriverName(), "Ora");
    EXPECT_EQ(copy.Params()->Values("Password"), "x");
    EXPECT_EQ(copy.VS.SysNumeFirma, "ACME");
    EXPECT_EQ(copy.VS.AnLucru, 0);
}

TEST_F(ScriptedSession, OracleExecuteDirectRemovesPlaceholders)
{
    Conn.SetAdmin("S1");
    Conn.SkipGetDateSkema = true;
    Conn.Open();
    Script.ClearLog();
    EXPECT_EQ(Conn.ExecuteDirect("BEGIN <PERFORM><owner>.PKG_A.RUN(<NULL>1); END;"), 0);
    Conn.ExecuteDirect("BEGIN <PERFORM><OWNER>.X(<null>1); END;", true);
    Conn.SetAdmin("");
    Conn.ExecuteDirect("GRANT SELECT ON <owner>.T TO R");
    EXPECT_THAT(Script.Log(), ElementsAre("BEGIN S1.PKG_A.RUN(1); END;", "BEGIN <PERFORM>S1.X(<null>1); END;", "GRANT SELECT ON .T TO R"));
}

TEST_F(ScriptedSession, FailureIsTracedOnceAndRaisedUnchanged)
{
    Script.On("DROP TABLESPACE VLDATA").Fails("tablespace does not exist", 959);
    Conn.Open();
    Window(true, false);
    Profiler = new TVelmProfiler;
    try {
        Conn.ExecuteDirect("DROP TABLESPACE VLDATA");
        ADD_FAILURE() << "no exception";
    } catch (const EFDDBEngineException &e) {
        EXPECT_EQ(e.ErrorCode, 959);
    }
    Conn.ExecuteDirect("SELECT 1 FROM DUAL");
    EXPECT_THAT(Trace(), ElementsAre("[FireDAC][Phys][Ora] ORA-00959: tablespace does not exist", "ExecuteDirect "));
    EXPECT_EQ(Profiler->Entries.value("TVelmSQLConnection.Execute").Apeluri, 1) << "a failed command ends no timing";
    delete Profiler;
    Profiler = nullptr;
}

TEST_F(ScriptedSession, SqlTraceAndRestServerWarning)
{
    Conn.Open();
    Window(true, true);
    IsRestServer = true;
    Conn.ExecuteDirect("UPDATE T SET A = 1");
    MainConnection = &Conn;
    Conn.ExecuteDirect("CREATE USER S1 IDENTIFIED BY 7");
    EXPECT_THAT(Trace(), ElementsAre("UPDATE T SET A = 1", Rx("TIME=.*"), Rx("¯{30}"),
                                     "Atentie, apel din RestServer pe conexiunea principala",
                                     "CREATE USER S1 IDENTIFIED BY ***", Rx("TIME=.*"), Rx("¯{30}")));
    EXPECT_EQ(Script.Log().last(), "CREATE USER S1 IDENTIFIED BY 7") << "the command sent keeps its password";
}

// The scripted driver in place of PostgreSQL's: the text each command becomes.
class ScriptedPgCommands : public ScriptedSession {
protected:
    QString Driver() const override { return "PG"; }
    void SetUp() override
    {
        ScriptedSession::SetUp();
        IsPostgres = true;
        Conn.Open();
    }
};

struct PgCommandCase {
    const char *name;
    QString command;
    bool skip, oraSyntax;
    QStringList sent;
};
void PrintTo(const PgCommandCase &c, std::ostream *os) { *os << c.name; }
QString Do(const QString &body) { return " DO LANGUAGE plpgsql $$ " + CR + body + CR + " $$; "; }

const PgCommandCase kPgCommands[] = {
    {"OwnerAnyCase", "UPDATE <OWNER>.T SET A=1 WHERE B IN (SELECT X FROM <owner>.U)", false, false,
     {"UPDATE S1.T SET A=1 WHERE B IN (SELECT X FROM S1.U)"}},
    {"PerformAndNull", "SELECT <PERFORM>f(<Null>1)", false, false, {"SELECT  PERFORM f(Null,1)"}},
    {"BlockWrappedAndUpperCased", "begin <perform>pkg_list.run('a.b', <null>2); end;", false, false,
     {Do("BEGIN  PERFORM PKG_LIST_RUN('A.B', NULL,2); END;")}},
    {"BeginInsideAWord", "insert into t(beginning) values ('abc')", false, false, {Do("INSERT INTO T(BEGINNING) VALUES ('ABC')")}},
    {"SkipKeepsTheBlock", "begin <perform>pkg_x.y(<null>1); end;", true, false, {"begin <perform>pkg_x.y(<null>1); end;"}},
    {"OraSyntaxRunsUnchanged", "declare pragma autonomous_transaction; begin <owner>.x; commit; end;", false, true,
     {"declare pragma autonomous_transaction; begin S1.x; commit; end;"}},
    {"AutonomousInATransaction", "DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN INSERT INTO T VALUES (1); COMMIT; END;", false, false,
     {"START TRANSACTION", Do(" BEGIN INSERT INTO T VALUES (1);  END;"), "COMMIT"}},
    {"AutonomousAlsoWhenSkipping", "declare pragma autonomous_transaction; begin x(); commit; end;", true, false,
     {"START TRANSACTION", " begin x();  end;", "COMMIT"}},
};

class PgCommandText : public ScriptedPgCommands, public ::testing::WithParamInterface<PgCommandCase> {};
TEST_P(PgCommandText, SentAs)
{
    const PgCommandCase &c = GetParam();
    Conn.SetAdmin("S1");
    Conn._Ora_Syntax = c.oraSyntax;
    Script.ClearLog();
    EXPECT_EQ(Conn.ExecuteDirect(c.command, c.skip), 0);
    EXPECT_EQ(Script.Log(), c.sent);
}
INSTANTIATE_TEST_SUITE_P(Core, PgCommandText, ::testing::ValuesIn(kPgCommands),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScriptedPgCommands, FailedAutonomousBlockIsRolledBack)
{
    const QString sent = Do(" BEGIN INSERT INTO T VALUES (1);  END;");
    Script.On(sent).Fails("duplicate key value violates unique constraint \"t_pkey\"");
    Window(true, false);
    EXPECT_THROW(Conn.ExecuteDirect("DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN INSERT INTO T VALUES (1); COMMIT; END;"),
                 EFDDBEngineException);
    EXPECT_EQ(Script.Log().mid(1), QStringList({"START TRANSACTION", sent, "ROLLBACK"}));
    EXPECT_THAT(Trace(), ElementsAre(Rx(".*duplicate key value.*"), "ExecuteDirect "));
}

TEST_F(ScriptedPgCommands, MalformedAutonomousBlockIsNotSent)
{
    Window(true, false);
    Script.ClearLog();
    for (const char *block : {"DECLARE PRAGMA AUTONOMOUS_TRANSACTION",
                              "DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN X; END;",
                              "DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN X; COMMIT"}) {
        SCOPED_TRACE(block);
        EXPECT_THAT([&] { Conn.ExecuteDirect(block); }, ::testing::ThrowsMessage<Exception>(HasSubstr("not sent")));
    }
    EXPECT_TRUE(Script.Log().isEmpty());
    EXPECT_EQ(Trace().filter(QRegularExpression("^ExecuteDirect $")).size(), 3) << "each failure traced";
}

class StripAutonomous : public ::testing::TestWithParam<TextCase> {};
TEST_P(StripAutonomous, KeepsTheLetterCase)
{
    QString s = GetParam().in;
    EXPECT_TRUE(StripAutonomousTransaction(s));
    EXPECT_EQ(s, GetParam().out);
}
const TextCase kAutonomous[] = {
    {"BareDeclareGoes", "declare  pragma Autonomous_Transaction; begin x := 1; Commit; end;", " begin x := 1;  end;"},
    {"DeclareOnItsOwnLineStays", "DECLARE\r  PRAGMA AUTONOMOUS_TRANSACTION;\r  v int;\rBEGIN v := 1; COMMIT; END;",
     "DECLARE\r  \r  v int;\rBEGIN v := 1;  END;"},
    {"CommitWithBlanks", "DECLARE PRAGMA AUTONOMOUS_TRANSACTION ; BEGIN NULL; COMMIT WORK; END;", " BEGIN NULL;  END;"},
    {"CommitInsideANameIsNoCommit", "DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN DELETE FROM COMMITMENTS; COMMIT; END;",
     " BEGIN DELETE FROM COMMITMENTS;  END;"},
    {"NoDeclare", "BEGIN PRAGMA AUTONOMOUS_TRANSACTION; X; COMMIT; END;", "BEGIN  X;  END;"},
};
INSTANTIATE_TEST_SUITE_P(Core, StripAutonomous, ::testing::ValuesIn(kAutonomous),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StripAutonomousTransaction, WithoutPragmaNothingChanges)
{
    QString s = "BEGIN COMMIT; END;";
    EXPECT_FALSE(StripAutonomousTransaction(s));
    EXPECT_EQ(s, "BEGIN COMMIT; END;");
}

TEST_F(ScriptedPgCommands, LocalesOnlyWhereTheServerHasThemAndPastRefusals)
{
    const QStringList Locales = {"SET LC_MESSAGES=\"Romanian_Romania.1252\"", "SET LC_NUMERIC =\"Romanian_Romania.1252\"",
                                 "SET LC_TIME    =\"Romanian_Romania.1252\"", "SET LC_MONETARY=\"Romanian_Romania.1252\""};
    Script.ClearLog();
    Conn.SetSessionSetings();
    EXPECT_EQ(Script.Log(), QStringList({TVelmSQLConnection::LocaleQuery(), "SET datestyle TO GERMAN"}))
        << "a server without the locale is not asked to set it";

    Script.On(TVelmSQLConnection::LocaleQuery()).Returns({"?column?"}, {{1}});
    for (const char *lc : {"SET LC_MESSAGES=", "SET LC_TIME    ="})
        Script.On(QString::fromLatin1(lc) + "\"Romanian_Romania.1252\"").Fails("invalid value for parameter");
    Script.ClearLog();
    Conn.SetSessionSetings();
    EXPECT_EQ(Script.Log(), QStringList{TVelmSQLConnection::LocaleQuery()} + Locales + QStringList{"SET datestyle TO GERMAN"});
    Script.On("SET datestyle TO GERMAN").Fails("refused");
    EXPECT_THROW(Conn.SetSessionSetings(), EFDDBEngineException) << "the date style stays mandatory";
}

// ---- the real server -------------------------------------------------------------------------

class PgSession : public PgCoreTest {
protected:
    void SetUp() override
    {
        PgCoreTest::SetUp();
        if (Conn)
            Conn->ExecSQL("CREATE TABLE t(id int PRIMARY KEY, beginning text)");
    }
    QString Column() { return Ask(*Conn, "SELECT string_agg(beginning, ',' ORDER BY id) FROM " + Schema + ".t"); }
};

// The test server runs on Linux, where no locale has the Windows name the session asks for.
TEST_F(PgSession, OpenSetsSearchPathTempsAndDateStyleAndLogsNoError)
{
    VL_REQUIRE_PG();
    Window(true, true);
    ServerLog Log;
    Log.Open(*Conn);
    const QString lcBefore = Ask(*Conn, "SHOW lc_messages");
    Velm.Open();
    Log.Follow(Ask(Velm, "SELECT pg_backend_pid()"));
    EXPECT_EQ(Ask(Velm, "SHOW search_path"), "public, " + Schema + ", zurizoriv");
    EXPECT_EQ(Ask(Velm, "SHOW datestyle"), "German, DMY");
    EXPECT_EQ(Ask(Velm, "SHOW lc_messages"), lcBefore);
    EXPECT_EQ(Ask(Velm, "SELECT to_regclass('pg_temp.vl_tmp') IS NOT NULL"), "True");
    const QStringList trace = Trace();
    EXPECT_THAT(trace.filter("LC_"), ::testing::IsEmpty());
    EXPECT_THAT(trace.filter("SET datestyle TO GERMAN"), ::testing::SizeIs(1)) << "the window traces the session's commands";
    EXPECT_THAT(trace, ::testing::Contains(Rx("\\[[0-9:]{8}\\] End InitVariabileSesiune ")));
    EXPECT_THAT(Log.Entries("ERROR"), ::testing::IsEmpty());
}

TEST_F(PgSession, SkipCreateTempsAndEmptyAdmin)
{
    VL_REQUIRE_PG();
    Velm.SkipCreateTemps = true;
    Velm.Open();
    EXPECT_EQ(Ask(Velm, "SHOW search_path"), "public, " + Schema + ", zurizoriv");
    EXPECT_EQ(Ask(Velm, "SELECT to_regclass('pg_temp.vl_tmp') IS NOT NULL"), "False");
    Velm.Close();
    Velm.SetAdmin("");
    Velm.Open();
    EXPECT_EQ(Ask(Velm, "SHOW datestyle"), Ask(*Conn, "SHOW datestyle")) << "no session command at all";
    EXPECT_EQ(Ask(Velm, "SHOW search_path"), "\"$user\", public");
}

TEST_F(PgSession, FailedSessionSetupClosesTheConnection)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL("DROP PROCEDURE create_vl_temps()");
    EXPECT_THAT([&] { Velm.Open(); }, ::testing::ThrowsMessage<EFDDBEngineException>(HasSubstr("create_vl_temps")));
    EXPECT_FALSE(Velm.Connected());
}

TEST_F(PgSession, CommandsAsTheServerRunsThem)
{
    VL_REQUIRE_PG();
    Velm.Open();
    Velm.ExecuteDirect("begin insert into <owner>.t values (1, 'plain'); end;");
    EXPECT_THAT([&] { Velm.ExecuteDirect("insert into <owner>.t(id, beginning) values (2, 'lower')"); },
                ::testing::ThrowsMessage<EFDDBEngineException>(HasSubstr("syntax error")))
        << "a BEGIN inside a name also wraps the statement in a block, which the server refuses";
    Velm.ExecuteDirect("insert into " + Schema + ".t(id, beginning) values (3, 'kept')", true);
    Velm._Ora_Syntax = true;
    Velm.ExecuteDirect("begin; insert into t values (4, 'ora'); commit;");
    EXPECT_EQ(Column(), "PLAIN,kept,ora") << "a command holding BEGIN is upper-cased whole, literals included";
    EXPECT_EQ(Velm.ExecuteDirect("UPDATE <owner>.t SET beginning = 'x'"), 0) << "whatever the rows touched";
}

TEST_F(PgSession, AutonomousBlockCommitsOrLeavesNoTransaction)
{
    VL_REQUIRE_PG();
    Velm.Open();
    const QString pid = Ask(Velm, "SELECT pg_backend_pid()");
    const QString block = "DECLARE PRAGMA AUTONOMOUS_TRANSACTION; BEGIN INSERT INTO <owner>.t VALUES (%1, 'a'); COMMIT; END;";
    Velm.ExecuteDirect(block.arg(1));
    EXPECT_EQ(Column(), "A") << "seen by another session: committed";
    EXPECT_FALSE(Velm.InTransaction());

    Window(true, false);
    EXPECT_THROW(Velm.ExecuteDirect(block.arg(1)), EFDDBEngineException);
    EXPECT_FALSE(Velm.InTransaction());
    EXPECT_EQ(Ask(*Conn, "SELECT state FROM pg_stat_activity WHERE pid = " + pid), "idle");
    EXPECT_THAT(Trace().join('\n'), Rx(".*duplicate key value violates unique constraint.*\nExecuteDirect ")) << "the memo breaks a message's lines";
    Velm.ExecuteDirect(block.arg(2));
    EXPECT_EQ(Column(), "A,A") << "the session goes on";
}

// A routine's error comes with the server's CONTEXT line last: the trace of the failed command keeps
// that line whole, the routine's name on the next.
TEST_F(PgSession, FailedCommandsContextLineStaysWholeInTheTrace)
{
    VL_REQUIRE_PG();
    Velm.Open();
    Window(true, false);
    EXPECT_THROW(Velm.ExecuteDirect("DO $$ BEGIN RAISE EXCEPTION 'respins'; END $$", true), EFDDBEngineException);
    const QStringList trace = Trace();
    ASSERT_GE(trace.size(), 2) << trace.join('\n').toStdString();
    EXPECT_THAT(trace.first(), Rx(".*respins"));
    EXPECT_THAT(trace.mid(trace.size() - 2), ElementsAre(Rx(".* at RAISE"), "ExecuteDirect "));
}

}  // namespace
