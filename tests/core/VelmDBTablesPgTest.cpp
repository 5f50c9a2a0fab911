// The record-editing protocol on the PostgreSQL test server: a document with its details loaded,
// locked, edited, posted, appended, deleted and reloaded through the procedures of the document
// model, by one session and by two competing ones.
#include "core/VelmDBTables.h"

#include "core/VelmDBSQLTable.h"
#include "platform/db/FDMemTable.h"
#include "tests/core/docmodel.h"

#include <QThread>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;
using ::testing::UnorderedElementsAre;

// Fixture of the server tests. Its helpers read the lock table doceditat from the outside, so a
// test compares what the table object claims about a lock with the row the server really holds.
// Work on the documents goes through the Net* operations of a DocTables object, and results are
// read back by separate queries on the stored tables.
class RecordProtocol : public DocModelTest {
protected:
    // Returns the number of lock rows for the document as text, so "0" means unlocked. Only rows
    // with tabela 'DOC' count, so a lock on another table with the same key would not show here.
    QString Lock(int Cod) { return Ask(QStringLiteral("SELECT count(*) FROM zurizoriv.doceditat WHERE tabela = 'DOC' AND cod = %1").arg(Cod)); }
    QString LockPid(int Cod) { return Ask(QStringLiteral("SELECT pid FROM zurizoriv.doceditat WHERE tabela = 'DOC' AND cod = %1").arg(Cod)); }
    // The query has to run on C itself: pg_backend_pid() names the server process of the session
    // that asks, so asking on another connection would give that connection's number. Comparing
    // the result with LockPid tells which session owns a lock.
    QString Pid(TFDConnection &C)
    {
        TFDQuery Q;
        Q.SetConnection(&C);
        Q.SetSQL(QStringLiteral("SELECT pg_backend_pid()"));
        Q.Open();
        return Q.Fields()->Fields(0)->AsString();
    }
    // Shorthand for the field lookup. It takes the base dataset type, so it serves the master, the
    // details and the view (as *T.View) alike.
    static TField *F(TDataSet &D, const char *Name) { return D.FieldByName(QString::fromLatin1(Name)); }
};

TEST_F(RecordProtocol, LoadsTheViewsCurrentDocumentWithItsDetails)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
    EXPECT_EQ(F(T.Master, "partener")->AsString(), "Alfa SRL");
    EXPECT_EQ(T.Master.MasterRecord(), 1);
    EXPECT_THAT(DocTables::Column(T.Lines, "articol"), ElementsAre("Surub", "Piulita"));
    EXPECT_THAT(DocTables::Column(T.Remarks, "text"), ElementsAre("livrare partiala"));
    EXPECT_EQ(T.Lines.NetState(), dsNetBrowse);
    // The line table has its own key, codlin, yet the record it reports is 1, the coddoc shared by
    // both lines, and not 11 or 12.
    EXPECT_EQ(T.Lines.MasterRecord(), 1) << "a detail's record is its master's first field";

    // Moves the view one row on and loads that document. Document 1 has a remark and document 2
    // has none, so a row left in the remarks' work table would show up in the check below.
    T.Master.NetNext();
    EXPECT_EQ(F(T.Master, "partener")->AsString(), "Beta SA");
    EXPECT_THAT(DocTables::Column(T.Lines, "articol"), ElementsAre("Cablu"));
    EXPECT_THAT(DocTables::Column(T.Remarks, "text"), IsEmpty()) << "the details' work tables were emptied first";
    T.Master.NetLast();
    // The last of the three documents in the view is 3, so NetLast and NetFirst are checked at
    // both ends, along with the end and beginning flags.
    EXPECT_EQ(F(T.Master, "coddoc")->AsInteger(), 3);
    EXPECT_TRUE(T.Master.IsEOF());
    T.Master.NetFirst();
    EXPECT_EQ(F(T.Master, "coddoc")->AsInteger(), 1);
    EXPECT_TRUE(T.Master.IsBOF());
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

