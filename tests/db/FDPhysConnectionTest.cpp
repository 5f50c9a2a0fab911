// The connection on the real server: errors, login, transactions, autocommit, lifetime, notices.
#include "platform/db/FDPhys.h"
#include "tests/db/pgfixture.h"

namespace {

// The cases share one connection and run outside a transaction, so a failed statement spoils
// nothing for the next one. Each error is caught as an exception and its message, SQLState and
// ConstraintName are compared with the case.
TEST_F(PgTest, ServerErrorsCarryTheirShapeCodeAndConstraint)
{
    VL_REQUIRE_PG();
    // The child row is what makes the later DELETE on parent fail with 23503. Without it the
    // delete would succeed and the case would end in ADD_FAILURE.
    Conn->ExecSQL(QStringLiteral("CREATE TABLE parent (id int CONSTRAINT pk_parent PRIMARY KEY);"
                                 "CREATE TABLE child (pid int CONSTRAINT fk_child_parent REFERENCES parent);"
                                 "INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1)"));
    // The foreign key message is checked in two pieces: messageStart covers the part naming
    // parent, contains the part naming the constraint and child.
    struct Case {
        const char *sql, *state, *constraint, *messageStart, *contains;
    } cases[] = {
        {"INSERT INTO parent VALUES (1)", "23505", "pk_parent",
         "[FireDAC][Phys][PG][libpq] ERROR:  duplicate key value violates unique constraint \"pk_parent\"", ""},
        {"DELETE FROM parent", "23503", "fk_child_parent",
         "[FireDAC][Phys][PG][libpq] ERROR:  update or delete on table \"parent\" violates foreign key constraint",
         "\"fk_child_parent\" on table \"child\""},
        {"SELEC 1", "42601", "", "[FireDAC][Phys][PG][libpq] ERROR:  syntax error at or near \"SELEC\"", ""},
        {"DO $$BEGIN RAISE EXCEPTION 'Eroare |text|'; END$$", "P0001", "",
         "[FireDAC][Phys][PG][libpq] ERROR:  Eroare |text|", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            Conn->ExecSQL(QString::fromUtf8(c.sql));
            // Unlike FAIL, this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EFDDBEngineException &e) {
            EXPECT_TRUE(e.Message.startsWith(QString::fromUtf8(c.messageStart))) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.contains)));
            EXPECT_EQ(e.SQLState, QLatin1String(c.state));
            EXPECT_EQ(e.ConstraintName, QLatin1String(c.constraint));
            // The catch would also take a derived class; comparing the class name pins the exact
            // one.
            EXPECT_EQ(e.ClassName(), QStringLiteral("EFDDBEngineException"));
        }
    }
    // the connection goes on working after each
    auto q = Query(QStringLiteral("SELECT count(*) AS n FROM child"));
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 1);
}

// Both logins use the same TFDConnection, so a refused login has to leave the object closed and
// ready to open again with other parameters.
TEST(PgLogin, WrongPasswordOverTcpIsAClearErrorWithoutThePassword)
{
    VL_REQUIRE_PG();
    TFDConnection c;
    SetPgParams(c, true);
    const QString wrong = QStringLiteral("not-the-Passw0rd");
    c.Params()->SetValues(QStringLiteral("Password"), wrong);
    try {
        c.Open();
        FAIL() << "connected with a wrong password";
    } catch (const EFDDBEngineException &e) {
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("[FireDAC][Phys][PG][libpq] "))) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("password authentication failed"))) << e.Message.toStdString();
        EXPECT_FALSE(e.Message.contains(wrong));
        EXPECT_FALSE(e.Message.contains(vltest::pgEnv().password));
    }
    EXPECT_FALSE(c.Connected());

    SetPgParams(c, true);   // the right one over TCP
    c.Params()->SetValues(QStringLiteral("ApplicationName"), QStringLiteral("VLInstaller test"));
    c.Open();
    TFDQuery q;
    q.SetConnection(&c);
    // The server returns NULL from inet_server_port() on a Unix socket, so a match with tcpPort
    // also shows that this login went over TCP.
    q.SetSQL(QStringLiteral("SELECT current_setting('application_name') AS a, inet_server_port() AS p,"
                            " current_setting('client_encoding') AS e"));
    q.Open();
    EXPECT_EQ(q.FieldByName("a")->AsString(), QStringLiteral("VLInstaller test"));
    EXPECT_EQ(q.FieldByName("p")->AsString(), vltest::pgEnv().tcpPort);
    EXPECT_EQ(q.FieldByName("e")->AsString(), QStringLiteral("UTF8"));
}

