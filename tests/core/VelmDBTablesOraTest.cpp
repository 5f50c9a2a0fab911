// The record-editing protocol on Oracle, through the scripted driver: every text the tables send,
// in order, for a load, an edit and post, an append, a delete and a cancel, with the names the
// procedures take on that engine and no transaction of the tables' own.
#include "core/VelmDBTables.h"

#include "core/VelmDBSQLTable.h"
#include "controls/VelmButtons.h"
#include "platform/db/FDMemTable.h"
#include "platform/db/FDPhys.h"
#include "platform/db/FDPhysScript.h"
#include "tests/core/docmodel.h"
#include "controls/VelmDBTablesEdit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;

// The blocks the tables send break their lines with a bare carriage return, with no line feed;
// expected texts written as one literal spell it \r.
const QChar CR = u'\r';

// Plays an Oracle schema OWNERX holding one document: the view that lists it, the work tables of
// master and details, and the procedures that fill and post them. A test takes a step on DocTables
// and compares Sent() with the exact sequence of texts. The replies are fixed, so the work tables
// return the same rows after each step and only the log tells what a step did.
class OraRecordProtocol : public DataLayerTest {
protected:
    void SetUp() override
    {
        DataLayerTest::SetUp();
        MainConnection = &Conn;   // the core's state was put back to its start
        EarlyRules();
        Script.On("SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc").Returns({"CODDOC", "NRDOC"}, {{1, "F-001"}, {2, "F-002"}});
        Script.On("SELECT * FROM OWNERX.TMP_DOC").Returns({"CODDOC", "PARTENER"}, {{1, "Alfa"}});
        Script.On("SELECT * FROM OWNERX.TMP_DOCLIN").Returns({"CODLIN", "CODDOC", "ARTICOL"}, {{11, 1, "Surub"}});
        Script.On("SELECT * FROM OWNERX.TMP_DOCOBS").Returns({"CODOBS", "CODDOC", "TEXT"}, {});
        // Answers the primary key lookup the master makes before its update; CODDOC is what the
        // WHERE clause of that update is then built on.
        Script.OnPattern("ALL_CONSTRAINTS").Returns({"COLUMN_NAME"}, {{"CODDOC"}});
        // One affected row is what the apply of a changed row needs in order to count as done.
        Script.OnPattern("^UPDATE ").Affects(1);
        // P_COD goes both ways: the call sends 0 and the script sets it to 1, the document that
        // the reload after a post asks for.
        Script.On("OWNERX.PKG_DOC.SP_POSTRECORDS")
            .Describes({{"P_INSERT", ptInput, ftBCD, 0}, {"P_COD", ptInputOutput, ftBCD, 0}})
            .SetsParam(1, 1);
        // The general pattern below would match this name as well and give it a P_COD. Standing
        // first, this rule describes it without parameters, hence the empty parentheses in the
        // expected call.
        Script.On("OWNERX.PKG_DOC.SP_INSERTRECORD").Describes({});
        Script.On("OWNERX.SP_CLEARTABLE").Describes({{"P_TABLE", ptInput, ftWideString, 0}});
        Script.OnPattern("^OWNERX\\.PKG_DOC\\.SP_[A-Z]+$").Describes({{"P_COD", ptInput, ftBCD, 0}});
        Script.OnPattern("^ZURIZORIV\\.PKG_DOC\\.SP_[A-Z]+$").Describes({{"P_COD", ptInput, ftBCD, 0}});
    }
    // Rules that must win over the general ones below (the first rule that matches serves).
    virtual void EarlyRules() {}
    // The log since the last look, without the connection's own line.
    QStringList Sent()
    {
        QStringList L = Script.Log();
        Script.ClearLog();
        L.removeAll("CONNECT");
        return L;
    }
    // A master of TMP_DOC with its lines, opened on document 1, the log cleared.
    void Open(DocTables &T)
    {
        // Both other details are detached before the open, so the expected logs hold the texts of
        // the master and of Lines alone.
        T.Remarks.SetMasterTable(nullptr);
        T.Notes.SetMasterTable(nullptr);
        T.OpenAt(1);
        // Marks CODLIN as the key of a line, so its update says WHERE CODLIN without a key lookup.
        // The scripted lookup would answer CODDOC, whatever the table.
        T.Lines.FieldByName("CODLIN")->ProviderFlags |= pfInKey;
    }