TEST_F(RecordProtocol, EditAndPostWriteTheWholeDocumentUnderTheLock)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    // One call on the master locks the record and takes the details along into edit, which is why
    // T.Lines can be edited below without a NetEdit of its own.
    T.Master.NetEdit();
    EXPECT_EQ(T.Master.NetState(), dsNetEdit);
    EXPECT_EQ(T.Lines.NetState(), dsNetEdit);
    EXPECT_EQ(LockPid(1), Pid(Velm)) << "the record is locked for this session";

    F(T.Master, "partener")->SetAsString("Delta SRL");
    T.Lines.First();
    // Edit and Post on a detail work on its local rows. The stored document changes only when the
    // master's NetPost sends everything.
    T.Lines.Edit();
    F(T.Lines, "cant")->SetAsInteger(4);
    T.Lines.Post();
    T.Lines.Append();
    EXPECT_EQ(F(T.Lines, "codlin")->AsInteger(), -1) << "a new row takes a temporary key";
    EXPECT_EQ(F(T.Lines, "coddoc")->AsInteger(), 1) << "and its master's key";
    F(T.Lines, "articol")->SetAsString("Saiba");
    F(T.Lines, "cant")->SetAsInteger(100);
    F(T.Lines, "pret")->SetAsFloat(0.1);
    T.Lines.Post();
    T.Remarks.First();
    // Removes the only remark of document 1, so after the post the server must count none. This
    // covers a deleted detail row beside a changed one and an added one.
    T.Remarks.Delete();
    EXPECT_TRUE(T.Master.GlobalChanged());

    T.Master.NetPost();
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
    EXPECT_EQ(T.Master.LastRecId(), 1);
    // The text is joined by the server, so the amount has a decimal point here, while the same
    // value read through a field further down has a decimal comma. The sum is 6.00 + 10.00 + 10.00
    // = 26.00.
    EXPECT_EQ(Ask("SELECT partener || '|' || valoare FROM vldoc.doc WHERE coddoc = 1"), "Delta SRL|26.00")
        << "4 x 1.50 + 20 x 0.50 + 100 x 0.10";
    // The comma is the decimal sign: "4,000" is a quantity of four with three decimals, not four
    // thousand.
    EXPECT_THAT(Rows("SELECT articol, cant FROM vldoc.doclin WHERE coddoc = 1 ORDER BY codlin"),
                ElementsAre("Surub|4,000", "Piulita|20,000", "Saiba|100,000"));
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.docobs WHERE coddoc = 1"), "0");
    EXPECT_EQ(Lock(1), "0") << "the lock is released once the document is written";
    EXPECT_EQ(F(T.Master, "valoare")->AsString(), "26,00") << "the master reloaded the server's value";
    EXPECT_THAT(DocTables::Column(T.Lines, "codlin"), UnorderedElementsAre("11", "12", "101")) << "the new line has its real key";
    EXPECT_FALSE(T.Master.GlobalChanged());
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

TEST_F(RecordProtocol, AppendPostsANewDocumentAndTheViewFollowsIt)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(3);
    T.Master.NetAppend();
    EXPECT_EQ(T.Master.NetState(), dsNetInsert);
    // IsLocked is true although the lock table has no row: a blank record has no key yet that a
    // lock could name, so the next check looks for key 0 and finds nothing.
    EXPECT_TRUE(T.Master.IsLocked()) << "a new record is only marked locked";
    EXPECT_EQ(Lock(0), "0");
    EXPECT_EQ(F(T.Master, "nrdoc")->AsString(), "F-004") << "the blank record came from the server";
    EXPECT_EQ(T.Master.MasterRecord(), 0) << "a view whose table inserts has no current record";
    // The blank record counts as changed before the user has typed anything, so a post is not
    // skipped for lack of edits.
    EXPECT_TRUE(T.Master.Changed());
    F(T.Master, "partener")->SetAsString("Epsilon");
    T.Lines.NetEdit();
    T.Lines.Append();
    F(T.Lines, "articol")->SetAsString("Bec");
    F(T.Lines, "cant")->SetAsInteger(2);
    F(T.Lines, "pret")->SetAsFloat(7.25);
    T.Lines.Post();

    T.Master.NetPost();
    EXPECT_EQ(T.Master.LastRecId(), 101);
    // The total is again computed for the stored document: 2 x 7.25 = 14.50. The number F-004
    // given to the blank record is the one that was saved.
    EXPECT_EQ(Ask("SELECT nrdoc || '|' || partener || '|' || valoare FROM vldoc.doc WHERE coddoc = 101"), "F-004|Epsilon|14.50");
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doclin WHERE coddoc = 101 AND articol = 'Bec'"), "1");
    EXPECT_EQ(F(*T.View, "coddoc")->AsInteger(), 101) << "the view went to the new record";
    EXPECT_EQ(F(T.Master, "coddoc")->AsInteger(), 101) << "and the master loaded it";
    EXPECT_THAT(DocTables::Column(T.Lines, "articol"), ElementsAre("Bec"));
}

TEST_F(RecordProtocol, CancelAfterAnEditReloadsAndUnlocks)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    T.Master.NetEdit();
    F(T.Master, "partener")->SetAsString("Nimeni");
    T.Lines.Append();
    F(T.Lines, "articol")->SetAsString("X");
    // The row is posted in the detail before the cancel, so NetCancel must also drop detail rows
    // that are already complete locally, not just a row still being typed.
    T.Lines.Post();
    T.Master.NetCancel();
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
    EXPECT_EQ(F(T.Master, "partener")->AsString(), "Alfa SRL");
    EXPECT_THAT(DocTables::Column(T.Lines, "articol"), ElementsAre("Surub", "Piulita"));
    EXPECT_EQ(Lock(1), "0");
    // Read from the server and not from the table, since a reload alone would not prove that the
    // edit was never written.
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 1"), "Alfa SRL");
}

