// Server routines: discovery, functions and procedures with IN, OUT and INOUT, cursors, and a
// call on a worker thread.
#include "platform/db/FDPhys.h"
#include "tests/db/pgfixture.h"

#include <QThread>
#include <exception>

namespace {

// Creates the set of server routines afresh for each test, on the connection that PgTest provides.
// Proc and Describe are the shortcuts the tests use to prepare a routine and to compare its
// parameters as text.
class PgProc : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // Without a connection there is nothing to create the routines on. The tests themselves
        // begin with VL_REQUIRE_PG, before they touch Conn.
        if (!Conn)
            return;
        // The names carry no schema, so the routines land in the first schema of the search path.
        // The tests reach them both bare and through Schema, so the two must be the same.
        Conn->ExecSQL(QStringLiteral(R"(
CREATE FUNCTION pkg_decode_dodecode(p_table text, p_key text, p_expr text, p_id numeric) RETURNS text
  LANGUAGE sql AS $$ SELECT p_table || '/' || p_key || '/' || p_expr || '/' || p_id::text $$;
CREATE FUNCTION f_out(a int, OUT doubled int, OUT label text)
  LANGUAGE sql AS $$ SELECT a * 2, 'n' || a $$;
CREATE FUNCTION f_void(a int) RETURNS void LANGUAGE plpgsql AS $$ BEGIN PERFORM a; END $$;
CREATE PROCEDURE prc_io(IN a int, INOUT b numeric, OUT c text, d date)
  LANGUAGE plpgsql AS $$ BEGIN b := b + a; c := 'c' || a || to_char(d, 'YYYYMMDD'); END $$;
CREATE PROCEDURE prc_fail(msg text) LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%', msg; END $$;
CREATE FUNCTION get_rows(n int) RETURNS refcursor LANGUAGE plpgsql AS $$
  DECLARE c refcursor; BEGIN OPEN c FOR SELECT g AS id, 'r' || g AS name FROM generate_series(1, n) g; RETURN c; END $$;
CREATE FUNCTION set_rows(n int) RETURNS TABLE(id int, sq int) LANGUAGE sql AS $$
  SELECT g, g * g FROM generate_series(1, n) g $$;
)"));
    }

    // The procedure comes back prepared, so Params is already filled from the catalogue and values
    // can be set by index or name at once. A failing Prepare passes its exception on to the
    // caller.
    std::unique_ptr<TFDStoredProc> Proc(const QString &name)
    {
        auto p = std::make_unique<TFDStoredProc>();
        p->SetConnection(Conn.get());
        p->SetStoredProcName(name);
        p->Prepare();
        return p;
    }

    // Writes each parameter as name:mode:type, with the type as its enum number, joined by blanks
    // in the order of Params. An integer input a gives "a:in:3".
    static QString Describe(TFDStoredProc &p)
    {
        QStringList l;
        for (int i = 0; i < p.Params()->Count(); ++i) {
            const TParam *a = (*p.Params())[i];
            // Indexed directly by ParamType, so the order must follow the enum's values; a new
            // mode needs an entry here.
            static const char *modes[] = {"?", "in", "out", "inout", "result"};
            l << QStringLiteral("%1:%2:%3").arg(a->Name, QLatin1String(modes[a->ParamType])).arg(int(a->DataType));
        }
        return l.join(u' ');
    }
};

