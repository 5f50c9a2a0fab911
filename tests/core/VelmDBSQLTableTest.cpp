// The query and stored-procedure datasets: the texts they send (scripted driver) and what the
// PostgreSQL server did with them.
#include "core/VelmDBSQLTable.h"

#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmSQLConnection.h"
#include "platform/rtl/SysUtils.h"
#include "tests/core/coretest.h"
#include "tests/core/tracewindow.h"
#include <QThread>


namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Runs the datasets against a scripted driver: a test registers the replies first, drives a query
// or a procedure over the shared Conn, then checks the text sent, the rows returned or the name
// resolved. The admin is "owner" unless a test changes it, which is why the expected texts carry
// owner. or OWNER. in front. Another engine needs just an override of Driver().
class ScriptedDataSets : public CoreTest {
protected:
    // IsPostgres, the installed script and the DriverID all derive from Driver(), so they agree on
    // the engine. The script goes in before Conn.Open(), because the open itself already runs on
    // that driver.
    void SetUp() override
    {
        CoreTest::SetUp();
        IsPostgres = Driver() == "PG";
        Script.Install(Driver());
        Conn.Params()->SetText("DriverID=" + Driver() + "\nUser_Name=SYSTEM\nPassword=x");
        Conn.Open();
        Conn.SetAdmin("owner");
    }
    virtual QString Driver() const { return "Ora"; }
    // Resolves a name through a throwaway procedure and returns the text ProcName() settles on.
    // Setting the name prepares the procedure, so a rule that describes it must exist by then; the
    // fallback matches texts without a space, that is routine names and not statements.
    QString ProcNameOf(const QString &name)
    {
        // A probe without a space: if some rule already matches it, none is added, so repeated
        // calls in one test register the fallback once.
        if (Script.Match(QStringLiteral("ANY.ROUTINE")) == nullptr)
            Script.OnPattern("^[^ ]+$").Describes({});
        TVelmDBStoredProc p(nullptr);
        p.SetConnection(&Conn);
        p.SetProcName(name);
        return p.ProcName();
    }
    // Declared before Conn and so destroyed after it: the connection goes while its script still
    // exists.
    TFDScript Script;
    TVelmSQLConnection Conn;
};

TEST_F(ScriptedDataSets, OracleQueryGetsTheAdminForOwner)
{
    // The rule is keyed on the text after substitution, so the open gets its row only if both
    // <owner> and <OWNER> became owner.
    Script.On("SELECT * FROM owner.FIRMA WHERE X IN (SELECT Y FROM owner.T)").Returns({"A"}, {{1}});
    TVelmDBSQLTable q(nullptr);
    q.SetConnection(&Conn);
    q.SetSQL("SELECT * FROM <owner>.FIRMA WHERE X IN (SELECT Y FROM <OWNER>.T)");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    q.Close();
    q.SetSQL("UPDATE <owner>.T SET A = 1");
    q.ExecSQL();
    // mid(1) skips the first log entry, which the connection wrote when SetUp opened it.
    EXPECT_EQ(Script.Log().mid(1), QStringList({"SELECT * FROM owner.FIRMA WHERE X IN (SELECT Y FROM owner.T)", "UPDATE owner.T SET A = 1"}));
}