TEST_F(RecordProtocol, DeleteRemovesTheDocumentAndItsRowFromTheView)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(2);
    // A delete starts from browse, without a NetEdit first. The document's lines go with it, and
    // the view drops from three rows to two.
    T.Master.NetDelete();
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc WHERE coddoc = 2"), "0");
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doclin WHERE coddoc = 2"), "0");
    EXPECT_EQ(T.View->RecordCount(), 2) << "the view lost the deleted row";

    // The table now stands on another record, which this locks. Deleting is refused while the
    // record is being edited, even when the lock belongs to the same session.
    T.Master.NetEdit();
    EXPECT_THAT([&] { T.Master.NetDelete(); }, ThrowsMessage<EDatabaseError>(HasSubstr("Record Locked")));
}

TEST_F(RecordProtocol, NavigationPostsThePendingEditFirst)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    T.Master.NetEdit();
    F(T.Master, "obs")->SetAsString("vazut");
    // Leaving an edited record posts it before the move, so the change to document 1 must be on
    // the server although NetPost was never called here.
    T.Master.NetNext();
    EXPECT_EQ(Ask("SELECT obs FROM vldoc.doc WHERE coddoc = 1"), "vazut");
    EXPECT_EQ(F(T.Master, "coddoc")->AsInteger(), 2);
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
}

// The faults mended: what a failed step leaves behind.

// A key beyond 32 bits where the view and the table keep 32-bit keys is an error that names it,
// never another record's key: the view's current key, the document it loads, the id a post
// returns (and the view refreshed with it); the post is undone.
TEST_F(RecordProtocol, KeysBeyond32BitsAreRefusedNeverCut)
{
    VL_REQUIRE_PG();
    // This key is above 4294967295. Cut to 32 bits it becomes 5000000000 - 4294967296 = 705032704,
    // which is the key of the second document inserted below.
    Check.ExecSQL("INSERT INTO vldoc.doc VALUES (5000000000, 'F-900', DATE '2024-05-01', 'Mare SRL', 0, NULL)");
    // the key a 32-bit cut would make of it, for the loader to find by mistake
    Check.ExecSQL("INSERT INTO vldoc.doc VALUES (705032704, 'F-901', DATE '2024-05-01', 'Gresit SRL', 0, NULL)");
    {
        DocTables T(&Velm);
        // The name is set because the error message quotes it; the expected text below contains
        // "view VDoc".
        T.Info.SetName(QStringLiteral("VDoc"));
        T.View->Open();
        // The key is passed as a 64-bit value, so the search finds the large row itself and the
        // range check is met later, when the key is read.
        ASSERT_TRUE(T.View->Locate(QStringLiteral("coddoc"), qint64(5000000000)));
        const auto beyond = ThrowsMessage<ERangeError>(
            "The key coddoc of the current record of view VDoc (5000000000) is beyond the 32-bit range of record keys");
        EXPECT_THAT([&] { T.Props->CrtRecCod(); }, beyond);
        EXPECT_THAT([&] { T.Master.Open(); }, beyond);
        // Holds if the master stayed closed or shows another document. What must not happen is
        // that it is open on the one found under the cut key.
        EXPECT_FALSE(T.Master.Active() && F(T.Master, "partener")->AsString() == "Gresit SRL");
        // The same view moves to an ordinary key, to show that the earlier refusal left nothing
        // behind that blocks the next read.
        ASSERT_TRUE(T.View->Locate(QStringLiteral("coddoc"), 3));
        EXPECT_EQ(T.Props->CrtRecCod(), 3) << "a key that fits is read as before";
    }
    // After setval the sequence hands out the next value, so the coming post gets 6000000000. Here
    // the key is too large only once the server returns it, when the document has already been
    // inserted.
    Check.ExecSQL("SELECT setval('vldoc.seq_doc', 5999999999)");
    DocTables T(&Velm);
    T.OpenAt(3);
    T.Master.NetAppend();
    F(T.Master, "partener")->SetAsString("Epsilon");
    EXPECT_THAT([&] { T.Master.NetPost(); },
                ThrowsMessage<ERangeError>("The record id returned by the post procedure of TMP_DOC (6000000000) is beyond "
                                           "the 32-bit range of record keys"));
    // The failed post leaves this flag set for an exception handler. The test catches the
    // exception itself, so it has to clear the flag by hand before going on.
    InPostRecord = false;
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc WHERE partener = 'Epsilon'"), "0") << "the post was undone";
    EXPECT_EQ(T.Master.NetState(), dsNetInsert) << "the user can go on with the new record";
}