    // Must stay ahead of the two references: they bind to its members, and members are initialised
    // in the order they are declared.
    OracleScript Ora{"OWNERX"};
    TFDScript &Script = Ora.Script;
    TVelmSQLConnection &Conn = Ora.Conn;
};

// The four steps that load document 1: the work table is cleared, the procedure fills it, then the
// master and the lines are read. Tests pick them by index, because an append and a delete leave
// out [1], the step that goes to a record.
const QString LoadDoc1[] = {"CALL OWNERX.SP_CLEARTABLE('OWNERX.TMP_DOC')", "CALL OWNERX.PKG_DOC.SP_GOTORECORD(1)",
                            "SELECT * FROM OWNERX.TMP_DOC", "SELECT * FROM OWNERX.TMP_DOCLIN"};

TEST_F(OraRecordProtocol, OpeningQualifiesTheWorkTableAndLoadsTheViewsRecord)
{
    DocTables T(&Conn);
    Open(T);
    EXPECT_EQ(T.Master.SQL(), "SELECT * FROM OWNERX.TMP_DOC");
    EXPECT_EQ(T.Master.TableName(), "OWNERX.TMP_DOC");
    EXPECT_EQ(T.Master.GetStoredProcName(tspGOTO), "OWNERX.PKG_DOC.SP_GOTORECORD");
    // The clearing procedure belongs to no package. It takes the table's name as its argument, so
    // one routine under the owner serves master and details alike.
    EXPECT_EQ(T.Master.GetStoredProcName(tspCLEAR), "OWNERX.SP_CLEARTABLE");
    EXPECT_EQ(T.Lines.GetStoredProcName(tspCLEAR), "OWNERX.SP_CLEARTABLE");
    EXPECT_EQ(T.Lines.GetStoredProcName(tspGOTO), "SP_GOTORECORD") << "a detail's other procedures are never named";
    EXPECT_THAT(Sent(), ElementsAre("SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc", "SELECT * FROM OWNERX.TMP_DOC",
                                    "SELECT * FROM OWNERX.TMP_DOCLIN", "Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;", LoadDoc1[0],
                                    LoadDoc1[1], LoadDoc1[2], LoadDoc1[3]))
        << "the view, the master, its detail opened without a record, then the view's record loaded";
    T.Master.Close();
    EXPECT_EQ(T.Master.TableName(), "TMP_DOC") << "the qualification added at open is undone";
    EXPECT_EQ(T.Lines.TableName(), "TMP_DOCLIN");
    EXPECT_EQ(T.Master.NetState(), dsNetInactive);
}

TEST_F(OraRecordProtocol, EditAndPostSendTheLockTheRowsAndThePostWithoutTransactions)
{
    DocTables T(&Conn);
    Open(T);
    // Called only to drop the texts of the opening, so the next check sees those of the edit
    // alone.
    Sent();
    // The lock is sent before the record is read again, so the values being edited are those read
    // under the lock.
    T.Master.NetEdit();
    EXPECT_THAT(Sent(), ElementsAre("CALL OWNERX.PKG_DOC.SP_LOCKRECORD(1)", "Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;",
                                    LoadDoc1[0], LoadDoc1[1], LoadDoc1[2], LoadDoc1[3]));
    T.Master.FieldByName("PARTENER")->SetAsString("Beta");
    T.Lines.Edit();
    T.Lines.FieldByName("ARTICOL")->SetAsString("Cui");
    T.Lines.Post();
    // Writes the changed rows to the work tables, the lines first and the master after them, and
    // only then calls the post procedure, which needs them there. The view is read again before
    // the record is reloaded.
    T.Master.NetPost();
    // The numbers in the parameter names are column positions: ARTICOL is third in TMP_DOCLIN,
    // hence NEW_3, PARTENER is second in TMP_DOC, hence NEW_2, and both keys are first, hence
    // OLD_1. The 0 that opens SP_POSTRECORDS is P_INSERT, which says this is no new record.
    EXPECT_THAT(Sent(), ElementsAre("START TRANSACTION", "START TRANSACTION",
                                    "UPDATE OWNERX.TMP_DOCLIN SET ARTICOL = :NEW_3 WHERE CODLIN = :OLD_1 {NEW_3='Cui', OLD_1=11}",
                                    "COMMIT", "COMMIT", "START TRANSACTION", "START TRANSACTION",
                                    "SELECT cc.COLUMN_NAME FROM ALL_CONSTRAINTS c JOIN ALL_CONS_COLUMNS cc ON cc.OWNER = c.OWNER "
                                    "AND cc.CONSTRAINT_NAME = c.CONSTRAINT_NAME WHERE c.CONSTRAINT_TYPE = 'P' AND c.TABLE_NAME = :T "
                                    "AND c.OWNER = NVL(:O, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) ORDER BY cc.POSITION "
                                    "{T='TMP_DOC', O='OWNERX'}",
                                    "UPDATE OWNERX.TMP_DOC SET PARTENER = :NEW_2 WHERE CODDOC = :OLD_1 {NEW_2='Beta', OLD_1=1}",
                                    "COMMIT", "COMMIT", "CALL OWNERX.PKG_DOC.SP_POSTRECORDS(0, 0)",
                                    "SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc",
                                    "Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;", LoadDoc1[0], LoadDoc1[1], LoadDoc1[2],
                                    LoadDoc1[3]))
        << "the row applies run in transactions of their own; no step of the tables opens one";
    EXPECT_FALSE(T.Master.IsLocked()) << "Oracle's lock ends with the post, no unlock is sent";
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
}

