// Cached updates written back to real tables: the commands made from the change log, key fields,
// a failing row under each error action, and posts without a cache.
#include "platform/db/FDPhys.h"
#include "tests/db/pgfixture.h"

namespace {

// Each test starts with a table of three rows. The primary key on id and the unique tag are what
// the tests use to make the server refuse a write.
class PgUpdates : public PgTest {
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (!Conn)
            return;
        Conn->ExecSQL("CREATE TABLE item (id int PRIMARY KEY, name varchar(20) NOT NULL, price numeric(10,2), "
                      "made date, tag text UNIQUE)");
        Conn->ExecSQL("INSERT INTO item VALUES (1, 'one', 1.50, '2024-01-31', 'a'), (2, 'two', NULL, NULL, 'b'), "
                      "(3, 'three', 3.25, NULL, 'c')");
    }
    // The query is created unopened, so that caching and the target table are set before any row
    // is read. Posts on the returned dataset then stay in the change log until ApplyUpdates.
    std::unique_ptr<TFDQuery> Items()
    {
        auto q = Query("SELECT * FROM item ORDER BY id", false);
        q->SetCachedUpdates(true);
        q->UpdateOptions.UpdateTableName = "item";
        q->Open();
        return q;
    }
    // Reads the table through a query of its own, so it shows what the server holds and nothing of
    // what is still cached. Nulls appear as "-", and rows are sorted by id, which moves a row when
    // its key changes.
    QString Table()
    {
        auto q = Query("SELECT id, name, coalesce(price::text, '-') AS p, coalesce(tag, '-') AS t FROM item ORDER BY id");
        QStringList rows;
        for (; !q->Eof(); q->Next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q->Fields()->Fields(0)->AsString(), q->Fields()->Fields(1)->AsString(),
                                                     q->Fields()->Fields(2)->AsString(), q->Fields()->Fields(3)->AsString());
        return rows.join(u',');
    }
};

TEST_F(PgUpdates, InsertUpdateDeleteFromTheLog)
{
    VL_REQUIRE_PG();
    auto q = Items();
    q->Locate("id", 2);
    q->Edit();
    q->FieldByName("price")->SetAsBCD("9.99");
    q->FieldByName("made")->SetAsDateTime(EncodeDate(2024, 2, 29));
    q->Post();
    q->Locate("id", 1);
    q->Delete();
    q->Append();
    q->FieldByName("id")->SetAsInteger(4);
    // The quote in the name checks that values reach the server intact. The tag is left unset and
    // is written as null, shown as "-".
    q->FieldByName("name")->SetAsString("it's four");
    q->Post();
    // One update, one delete and one insert. The dataset still stands on the appended row, hence
    // usInserted below.
    EXPECT_EQ(q->ChangeCount(), 3);
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    EXPECT_EQ(Table(), QStringLiteral("1 one 1.50 a,2 two - b,3 three 3.25 c"));   // nothing written yet
    // The result is the number of errors, not of rows written, so 0 means that everything went
    // through.
    EXPECT_EQ(q->ApplyUpdates(0), 0);
    EXPECT_EQ(Table(), QStringLiteral("2 two 9.99 b,3 three 3.25 c,4 it's four - -"));
    EXPECT_EQ(q->ChangeCount(), 3);   // applied, still logged until committed
    EXPECT_EQ(q->ApplyUpdates(0), 0);   // and not written twice
    q->CommitUpdates();
    EXPECT_EQ(q->ChangeCount(), 0);
    // a key changed in the cache is found by its old value
    q->Locate("id", 3);
    q->Edit();
    // The update has to look for id 3 and set it to 30. Searching by the current value would match
    // no row.
    q->FieldByName("id")->SetAsInteger(30);
    q->Post();
    EXPECT_EQ(q->ApplyUpdates(), 0);
    EXPECT_EQ(Table(), QStringLiteral("2 two 9.99 b,4 it's four - -,30 three 3.25 c"));
}

TEST_F(PgUpdates, KeyFieldsFromOptionsOrFlags)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL("CREATE TABLE nokey (code text, val int)");
    Conn->ExecSQL("INSERT INTO nokey VALUES ('x', 1), ('y', 2)");
    // Opens a fresh query, adds 10 to the value of y, applies, and returns the error message, or
    // an empty string if none was reported. Since nothing is reset between calls, the additions
    // that reach the server pile up.
    const auto edit = [&](const std::function<void(TFDQuery &)> &setup) {
        auto q = Query("SELECT * FROM nokey ORDER BY code", false);
        q->SetCachedUpdates(true);
        q->UpdateOptions.UpdateTableName = "nokey";
        q->Open();
        // The setup runs after Open because one of the callers sets a flag on a field, and the
        // field must exist by then.
        setup(*q);
        q->Locate("code", "y");
        q->Edit();
        q->FieldByName("val")->SetAsInteger(q->FieldByName("val")->AsInteger() + 10);
        q->Post();
        QString error;
        q->OnReconcileError = [&](TDataSet *, EDatabaseError &e, TFDUpdateRequest, TFDDAptReconcileAction &) { error = e.Message; };
        q->ApplyUpdates();
        return error;
    };
    EXPECT_EQ(edit([](TFDQuery &) {}), QStringLiteral("Cannot write changes to nokey: no key fields"));
    EXPECT_EQ(edit([](TFDQuery &q) { q.UpdateOptions.KeyFields = "code"; }), QString());
    EXPECT_EQ(edit([](TFDQuery &q) { q.FieldByName("code")->ProviderFlags |= pfInKey; }), QString());
    auto q = Query("SELECT val FROM nokey WHERE code = 'y'");
    // The first edit had no key and wrote nothing, the other two added 10 each: 2, 12, 22.
    EXPECT_EQ(q->FieldByName("val")->AsInteger(), 22);
}