TEST_F(RecordProtocol, AFailedPostKeepsTheRecordLockedAndInEdit)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    T.Master.NetEdit();
    // An empty partner is refused by the server, so the failure comes from the post itself, after
    // the record was locked and the edit begun.
    F(T.Master, "partener")->SetAsString("");
    EXPECT_THAT([&] { T.Master.NetPost(); }, ThrowsMessage<Exception>(HasSubstr("Partenerul este obligatoriu")));
    EXPECT_TRUE(InPostRecord) << "a failed post leaves the flag for the exception handler";
    InPostRecord = false;
    EXPECT_EQ(T.Master.NetState(), dsNetEdit);
    EXPECT_EQ(T.Master.State(), dsEdit) << "the user goes on editing";
    EXPECT_EQ(LockPid(1), Pid(Velm)) << "still locked for this session";

    // A second session is needed because the lock belongs to a session: the owner's own NetEdit
    // would not show whether others are kept out.
    OpenSession(Velm2);
    DocTables Other(&Velm2);
    Other.OpenAt(1);
    EXPECT_THAT([&] { Other.Master.NetEdit(); }, ThrowsMessage<Exception>("Inregistrarea este editata de un alt utilizator"))
        << "nobody else can edit it between the failure and the retry";

    F(T.Master, "partener")->SetAsString("Omega");
    // The retry uses the lock kept since the first NetEdit. Only this successful post releases it.
    T.Master.NetPost();
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 1"), "Omega");
    EXPECT_EQ(Lock(1), "0");
}

TEST_F(RecordProtocol, NavigationShowsTheFailureOfItsImplicitPost)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    using Op = void (TVelmDBTable::*)();
    // Each move must first post the pending edit, which the server refuses. Unlike a direct
    // NetPost, which throws, these operations show the error and return normally.
    for (Op Move : {Op(&TVelmDBTable::NetNext), Op(&TVelmDBTable::NetLast), Op(&TVelmDBTable::NetAppend)}) {
        SCOPED_TRACE(Shown.List.size());
        // Emptied on each pass, so the check for exactly one message counts only the message of
        // the current move.
        Shown.Clear();
        // After a refused move the table is still in edit, so NetEdit runs on the first pass only
        // and the later ones go on with the same edit.
        if (T.Master.NetState() != dsNetEdit)
            T.Master.NetEdit();
        // A single space counts as a missing partner, just like an empty text.
        F(T.Master, "partener")->SetAsString(" ");
        EXPECT_NO_THROW((T.Master.*Move)());
        ASSERT_EQ(Shown.List.size(), 1);
        EXPECT_THAT(Shown.List[0].Text.toStdString(), HasSubstr("Partenerul este obligatoriu"));
        EXPECT_EQ(Shown.List[0].Caption, "Eroare");
        EXPECT_EQ(F(*T.View, "coddoc")->AsInteger(), 1) << "the move did not happen";
        EXPECT_EQ(T.Master.NetState(), dsNetEdit);
        InPostRecord = false;
    }
}

TEST_F(RecordProtocol, AWorkTableThatRefusesTheEditsStopsThePost)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    // The constraint goes on the work table of the editing session, so the refusal comes while the
    // edits are being sent there, before the post procedure runs. A CHECK lets NULL through, which
    // matters for the row added below without a quantity.
    Velm.ExecSQL("ALTER TABLE tmp_doclin ADD CHECK (cant >= 0)");
    T.Master.NetEdit();
    F(T.Master, "partener")->SetAsString("Sigma");
    T.Lines.First();
    T.Lines.Edit();
    F(T.Lines, "cant")->SetAsInteger(-5);
    // This succeeds although -5 breaks the constraint: the row is only cached here, and the server
    // sees it when the master posts.
    T.Lines.Post();
    T.Lines.Append();
    F(T.Lines, "articol")->SetAsString("Nou");
    T.Lines.Post();

    EXPECT_THAT([&] { T.Master.NetPost(); }, ThrowsMessage<Exception>("NetUpdateRecord error"));
    ASSERT_EQ(Shown.List.size(), 1);
    // The message shown names the refused row by its key, codlin 11, while the exception thrown to
    // the caller is the general one above.
    EXPECT_THAT(Shown.List[0].Text.toStdString(), HasSubstr("Eroare ApplyUpdates ##codlin : 11..."));
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 1"), "Alfa SRL") << "the post procedure never ran";
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doclin WHERE coddoc = 1"), "2");
    EXPECT_EQ(T.Master.NetState(), dsNetEdit);
    EXPECT_EQ(LockPid(1), Pid(Velm));

    // The refused row went back to its value; the other edits wait for the next post.
    T.Master.NetPost();
    // Surub is back at its old 10, while the new row and the changed partner were kept and are
    // written by the second post. The row "Nou" has no quantity, and NULL satisfies the check on
    // the work table.
    EXPECT_THAT(Rows("SELECT articol, cant FROM vldoc.doclin WHERE coddoc = 1 ORDER BY codlin"),
                ElementsAre("Surub|10,000", "Piulita|20,000", "Nou|NULL"));
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 1"), "Sigma");
}