TEST_F(OraRecordProtocol, AppendPostAndDeleteSendTheirProcedures)
{
    DocTables T(&Conn);
    Open(T);
    Sent();
    // SP_INSERTRECORD takes the place of SP_GOTORECORD in the load: the work table is cleared, the
    // procedure puts a blank record in it, and both tables are read.
    T.Master.NetAppend();
    EXPECT_THAT(Sent(), ElementsAre("Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;", LoadDoc1[0], "CALL OWNERX.PKG_DOC.SP_INSERTRECORD()",
                                    LoadDoc1[2], LoadDoc1[3]))
        << "an append locks nothing; the blank record posted unchanged writes no row";
    T.Master.NetPost();
    // P_INSERT is 1 after an append. Nothing was typed, so the apply transactions of the master
    // are empty, yet the post procedure is still called.
    EXPECT_THAT(Sent(), ElementsAre("START TRANSACTION", "START TRANSACTION", "COMMIT", "COMMIT",
                                    "CALL OWNERX.PKG_DOC.SP_POSTRECORDS(1, 0)", "SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc",
                                    "Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;", LoadDoc1[0], LoadDoc1[1], LoadDoc1[2],
                                    LoadDoc1[3]));
    T.Master.NetDelete();
    // After the delete there is no record to go to, so the work table is cleared and read without
    // SP_GOTORECORD.
    EXPECT_THAT(Sent(), ElementsAre("CALL OWNERX.PKG_DOC.SP_DELETERECORD(1)", "Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;",
                                    LoadDoc1[0], LoadDoc1[2], LoadDoc1[3]));
}

TEST_F(OraRecordProtocol, CancelAuditsAndReloads)
{
    TFDMemTable Pending;
    Pending.FieldDefs()->Add("PERS", ftInteger);
    for (const char *N : {"TABELA", "CAMP", "VECHI", "NOU", "EXPLIC"})
        Pending.FieldDefs()->Add(N, ftWideString, 60);
    Pending.CreateDataSet();
    // Two pending changes by person 5: one for the table DOC, which the cancel has to write out,
    // and one for ALTA, which it has to leave alone. The new value holds a quote and an owner mark
    // to test how the audit text is escaped.
    for (const QVariantList &Row : {QVariantList{5, "DOC", "PARTENER", "Alfa", "O'Neil <owner>", "corectie"},
                                    QVariantList{5, "ALTA", "X", "1", "2", ""}}) {
        Pending.Append();
        for (int i = 0; i < Row.size(); ++i)
            Pending.Fields()->Fields(i)->SetValue(Row[i]);
        Pending.Post();
    }
    PendingModifRows = &Pending;
    Script.OnPattern("^BEGIN").Affects(0);

    DocTables T(&Conn);
    Open(T);
    T.Master.NetEdit();
    // Drops the lock and reload of the edit, so that the list below is what the cancel sends.
    Sent();
    T.Master.NetCancel();
    // The quote in O'Neil is doubled, and <owner> is cut into '<' || 'owner>' so that the
    // substitution of the owner does not rewrite a value that merely contains the mark. The values
    // 5 and 1 are the person and the document.
    EXPECT_THAT(Sent(), ElementsAre(QStringLiteral("BEGIN") + CR +
                                        "Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,newvalue,explic)" +
                                        CR + "Values (SysDate, 5,1,'DOC','PARTENER','Alfa','O''Neil <' || 'owner>','[Operator]corectie');" +
                                        CR + "Commit; END;",
                                    "Begin\rDelete FROM OWNERX.TMP_DOCLIN;\rEnd;", LoadDoc1[0], LoadDoc1[1], LoadDoc1[2],
                                    LoadDoc1[3]))
        << "the audit of the document, then the reload of the edited record";
    EXPECT_EQ(Pending.RecordCount(), 1) << "only the document's row was written and taken out";
}