// Three transactions follow each other on one table: rolled back, partly rolled back, and spoiled
// by an error. The counts are taken after each has ended, because inside it the session would also
// see its own uncommitted rows.
TEST_F(PgTest, TransactionsCommitRollBackAndNest)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (v int)"));
    auto count = [&] { return Query(QStringLiteral("SELECT count(*) AS n FROM t"))->FieldByName("n")->AsInteger(); };

    EXPECT_FALSE(Conn->InTransaction());
    Conn->StartTransaction();
    EXPECT_TRUE(Conn->InTransaction());
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    Conn->Rollback();
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(count(), 0);

    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (1)"));
    Conn->StartTransaction();   // nested: a savepoint
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (2)"));
    // Ends the inner level only: row 2 is undone, row 1 stays pending, and the Commit below then
    // saves exactly one row.
    Conn->Rollback();
    EXPECT_TRUE(Conn->InTransaction());
    Conn->Commit();
    EXPECT_EQ(count(), 1);

    // a failed command spoils the transaction: its commit must not look like a success
    Conn->StartTransaction();
    Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES (3)"));
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("INSERT INTO t VALUES ('x')")), EFDDBEngineException);
    // PostgreSQL answers COMMIT in a failed transaction with a rollback and no error, so the
    // exception has to come from the connection. The transaction is over all the same, and row 3
    // is lost with it.
    EXPECT_THROW(Conn->Commit(), EFDException);
    EXPECT_FALSE(Conn->InTransaction());
    EXPECT_EQ(count(), 1);
}

// A second connection sees only committed rows, so it can prove that the insert was committed
// without a call to Commit. It names the table with its schema and so does not depend on the
// search path.
TEST_F(PgTest, OutsideATransactionEveryCommandCommitsByItself)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE a (v int)"));
    Conn->ExecSQL(QStringLiteral("INSERT INTO a VALUES (1)"));
    TFDConnection other;
    SetPgParams(other);
    TFDQuery q;
    q.SetConnection(&other);
    q.SetSQL(QStringLiteral("SELECT count(*) AS n FROM %1.a").arg(Schema));
    q.Open();
    EXPECT_EQ(q.FieldByName("n")->AsInteger(), 1);

    // the suite's load blocks commit inside DO blocks, which needs a command outside a transaction
    Conn->ExecSQL(QStringLiteral(" DO LANGUAGE plpgsql $$ \rBEGIN INSERT INTO a VALUES (2); COMMIT; INSERT INTO a VALUES (3); END;\r $$; "));
    // Refresh runs the query again: one earlier row, one committed inside the block and one
    // committed when the block ended make 3.
    q.Refresh();
    EXPECT_EQ(q.FieldByName("n")->AsInteger(), 3);
    EXPECT_FALSE(Conn->InTransaction());
}

TEST_F(PgTest, NoticesAreKept)
{
    VL_REQUIRE_PG();
    // Drops what earlier commands left, so the notice found below must come from this DO block.
    Conn->ClearNotices();
    Conn->ExecSQL(QStringLiteral("DO $$BEGIN RAISE NOTICE 'incarcat %', 5; END$$"));
    // An ASSERT, because calling last() on an empty list is not allowed.
    ASSERT_FALSE(Conn->Notices().isEmpty());
    // The severity prefix is kept, while the line end that libpq puts after a notice is not.
    EXPECT_EQ(Conn->Notices().last(), QStringLiteral("NOTICE:  incarcat 5"));
}