// Row 2 fails (its tag collides with row 3's); what happens with it and the others depends on
// the action chosen for it.
TEST_F(PgUpdates, AFailingRowUnderEachAction)
{
    VL_REQUIRE_PG();
    // maxErrors of -1 sets no limit, while 0 tolerates no error. result is what ApplyUpdates
    // returns, table the server's rows afterwards, and changesLeft what remains in the log, where
    // applied rows stay until they are committed.
    struct Case {
        const char *name;
        int maxErrors;
        // Only a failure counts as an error and reaches the reconcile handler. Skipping, marking
        // as applied or retrying with success returns 0. Leaving with eaExitFailure returns 0 as
        // well, yet undoes row 1, which had already been written.
        TFDErrorAction updateAction;
        // Cancel and merge both take row 2's change out of the log, leaving 2 of 3; skip keeps it.
        TFDDAptReconcileAction reconcile;
        int result;
        const char *table;
        int changesLeft;
        int updateCalls, reconcileCalls;
    } cases[] = {
        {"fail, no limit, cancel", -1, eaDefault, raCancel, 1, "1 one1 1.50 a,2 two - b,3 three 3.25 c2", 2, 1, 1},
        {"fail, no limit, skip", -1, eaFail, raSkip, 1, "1 one1 1.50 a,2 two - b,3 three 3.25 c2", 3, 1, 1},
        {"fail, no limit, merge", -1, eaFail, raMerge, 1, "1 one1 1.50 a,2 two - b,3 three 3.25 c2", 2, 1, 1},
        {"fail over the limit rolls back", 0, eaFail, raSkip, 1, "1 one 1.50 a,2 two - b,3 three 3.25 c", 3, 1, 1},
        {"skip", 0, eaSkip, raSkip, 0, "1 one1 1.50 a,2 two - b,3 three 3.25 c2", 3, 1, 0},
        {"applied", 0, eaApplied, raSkip, 0, "1 one1 1.50 a,2 two - b,3 three 3.25 c2", 3, 1, 0},
        {"retry after a fix", 0, eaRetry, raSkip, 0, "1 one1 1.50 a,2 two - fixed,3 three 3.25 c2", 3, 1, 0},
        {"exit with failure", -1, eaExitFailure, raSkip, 0, "1 one 1.50 a,2 two - b,3 three 3.25 c", 3, 1, 0},
    };
    // The rows are put back for each case, since the earlier one may have changed them on the
    // server.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Conn->ExecSQL("DELETE FROM item");
        Conn->ExecSQL("INSERT INTO item VALUES (1, 'one', 1.50, '2024-01-31', 'a'), (2, 'two', NULL, NULL, 'b'), "
                      "(3, 'three', 3.25, NULL, 'c')");
        auto q = Items();
        const auto set = [&](int id, const char *field, const char *value) {
            q->Locate("id", id);
            q->Edit();
            q->FieldByName(field)->SetAsString(value);
            q->Post();
        };
        set(1, "name", "one1");
        set(3, "tag", "c2");
        set(2, "tag", "c");   // row 3 still has "c" on the server when row 2 is written
        // The edits were made in the order 1, 3, 2, but the collision needs row 2 to be written
        // before row 3. Writing thus goes by row and not by time of edit.
        int updateCalls = 0, reconcileCalls = 0;
        QString message;
        q->OnUpdateError = [&](TDataSet *ds, EDatabaseError &e, int, TFDUpdateRequest req, TFDErrorAction &a) {
            ++updateCalls;
            message = e.Message;
            EXPECT_EQ(req, arUpdate);
            // Only the first error gets the action under test. Later ones fail, so a retry that
            // goes wrong again cannot go round for ever.
            a = updateCalls == 1 ? c.updateAction : eaFail;
            if (a == eaRetry) {
                // the handler corrects the row in the cache and asks to write it again
                ds->Locate("id", 2);
                ds->Edit();
                // No other row has this tag, so the second attempt succeeds and the handler is
                // called just once.
                ds->FieldByName("tag")->SetAsString("fixed");
                ds->Post();
            }
        };
        q->OnReconcileError = [&](TDataSet *, EDatabaseError &, TFDUpdateRequest, TFDDAptReconcileAction &a) {
            ++reconcileCalls;
            a = c.reconcile;
        };
        EXPECT_EQ(q->ApplyUpdates(c.maxErrors), c.result);
        EXPECT_TRUE(message.contains(QStringLiteral("duplicate key value violates unique constraint \"item_tag_key\""))) << message.toStdString();
        EXPECT_EQ(updateCalls, c.updateCalls);
        EXPECT_EQ(reconcileCalls, c.reconcileCalls);
        EXPECT_EQ(Table(), QString::fromLatin1(c.table));
        EXPECT_EQ(q->ChangeCount(), c.changesLeft);
        // Whether the rows were kept or rolled back, the transaction used for applying must be
        // closed.
        EXPECT_FALSE(Conn->InTransaction());
    }
}

