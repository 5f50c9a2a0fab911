// The scripted driver, the Oracle driver's missing library, the parameter parser and the row
// store's overlay: everything that needs no server.
#include "platform/db/DBConvert.h"
#include "platform/db/FDComp.h"
#include "platform/db/FDPhysScript.h"
#include "tests/common/testenv.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Each distinct parameter is named once, in the spelling met first, and names match without regard
// to case. In the first case :A takes index 0 and becomes $1, :b takes index 1 and becomes $2, and
// the later :a goes back to $1.
TEST(ParamParser, PlacesFoundAndSkipped)
{
    // Where names is empty the text has to come back unchanged. Colons in quoted strings, quoted
    // identifiers, dollar-quoted bodies and comments start no parameter, and neither do a :: cast,
    // a := assignment or a colon right after a letter. A $1 already in the source uses up no
    // number.
    struct Case {
        QString sql, names, text;
    } cases[] = {
        {"SELECT :A, :b FROM t WHERE x = :a", "A,b", "SELECT $1, $2 FROM t WHERE x = $1"},
        {"SELECT ':X', \":Y\", x::int, $$ :Z $$, $f$ :W $f$ FROM t", "", "SELECT ':X', \":Y\", x::int, $$ :Z $$, $f$ :W $f$ FROM t"},
        {"BEGIN x := :V; END;", "V", "BEGIN x := $1; END;"},
        {"SELECT 1 -- :C\n, 2 /* :D */ , :E", "E", "SELECT 1 -- :C\n, 2 /* :D */ , $1"},
        {"SELECT 'it''s :no', :Yes_1", "Yes_1", "SELECT 'it''s :no', $1"},
        {"SELECT a:b", "", "SELECT a:b"},
        {"SELECT $1, :p", "p", "SELECT $1, $1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // The callback gets a zero-based index, while the markers count from one.
        const TFDParsedSQL p = FDParseParams(c.sql, [](int i) { return QStringLiteral("$%1").arg(i + 1); });
        EXPECT_EQ(p.Names.join(u','), c.names);
        EXPECT_EQ(p.Text, c.text);
    }
}

// Script is declared before Conn, so Conn is destroyed first, while the script that answers it
// still exists. SetUp leaves the connection closed, which lets a test script its answers before
// anything is sent.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Script.Install(QStringLiteral("Ora"));
        Conn.Params()->SetText(QStringLiteral("DriverID=Ora\nDataBase=VelmDB2\nUser_Name=SYSTEM\nPassword=x"));
    }
    TFDScript Script;
    TFDConnection Conn;
};