// The dataset points to its connection and the connection lists its datasets, so either may be
// destroyed first and must detach itself from the other.
TEST_F(PgTest, ClosingOrDestroyingTheConnectionClosesItsDatasets)
{
    VL_REQUIRE_PG();
    auto q = Query(QStringLiteral("SELECT 1 AS n"));
    QStringList log;
    q->AfterClose = [&](TDataSet *) { log << "closed"; };
    Conn->Close();
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(log, QStringList({"closed"}));
    q->Open();   // opens the connection again by itself
    EXPECT_TRUE(Conn->Connected());

    auto owned = std::make_unique<TFDConnection>();
    SetPgParams(*owned);
    TFDQuery q2;
    q2.SetConnection(owned.get());
    q2.SetSQL(QStringLiteral("SELECT 2 AS n"));
    q2.Open();
    // Destroying the connection closes q2 and clears its pointer, so the later Open throws instead
    // of reaching a destroyed object.
    owned.reset();
    EXPECT_FALSE(q2.Active());
    EXPECT_EQ(q2.Connection(), nullptr);
    EXPECT_THROW(q2.Open(), EFDException);

    // and a dataset destroyed first leaves the connection's list
    {
        TFDQuery q3;
        q3.SetConnection(Conn.get());
        // The two are q and q3; q2 belonged to the other connection.
        EXPECT_EQ(Conn->DataSetCount(), 2);
    }
    EXPECT_EQ(Conn->DataSetCount(), 1);
}


// The rows and field flags of q must stay readable after its session is gone. Required is first
// asked after the reconnect, when the old session can no longer answer.
TEST_F(PgTest, ADatasetOpenedBeforeTheSessionWasLostOutlivesTheOldSession)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE r (id int NOT NULL, note text)"));
    Conn->ExecSQL(QStringLiteral("INSERT INTO r VALUES (1, 'a')"));
    auto q = Query(QStringLiteral("SELECT id, note FROM r"));
    const QString pid = Query(QStringLiteral("SELECT pg_backend_pid() AS p"))->FieldByName("p")->AsString();
    TFDConnection killer;
    SetPgParams(killer);
    killer.ExecSQL(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT 1")), EFDDBEngineException);
    // The command after the failed one reconnects by itself. The search path belonged to the lost
    // session, so it has to be set again.
    Conn->ExecSQL(QStringLiteral("SET search_path TO %1, public").arg(Schema));   // a new session
    ASSERT_TRUE(Conn->Connected());
    EXPECT_EQ(q->FieldByName("note")->AsString(), QStringLiteral("a"));
    EXPECT_FALSE(q->FieldByName("note")->Required());
    EXPECT_TRUE(q->FieldByName("id")->Required());
}

// Connected() is already false when Close is called, yet Close still has work to do: it closes q
// and fires AfterDisconnect. Returning early on a lost connection would skip both.
TEST_F(PgTest, ClosingASessionTheServerEndedReleasesIt)
{
    VL_REQUIRE_PG();
    auto q = Query(QStringLiteral("SELECT pg_backend_pid() AS p"));
    const QString pid = q->FieldByName("p")->AsString();
    TFDConnection killer;
    SetPgParams(killer);
    // The second argument makes the server wait up to 10000 ms for the session to end, so the next
    // command surely meets a dead one.
    killer.ExecSQL(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
    EXPECT_THROW(Conn->ExecSQL(QStringLiteral("SELECT 1")), EFDDBEngineException);
    ASSERT_FALSE(Conn->Connected());

    QStringList log;
    // Set only after the failed command, so the logged event can come from nothing but Close.
    Conn->AfterDisconnect = [&](TObject *) { log << "disconnected"; };
    Conn->Close();
    EXPECT_EQ(log, QStringList({"disconnected"}));
    EXPECT_FALSE(q->Active());
    Conn->Close();   // once is enough
    EXPECT_EQ(log.size(), 1);
}

}  // namespace