// A clean-up that fails stops the load or the blank record that would fill the work tables, with
// its own error, and leaves them holding the record still shown: neither emptied in part nor
// filled twice.
TEST_F(RecordProtocol, AWorkTableThatCannotBeEmptiedStopsWhatWouldFillIt)
{
    VL_REQUIRE_PG();
    // The trigger function names the table it fired on, so each case can check that the failure
    // came from the expected work table. It is created once and attached below with a trigger to
    // one table at a time.
    Check.ExecSQL("CREATE FUNCTION vldoc.refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION 'golirea lui % refuzata', TG_TABLE_NAME; END $$");
    DocTables T(&Velm);
    T.OpenAt(1);
    // Two ways to fail: Refusing names the table whose deletes raise an error, or is null for no
    // trigger; ClearTemps names the package procedure, where an empty text selects direct deletes.
    // In the last case the procedure does not exist, so the call itself fails.
    const struct {
        const char *Fault, *Refusing, *ClearTemps, *Error;
    } Cases[] = {
        {"the master's work table", "tmp_doc", "", "golirea lui tmp_doc refuzata"},
        {"a detail's work table, by the direct deletes", "tmp_docobs", "", "golirea lui tmp_docobs refuzata"},
        {"the package's clean-up of the details", nullptr, "NU_EXISTA", "PKG_DOC_NU_EXISTA"},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Fault);
        // A statement trigger fires even when the delete finds no rows, so the refusal does not
        // depend on what the work table holds.
        if (C.Refusing)
            Velm.ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 FOR EACH STATEMENT "
                                        "EXECUTE FUNCTION vldoc.refuse_delete()")
                             .arg(QLatin1String(C.Refusing)));
        T.Master.SetClearTempsName(QString::fromLatin1(C.ClearTemps));
        // The three operations that empty the work tables and fill them again: a plain reload, the
        // reload under a new lock, and the fetch of a blank record.
        for (const auto &[Name, Op] : {std::pair<const char *, std::function<void()>>{"NetRefresh", [&] { T.Master.NetRefresh(); }},
                                       {"NetEdit", [&] { T.Master.NetEdit(); }},
                                       {"NetAppend", [&] { T.Master.NetAppend(); }}}) {
            SCOPED_TRACE(Name);
            EXPECT_THAT(Op, ThrowsMessage<Exception>(HasSubstr(C.Error)));
            // The list is empty when the work tables hold just the rows of document 1. With the
            // check on the open transaction below, it shows that the failed step was rolled back
            // as a whole.
            EXPECT_THAT(WorkTablesBeside(1), IsEmpty());
            EXPECT_FALSE(Velm.InTransaction());
            EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
            EXPECT_EQ(F(T.Master, "coddoc")->AsInteger(), 1);
            EXPECT_EQ(Lock(1), "0") << "a reload that failed after the lock gives it back";
        }
        // Detaches the trigger before the next case; otherwise the next case could fail on this
        // table and not on its own.
        if (C.Refusing)
            Velm.ExecSQL(QStringLiteral("DROP TRIGGER refuse ON %1").arg(QLatin1String(C.Refusing)));
    }
    EXPECT_THAT(Shown.Texts(), IsEmpty()) << "the error is the caller's to show, once";
    T.Master.SetClearTempsName({});
    // With the faults removed, an edit and its cancel must work on the same object, so the
    // refusals left no state behind that blocks later loads.
    T.Master.NetEdit();
    T.Master.NetCancel();
    EXPECT_THAT(WorkTablesBeside(1), IsEmpty());

    // After a delete the clean-up only tidies up: the document is gone, and the failure is shown.
    Velm.ExecSQL("CREATE TRIGGER refuse BEFORE DELETE ON tmp_doc FOR EACH STATEMENT EXECUTE FUNCTION vldoc.refuse_delete()");
    // Called without expecting an exception. By the time the clean-up fails the document is
    // already deleted, so the error is shown to the user rather than thrown, and the view still
    // drops from three rows to two.
    T.Master.NetDelete();
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc WHERE coddoc = 1"), "0");
    EXPECT_EQ(T.View->RecordCount(), 2);
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_THAT(Shown.List[0].Text.toStdString(), HasSubstr("golirea lui tmp_doc refuzata"));
    EXPECT_FALSE(Velm.InTransaction());
}

// Two sessions and a lost one.