TEST_F(OraRecordProtocol, APackageOfAnotherOwnerKeepsItsOwnerButNotForTheClearing)
{
    // The package arrives with its own owner, so OWNERX is not put in front of it. The clearing
    // procedure lies outside the package and still takes the connection's owner.
    DocTables T(&Conn, "ZURIZORIV.PKG_DOC");
    Open(T);
    EXPECT_EQ(T.Master.GetStoredProcName(tspGOTO), "ZURIZORIV.PKG_DOC.SP_GOTORECORD");
    EXPECT_EQ(T.Master.GetStoredProcName(tspCLEAR), "OWNERX.SP_CLEARTABLE");
    EXPECT_THAT(Sent(), testing::Contains("CALL ZURIZORIV.PKG_DOC.SP_GOTORECORD(1)"));
}

// Makes the lock procedure fail. The rule has to be an early one, since the general SP_ pattern
// would otherwise answer the call with success; code 54 shows up padded to five digits, as
// ORA-00054.
class OraLockRefused : public OraRecordProtocol {
    void EarlyRules() override
    {
        Script.On("OWNERX.PKG_DOC.SP_LOCKRECORD")
            .Describes({{"P_COD", ptInput, ftBCD, 0}})
            .Fails("resource busy and acquire with NOWAIT specified", 54);
    }
};

TEST_F(OraLockRefused, IsRaisedAsItCame)
{
    DocTables T(&Conn);
    Open(T);
    // The engine's exception leaves NetEdit with its type and text unchanged, unlike a refused
    // row, which NetPost reports under a message of its own. The lock is the first step of an
    // edit, so the table is still browsing.
    EXPECT_THAT([&] { T.Master.NetEdit(); }, ThrowsMessage<EFDDBEngineException>(HasSubstr("ORA-00054")));
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
    EXPECT_FALSE(T.Master.IsLocked());
}

// Makes the update of the master row fail. The space that ends the pattern matters: without it the
// rule would catch the updates of TMP_DOCLIN too.
class OraUpdateRefused : public OraRecordProtocol {
    void EarlyRules() override { Script.OnPattern("^UPDATE OWNERX.TMP_DOC ").Fails("check constraint violated", 2290); }
};

TEST_F(OraUpdateRefused, StopsThePostBeforeThePostProcedure)
{
    DocTables T(&Conn);
    Open(T);
    T.Master.NetEdit();
    T.Master.FieldByName("PARTENER")->SetAsString("Beta");
    Sent();
    // The exception carries a general text only; what the server said goes to the message shown to
    // the user, together with the key of the refused row.
    EXPECT_THAT([&] { T.Master.NetPost(); }, ThrowsMessage<Exception>("NetUpdateRecord error"));
    // The entries are joined because a logged call includes its arguments, and a search in the
    // list would need the whole text.
    EXPECT_FALSE(Sent().join(u'|').contains("SP_POSTRECORDS"));
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "Eroare ApplyUpdates ##CODDOC : 1...[FireDAC][Phys][Ora] ORA-02290: check constraint violated");
}

// ---- the table's own rules, on the same script

// A table of the protocol itself, with no master or detail behaviour.
class TPlainTable : public TVelmDBTable {
public:
    using TVelmDBTable::TVelmDBTable;

protected:
    // Left empty so that the tests see what the base table does on its own at an open.
    void PrepareOpen() override {}
    void AfterNetOpen() override {}
};

