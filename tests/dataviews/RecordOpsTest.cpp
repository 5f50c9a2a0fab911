// The one-record operations of a view definition (edit, add, delete a record by its code through
// the view's edit form and table) and the refresh of one record of an SQL-filtered view after an
// edit, on the document model.
#include "dataviews/VelmDBDataView.h"

#include "core/VelmDBCtrl32Global.h"
#include "dataviews/VelmDBEventPS.h"
#include "dataviews/VelmSearchForm.h"
#include "forms/VelmDBEditForm.h"
#include "tests/dataviews/viewfixture.h"

#include "platform/rtl/TypInfo.h"

#include <QTemporaryDir>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// An edit form class made without a resource of its own.
const TClassInfo &DocEditForm()
{
    // Built once, on the first call, and then kept at one address for the rest of the program, so
    // that the pointer stored in Info->EditClass stays valid from one test to the next.
    static const TClassInfo Info = [] {
        TClassInfo C;
        C.Name = QStringLiteral("TDocEditForm");
        C.Parent = &TVelmDBEditForm::StaticClass();
        // The factory sets no main source. The first test still expects one on Master while the
        // form is up, so the edit flow has to supply it.
        C.Factory = [](TComponent *AOwner) -> TComponent * { return CreateNew<TVelmDBEditForm>(AOwner); };
        return C;
    }();
    return Info;
}

// The document view with its master table and edit form, rights not consulted.
class ViewRecords : public ViewTest {
protected:
    // Builds the document model in an order that matters: the base fixture first, then Master,
    // then the details that hang on it, then the definition that names Master as its table, and
    // last the modal hook, which keeps the earlier one for other forms.
    void SetUp() override
    {
        ViewTest::SetUp();
        // Without a server the set-up stops here with Master still null. The tests therefore put
        // VL_REQUIRE_PG() before the first use of Master, and TearDown checks the pointer.
        if (!vltest::havePg())
            return;
        // the edit forms keep their layout in a folder of the test's own, not in the current one
        ConfigFolder = Layouts.path() + u'/';
        Master = new TVelmDBMasterTable(Module);
        Master->SetTableName(QStringLiteral("TMP_DOC"));
        MasterSource.SetDataSet(Master);
        // The first entry spells out std::pair and so gives the list its element type; the two
        // shorter entries rely on it and have to stay after it.
        for (auto [D, Table] : {std::pair{&Lines, "TMP_DOCLIN"}, {&Remarks, "TMP_DOCOBS"}, {&Notes, "TMP_DOCNOTA"}}) {
            D->SetTableName(QString::fromLatin1(Table));
            D->SetMasterSource(&MasterSource);
            D->SetMasterFields(QStringLiteral("coddoc"));
            D->SetIndexFieldNames(QStringLiteral("coddoc"));
            // This link is undone in TearDown. The detail tables are members of the fixture and
            // live until it is destroyed, while Master is created with Module as its owner.
            D->SetMasterTable(Master);
        }
        Info->Package = QStringLiteral("PKG_DOC");
        Info->SetTable(Master);
        Info->EditMode = EveryOperation;
        Info->EditClass = &DocEditForm();
        SetSQL("SELECT coddoc, nrdoc, partener FROM <owner>.doc ORDER BY coddoc");
        Application->Tag = 999;
        // The hook found here goes on answering the forms that are not edit forms, such as
        // messages, and is put back in TearDown.
        Messages = Application->ModalHook;
        Application->ModalHook = [this](TCustomForm *F) {
            if (auto *E = dynamic_cast<TVelmDBEditForm *>(F)) {
                ++EditFormsShown;
                // Tag, stub and data set are copied out while the form is up, because the test
                // compares them after EditOneRecord has returned and no longer holds the form
                // then.
                FormTag = int(E->Tag);
                FormStub = E->EventProxy()->Stub();
                FormSource = E->MainSource() ? E->MainSource()->DataSet() : nullptr;
                if (OnEditForm)
                    OnEditForm(E);
                // A handler that sets no result gets mrCancel, so a modal form is not left waiting
                // for a user. A result the handler did set, such as mrOk, is kept.
                if (E->ModalResult() == mrNone)
                    E->SetModalResult(mrCancel);
            } else if (Messages) {
                Messages(F);
            }
        };
    }
    // Undoes SetUp before the base fixture is torn down: the table is closed first, then the
    // details let go of it, then the application gets back its tag and its hook.
    void TearDown() override
    {
        if (Master)
            Master->Close();
        for (TVelmDBDetailTable *D : {&Lines, &Remarks, &Notes})
            D->SetMasterTable(nullptr);
        if (Application) {
            Application->Tag = 0;
            Application->ModalHook = Messages;
        }
        ConfigFolder.clear();
        ViewTest::TearDown();
    }
    // Looks the field up again at each call, so a test keeps no field pointer across a close and
    // reopen of the table.
    TField *F(const char *Name) { return Master->FieldByName(QString::fromLatin1(Name)); }