TEST_F(ScriptTest, RecordsCommandsAndAnswersQueries)
{
    Script.On(QStringLiteral("SELECT INSTANCE_NAME, HOST_NAME, VERSION FROM V$INSTANCE"))
        .Returns({"INSTANCE_NAME", "HOST_NAME", "VERSION"}, {{"velmdb2", "srv", "19.0.0.0"}});
    // The pattern is a regular expression, so one rule answers the query for whichever user name
    // stands between the quotes. The invalid QVariant in the second row is what arrives as a null
    // date.
    Script.OnPattern(QStringLiteral("^SELECT .* FROM DBA_USERS WHERE USERNAME = '(\\w+)'"))
        .Returns({"N", "CREATED"}, {{1, QDate(2020, 5, 6)}, {2, QVariant()}});
    Conn.Open();
    TFDQuery q;
    q.SetConnection(&Conn);
    q.SetSQL(QStringLiteral("SELECT INSTANCE_NAME, HOST_NAME, VERSION FROM V$INSTANCE"));
    q.Open();
    EXPECT_EQ(q.FieldByName("HOST_NAME")->AsString(), QStringLiteral("srv"));
    q.Close();
    q.SetSQL(QStringLiteral("SELECT COUNT(*) N, CREATED FROM DBA_USERS WHERE USERNAME = 'ZURIZORIV'"));
    q.Open();
    // The scripted rows are returned as given, without regard to what the SQL means: a real
    // COUNT(*) without grouping gives one row, here there are two, so that a date and a null are
    // both read.
    EXPECT_EQ(q.RecordCount(), 2);
    // Returns is given names and values but no types, so the field class follows from the values:
    // the ints 1 and 2 make an integer field.
    EXPECT_EQ(q.FieldByName("N")->ClassName(), QStringLiteral("TIntegerField"));
    // The day and month differ, so swapping them would show: 6 May 2020 reads as 06.05.2020.
    EXPECT_EQ(q.FieldByName("CREATED")->AsString(), QStringLiteral("06.05.2020"));
    q.Next();
    EXPECT_TRUE(q.FieldByName("CREATED")->IsNull());
    // No rule was scripted for this statement or for the UPDATE below. Both still succeed and are
    // logged, so a test scripts only the commands whose answer matters.
    Conn.ExecSQL(QStringLiteral("ALTER SESSION SET NLS_SORT = \"BINARY\""));
    TParams ps;
    ps.Add(QStringLiteral("N"))->SetAsString(QStringLiteral("a'b"));
    Conn.ExecSQL(QStringLiteral("UPDATE T SET X = :N"), ps);
    Conn.StartTransaction();
    Conn.Commit();
    // The log keeps the order of sending, with connect and transaction steps as entries of their
    // own. Parameter values follow the statement in braces, and the quote inside a'b is not
    // doubled there. Closing the query leaves no entry.
    EXPECT_EQ(Script.Log(), QStringList({"CONNECT", "SELECT INSTANCE_NAME, HOST_NAME, VERSION FROM V$INSTANCE",
                                         "SELECT COUNT(*) N, CREATED FROM DBA_USERS WHERE USERNAME = 'ZURIZORIV'",
                                         "ALTER SESSION SET NLS_SORT = \"BINARY\"", "UPDATE T SET X = :N {N='a'b'}",
                                         "START TRANSACTION", "COMMIT"}));
    // The parameter was set as DataBase and is asked for as Database, so its lookup must not
    // depend on the spelling used in the text.
    EXPECT_EQ(Script.LastConnectParams().value(QStringLiteral("Database")), QStringLiteral("VelmDB2"));
}

TEST_F(ScriptTest, ErrorsSpeakTheDriverItStandsInFor)
{
    // Only the bare message and the number are scripted. The driver prefix is added on the way,
    // and the number is padded to five digits: 1920 becomes ORA-01920.
    Script.On(QStringLiteral("CREATE USER ZURIZORIV IDENTIFIED BY x")).Fails(QStringLiteral("user name 'ZURIZORIV' conflicts with another user or role name"), 1920);
    Conn.Open();
    try {
        Conn.ExecSQL(QStringLiteral("CREATE USER ZURIZORIV IDENTIFIED BY x"));
        // FAIL() records the failure and returns from the test, so nothing after the handler runs
        // if the expected exception does not come.
        FAIL();
    } catch (const EFDDBEngineException &e) {
        EXPECT_EQ(e.Message, QStringLiteral("[FireDAC][Phys][Ora] ORA-01920: user name 'ZURIZORIV' conflicts with another user or role name"));
        EXPECT_EQ(e.ErrorCode, 1920);
    }

    TFDScript pg;
    // A second script under another driver name stands beside the fixture's. The connection picks
    // its script by driver name, and the error takes that driver's form.
    pg.Install(QStringLiteral("PG"));
    // The connect itself can be scripted under the same word that the log uses for it.
    pg.On(QStringLiteral("CONNECT")).Fails(QStringLiteral("password authentication failed"));
    TFDConnection c;
    c.SetDriverName(QStringLiteral("PG"));
    try {
        c.Open();
        FAIL();
    } catch (const EFDDBEngineException &e) {
        EXPECT_EQ(e.Message, QStringLiteral("[FireDAC][Phys][PG][libpq] ERROR:  password authentication failed"));
    }
    EXPECT_FALSE(c.Connected());
}