TEST_F(OraRecordProtocol, StatesAndRefusals)
{
    TPlainTable Plain;
    EXPECT_THAT([&] { Plain.Open(); }, ThrowsMessage<Exception>("DBConnection not initialized!"));
    EXPECT_EQ(Plain.MasterRecord(), -1) << "a plain table loads record -1";
    EXPECT_EQ(Plain.ParentFormIdent(), 1u);
    EXPECT_EQ(Plain.CurrentEditForm(), nullptr);
    TComponent NotAView;
    EXPECT_THAT([&] { Plain.SetCurrentView(&NotAView); }, ThrowsMessage<Exception>("Dataset is not a TVelmDBDataViewProps!"));

    QStringList States;   // outlives the table, whose closing reports to it
    DocTables T(&Conn);
    T.Master.OnNetStateChange = [&](TObject *, TVelmDBNetState Old, TVelmDBNetState New) {
        States << QString::number(Old) + "->" + QString::number(New);
    };
    int BeforeEdit = 0;
    T.Master.BeforeNetEdit = [&](TDataSet *) { ++BeforeEdit; };
    Open(T);
    // Outside an edit the two ways out differ: a post raises, a cancel returns quietly.
    EXPECT_THAT([&] { T.Master.NetPost(); },
                ThrowsMessage<EDatabaseError>(HasSubstr("Database not in edit/insert mode")));
    T.Master.NetCancel();
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse) << "a cancel outside an edit does nothing";
    T.Master.NetEdit();
    Sent();
    T.Master.NetEdit();
    EXPECT_EQ(BeforeEdit, 2) << "the event fires in edit too";
    EXPECT_THAT(Sent(), IsEmpty()) << "but nothing else happens";
    T.Master.SetNetState(dsNetEdit);
    T.Master.Close();
    // Inactive is 3, browse 2 and edit 1. The refused post, the idle cancel, the second NetEdit
    // and the repeated SetNetState add nothing, and closing during an edit goes from 1 straight to
    // 3 without passing through browse.
    EXPECT_THAT(States, ElementsAre("3->2", "2->1", "1->3")) << "open, edit, close; setting the same state fires nothing";

    // The table is closed at this point, so the setter takes effect, and an empty name falls back
    // to the default one.
    T.Master.SetAutoNumberingFieldName("");
    EXPECT_EQ(T.Master.AutoNumberingFieldName(), "AutoNumbering");
    T.Master.Open();
    T.Master.SetAutoNumbering(true);
    T.Master.SetAutoNumberingFieldName("NRCRT");
    EXPECT_FALSE(T.Master.AutoNumbering()) << "neither can be switched while the table is open";
    EXPECT_EQ(T.Master.AutoNumberingFieldName(), "AutoNumbering");

    // Only the protocol state is forced here while the dataset stays open, which shows that
    // Refresh goes by the state. Browse is put back afterwards for the checks that follow.
    T.Master.SetNetState(dsNetInactive);
    EXPECT_THAT([&] { T.Master.Refresh(); }, ThrowsMessage<Exception>("NetDatasetClosed"));
    T.Master.SetNetState(dsNetBrowse);

    T.Master.SetCurrentView(nullptr);
    EXPECT_EQ(T.Master.CurrentViewDataset(), nullptr);
    EXPECT_EQ(T.Master.MasterRecord(), 0) << "a master without a view loads record 0";
}

TEST_F(OraRecordProtocol, LevelsAreDerivedThroughTheDataSource)
{
    // Bottom hangs on Middle and Middle on Top. Without a stored level a table takes the level of
    // the one above plus one, and -1 if there is none: -1, 0, 1 at first, then 0, 1, 2 once Top is
    // given 0. The lower two change without being touched, so their levels are worked out on each
    // read.
    TPlainTable Top, Middle, Bottom;
    TDataSource TopSource, MiddleSource;
    TopSource.SetDataSet(&Top);
    MiddleSource.SetDataSet(&Middle);
    Middle.SetMasterSource(&TopSource);
    Bottom.SetMasterSource(&MiddleSource);
    EXPECT_EQ(Top.Level(), -1) << "nothing above it";
    EXPECT_EQ(Middle.Level(), 0);
    EXPECT_EQ(Bottom.Level(), 1);
    Top.SetLevel(0);
    EXPECT_EQ(Middle.Level(), 1);
    EXPECT_EQ(Bottom.Level(), 2);
    Bottom.SetLevel(7);
    EXPECT_EQ(Bottom.Level(), 7) << "a stored level wins";
}