TEST_F(RecordProtocol, TwoSessionsTakeTurnsOnOneLock)
{
    VL_REQUIRE_PG();
    OpenSession(Velm2);
    // Each group of tables has its own session, so its work tables and its locks are separate.
    // Both load document 1 before either edits it.
    DocTables A(&Velm), B(&Velm2);
    A.OpenAt(1);
    B.OpenAt(1);
    A.Master.NetEdit();
    EXPECT_THAT([&] { B.Master.NetEdit(); }, ThrowsMessage<Exception>("Inregistrarea este editata de un alt utilizator"));
    EXPECT_EQ(B.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(B.Master.IsLocked());
    // A different message from the one for the refused edit: here the refusal comes from the
    // delete, without B having tried to take the lock first.
    EXPECT_THAT([&] { B.Master.NetDelete(); }, ThrowsMessage<Exception>(HasSubstr("este editat de un alt utilizator")))
        << "the server refuses to delete a document edited elsewhere";

    F(A.Master, "obs")->SetAsString("de la A");
    A.Master.NetPost();
    // B loaded the document before A posted, so its copy is out of date. NetEdit reloads the
    // record after taking the lock; without that, B's post would write the old values back over
    // A's.
    B.Master.NetEdit();
    EXPECT_EQ(F(B.Master, "obs")->AsString(), "de la A") << "B edits what A wrote";
    F(B.Master, "obs")->SetAsString("de la B");
    B.Master.NetPost();
    EXPECT_EQ(Ask("SELECT obs FROM vldoc.doc WHERE coddoc = 1"), "de la B");
    EXPECT_EQ(Lock(1), "0");
}

TEST_F(RecordProtocol, ALostSessionFailsLoudlyAndLeavesNoLockBehind)
{
    VL_REQUIRE_PG();
    OpenSession(Velm2);
    DocTables A(&Velm), B(&Velm2);
    A.OpenAt(1);
    B.OpenAt(1);
    A.Master.NetEdit();
    F(A.Master, "obs")->SetAsString("pierdut");
    // Read while the session still lives, since a terminated one can no longer be asked for its
    // number.
    const QString Lost = Pid(Velm);
    // The call only signals the process and returns at once. The loop that follows waits until the
    // process has left the activity list, up to 500 times 10 ms, about five seconds; otherwise B
    // could still find the lock's owner alive.
    Check.ExecSQL("SELECT pg_terminate_backend(" + Lost + ")");
    // the server ends the session on its own time
    for (int Wait = 0; Wait < 500 && Ask("SELECT count(*) FROM pg_stat_activity WHERE pid = " + Lost) != "0"; ++Wait)
        QThread::msleep(10);

    // Succeeds although A never posted or cancelled, so a lock counts only while the session that
    // took it exists.
    B.Master.NetEdit();
    EXPECT_EQ(LockPid(1), Pid(Velm2)) << "the lock of a session that is gone is taken over";
    EXPECT_ANY_THROW(A.Master.NetPost()) << "the lost session's post fails where the caller sees it";
    // A stays in edit with its values after the failed post, so nothing on its side suggests that
    // the document was saved.
    EXPECT_EQ(A.Master.NetState(), dsNetEdit);
    F(B.Master, "obs")->SetAsString("salvat");
    B.Master.NetPost();
    EXPECT_EQ(Ask("SELECT obs FROM vldoc.doc WHERE coddoc = 1"), "salvat");
}

// Master and details.

TEST_F(RecordProtocol, DetailsWorkByLevelAndNewRowsTakeNegativeKeysUntilThePost)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    TVelmDBDetailTable &Notes = T.Notes;
    // The levels are given in an order unlike that of the tables, so the order of GetDetail below
    // must come from the levels: 2, 1, 0, from the deepest to the shallowest.
    T.Lines.SetLevel(0);
    T.Remarks.SetLevel(2);
    Notes.SetLevel(1);
    QStringList Posted;
    for (TVelmDBDetailTable *D : {&T.Lines, &T.Remarks, &Notes})
        D->OnNetStateChange = [&Posted, D](TObject *, TVelmDBNetState Old, TVelmDBNetState New) {
            // Records a detail only when it goes from edit or insert to browse. The first opening
            // goes from inactive to browse and is left out, so the list holds what the post did.
            if (Old != dsNetBrowse && New == dsNetBrowse && Old != dsNetInactive)
                Posted << D->TableName();
        };
    T.OpenAt(2);
    EXPECT_EQ(T.Master.GetDetail(0), &T.Remarks);
    EXPECT_EQ(T.Master.GetDetail(1), &Notes);
    EXPECT_EQ(T.Master.GetDetail(2), &T.Lines);
    EXPECT_THAT(DocTables::Column(Notes, "nota"), ElementsAre("verificat"));

    T.Master.NetEdit();
    for (const char *Name : {"A", "B", "C"}) {
        T.Lines.Append();
        F(T.Lines, "articol")->SetAsString(Name);
        T.Lines.Post();
    }
    EXPECT_THAT(DocTables::Column(T.Lines, "codlin"), UnorderedElementsAre("21", "-1", "-2", "-3"));
    Notes.Append();
    EXPECT_EQ(F(Notes, "codnota")->AsInteger(), -1) << "each detail counts its own keys";
    F(Notes, "nota")->SetAsString("noua");
    Notes.Post();
    EXPECT_TRUE(T.Master.GlobalChanged()) << "the details' changes are the document's";
    // Only details were edited, so the master's own row is unchanged. Code that decides whether
    // the document needs saving must ask GlobalChanged.
    EXPECT_FALSE(T.Master.Changed());

    T.Master.NetPost();
    EXPECT_THAT(Posted, ElementsAre("TMP_DOCOBS", "TMP_DOCNOTA", "TMP_DOCLIN")) << "the deepest level first";
    // Keys above 100 come from the server's sequence. Sorted by them the rows are A, B, C, so the
    // temporary keys -1, -2, -3 were replaced in the order in which the rows were added.
    EXPECT_THAT(Rows("SELECT articol FROM vldoc.doclin WHERE coddoc = 2 AND codlin > 100 ORDER BY codlin"),
                ElementsAre("A", "B", "C"));
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.docnota WHERE coddoc = 2"), "2");

    T.Master.NetEdit();
    T.Lines.Append();
    EXPECT_EQ(F(T.Lines, "codlin")->AsInteger(), -1) << "a new edit counts from -1 again";
    // Called while a detail row is still being typed. The row survives and can be posted on the
    // next line, so a repeated NetEdit neither reloads the details nor restarts their count.
    T.Master.NetEdit();
    T.Lines.Post();
    T.Lines.Append();
    EXPECT_EQ(F(T.Lines, "codlin")->AsInteger(), -2) << "a repeated NetEdit keeps the count going";
    T.Master.NetCancel();
    EXPECT_EQ(T.Lines.ChangeCount(), 0);
    // One original line plus the three posted above; the two rows of the cancelled edit never
    // reached the server.
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doclin WHERE coddoc = 2"), "4");
}