TEST_F(ScriptTest, RoutinesDescribedCalledAndAnswered)
{
    // A routine is scripted under its full name. Describes supplies the parameters that Prepare
    // puts into Params, and SetsParam(0, 1) writes 1 into parameter 0 when the routine runs, which
    // is read back below as the function's result.
    Script.On(QStringLiteral("ZURIZORIV.INCARCARE_STRUCT.DATE_INCARCATE_OK"))
        .Describes({{QStringLiteral("RESULT"), ptResult, ftFMTBcd, 0}}, true)
        .SetsParam(0, 1);
    Script.On(QStringLiteral("ZURIZORIV.INCARCARE_STRUCT.INCARCA_XML"))
        .Describes({{QStringLiteral("P_NAME"), ptInput, ftWideString, 0}, {QStringLiteral("P_XML"), ptInput, ftMemo, 0}});
    Script.On(QStringLiteral("ZURIZORIV.PKG_USERFIRME.GET_DREPTURI_USER"))
        .Describes({{QStringLiteral("P_CUR"), ptOutput, ftCursor, 0}, {QStringLiteral("P_USER"), ptInput, ftFMTBcd, 0}})
        .Returns({"CODEXTERNFUNCTIE", "DREPT"}, {{10, "RW"}, {11, "R"}});
    Script.On(QStringLiteral("ZURIZORIV.BAD")).Describes({}).Fails(QStringLiteral("line 1: PLS-00201"), 6550);

    TFDStoredProc ok;
    ok.SetConnection(&Conn);
    ok.SetStoredProcName(QStringLiteral("ZURIZORIV.INCARCARE_STRUCT.DATE_INCARCATE_OK"));
    ok.Prepare();
    ok.ExecProc();
    EXPECT_EQ((*ok.Params())[0]->AsInteger(), 1);

    TFDStoredProc load;
    load.SetConnection(&Conn);
    load.SetStoredProcName(QStringLiteral("ZURIZORIV.INCARCARE_STRUCT.INCARCA_XML"));
    load.Prepare();
    (*load.Params())[0]->SetAsString(QStringLiteral("TARI"));
    (*load.Params())[1]->SetAsMemo(QStringLiteral("<x/>"));
    load.ExecProc();

    TFDStoredProc rights;
    rights.SetConnection(&Conn);
    rights.SetStoredProcName(QStringLiteral("ZURIZORIV.PKG_USERFIRME.GET_DREPTURI_USER"));
    rights.Prepare();
    (*rights.Params())[1]->SetAsBCD(int64_t(7));
    // Parameter 0 is the output cursor and is left alone; only P_USER at index 1 gets a value.
    // Opening the procedure delivers the scripted rows as its dataset.
    rights.Open();
    EXPECT_EQ(rights.RecordCount(), 2);
    EXPECT_EQ(rights.FieldByName("DREPT")->AsString(), QStringLiteral("RW"));

    TFDStoredProc bad;
    bad.SetConnection(&Conn);
    bad.SetStoredProcName(QStringLiteral("ZURIZORIV.BAD"));
    try {
        // ExecProc is called here without a Prepare of its own, and the scripted error still
        // arrives from the call.
        bad.ExecProc();
        FAIL();
    } catch (const EFDDBEngineException &e) {
        EXPECT_EQ(e.Message, QStringLiteral("[FireDAC][Phys][Ora] ORA-06550: line 1: PLS-00201"));
    }

    // CONNECT comes first although the test never opens Conn: using the first procedure does that.
    // Calls list input values only, with strings quoted and numbers bare, so the result and the
    // cursor do not appear. Describing leaves no entry, while the failing call does.
    EXPECT_EQ(Script.Log(), QStringList({"CONNECT", "CALL ZURIZORIV.INCARCARE_STRUCT.DATE_INCARCATE_OK()",
                                         "CALL ZURIZORIV.INCARCARE_STRUCT.INCARCA_XML('TARI', '<x/>')",
                                         "CALL ZURIZORIV.PKG_USERFIRME.GET_DREPTURI_USER(7)", "CALL ZURIZORIV.BAD()"}));
}

