// The connection pool: lending, reuse, flags and release; the sessions it opens on the server.
#include "core/VelmVora32Global.h"

#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "core/VelmDBSQLTable.h"
#include "tests/core/coretest.h"

#include <QThread>


namespace {

using ::testing::ElementsAre;

class ScriptedPool : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Script.Install("Ora");
        Main.Params()->SetText("DriverID=Ora\nDataBase=VelmDB2\nUser_Name=SYSTEM\nPassword=secret");
        Main.SetAdmin("S1");
        Main.VS.SysNumeFirma = "ACME";
        MainConnection = &Main;
        InteractiveMode = true;   // new sessions copy the main one's company
    }
    TFDScript Script;
    TVelmSQLConnection Main;
    // Declared last, so it is destroyed first, while the main connection and the script still
    // exist.
    TConnectionList Pool;
};

TEST_F(ScriptedPool, LendsReusesAndReleases)
{
    QList<TObject *> added, reused;
    Pool.OnNewConnectioAdded = [&](TObject *c) { added << c; };
    Pool.OnGetAFreeConnection = [&](TObject *c) { reused << c; };
    EXPECT_TRUE(Pool.IsEmpty());

    TConnectionInstance *a = Pool.GetaFreeConnection();
    EXPECT_EQ(a->VL_ConnectionIndex, 0);
    // A new connection is lent out busy and with every change flag raised.
    EXPECT_TRUE(a->Busy && a->FirmaChanged && a->LunaChanged && a->SubunitChanged && a->UserChanged);
    EXPECT_EQ(a->Admin(), "S1");
    EXPECT_EQ(a->Params()->Values("Password"), "secret");
    EXPECT_EQ(a->VS.SysNumeFirma, "ACME");
    // Taken from the log itself, so the comparison below fixes where these commands stand; their
    // number and repetition are checked after it.
    const QStringList nls = Script.Log().filter("NLS_");
    EXPECT_EQ(Script.Log(), QStringList({"CONNECT", "ALTER SESSION SET CURRENT_SCHEMA = S1"}) + nls +
                                QStringList({"ALTER SESSION SET CURRENT_SCHEMA = S1"}))
        << "opened on its first command: the session set-up, then the pool's own settings";
    ASSERT_EQ(nls.size(), 12);
    // The session set-up and the pool each send the same six settings, hence twelve.
    EXPECT_EQ(nls.mid(0, 6), nls.mid(6));

    // The first connection is still busy, so the pool has to open a second one.
    TConnectionInstance *b = Pool.GetaFreeConnection();
    EXPECT_EQ(b->VL_ConnectionIndex, 1);
    EXPECT_EQ(added, QList<TObject *>({a, b}));
    EXPECT_TRUE(reused.isEmpty());

    // Clearing Busy is all it takes to hand a connection back; the next request gets the same
    // object and fires the reuse callback, not the added one.
    a->Busy = false;
    a->FirmaChanged = b->FirmaChanged = false;
    EXPECT_EQ(Pool.GetaFreeConnection(), a);
    EXPECT_EQ(reused, QList<TObject *>({a}));
    EXPECT_EQ(Pool.Count(), 2);

    // Reset here means raising the flags to true on the pooled connections, not clearing them.
    Pool.ResetFirmaChanged();
    EXPECT_TRUE(a->FirmaChanged && b->FirmaChanged);
    a->UserChanged = a->LunaChanged = a->SubunitChanged = false;
    Pool.ResetAllChanged();
    EXPECT_TRUE(a->UserChanged && a->LunaChanged && a->SubunitChanged);

    // Releasing a connection the pool does not hold leaves the list as it was.
    TConnectionInstance stranger;
    Pool.ReleaseConection(&stranger);
    EXPECT_EQ(Pool.Count(), 2);
    Pool.ReleaseConection(a);
    ASSERT_EQ(Pool.Count(), 1);
    EXPECT_EQ(Pool.Items(0), b);
    // The index is given at creation and is not renumbered: b now sits at position 0 but keeps 1.
    EXPECT_EQ(b->VL_ConnectionIndex, 1);
    Pool.Emptylist();
    EXPECT_TRUE(Pool.IsEmpty());
}

TEST_F(ScriptedPool, FailedSessionIsNeitherLentNorKept)
{
    // The schema command is part of opening the session, so its failure surfaces from the request
    // itself and the half-opened connection must not stay in the list.
    Script.On("ALTER SESSION SET CURRENT_SCHEMA = S1").Fails("schema does not exist", 1435);
    EXPECT_THROW(Pool.GetaFreeConnection(), EFDDBEngineException);
    EXPECT_TRUE(Pool.IsEmpty());
    MainConnection = nullptr;
    EXPECT_THROW(Pool.GetaFreeConnection(), Exception) << "nothing to clone";
}

class PgPool : public PgCoreTest {
protected:
    void SetUp() override
    {
        PgCoreTest::SetUp();
        InteractiveMode = true;
        MainConnection = &Velm;
    }
    void TearDown() override
    {
        // The pooled sessions are closed before the base fixture takes down its own set-up.
        Pool.Emptylist();
        PgCoreTest::TearDown();
    }
    TConnectionList Pool;
};

TEST_F(PgPool, EachConnectionIsASessionOfItsOwnInTheMainSessionsSchema)
{
    VL_REQUIRE_PG();
    TConnectionInstance *a = Pool.GetaFreeConnection();
    TConnectionInstance *b = Pool.GetaFreeConnection();
    // The server process id identifies a session, so two different ids prove the connections are
    // not shared.
    const QString pidA = Ask(*a, "SELECT pg_backend_pid()"), pidB = Ask(*b, "SELECT pg_backend_pid()");
    EXPECT_NE(pidA, pidB);
    EXPECT_EQ(Ask(*a, "SHOW search_path"), "public, " + Schema + ", zurizoriv");
    EXPECT_EQ(Ask(*a, "SHOW datestyle"), "German, DMY");
    // Temporary tables belong to one session, so each pooled connection needs its own vl_tmp.
    EXPECT_EQ(Ask(*a, "SELECT to_regclass('pg_temp.vl_tmp') IS NOT NULL"), "True");
    Pool.ReleaseConection(a);
    // The server ends a closed session's process a little later, so this polls up to 50 times 20
    // ms, about one second, from a connection outside the pool.
    for (int i = 0; i < 50 && Ask(*Conn, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pidA) != "0"; ++i)
        QThread::msleep(20);
    EXPECT_EQ(Ask(*Conn, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pidA), "0") << "the released session ended";
    // Releasing one connection must leave the other's session running.
    EXPECT_EQ(Ask(*Conn, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pidB), "1");
}

}  // namespace