TEST_F(RecordProtocol, DetailRowsOutsideTheMastersEditAreRefused)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    // The master is only browsing, so the record is not locked. Refusing the detail here keeps
    // rows from changing outside an edit that NetPost or NetCancel would end.
    EXPECT_THAT([&] { T.Lines.Edit(); }, ThrowsMessage<EDatabaseError>("Master table not in edit/insert mode!"));
    EXPECT_THAT([&] { T.Lines.Append(); }, ThrowsMessage<EDatabaseError>("Master table not in edit/insert mode!"));
    EXPECT_EQ(T.Lines.State(), dsBrowse);
}

TEST_F(RecordProtocol, ClonesFollowTheirDetailAndKeepTheirFilterOverAReload)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    TFDMemTable *C = T.Lines.Clone();
    EXPECT_EQ(C->RecordCount(), 2);
    C->SetFilter("articol = 'Surub'");
    C->SetFiltered(true);
    EXPECT_EQ(C->RecordCount(), 1);
    T.Master.NetRefresh();
    // The clone is asked for again after each reload instead of using the old pointer, which may
    // no longer be the current one. The filter settings must come back with it.
    C = T.Lines.Clone();
    EXPECT_TRUE(C->Filtered());
    EXPECT_EQ(C->Filter(), "articol = 'Surub'");
    EXPECT_EQ(C->RecordCount(), 1);

    T.Master.NetEdit();
    C = T.Lines.Clone();
    // The filter would hide the new row, whose articol is not 'Surub', so it is switched off
    // before the append.
    C->SetFiltered(false);
    C->Append();
    EXPECT_EQ(C->FieldByName("codlin")->AsInteger(), -1) << "a row added through the clone is a new detail row";
    EXPECT_EQ(C->FieldByName("coddoc")->AsInteger(), 1);
    C->FieldByName("articol")->SetAsString("Prin clona");
    C->Post();
    // The clone shares its rows with the detail: two lines plus the added one, with no refresh
    // between.
    EXPECT_EQ(T.Lines.RecordCount(), 3);
    T.Master.NetPost();
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doclin WHERE coddoc = 1 AND articol = 'Prin clona'"), "1");
}

TEST_F(RecordProtocol, MaxCachedChangesAppliesRowsAsTheyArePosted)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    // Set to two, so the first posted row stays in the cache and the second fills it and sends
    // both.
    T.Lines.SetMaxCachedChanges(2);
    T.OpenAt(1);
    // Counts the rows in the work table on the server through the same session, so rows that are
    // still only cached in the detail are not included.
    auto WorkRows = [&] {
        TVelmDBSQLTable Q(nullptr);
        Q.SetConnection(&Velm);
        Q.SetSQL("SELECT count(*) FROM tmp_doclin");
        Q.Open();
        return Q.Fields()->Fields(0)->AsInteger();
    };
    T.Master.NetEdit();
    T.Lines.Append();
    T.Lines.Post();
    // Still the two loaded lines: one change is cached, below the limit of two.
    EXPECT_EQ(WorkRows(), 2);
    T.Lines.Append();
    T.Lines.Post();
    EXPECT_EQ(WorkRows(), 4) << "the second cached row sent both";
    EXPECT_EQ(T.Lines.ChangeCount(), 0);
    T.Master.NetCancel();
}

TEST_F(RecordProtocol, TheDetailsWorkTablesCanBeEmptiedByAPackageProcedure)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    // Set before the first load, so every emptying in this test, including the one at the move to
    // document 2, goes through the package procedure.
    T.Master.SetClearTempsName("CLEAR_TEMPS");
    T.OpenAt(1);
    T.Master.NetNext();
    EXPECT_THAT(DocTables::Column(T.Remarks, "text"), IsEmpty());
    EXPECT_THAT(DocTables::Column(T.Lines, "articol"), ElementsAre("Cablu"));
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