    QTemporaryDir Layouts;
    TVelmDBMasterTable *Master = nullptr;
    TDataSource MasterSource;
    TVelmDBDetailTable Lines, Remarks, Notes;
    std::function<void(TCustomForm *)> Messages;
    std::function<void(TVelmDBEditForm *)> OnEditForm;
    int EditFormsShown = 0, FormTag = 0;
    TVelmDBEventStub *FormStub = nullptr;
    TDataSet *FormSource = nullptr;
};

}  // namespace

// Edits document 2 and follows the change to three places: the form's table, the SQL view and the
// server. The checks inside the handler are made there because both data sets are closed by the
// time EditOneRecord returns.
TEST_F(ViewRecords, EditOneRecordEditsThroughTheFormAndTheSQLViewFollows)
{
    VL_REQUIRE_PG();
    TDataSet *V = View();
    OnEditForm = [&](TVelmDBEditForm *E) {
        EXPECT_EQ(Master->NetState(), dsNetEdit) << "AutoEdit";
        EXPECT_EQ(F("coddoc")->AsInteger(), 2);
        F("partener")->SetAsString("Beta Nou");
        Master->NetPost();
        EXPECT_EQ(V->Fields()->Fields(0)->AsInteger(), 2) << "the saved record is found again in the view";
        E->SetModalResult(mrOk);
    };
    // The 7 comes back as the tag of the form and of the module, and the 2 is the code to find.
    // With true as the last argument the table is already in dsNetEdit when the form shows.
    Info->EditOneRecord({}, 7, nullptr, 0, 2, true);
    EXPECT_EQ(EditFormsShown, 1);
    EXPECT_EQ(FormTag, 7);
    EXPECT_EQ(Module->Tag, 7);
    EXPECT_EQ(FormStub, Info->EventStub()) << "field changes reach the definition's handlers";
    EXPECT_EQ(FormSource, Master);
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 2"), "Beta Nou");
    EXPECT_THAT(Shown.Texts(), IsEmpty());
    EXPECT_FALSE(Master->Active());
    EXPECT_FALSE(V->Active()) << "the view is closed after the form";
}