TEST_F(PgUpdates, WithoutCacheEachPostIsWrittenAtOnce)
{
    VL_REQUIRE_PG();
    // Caching is not switched on here, so Post and Delete write to the server themselves and the
    // change log stays empty.
    auto q = Query("SELECT * FROM item ORDER BY id", false);
    q->UpdateOptions.UpdateTableName = "item";
    q->Open();
    q->Edit();
    q->FieldByName("name")->SetAsString("uno");
    q->Post();
    EXPECT_EQ(q->ChangeCount(), 0);
    EXPECT_EQ(Table(), QStringLiteral("1 uno 1.50 a,2 two - b,3 three 3.25 c"));
    // a post the server refuses leaves the row in edit with what was typed
    q->Edit();
    // Tag b belongs to row 2, so the unique constraint refuses it on row 1.
    q->FieldByName("tag")->SetAsString("b");
    EXPECT_THROW(q->Post(), EFDDBEngineException);
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->FieldByName("tag")->AsString(), QStringLiteral("b"));
    q->Cancel();
    EXPECT_EQ(q->FieldByName("tag")->AsString(), QStringLiteral("a"));
    q->Append();
    q->FieldByName("id")->SetAsInteger(1);
    q->FieldByName("name")->SetAsString("dup");
    // The id 1 is taken already. Cancel then drops the appended row, and the count is back at 3.
    EXPECT_THROW(q->Post(), EFDDBEngineException);
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 3);
    q->Last();
    q->Delete();
    EXPECT_EQ(Table(), QStringLiteral("1 uno 1.50 a,2 two - b"));
    // a row gone from the server meanwhile is an error, not a silent success
    Conn->ExecSQL("DELETE FROM item WHERE id = 2");
    // The dataset was not refreshed, so its last row is still row 2, which the server no longer
    // has.
    q->Last();
    q->Edit();
    q->FieldByName("name")->SetAsString("gone");
    try {
        q->Post();
        ADD_FAILURE();
    } catch (const EDatabaseError &e) {
        // To the server an update that matches no row is no error. The failure comes from
        // comparing the count of updated rows with the one expected, so it is caught as the
        // general EDatabaseError.
        EXPECT_EQ(e.Message, QStringLiteral("Update command updated [0] instead of [1] record"));
    }
}

// Rows applied but not yet committed from the log, changed again in the cache: the next apply
// writes what changed since, against the values the server now has.
TEST_F(PgUpdates, RowsChangedAgainAfterAnApplyAreWrittenByTheNext)
{
    VL_REQUIRE_PG();
    auto q = Items();
    const auto set = [&](int id, const char *field, const QVariant &value) {
        // ASSERT_TRUE leaves only this lambda, not the test, so a row that is not found goes
        // unedited and the test runs on with the failure recorded.
        ASSERT_TRUE(q->Locate("id", id));
        q->Edit();
        q->FieldByName(field)->SetValue(value);
        q->Post();
    };
    set(1, "id", 10);
    q->Append();
    q->FieldByName("id")->SetAsInteger(4);
    q->FieldByName("name")->SetAsString("four");
    q->Post();
    set(2, "name", "deux");
    EXPECT_EQ(q->ApplyUpdates(0), 0);
    // Row 1 now has the key 10 and sorts last.
    EXPECT_EQ(Table(), QStringLiteral("2 deux - b,3 three 3.25 c,4 four - -,10 one 1.50 a"));
    set(10, "name", "uno");
    set(4, "name", "patru");
    ASSERT_TRUE(q->Locate("id", 2));
    q->Delete();
    // None of the three rows can be written from its first logged state. Row 10 must be found by
    // 10 and no longer by 1, row 4 exists by now and needs an update instead of another insert,
    // and row 2, updated before, has to be deleted.
    EXPECT_EQ(q->ApplyUpdates(0), 0);
    EXPECT_EQ(Table(), QStringLiteral("3 three 3.25 c,4 patru - -,10 uno 1.50 a"));
    q->CommitUpdates();
    EXPECT_EQ(q->ChangeCount(), 0);
}

}  // namespace