TEST_F(OraRecordProtocol, TheDetailListKeepsSlotsAndTakesIndexesModulo65536)
{
    TVelmDBMasterTable Master;
    TVelmDBDetailTable Kept;
    auto *A = new TVelmDBDetailTable, *B = new TVelmDBDetailTable;
    // SetMasterTable lists the detail by itself, which makes the AddDetail(A) below the second
    // attempt for the same detail.
    A->SetMasterTable(&Master);
    B->SetMasterTable(&Master);
    Master.AddDetail(A);
    Master.AddDetail(nullptr);
    EXPECT_EQ(Master.DetailCount(), 2) << "a detail added twice or a nil one is listed once or not at all";
    // 65536 wraps to 0 and 65537 to 1, giving A and B; index 2 does not wrap and lies past the
    // end, so it gives null.
    EXPECT_EQ(Master.GetDetail(65536), A);
    EXPECT_EQ(Master.GetDetail(65537), B);
    EXPECT_EQ(Master.GetDetail(2), nullptr);
    // Releasing empties the slot and keeps it, so B stays at index 1. Removing, further down,
    // takes the slot out and shortens the list.
    Master.ReleaseDetail(A);
    EXPECT_EQ(Master.DetailCount(), 2) << "a released detail leaves an empty slot";
    EXPECT_EQ(Master.GetDetail(0), nullptr);
    Kept.SetMasterTable(&Master);
    // A new detail goes to the end; the empty slot 0 is not filled again.
    EXPECT_EQ(Master.GetDetail(2), &Kept);
    Master.RemoveDetail(&Kept);
    EXPECT_EQ(Master.DetailCount(), 2);
    EXPECT_EQ(Kept.MasterTable(), &Master) << "removing from the list leaves the detail's own reference";
    Kept.SetMasterTable(nullptr);
    delete B;
    // What is left is the empty slot of A, which still counts.
    EXPECT_EQ(Master.DetailCount(), 1) << "a detail freed by its owner leaves the list";
    EXPECT_FALSE(Master.GlobalChanged()) << "loops skip the empty slot";
}

TEST_F(OraRecordProtocol, SaveAndDiscardQuestions)
{
    DocTables T(&Conn);
    Open(T);
    EXPECT_FALSE(AskSaveChanges(nullptr));
    EXPECT_TRUE(AskSaveChanges(&T.Master)) << "nothing changed: nothing to ask";
    EXPECT_THAT(Shown.List, IsEmpty());

    T.Master.NetEdit();
    T.Master.FieldByName("PARTENER")->SetAsString("Beta");
    // The result tells the caller whether to go on. Cancel gives false and leaves the edit open;
    // Yes posts and No discards, and both give true.
    Shown.Answers = {mrCancel};
    EXPECT_FALSE(AskSaveChanges(&T.Master));
    EXPECT_EQ(T.Master.NetState(), dsNetEdit);
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "Obiectul a fost modificat !#Scriem modificarile in baza de date ?");
    Sent();
    Shown.Answers = {mrYes};
    EXPECT_TRUE(AskSaveChanges(&T.Master));
    EXPECT_TRUE(Sent().contains("CALL OWNERX.PKG_DOC.SP_POSTRECORDS(0, 0)"));

    T.Master.NetEdit();
    T.Master.FieldByName("PARTENER")->SetAsString("Gama");
    // Earlier questions are cleared so that the messages counted afterwards belong to this step
    // alone.
    Shown.Clear();
    Shown.Answers = {mrNo};
    EXPECT_TRUE(AskSaveChanges(&T.Master));
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse) << "No discards";

    T.Master.NetEdit();
    T.Master.FieldByName("PARTENER")->SetAsString("Delta");
    Shown.Clear();
    // This question runs the other way round: No means the changes are kept, so the answer that
    // let AskSaveChanges go on stops the caller here.
    Shown.Answers = {mrNo};
    EXPECT_FALSE(AskDiscardChanges(&T.Master));
    EXPECT_EQ(T.Master.NetState(), dsNetEdit);
    ASSERT_EQ(Shown.List.size(), 1);
    EXPECT_EQ(Shown.List[0].Text, "Obiectul a fost modificat !#Renunti la modificarile facute ?");
    // The flag stands for one consent: the call discards the changes, puts the flag back to false
    // and leaves the count at the one question asked before.
    T.Master.SkipCancelMess = true;
    EXPECT_TRUE(AskDiscardChanges(&T.Master));
    EXPECT_EQ(Shown.List.size(), 1) << "skipped once, without a question";
    EXPECT_FALSE(T.Master.SkipCancelMess);
    EXPECT_EQ(T.Master.NetState(), dsNetBrowse);
}