TEST_F(ScriptedDataSets, EditsStayInMemoryUntilApplied)
{
    Script.On("SELECT A FROM owner.T").Returns({"A"}, {{1}, {2}});
    TVelmDBSQLTable q(nullptr);
    q.SetConnection(&Conn);
    q.SetSQL("SELECT A FROM <owner>.T");
    q.Open();
    // Row 1 becomes 5 and row 2 is deleted, giving one logged update and one logged delete.
    // CancelUpdates takes both back, so the first row reads 1 again and the count returns to 2.
    q.Edit();
    q.FieldByName("A")->SetAsInteger(5);
    q.Post();
    q.Next();
    q.Delete();
    EXPECT_EQ(q.ChangeCount(), 2) << "both rows' changes are logged for ApplyUpdates";
    q.CancelUpdates();
    q.First();
    EXPECT_EQ(q.FieldByName("A")->AsInteger(), 1);
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(ScriptedDataSets, CloseForgetsTheIndexes)
{
    // The rows arrive as 2, 1 on purpose: the first row then tells whether an index is in force, 1
    // with ByA and 2 without.
    Script.On("SELECT A FROM T").Returns({"A"}, {{2}, {1}});
    TVelmDBSQLTable q(nullptr);
    q.SetConnection(&Conn);
    q.SetSQL("SELECT A FROM T");
    q.Open();
    q.AddIndex("ByA", "A");
    // Index definitions sit in a list apart from the indexes AddIndex fills, so Close has to empty
    // both.
    q.IndexDefs()->Add("Old", "A");
    q.SetIndexName("ByA");
    q.First();
    EXPECT_EQ(q.FieldByName("A")->AsInteger(), 1);
    q.Close();
    EXPECT_EQ(q.Indexes()->Count(), 0);
    EXPECT_EQ(q.IndexDefs()->Count(), 0);
    q.Open();
    EXPECT_EQ(q.FieldByName("A")->AsInteger(), 2) << "the next open shows the rows in the server's order";
}

// A name is trimmed and uppercased, and the admin goes in front unless it is there already. The
// one point in pkg_decode.dodecode separates package and routine, so OWNER. is still added, while
// the zurizoriv name keeps the owner it came with.
TEST_F(ScriptedDataSets, OracleProcNames)
{
    EXPECT_EQ(ProcNameOf("pkg_decode.dodecode"), "OWNER.PKG_DECODE.DODECODE");
    EXPECT_EQ(ProcNameOf(" zurizoriv.pkg_x.y "), "ZURIZORIV.PKG_X.Y");
    EXPECT_EQ(ProcNameOf("owner.sp_gotorecord"), "OWNER.SP_GOTORECORD");
    EXPECT_EQ(ProcNameOf("ownerx.sp"), "OWNER.OWNERX.SP") << "only the admin followed by a point counts as qualified";
    Conn.SetAdmin("");
    EXPECT_EQ(ProcNameOf("sp_x"), "SP_X") << "no admin, nothing to qualify with";

    TVelmDBStoredProc p(nullptr);
    // The name is stored before the prepare fails, so it can still be read after the exception.
    EXPECT_THROW(p.SetProcName("pkg_a.b"), EFDException) << "it prepares at once: the connection comes first";
    EXPECT_EQ(p.ProcName(), "pkg_a.b") << "without a connection the name stays as given";
}

TEST_F(ScriptedDataSets, ConnectionSetterRewritesOnlyTheNameText)
{
    // Called for its side effect alone: the fallback rule it leaves in Script lets
    // SetProcName("sp_x") prepare below.
    ProcNameOf("any");
    Conn.SetAdmin("");
    TVelmDBStoredProc p(nullptr);
    p.SetConnection(&Conn);
    p.SetProcName("sp_x");
    // The admin changes after the name was resolved without one. SetSqlConnection works out
    // ProcName again with S1, while StoredProcName keeps the earlier result.
    Conn.SetAdmin("S1");
    p.SetSqlConnection(&Conn);
    EXPECT_EQ(p.SqlConnection(), &Conn);
    EXPECT_EQ(p.ProcName(), "S1.SP_X");
    EXPECT_EQ(p.StoredProcName(), "SP_X") << "the name executed stays as the name setter gave it";
}

TEST_F(ScriptedDataSets, CursorOpenTracesItsParameters)
{
    Script.On("OWNER.GET_ROWS").Describes({{"P1", ptInput, ftInteger, 0}, {"P2", ptInput, ftWideString, 0}}).Returns({"X"}, {{1}});
    Script.On("OWNER.NO_ARGS").Describes({}).Returns({"X"}, {{1}});
    Window(false, true);
    TVelmDBStoredProc p(nullptr);
    p.SetConnection(&Conn);
    p.SetProcName("get_rows");
    p.ParamByName("P1")->SetAsInteger(5);
    p.ParamByName("P2")->SetAsString("abc");
    p.Open();
    p.Close();
    p.SetProcName("no_args");
    p.Open();
    // Each open leaves three lines: the call, its time and a row of thirty marks. Every parameter
    // is followed by "; ", the last one too, so P1 and P2 end in "abc; )" and a call without
    // parameters is plain "()".
    EXPECT_THAT(Trace(), ElementsAre("OWNER.GET_ROWS(P1 = 5; P2 = abc; )", Rx("TIME=[0-9:]+ "), Rx("¯{30}"),
                                     "OWNER.NO_ARGS()", Rx("TIME=[0-9:]+ "), Rx("¯{30}")));
}

// The same fixture on the PostgreSQL driver id; SetUp reads the override, so IsPostgres becomes
// true here.
class ScriptedPgDataSets : public ScriptedDataSets {
protected:
    QString Driver() const override { return "PG"; }
};

// PostgreSQL has no packages, so the point between package and routine becomes an underscore while
// the one after the owner stays.
TEST_F(ScriptedPgDataSets, PgProcNamesAndOwnerDropped)
{
    EXPECT_EQ(ProcNameOf("pkg_decode.dodecode"), "OWNER.PKG_DECODE_DODECODE");
    EXPECT_EQ(ProcNameOf("zurizoriv.pkg_list_utils.f"), "ZURIZORIV.PKG_LIST_UTILS_F");
    // The two rules return different values, 1 for the bare table and 2 for the qualified one, so
    // the value read shows which text was sent.
    Script.On("SELECT * FROM FIRMA").Returns({"A"}, {{1}});
    Script.On("SELECT * FROM owner.FIRMA").Returns({"A"}, {{2}});
    TVelmDBSQLTable q(nullptr);
    EXPECT_TRUE(q.KeepOracleSyntax);
    q.SetConnection(&Conn);
    q.SetSQL("SELECT * FROM <owner>.FIRMA");
    q.Open();
    EXPECT_EQ(q.SQL(), "SELECT * FROM FIRMA");
    q.Close();
    // With this flag the owner is written into the text instead of dropped, although the driver is
    // still PostgreSQL.
    q.ConectatLaOracle = true;
    q.SetSQL("SELECT * FROM <OWNER>.FIRMA");
    q.Open();
    EXPECT_EQ(q.Fields()->Fields(0)->AsInteger(), 2);
}

// ---- the real server -------------------------------------------------------------------------

class PgDataSets : public PgCoreTest {
protected:
    // Creates the objects through Conn, then opens Velm, the connection the datasets use. With a
    // null Conn it creates nothing and leaves Velm unopened, which is why each test of this
    // fixture starts with VL_REQUIRE_PG().
    void SetUp() override
    {
        PgCoreTest::SetUp();
        if (!Conn)
            return;
        // id is NOT NULL so that the Required() check has a server rule to differ from. The
        // function bears the name that pkg_decode.dodecode must resolve to, and prc_fail raises
        // whatever text it is given.
        Conn->ExecSQL(R"(
CREATE TABLE firma(id int NOT NULL, name text);
INSERT INTO firma VALUES (1, 'a'), (2, 'b');
CREATE FUNCTION pkg_decode_dodecode(p_id int) RETURNS text LANGUAGE sql AS $$ SELECT 'd' || p_id $$;
CREATE PROCEDURE prc_fail(msg text) LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%', msg; END $$;
)");
        Velm.Open();
    }
    // Returns the query unopened, so a test can set flags and events first. Velm is assigned only
    // when there is no owner; with one, the connection is left for the owner to supply.
    std::unique_ptr<TVelmDBSQLTable> Query(const QString &sql, TComponent *owner = nullptr)
    {
        auto q = std::make_unique<TVelmDBSQLTable>(owner);
        if (!owner)
            q->SetConnection(&Velm);
        q->SetSQL(sql);
        return q;
    }
};

TEST_F(PgDataSets, OwnerDroppedFieldsWritableAllRowsFetched)
{
    VL_REQUIRE_PG();
    Window(false, true);
    // next is an expression and not a column of firma, so it is the hard case for the check that
    // fields are writable.
    auto q = Query("SELECT id, name, id + 1 AS next FROM <owner>.firma ORDER BY id");
    q->Open();
    EXPECT_EQ(q->SQL(), "SELECT id, name, id + 1 AS next FROM firma ORDER BY id");
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_FALSE(q->FieldByName("id")->Required()) << "the server's NOT NULL is not checked locally";
    EXPECT_FALSE(q->FieldByName("next")->ReadOnly);
    EXPECT_THAT(Trace(), ElementsAre("SELECT id, name, id + 1 AS next FROM firma ORDER BY id", Rx("TIME=[0-9:]+ "), Rx("¯{30}")));

    auto o = Query("SELECT count(*) FROM <owner>.firma");
    // The text was set before this flag, so <owner> must be resolved at the open and not in
    // SetSQL.
    o->ConectatLaOracle = true;
    o->Open();
    EXPECT_EQ(o->SQL(), "SELECT count(*) FROM " + Schema + ".firma");
    EXPECT_EQ(o->Fields()->Fields(0)->AsInteger(), 2);
}

TEST_F(PgDataSets, QueryOnAModuleTakesItsConnection)
{
    VL_REQUIRE_PG();
    TVelmDBModule module(nullptr, &Velm);
    // This query gets no connection of its own; at the open it takes the one its owner, the
    // module, was built with.
    auto *q = new TVelmDBSQLTable(&module);
    q->SetSQL("SELECT name FROM firma ORDER BY id");
    q->Open();
    EXPECT_EQ(q->Connection(), &Velm);
    EXPECT_EQ(q->FieldByName("name")->AsString(), "a");
}

TEST_F(PgDataSets, TransactionalOpenRunsInsideATransactionAndEndsIt)
{
    VL_REQUIRE_PG();
    // A query's own transaction starts with the query (the extended protocol parses just before it
    // runs, a busy server may take a while); one begun before it is older by the handler's pause.
    const QString inTransaction = "SELECT query_start - xact_start > interval '250 milliseconds' AS t "
                                  "FROM pg_stat_activity WHERE pid = pg_backend_pid()";
    // The pause is twice the 250 ms limit in the query. It runs in BeforeOpen, so a transaction
    // begun ahead of that event is at least 500 ms old when the query starts, while for the plain
    // query the pause falls before both times and their difference stays small.
    const auto pause = [](TDataSet *) { QThread::msleep(500); };
    auto plain = Query(inTransaction);
    plain->BeforeOpen = pause;
    plain->Open();
    EXPECT_FALSE(plain->FieldByName("t")->AsBoolean());
    auto q = Query(inTransaction);
    q->Tranzactional = true;
    q->BeforeOpen = pause;
    q->Open();
    EXPECT_TRUE(q->FieldByName("t")->AsBoolean()) << "the server saw a transaction begun before the query";
    EXPECT_FALSE(Velm.InTransaction()) << "committed after the rows were fetched";

    // The unknown column makes the server refuse the query after the transaction has begun, so the
    // open must end it on the error path too.
    auto bad = Query("SELECT no_such_column FROM firma");
    bad->Tranzactional = true;
    EXPECT_THROW(bad->Open(), EFDDBEngineException);
    EXPECT_FALSE(Velm.InTransaction()) << "a failed open leaves no transaction behind";
}

TEST_F(PgDataSets, ProcedureNamedAfterItsPackageRunsHereAndOnAWorker)
{
    VL_REQUIRE_PG();
    TVelmDBStoredProc p(nullptr);
    p.SetConnection(&Velm);
    p.SetProcName("pkg_decode.dodecode");
    EXPECT_EQ(p.ProcName(), UpperCase(Schema) + ".PKG_DECODE_DODECODE");
    p.ParamByName("p_id")->SetAsInteger(7);
    p.ExecProc();
    EXPECT_EQ(p.ParamByName("RESULT")->AsString(), "d7");
    // The same prepared procedure now runs on a worker. The input changes from 7 to 8 so that a
    // leftover "d7" could not pass for the new result.
    p.SetRunOnThread(true);
    p.ParamByName("p_id")->SetAsInteger(8);
    p.ExecProc();
    EXPECT_EQ(p.ParamByName("RESULT")->AsString(), "d8");
}

TEST_F(PgDataSets, FailureOnTheWorkerRaisesOnTheCaller)
{
    VL_REQUIRE_PG();
    TVelmDBStoredProc p(nullptr);
    p.SetConnection(&Velm);
    p.SetProcName("prc_fail");
    p.SetRunOnThread(true);
    p.ParamByName("msg")->SetAsString("boom");
    // Stays false only if ExecProc throws before it returns, which shows that the caller waits for
    // the worker and gets its error from the call itself.
    bool after = false;
    EXPECT_THAT([&] { p.ExecProc(); after = true; }, ThrowsMessage<Exception>(HasSubstr("boom")));
    EXPECT_FALSE(after);

    // The exception has an empty message, so the caller gets a text built from the resolved
    // procedure name instead.
    p.BeforeExecute = [](TDataSet *) { throw Exception(); };
    EXPECT_THAT([&] { p.ExecProc(); }, ThrowsMessage<Exception>(::testing::StrEq(("Apelul procedurii " + UpperCase(Schema) + ".PRC_FAIL a esuat.").toStdString())))
        << "a failure without a message is still a failure";
    // An int is no Exception and carries no text, yet the caller must still receive an Exception.
    p.BeforeExecute = [](TDataSet *) { throw 42; };
    EXPECT_THROW(p.ExecProc(), Exception);
    // With the handler gone the call reaches the server again, and "again" can come only from this
    // run and not from the earlier "boom".
    p.BeforeExecute = nullptr;
    p.ParamByName("msg")->SetAsString("again");
    EXPECT_THAT([&] { p.ExecProc(); }, ThrowsMessage<Exception>(HasSubstr("again"))) << "the procedure stays usable";
}

}  // namespace