// No script is installed here, so the connection goes to the real driver. The test therefore holds
// only on a machine where the client library cannot be loaded.
TEST(OraDriver, WithoutTheClientLibraryConnectingNamesIt)
{
    TFDConnection c;
    c.Params()->SetText(QStringLiteral("DriverID=Ora\nDataBase=VelmDB2\nUser_Name=SYSTEM\nPassword=secret"));
    try {
        c.Open();
        FAIL() << "connected without an Oracle client";
    } catch (const EFDException &e) {
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("[FireDAC][Phys][Ora] Cannot load the Oracle client library [libclntsh.so]")))
            << e.Message.toStdString();
        // The message may end up in a log or on screen, so the password from the parameters must
        // not be in it.
        EXPECT_FALSE(e.Message.contains(QStringLiteral("secret")));
    }
    EXPECT_FALSE(c.Connected());

    TFDConnection none;
    none.SetDriverName(QStringLiteral("Nope"));
    // An unknown driver name fails at Open, not when the name is set.
    EXPECT_THROW(none.Open(), EFDException);
}

// The overlay shadows source rows; the order leaves deleted rows out; the log keeps old values
// until it is committed and puts them back when cancelled.
TEST(RowStore, OverlayOverTheSource)
{
    auto src = std::make_shared<TVariantRows>(QList<TFieldType>{ftInteger, ftWideString});
    for (int i = 0; i < 4; ++i)
        src->AppendRow({qint64(i), QStringLiteral("r%1").arg(i)});
    TRowStore store(src);
    int row;
    // A row that was never changed is found in the source object itself, and row receives its
    // index there.
    EXPECT_EQ(store.Locate(2, row), src.get());
    // The result is an index into the overlay, not a row id, and is valid only with Overlay().
    // Readers keep using id 2 and are led to the copy by Locate.
    const int o = store.OverlayRow(2);
    store.Overlay().SetValue(o, 1, QStringLiteral("changed"));
    int id;
    // InsertRow gives back two numbers: the overlay index as its result and the row id through the
    // argument. Ids go on after the source's 0 to 3, hence 4.
    const int ins = store.InsertRow(id);
    EXPECT_EQ(id, 4);
    store.Overlay().SetValue(ins, 0, qint64(99));
    store.DeleteRow(0);
    TRowOrder order;
    store.LiveRows(order);
    QStringList seen;
    for (int p = 0; p < order.Count(); ++p) {
        const TRowSource *s = store.Locate(order.RowId(p), row);
        seen << QStringLiteral("%1:%2").arg(s->GetInt64(row, 0)).arg(s->IsNull(row, 1) ? "null" : s->GetString(row, 1));
    }
    // Row 0 is deleted, row 2 shows its overlay copy and the new row comes last. Its second column
    // was never set and so is null.
    EXPECT_EQ(seen, QStringList({"1:r1", "2:changed", "3:r3", "99:null"}));
    EXPECT_EQ(store.UpdateStatus(0), usDeleted);
    EXPECT_EQ(store.UpdateStatus(2), usModified);
    EXPECT_EQ(store.UpdateStatus(4), usInserted);
    EXPECT_EQ(store.UpdateStatus(1), usUnmodified);
    EXPECT_EQ(store.ChangeCount(), 3);
    EXPECT_EQ(store.LocateOld(2, row)->GetString(row, 1), QStringLiteral("r2"));
    // An inserted row has no earlier state, so callers must expect a null pointer here.
    EXPECT_EQ(store.LocateOld(4, row), nullptr);

    // LiveRows refills the same order object on each call instead of adding to it. A null text
    // reads as an empty string, which is why the inserted row shows up as nothing after the last
    // comma.
    const auto values = [&] {
        store.LiveRows(order);
        QStringList v;
        for (int p = 0; p < order.Count(); ++p)
            v << store.Locate(order.RowId(p), row)->GetString(row, 1);
        return v.join(u',');
    };
    store.CommitAll();
    EXPECT_EQ(store.ChangeCount(), 0);
    EXPECT_EQ(values(), QStringLiteral("r1,changed,r3,"));
    // A second change of a committed row: the committed value is the old one now.
    store.Overlay().SetValue(store.OverlayRow(2), 1, QStringLiteral("again"));
    EXPECT_EQ(store.LocateOld(2, row)->GetString(row, 1), QStringLiteral("changed"));
    store.DeleteRow(1);
    // With 3 as second argument the new row goes before row 3 instead of to the end, which gives
    // the empty second item below.
    store.InsertRow(id, 3);
    EXPECT_EQ(values(), QStringLiteral("again,,r3,"));
    // Cancelling goes back to the last commit and not to the source: row 2 returns to "changed"
    // rather than "r2", and row 0 stays deleted.
    store.CancelAll();
    EXPECT_EQ(values(), QStringLiteral("r1,changed,r3,"));
    EXPECT_EQ(store.ChangeCount(), 0);
}