TEST_F(OraRecordProtocol, AControlThatCannotEditPointsAtTheEditButton)
{
    DocTables T(&Conn);
    Open(T);
    auto *Form = CreateNew<TForm>(nullptr);
    auto *Source = new TDataSource(Form);
    // Edits start from a detail, but whether they may is decided by the state of its master, which
    // is still browsing.
    Source->SetDataSet(&T.Lines);
    auto *Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 20, 80, 22);
    TFieldDataLink Link;
    Link.SetDataSource(Source);
    Link.SetFieldName("ARTICOL");
    Link.Control = Edit;

    EXPECT_FALSE(EditFromDataLink(&Link)) << "the master browses";
    EXPECT_EQ(BalloonForm, nullptr) << "no toolbar, no balloon";
    // The toolbar is given no parent and is tied to the form by ownership alone, and that is
    // enough for it to be found.
    auto *Toolbar = new TVelmBtnToolbar(Form);
    auto *BEdit = new TButton(Toolbar);
    BEdit->SetName("BEdit");
    EXPECT_FALSE(EditFromDataLink(&Link));
    ASSERT_NE(BalloonForm, nullptr);
    EXPECT_EQ(BalloonForm->btn, BEdit);
    EXPECT_EQ(BalloonForm->Face, faceStopMark);
    EXPECT_EQ(BalloonForm->Width(), 140);
    EXPECT_EQ(BalloonForm->Height(), 70);
    // The balloon appears at the control that refused the edit, while btn holds the button the
    // user should press.
    EXPECT_EQ(QPoint(BalloonForm->Left(), BalloonForm->Top()), Edit->ClientOrigin());
    // Freed between the cases so that each later check sees only a balloon raised by its own call.
    delete BalloonForm;

    TFDMemTable Locked;
    Locked.FieldDefs()->Add("ARTICOL", ftWideString, 20);
    Locked.CreateDataSet();
    // The row is needed: Edit on an empty dataset turns into an insert, which would not fire
    // BeforeEdit.
    Locked.Append();
    Locked.Post();
    Locked.BeforeEdit = [](TDataSet *) { throw Exception("editare refuzata"); };
    Source->SetDataSet(&Locked);
    EXPECT_FALSE(EditFromDataLink(&Link)) << "an edit that raised is no edit";
    EXPECT_NE(BalloonForm, nullptr);
    delete BalloonForm;
    Source->SetDataSet(&T.Lines);

    new TVelmBtnToolbar(Form);
    EXPECT_FALSE(EditFromField(T.Lines.FieldByName("ARTICOL"), Edit));
    EXPECT_EQ(BalloonForm, nullptr) << "the last toolbar decides, and it has no edit button";

    // With the master in edit the same two calls succeed and bring the line into edit as well.
    T.Master.NetEdit();
    EXPECT_TRUE(EditFromDataLink(&Link));
    EXPECT_EQ(T.Lines.State(), dsEdit);
    EXPECT_EQ(T.Lines.NetState(), dsNetEdit);
    // Takes the line out of edit, so that EditFromField has to start an edit itself rather than
    // find one open.
    T.Lines.Cancel();
    EXPECT_TRUE(EditFromField(T.Lines.FieldByName("ARTICOL"), Edit));
    T.Master.NetCancel();
    EXPECT_FALSE(EditFromDataLink(nullptr));
    EXPECT_FALSE(EditFromField(nullptr, Edit));
    // Link lives on the stack and outlasts the form, which owns Source, so it is detached before
    // the form frees its data source.
    Link.SetDataSource(nullptr);
    delete Form;
}

}  // namespace