TEST_F(PgProc, ParametersDiscoveredFromTheCatalogue)
{
    VL_REQUIRE_PG();
    // A dotted package name is joined with an underscore and case is ignored: PKG_DECODE.DODECODE
    // finds pkg_decode_dodecode. A plain return value becomes RESULT in front of the arguments. A
    // void function has none, and a function with OUT parameters lists those instead.
    struct Case {
        QString name, expected;
    } cases[] = {
        {QStringLiteral("pkg_decode_dodecode"),
         QStringLiteral("RESULT:result:%1 p_table:in:%1 p_key:in:%1 p_expr:in:%1 p_id:in:%2").arg(ftWideMemo).arg(ftFMTBcd)},
        {Schema.toUpper() + QStringLiteral(".PKG_DECODE.DODECODE"),   // schema.package.routine
         QStringLiteral("RESULT:result:%1 p_table:in:%1 p_key:in:%1 p_expr:in:%1 p_id:in:%2").arg(ftWideMemo).arg(ftFMTBcd)},
        {QStringLiteral("PKG_DECODE.DODECODE"),   // package.routine on the search path
         QStringLiteral("RESULT:result:%1 p_table:in:%1 p_key:in:%1 p_expr:in:%1 p_id:in:%2").arg(ftWideMemo).arg(ftFMTBcd)},
        {Schema + QStringLiteral(".f_out"), QStringLiteral("a:in:%1 doubled:out:%1 label:out:%2").arg(ftInteger).arg(ftWideMemo)},
        {QStringLiteral("F_VOID"), QStringLiteral("a:in:%1").arg(ftInteger)},
        {QStringLiteral("prc_io"),
         QStringLiteral("a:in:%1 b:inout:%2 c:out:%3 d:in:%4").arg(ftInteger).arg(ftFMTBcd).arg(ftWideMemo).arg(ftDate)},
        {QStringLiteral("get_rows"), QStringLiteral("RESULT:result:%1 n:in:%2").arg(ftCursor).arg(ftInteger)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto p = Proc(c.name);
        EXPECT_EQ(Describe(*p), c.expected);
    }
    TFDStoredProc missing;
    missing.SetConnection(Conn.get());
    missing.SetStoredProcName(QStringLiteral("no_such_routine"));
    // An unknown routine is reported by Prepare already, before any call is made.
    EXPECT_THROW(missing.Prepare(), EFDException);
}

TEST_F(PgProc, FunctionResultIsParameterZero)
{
    VL_REQUIRE_PG();
    // RESULT takes index 0, so the four arguments start at index 1.
    auto p = Proc(QStringLiteral("PKG_DECODE.DODECODE"));
    (*p->Params())[1]->SetAsString(QStringLiteral("FIRMA"));
    (*p->Params())[2]->SetAsString(QStringLiteral("ID"));
    (*p->Params())[3]->SetAsMemo(QStringLiteral("DEN"));
    (*p->Params())[4]->SetAsBCD(int64_t(7));
    p->ExecProc();
    EXPECT_EQ(p->ParamByName("RESULT")->AsString(), QStringLiteral("FIRMA/ID/DEN/7"));

    // values set survive an unprepare and the prepare the next call makes
    p->Unprepare();
    (*p->Params())[4]->SetAsBCD(QStringLiteral("8.50"));
    p->ExecProc();
    // The first three values were not set again, and the number keeps its trailing zero: 8.50 does
    // not turn into 8.5.
    EXPECT_EQ((*p->Params())[0]->AsString(), QStringLiteral("FIRMA/ID/DEN/8.50"));

    auto out = Proc(QStringLiteral("f_out"));
    out->ParamByName("a")->SetAsInteger(21);
    out->ExecProc();
    EXPECT_EQ(out->ParamByName("doubled")->AsInteger(), 42);
    EXPECT_EQ(out->ParamByName("label")->AsString(), QStringLiteral("n21"));

    auto v = Proc(QStringLiteral("f_void"));
    v->ParamByName("a")->SetAsInteger(1);
    EXPECT_NO_THROW(v->ExecProc());
}

TEST_F(PgProc, ProcedureOutAndInOutReadBack)
{
    VL_REQUIRE_PG();
    // Index 2 is the OUT parameter c and gets no value before the call. Afterwards b is 10.25 + 5
    // = 15.25, and c joins "c", 5 and the date as 20230315.
    auto p = Proc(QStringLiteral("prc_io"));
    (*p->Params())[0]->SetAsInteger(5);
    (*p->Params())[1]->SetAsBCD(QStringLiteral("10.25"));
    (*p->Params())[3]->SetAsDate(45000);   // 2023-03-15
    p->ExecProc();
    EXPECT_EQ((*p->Params())[1]->AsBCD(), QStringLiteral("15.25"));
    EXPECT_EQ((*p->Params())[2]->AsString(), QStringLiteral("c520230315"));
    // A procedure run outside a transaction must not leave one open behind it.
    EXPECT_FALSE(Conn->InTransaction());

    auto f = Proc(QStringLiteral("prc_fail"));
    f->ParamByName("msg")->SetAsString(QStringLiteral("refuzat"));
    try {
        f->ExecProc();
        ADD_FAILURE();
    } catch (const EFDDBEngineException &e) {
        EXPECT_EQ(e.Message, QStringLiteral("[FireDAC][Phys][PG][libpq] ERROR:  refuzat\nCONTEXT:  PL/pgSQL function "
                                            "prc_fail(text) line 1 at RAISE"));
    }
}

TEST_F(PgProc, OpenRowsOfACursorAndOfASet)
{
    VL_REQUIRE_PG();
    auto c = Proc(QStringLiteral("get_rows"));
    c->ParamByName("n")->SetAsInteger(3);
    // The function returns a refcursor, which the server keeps only until the transaction ends.
    // Opening therefore has to fetch the rows within one, even if the caller started none.
    c->Open();
    EXPECT_EQ(c->RecordCount(), 3);
    c->Last();
    EXPECT_EQ(c->FieldByName("name")->AsString(), QStringLiteral("r3"));
    EXPECT_FALSE(Conn->InTransaction());   // the transaction the cursor needed is over
    c->Close();

    Conn->StartTransaction();   // inside the caller's transaction it stays open
    // Reopened without setting n again: the 3 from before still holds.
    c->Open();
    EXPECT_EQ(c->RecordCount(), 3);
    EXPECT_TRUE(Conn->InTransaction());
    Conn->Commit();

    // This function returns its rows directly, without a cursor, yet is opened the same way. The
    // last row is 4 with its square, 16.
    auto s = Proc(QStringLiteral("set_rows"));
    s->ParamByName("n")->SetAsInteger(4);
    s->Open();
    EXPECT_EQ(s->RecordCount(), 4);
    s->Last();
    EXPECT_EQ(s->FieldByName("sq")->AsInteger(), 16);
}

// Runs ExecProc on a worker while this thread waits, and hands a failure back.
static std::exception_ptr RunOnWorker(TFDStoredProc &p)
{
    // An exception must not leave the thread's function, so it is caught there and kept here. The
    // lambda refers to this variable and to p, so the function may not return before the worker
    // has ended.
    std::exception_ptr error;
    std::unique_ptr<QThread> t(QThread::create([&] {
        try {
            p.ExecProc();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    t->start();
    // Waiting also ensures that the worker has finished writing error before it is read.
    t->wait();
    return error;
}

TEST_F(PgProc, ExecProcOnAWorkerThread)
{
    VL_REQUIRE_PG();
    auto p = Proc(QStringLiteral("prc_io"));
    (*p->Params())[0]->SetAsInteger(2);
    (*p->Params())[1]->SetAsBCD(int64_t(1));
    (*p->Params())[3]->SetAsDate(45000);
    // An empty exception_ptr counts as false, which means the call succeeded.
    EXPECT_FALSE(RunOnWorker(*p));
    EXPECT_EQ((*p->Params())[1]->AsBCD(), QStringLiteral("3"));

    auto f = Proc(QStringLiteral("prc_fail"));
    f->ParamByName("msg")->SetAsString(QStringLiteral("pe fir"));
    std::exception_ptr e = RunOnWorker(*f);
    ASSERT_TRUE(e);
    try {
        // Rethrowing on the test's own thread allows the usual catch by type. Only the start of
        // the message is compared, since the server's context lines follow it.
        std::rethrow_exception(e);
    } catch (const EFDDBEngineException &x) {
        EXPECT_TRUE(x.Message.startsWith(QStringLiteral("[FireDAC][Phys][PG][libpq] ERROR:  pe fir")));
    }
    // the connection is usable again from this thread
    EXPECT_EQ(Query(QStringLiteral("SELECT 1 AS n"))->FieldByName("n")->AsInteger(), 1);
}

TEST_F(PgProc, ARoutineOfANamedSchemaIsDescribedOncePerSession)
{
    VL_REQUIRE_PG();
    // Both spellings are described before the function is replaced, so the qualified name has a
    // stored description that can go stale.
    EXPECT_EQ(Describe(*Proc(Schema + ".f_void")), "a:in:3");
    EXPECT_EQ(Describe(*Proc("f_void")), "a:in:3");
    // The same name now takes a text called b, so a fresh description reads b:in:39 and a kept one
    // still a:in:3.
    Conn->ExecSQL("DROP FUNCTION f_void(int); CREATE FUNCTION f_void(b text) RETURNS void LANGUAGE sql AS $$ SELECT $$");
    EXPECT_EQ(Describe(*Proc(Schema + ".f_void")), "a:in:3") << "kept for the session";
    EXPECT_EQ(Describe(*Proc("f_void")), "b:in:39") << "a name found through the search path is asked again";
    Conn->Close();
    Conn->Open();
    // SET lasts only as long as the session, so the reopened connection needs the search path
    // again.
    Conn->ExecSQL("SET search_path TO " + Schema + ", public");
    EXPECT_EQ(Describe(*Proc(Schema + ".f_void")), "b:in:39") << "a new session asks again";
}

}  // namespace