TEST_F(RecordProtocol, RemotePostingReplacesThePostProcedure)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.OpenAt(1);
    QStringList Calls;
    // The flag and the handler work together: with it set, NetPost hands over the prepared
    // procedure instead of running it, and the handler must execute it and return the record's id
    // through LastID.
    T.Master.RemotePostRecord = true;
    T.Master.OnRemotePostRecord = [&](TObject *, TVelmDBStoredProc *Proc, int &LastID) {
        Calls << "post " + Proc->Params()->Items(0)->AsString();
        Proc->ExecProc();
        LastID = Proc->Params()->Items(1)->AsInteger();
    };
    T.Master.OnRemoteRefreshRecord = [&](TObject *, int Id) { Calls << "refresh " + QString::number(Id); };
    T.Master.NetEdit();
    F(T.Master, "obs")->SetAsString("la distanta");
    T.Master.NetPost();
    // The first refresh comes from the reload in NetEdit, the second from the one after the post.
    // The handlers were attached after OpenAt, so the opening is not in the list.
    EXPECT_THAT(Calls, ElementsAre("refresh 1", "post 0", "refresh 1"));
    EXPECT_EQ(T.Master.LastRecId(), 1);
    EXPECT_EQ(Ask("SELECT obs FROM vldoc.doc WHERE coddoc = 1"), "la distanta");
}

TEST_F(RecordProtocol, ADetailsRunningNumbersAreRenumberedWhenItPosts)
{
    VL_REQUIRE_PG();
    DocTables T(&Velm);
    T.Lines.SetAutoNumberingFieldName("NRCRT");
    // Sorts the detail by article within the document, so the new row Ancora comes first although
    // it was added last.
    T.Lines.SetIndexFieldNames("coddoc;articol");
    T.OpenAt(1);
    T.Master.NetEdit();
    T.Lines.Append();
    F(T.Lines, "articol")->SetAsString("Ancora");
    // The typed 9 is replaced by the renumbering: Ancora, Piulita, Surub become 1, 2, 3.
    F(T.Lines, "nrcrt")->SetAsInteger(9);
    T.Lines.Post();
    // Leaves the cursor on the last row, so numbering from the current position instead of from
    // the first row would give a wrong result.
    T.Lines.Last();
    T.Master.NetPost();
    EXPECT_THAT(Rows("SELECT articol, nrcrt FROM vldoc.doclin WHERE coddoc = 1 ORDER BY nrcrt"),
                ElementsAre("Ancora|1", "Piulita|2", "Surub|3"))
        << "numbered in the order the detail shows, from 1";
    EXPECT_EQ(T.Lines.IndexFieldNames(), "coddoc;articol") << "the order is given back";
}

// Record operations one after another in one session through the table's Net* operations, with the
// details' work tables emptied by direct deletes or by the package's procedure: after every step
// the work tables hold exactly the rows of the record the table stands on.
class WorkTableSequences : public RecordProtocol,
                           public ::testing::WithParamInterface<RecordSequenceRun> {};

TEST_P(WorkTableSequences, ThroughTheNetOperations)
{
    VL_REQUIRE_PG();
    const auto &[Sequence, ByPackage] = GetParam();
    KeepDocuments();
    DocTables T(&Velm);
    if (ByPackage)
        T.Master.SetClearTempsName("CLEAR_TEMPS");
    T.OpenAt(3);
    int Current = 3;   // the document loaded; 0 the blank record, -1 none
    // Loads a document only if it is not the current one. After an append or a delete Current is 0
    // or -1, which matches no real key, so the next step on a document moves the view and reloads.
    auto GoTo = [&](int Doc) {
        if (Current == Doc)
            return;
        ASSERT_TRUE(T.View->Locate("coddoc", Doc));
        T.Master.NetRefresh();
        Current = Doc;
    };
    int N = 0;
    for (const RecordStep &S : RecordSteps(Sequence.Steps)) {
        SCOPED_TRACE(QStringLiteral("step %1: %2%3").arg(++N).arg(QChar::fromLatin1(S.Op)).arg(S.Doc).toStdString());
        switch (S.Op) {
        case 'E':
            GoTo(S.Doc);
            T.Master.NetEdit();
            break;
        case 'C':
            T.Master.NetCancel();
            break;
        case 'P':
            // The step number makes each text different, so every post has a real change to write.
            F(T.Master, "obs")->SetAsString(QStringLiteral("pasul %1").arg(N));
            T.Master.NetPost();
            break;
        case 'A':
            T.Master.NetAppend();
            Current = 0;
            break;
        case 'D':
            GoTo(S.Doc);
            T.Master.NetDelete();
            Current = -1;
            break;
        case 'R':
            // After a deleted document is put back, the view is opened again to see its row. The
            // master is not reloaded here, so Current stays as it was.
            PutBack(S.Doc);
            T.View->Close();
            T.View->Open();
            break;
        }
        // Checked after each step and not just at the end, so the trace names the first step that
        // left a wrong row behind.
        EXPECT_THAT(WorkTablesBeside(Current), IsEmpty());
        EXPECT_FALSE(Velm.InTransaction());
    }
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

// Runs each sequence twice, once with direct deletes and once with the package procedure.
INSTANTIATE_TEST_SUITE_P(Sequences, WorkTableSequences,
                         ::testing::Combine(::testing::ValuesIn(RecordSequences), ::testing::Bool()), RecordSequenceName);

}  // namespace