// A row changed again and again: with a log each change of a committed row keeps the committed
// values as the old ones; without one the overlay's copy is changed where it is, so a table edited
// row after row stays one overlay row a row.
TEST(RowStore, ChangingACommittedRowAgain)
{
    for (const bool keepOld : {true, false}) {
        SCOPED_TRACE(keepOld);
        auto src = std::make_shared<TVariantRows>(QList<TFieldType>{ftInteger, ftWideString});
        for (int i = 0; i < 3; ++i)
            src->AppendRow({qint64(i), QStringLiteral("r%1").arg(i)});
        TRowStore store(src);
        int row;
        QString committed = QStringLiteral("r1");
        for (int n = 0; n < 4; ++n) {
            const int o = store.OverlayRow(1, keepOld);
            store.Overlay().SetValue(o, 1, QStringLiteral("v%1").arg(n));
            EXPECT_EQ(store.Locate(1, row)->GetString(row, 1), QStringLiteral("v%1").arg(n));
            // Old values are asked for only when a log is kept. They move on with each commit: r1
            // in the first round, then v0, v1 and v2.
            if (keepOld) {
                EXPECT_EQ(store.LocateOld(1, row)->GetString(row, 1), committed);
            }
            store.CommitRow(1);
            committed = QStringLiteral("v%1").arg(n);
        }
        // With a log, each of the four rounds needs a fresh copy beside the committed one, which
        // makes 4 overlay rows; without it the first copy is reused.
        EXPECT_EQ(store.Overlay().RowCount(), keepOld ? 4 : 1);
        EXPECT_EQ(store.UpdateStatus(1), usUnmodified);
        EXPECT_EQ(store.Locate(1, row)->GetString(row, 1), QStringLiteral("v3"));
        EXPECT_EQ(store.Locate(0, row)->GetString(row, 1), QStringLiteral("r0"));
        EXPECT_EQ(store.Locate(2, row)->GetString(row, 1), QStringLiteral("r2"));
    }
}

}  // namespace

namespace {

// The reader's calendar arithmetic against Qt's, across leap years and the epoch.
TEST(DateConversion, DaysOfAgreesWithTheCalendar)
{
    // The 800 years span two full Gregorian cycles, so they include century years with a leap day
    // (1600, 2000) and without (1700, 1800, 1900). ASSERT stops at the first wrong date instead of
    // reporting thousands.
    for (QDate d(1600, 1, 1); d < QDate(2400, 1, 1); d = d.addDays(13))
        ASSERT_EQ(dbconv::DaysOf(d.year(), d.month(), d.day()), dbconv::FromQDate(d)) << d.toString().toStdString();
    EXPECT_EQ(dbconv::DaysOf(1899, 12, 30), 0);
    // For negative values the whole part counts days back while the fraction still counts forward
    // from midnight: -1 is 29 December, and .25 makes it 06:00. Plain subtraction would give 28
    // December, 18:00.
    EXPECT_EQ(dbconv::ToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(dbconv::FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

}  // namespace