// Three ways to be turned away before a form shows: code 0 is ignored in silence, a code that no
// record has is reported, and a missing right is refused with a message. The count of 3 at the end
// shows that the delete calls removed nothing.
TEST_F(ViewRecords, OneRecordOperationsOnAnAbsentCodeOrWithoutRights)
{
    VL_REQUIRE_PG();
    View();
    Info->EditOneRecord({}, 1, nullptr, 0, 0, false);
    Info->DeleteOneRecord(0, 0);
    EXPECT_THAT(Shown.Texts(), IsEmpty()) << "code 0 does nothing";
    // The edit and the delete of code 99 give the same text, so it is expected twice.
    Info->EditOneRecord({}, 1, nullptr, 0, 99, false);
    Info->DeleteOneRecord(0, 99);
    EXPECT_THAT(Shown.Texts(), ElementsAre("Nu gasesc codul pentru editare...#99", "Nu gasesc codul pentru editare...#99"));
    EXPECT_EQ(EditFormsShown, 0);

    Shown.Clear();
    // The edit right alone does not open a record: EditOneRecord is refused here for record 1,
    // although that record exists.
    Info->EditMode = TVelmDBEditMode{eoEdit};
    Info->EditOneRecord({}, 1, nullptr, 0, 1, false);
    Info->DeleteOneRecord(0, 1);
    EXPECT_EQ(Info->AddOneRecord({}, 1, nullptr), -1);
    EXPECT_EQ(EditFormsShown, 0) << "no view, add or delete right";
    EXPECT_EQ(Shown.List.size(), 3) << "each denial is shown";
    EXPECT_FALSE(Master->Active());
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc"), "3");
}

// The result is the new key after a post and -1 otherwise. The documents have the codes 1 to 3
// before the test, so 101 is not simply the next number, and the count goes from 3 to 4 with the
// one posted record.
TEST_F(ViewRecords, AddOneRecordReturnsTheNewKeyOnlyWhenPosted)
{
    VL_REQUIRE_PG();
    View();
    OnEditForm = [&](TVelmDBEditForm *E) {
        EXPECT_EQ(Master->NetState(), dsNetInsert);
        F("partener")->SetAsString("Epsilon");
        Master->NetPost();
        E->SetModalResult(mrOk);
    };
    EXPECT_EQ(Info->AddOneRecord({}, 4, nullptr), 101);
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 101"), "Epsilon");
    EXPECT_FALSE(Master->Active());

    View();
    // The handler cancels the insert and sets no result, so the hook closes the form with
    // mrCancel. With no handler at all, as in the call after it, the form closes while the table
    // is still inserting.
    OnEditForm = [&](TVelmDBEditForm *) { Master->NetCancel(); };
    EXPECT_EQ(Info->AddOneRecord({}, 4, nullptr), -1) << "a cancelled add chooses nothing";
    OnEditForm = nullptr;
    EXPECT_EQ(Info->AddOneRecord({}, 4, nullptr), -1) << "nor does a form closed while inserting";
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc"), "4");
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

TEST_F(ViewRecords, DeleteOneRecordOpensTheViewItLocatesOn)
{
    VL_REQUIRE_PG();
    TDataSet *V = View();
    // Closed on purpose: the delete has to open the view itself before it can look for code 3 in
    // it.
    V->Close();
    Info->DeleteOneRecord(0, 3);
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc WHERE coddoc = 3"), "0");
    EXPECT_THAT(Shown.Texts(), IsEmpty());
    EXPECT_FALSE(Master->Active());
}

// The record sequences of the table's tests through the view's one-record operations, by either
// clean-up of the details: each edit or append is a form of its own, in which the cancels and posts
// that follow it happen before it closes. The work tables hold exactly the current record's rows
// whenever the table is open and after its form closed; a delete through the view runs on the
// closed table, which leaves them to the next load.
namespace {
// Joins the document fixture with a parameter made of a sequence and a clean-up flag, which the
// test unpacks with GetParam().
class ViewSequences : public ViewRecords, public ::testing::WithParamInterface<RecordSequenceRun> {};
}  // namespace

// Two loops share the index Next. For the steps E on 2, P, D on 2 the outer loop takes E and opens
// the form, the form's handler takes P and moves Next to 2, and once the form has closed the outer
// loop goes on with D.
TEST_P(ViewSequences, ThroughTheViewsForms)
{
    VL_REQUIRE_PG();
    const auto &[Sequence, ByPackage] = GetParam();
    KeepDocuments();
    if (ByPackage)
        Master->SetClearTempsName("CLEAR_TEMPS");
    View();
    const QList<RecordStep> Steps = RecordSteps(Sequence.Steps);
    qsizetype Next = 0;
    // Current is the document whose rows the work tables should hold, 0 for an appended one. It is
    // set before the operation is called, because the form's handler already checks against it
    // during that call.
    int Current = -1, Forms = 0;
    // Checked at each stop: no work table holds rows beside the current record's, and no
    // transaction is left open. Within the form Next names the step just done; elsewhere it has
    // already moved past it.
    auto Holds = [&](const char *When) {
        EXPECT_THAT(WorkTablesBeside(Current), IsEmpty()) << When << ", step " << Next;
        EXPECT_FALSE(Velm.InTransaction()) << When << ", step " << Next;
    };
    OnEditForm = [&](TVelmDBEditForm *) {
        Holds("as the form shows");
        // Stops at the first step that is neither a cancel nor a post and leaves Next on it for
        // the outer loop.
        for (; Next < Steps.size() && (Steps[Next].Op == 'C' || Steps[Next].Op == 'P'); ++Next) {
            if (Steps[Next].Op == 'C') {
                Master->NetCancel();
            } else {
                // The step number makes the text differ from one post to the next, so each post
                // has a change to save.
                F("obs")->SetAsString(QStringLiteral("pasul %1").arg(Next));
                Master->NetPost();
            }
            Holds("in the form");
        }
    };
    while (Next < Steps.size()) {
        const RecordStep S = Steps[Next++];
        switch (S.Op) {
        case 'E':
            Current = S.Doc;
            Info->EditOneRecord({}, 1, nullptr, 0, S.Doc, true);
            // One form for each edit or append; a second form, or none, breaks the count at the
            // step that caused it.
            EXPECT_EQ(EditFormsShown, ++Forms);
            Holds("after the form");
            break;
        case 'A':
            Current = 0;
            Info->AddOneRecord({}, 1, nullptr);
            EXPECT_EQ(EditFormsShown, ++Forms);
            Holds("after the form");
            break;
        case 'D':
            Info->DeleteOneRecord(0, S.Doc);
            EXPECT_EQ(Ask(QStringLiteral("SELECT count(*) FROM vldoc.doc WHERE coddoc = %1").arg(S.Doc)), "0");
            break;
        case 'R':
            PutBack(S.Doc);
            // The view still holds the rows it read before the document was put back, so it is
            // closed and the next operation reads it afresh.
            Master->CurrentViewDataset()->Close();
            break;
        }
    }
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

// Runs each sequence twice, with the clean-up flag false and then true.
INSTANTIATE_TEST_SUITE_P(Sequences, ViewSequences,
                         ::testing::Combine(::testing::ValuesIn(RecordSequences), ::testing::Bool()), RecordSequenceName);

// ---- RefreshAtPK ------------------------------------------------------------------------------

namespace {

// The view is filtered to coddoc <= 2 and so shows documents 1 and 2, while document 3 exists on
// the server outside the filter. The key query has no such condition and can read it.
class FilteredRefresh : public ViewRecords {
protected:
    void SetUp() override
    {
        ViewRecords::SetUp();
        if (!vltest::havePg())
            return;
        Info->ViewMode = vmQuery;
        Info->SQLFiltered = true;
        SetSQL("SELECT coddoc, nrdoc, partener FROM <owner>.doc <where_filter> ORDER BY coddoc");
        TVelmDBPatternSQLProperty K;
        K.SetText("SELECT coddoc, nrdoc, partener FROM <owner>.doc WHERE coddoc = <pk_code>");
        Info->SetSQLFilteredByPK(&K);
        // The mode, the filter flag and both queries are set before the view is asked for. A view
        // of another class would leave V null, which the tests check first.
        V = dynamic_cast<TVelmDBFilteredDirectDataView *>(View());
        GetDataViewProps(V)->SetSQLFilterText("coddoc <= 2");
        // Leaves the opening of the view out of the log, so that the tests can expect an exact
        // list of queries.
        Log.Mark();
    }
    TVelmDBFilteredDirectDataView *V = nullptr;
};

}  // namespace

TEST_F(FilteredRefresh, AnEditedRecordIsReadByItsKeyQueryAndWrittenOverTheRow)
{
    VL_REQUIRE_PG();
    ASSERT_NE(V, nullptr);
    ASSERT_TRUE(V->Locate("coddoc", 2));
    // The server is changed behind the view, whose row still says Beta SA until the refresh.
    Check.ExecSQL("UPDATE vldoc.doc SET partener = 'Beta 2' WHERE coddoc = 2");
    V->RefreshAtPK(Info->SQLFilteredByPK(), 2, dsNetEdit);
    EXPECT_THAT(Log.Queries(), ElementsAre("SELECT coddoc, nrdoc, partener FROM doc WHERE coddoc = 2"))
        << "one key query, no reopen of the view";
    EXPECT_THAT(Column(V, 2), ElementsAre("Alfa SRL", "Beta 2"));
    EXPECT_EQ(V->PKDataset()->SQL(), "") << "the key query is cleared";
    EXPECT_EQ(Info->SQLFilteredByPK()->SimpleFilter(), "");
    EXPECT_EQ(V->State(), dsBrowse);
}

// Document 3 does not meet the filter coddoc <= 2 and is appended all the same: an added record
// stays in sight whatever the filter says. Code 77 is looked for with one query, finds nothing and
// leaves the three rows as they were.
TEST_F(FilteredRefresh, AnAddedRecordIsAppendedAndAMissingOneLeavesNoEmptyRow)
{
    VL_REQUIRE_PG();
    ASSERT_NE(V, nullptr);
    V->RefreshAtPK(Info->SQLFilteredByPK(), 3, dsNetInsert);
    EXPECT_THAT(Column(V, 1), ElementsAre("F-001", "F-002", "F-003"));
    EXPECT_EQ(V->Fields()->Fields(0)->AsInteger(), 3) << "the view stands on it";
    Log.Mark();
    V->RefreshAtPK(Info->SQLFilteredByPK(), 77, dsNetInsert);
    EXPECT_THAT(Log.Queries(), ElementsAre("SELECT coddoc, nrdoc, partener FROM doc WHERE coddoc = 77"));
    EXPECT_EQ(V->RecordCount(), 3) << "no empty appended row";
    EXPECT_EQ(V->State(), dsBrowse);
    EXPECT_THAT(Shown.Texts(), IsEmpty());
}

TEST_F(FilteredRefresh, TheEditTableRefreshesTheViewThroughItsKeyQuery)
{
    VL_REQUIRE_PG();
    ASSERT_NE(V, nullptr);
    ASSERT_TRUE(V->Locate("coddoc", 1));
    Master->Open();
    Master->NetEdit();
    F("partener")->SetAsString("Alfa Nou");
    // Marked after the edit has begun and the field is set, so that Sent holds what the post
    // itself causes.
    Log.Mark();
    Master->NetPost();
    const QStringList Sent = Log.Queries();
    EXPECT_TRUE(Sent.contains("SELECT coddoc, nrdoc, partener FROM doc WHERE coddoc = 1")) << Sent.join("\n").toStdString();
    // A text that must be absent also passes when it is merely spelled otherwise. If the way the
    // filter is put into the query changes, the two spaces before WHERE here have to change with
    // it.
    EXPECT_FALSE(Sent.contains("SELECT coddoc, nrdoc, partener FROM doc  WHERE coddoc <= 2 ORDER BY coddoc"))
        << "the filtered view is not reopened";
    EXPECT_THAT(Column(V, 2), ElementsAre("Alfa Nou", "Beta SA"));
    Master->Close();
}
