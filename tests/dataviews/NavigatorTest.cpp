// The record navigator: the default toolbar's layout, the buttons' states from the options, the
// view's rights and the record (blocked and annulled records never offer editing), and the
// operations on a document of the document model through the Net* protocol on the real server.
#include "dataviews/VelmDBNavigatorToolBar.h"

#include "controls/VelmImageSource.h"
#include "core/VelmGlobals.h"
#include "forms/VelmDBEditForm.h"
#include "tests/core/docmodel.h"
#include "tests/common/units.h"

#include "platform/vcl/TestHarness.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Gives the enumerator's own name, so entries in Ops read like "before nopEdit".
QString OpName(TVelmDBNavigatorOperation Op)
{
    return EnumInfoOf(Op).NameOf(Op);
}

// A data-entry form with the default navigator over the document tables of the document model; the
// documents carry "Blocat" and "Anulat" (document 2 is blocked, document 3 annulled).
class Navigator : public DocModelTest {
protected:
    void SetUp() override
    {
        DocModelTest::SetUp();
        if (!vltest::havePg())
            return;
        Check.ExecSQL(QStringLiteral("ALTER TABLE vldoc.doc ADD COLUMN blocat integer NOT NULL DEFAULT 0, "
                                     "ADD COLUMN anulat integer NOT NULL DEFAULT 0"));
        Check.ExecSQL(QStringLiteral("UPDATE vldoc.doc SET blocat = 1 WHERE coddoc = 2"));
        Check.ExecSQL(QStringLiteral("UPDATE vldoc.doc SET anulat = 1 WHERE coddoc = 3"));
        Velm.ExecSQL(QStringLiteral("CALL vldoc.create_vl_temps()"));
        // The session's tmp_doc needs the same two columns as the widened doc, and it can be
        // altered only after the call above has created it.
        Velm.ExecSQL(QStringLiteral("ALTER TABLE tmp_doc ADD COLUMN blocat integer, ADD COLUMN anulat integer"));
        D = std::make_unique<DocTables>(&Velm);
        // Full rights are the starting point; a test that needs fewer replaces EditMode before it
        // opens a document.
        D->Info.EditMode = EveryOperation;
        Form = CreateNew<TVelmDBEditForm>(nullptr);
        Form->SetName(QStringLiteral("FrmDoc"));
        Form->SetBounds(0, 0, 420, 160);
        Bar = new TVelmDBDefNavigatorToolbar(Form);
        Bar->SetParent(Form);
        Bar->Loaded();   // as when read from a form resource
        // Both handlers write into one list, so the order of operations nested in each other can
        // be checked too.
        Bar->BeforeOperation = [this](TComponent *, TVelmDBNavigatorOperation Op) { Ops << "before " + OpName(Op); };
        Bar->AfterOperation = [this](TComponent *, TVelmDBNavigatorOperation Op) { Ops << "after " + OpName(Op); };
    }
    void TearDown() override
    {
        // These globals outlive the test; AutoClosing left on would leave the next test's toolbar
        // with nothing but closing.
        AutoClosing = false;
        TestareMode = false;
        // The form goes before D because its toolbar is bound to D->MasterSource. It is null when
        // SetUp stopped early.
        if (Form)
            Form->Free();
        Form = nullptr;
        D.reset();
        DocModelTest::TearDown();
    }
    // Opens document Code and binds the toolbar; the form shows.
    void Open(int Code)
    {
        // The document is opened before the toolbar is bound, so the first button states are taken
        // from a record already in place.
        D->OpenAt(Code);
        Form->Show();
        Bar->SetDataSource(&D->MasterSource);
    }
    bool On(TVelmButtonKind K) { return Bar->ButtonEnabled(K); }
    bool Shows(TVelmButtonKind K) { return Bar->ButtonVisible(K); }
    // Relies on the document's code being the first field of Master.
    int Code() { return D->Master.Fields()->Fields(0)->AsInteger(); }

    std::unique_ptr<DocTables> D;
    TVelmDBEditForm *Form = nullptr;
    TVelmDBDefNavigatorToolbar *Bar = nullptr;
    QStringList Ops;
    TTestHarness H;
};

}  // namespace

TEST(NavigatorLayout, DefaultToolbarLaysItsButtonsOutForTheFace)
{
    TTestHarness H;
    vltest::TUnits Units("VelmImageSource");
    TBitmap *Face = ImageSource->FacesImg()->FacesGetImage(faceButton);
    ASSERT_NE(Face, nullptr);
    // The face picture is shared through ImageSource and this test changes its height, so a copy
    // is kept and put back at the end.
    TBitmap Kept;
    Kept.Assign(Face);
    // The two large buttons stand 3 apart and are centred as a pair. For a bar of 66 and a face of
    // 28 they take 2 * 28 + 3 = 59, so the first top is (66 - 59) / 2 = 3 and the second 3 + 28 +
    // 3 = 34. The small buttons are 19 high: Prev starts at 3, Next ends with the lower button at
    // 62 - 19 = 43, and Add lies halfway at 23.
    struct Case {
        int BarHeight, FaceHeight;
        int Close, Edit, SmallLeft, Prev, Add, Next;
    } const Cases[] = {
        {66, 28, 3, 34, 99, 3, 23, 43},
        {80, 30, 8, 41, 99, 8, 30, 52},
        {60, 24, 4, 31, 99, 4, 20, 36},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.BarHeight);
        // Resized before the toolbar is created, because the layout takes the button height from
        // the face.
        Face->SetSize(Face->Width(), C.FaceHeight);
        std::unique_ptr<TForm> F(CreateNew<TForm>(nullptr));
        F->SetBounds(0, 0, 300, 120);
        auto *Bar = new TVelmDBDefNavigatorToolbar(F.get());
        Bar->SetParent(F.get());
        Bar->SetHeight(C.BarHeight);
        // The layout is checked after this call, so the bar's height has to be set before it.
        Bar->Loaded();
        // BtnIesire and BtnSave share one rectangle, as do BtnEdit and BtnRenunt. That works
        // because browsing and editing show different buttons of each pair.
        for (TVelmGlassButton *B : {Bar->BtnIesire(), Bar->BtnSave()})
            EXPECT_EQ(B->BoundsRect(), QRect(4, C.Close, 90, C.FaceHeight)) << B->Name().toStdString();
        for (TVelmGlassButton *B : {Bar->BtnEdit(), Bar->BtnRenunt()})
            EXPECT_EQ(B->BoundsRect(), QRect(4, C.Edit, 90, C.FaceHeight)) << B->Name().toStdString();
        EXPECT_EQ(Bar->BtnPrev()->BoundsRect(), QRect(C.SmallLeft, C.Prev, 21, 19));
        EXPECT_EQ(Bar->BtnAdd()->BoundsRect(), QRect(C.SmallLeft, C.Add, 21, 19));
        EXPECT_EQ(Bar->BtnNext()->BoundsRect(), QRect(C.SmallLeft, C.Next, 21, 19));
        EXPECT_TRUE(Bar->BtnSave()->Centered());
    }
    Face->Assign(&Kept);
}

TEST_F(Navigator, ButtonsFollowTheOptionsTheViewsRightsAndThePosition)
{
    VL_REQUIRE_PG();
    // Despite their names, the options grant: a set with noEdit shows the edit button, one without
    // it hides the button. A button is enabled only if option, rights and record all agree. In the
    // second case Next is off on document 1 because noNavigate is absent; in the third Plus and
    // Edit are off because the rights stop at eoView.
    struct Case {
        const char *Name;
        TVelmDBNavigateOptions Options;
        TVelmDBEditMode Rights;
        int Code;
        bool Plus, Edit, Prev, Next, Delete;
    } const Cases[] = {
        {"everything, first document", {noEdit, noNavigate, noInsert}, EveryOperation, 1, true, true, false, true, true},
        {"only editing allowed", {noEdit}, EveryOperation, 1, false, true, false, false, true},
        {"viewing rights only", {noEdit, noNavigate, noInsert}, {eoView}, 1, false, false, false, true, false},
        {"last document, no navigation", {noEdit, noInsert}, EveryOperation, 3, true, false, false, false, true},
        {"middle document", {noEdit, noNavigate, noInsert}, {eoView, eoAdd}, 2, true, false, true, true, false},
    };
    bool First = true;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // From the second case on, the toolbar is unbound and both datasets are closed, so that
        // Open starts afresh under the new rights and options.
        if (!First) {
            Bar->SetDataSource(nullptr);
            D->Master.Close();
            D->View->Close();
        }
        First = false;
        D->Info.EditMode = C.Rights;
        Bar->SetNavigateOptions(C.Options);
        Open(C.Code);
        EXPECT_TRUE(Bar->Enabled());
        EXPECT_EQ(On(mkPlus), C.Plus);
        EXPECT_EQ(On(mkEdit), C.Edit) << "documents 2 and 3 are blocked or annulled";
        EXPECT_EQ(On(mkPrev), C.Prev);
        EXPECT_EQ(On(mkNext), C.Next);
        EXPECT_EQ(On(mkDelete), false) << "the default toolbar has no delete button";
        EXPECT_TRUE(Shows(mkClose));
        EXPECT_FALSE(Shows(mkSave));
        EXPECT_FALSE(Shows(mkCancel));
        // Visibility follows the option alone: in the viewing-only case the edit button is shown
        // but disabled.
        EXPECT_EQ(Shows(mkEdit), C.Options.Contains(noEdit));
    }
    Bar->SetDataSource(nullptr);
    EXPECT_FALSE(Bar->Enabled()) << "an inactive link disables the toolbar";
}

// Moving onto a blocked or annulled document never offers Edit, whichever way the user comes.
TEST_F(Navigator, BlockedAndAnnulledRecordsNeverOfferEditingOnAnyMove)
{
    VL_REQUIRE_PG();
    Open(1);
    ASSERT_TRUE(On(mkEdit));
    // The walk goes 1, 2, 3, 2, 1, so the blocked document 2 is reached from both sides, and the
    // return to document 1 shows that Edit comes back.
    const struct {
        TVelmButtonKind Click;
        int Code;
        bool Edit;
    } Steps[] = {{mkNext, 2, false}, {mkNext, 3, false}, {mkPrev, 2, false}, {mkPrev, 1, true}};
    for (const auto &S : Steps) {
        Bar->ClickMe(S.Click);
        ASSERT_EQ(Code(), S.Code);
        EXPECT_EQ(On(mkEdit), S.Edit) << "document " << S.Code;
    }
    // leaving an edit keeps the rule
    Bar->ClickMe(mkNext);
    ASSERT_EQ(Code(), 2);
    // Editing starts on the dataset itself, past the toolbar's disabled button. The return to
    // browsing recomputes the states and must not enable Edit on the blocked document.
    D->Master.Edit();
    D->Master.Cancel();
    EXPECT_FALSE(On(mkEdit));
}

TEST_F(Navigator, EditAndSaveThroughTheToolbarReachTheServer)
{
    VL_REQUIRE_PG();
    // SetUp blocks document 2, so it is unblocked first; otherwise Edit would stay disabled.
    Check.ExecSQL(QStringLiteral("UPDATE vldoc.doc SET blocat = 0 WHERE coddoc = 2"));
    // Closed so that Open reads the view again, with the changed flag.
    D->View->Close();
    Open(2);
    ASSERT_TRUE(On(mkEdit));
    Bar->BtnEdit()->Click();
    EXPECT_EQ(D->Master.NetState(), dsNetEdit);
    EXPECT_TRUE(Shows(mkSave));
    EXPECT_TRUE(Shows(mkCancel));
    EXPECT_FALSE(Shows(mkClose));
    EXPECT_FALSE(Shows(mkEdit));
    EXPECT_TRUE(On(mkSave));
    EXPECT_TRUE(TTestHarness::SaveToPng(Bar, vltest::outputDir("dataviews") + "/navigator_edit.png"));
    D->Master.FieldByName(QStringLiteral("partener"))->SetAsString(QStringLiteral("Beta Nou"));
    Bar->BtnSave()->Click();
    // Asks the server's table and not Master, so the check passes only if the post went through.
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 2"), "Beta Nou");
    EXPECT_THAT(Ops, ElementsAre("before nopEdit", "after nopEdit", "before nopPost", "after nopPost"));
    EXPECT_FALSE(Shows(mkSave));
    EXPECT_TRUE(Shows(mkClose));
    EXPECT_TRUE(TTestHarness::SaveToPng(Bar, vltest::outputDir("dataviews") + "/navigator_view.png"));
    EXPECT_THAT(Shown.Texts(), testing::IsEmpty());
    EXPECT_TRUE(Form->Visible());
}

TEST_F(Navigator, CancelEndsAnAppendByClosingTheFormAndAnEditByStaying)
{
    VL_REQUIRE_PG();
    Open(1);
    Bar->ClickMe(mkEdit);
    D->Master.FieldByName(QStringLiteral("obs"))->SetAsString(QStringLiteral("schimbat"));
    // The reply to the next question. With mrNo the cancel is called off and the document stays in
    // editing; the mrYes below lets the same click discard the change.
    Shown.Answers = {mrNo};
    Bar->ClickMe(mkCancel);
    EXPECT_TRUE(Bar->CancelAborted) << "the user kept the changes";
    EXPECT_EQ(D->Master.NetState(), dsNetEdit);
    Shown.Answers = {mrYes};
    Bar->ClickMe(mkCancel);
    EXPECT_FALSE(Bar->CancelAborted);
    EXPECT_EQ(D->Master.NetState(), dsNetBrowse);
    EXPECT_TRUE(Form->Visible()) << "a cancelled edit keeps the form";
    EXPECT_THAT(Shown.Texts(), ElementsAre("Obiectul a fost modificat !#Renunti la modificarile facute ?",
                                           "Obiectul a fost modificat !#Renunti la modificarile facute ?"));
    // Drops the entries of the edit and its two cancels, leaving only those of the append.
    Ops.clear();
    Bar->ClickMe(mkPlus);
    ASSERT_EQ(D->Master.NetState(), dsNetInsert);
    // The cancel is announced as nopCancel but ends as nopCancelAppend, so an AfterOperation
    // handler can tell a dropped new record from a dropped edit.
    Bar->ClickMe(mkCancel);
    EXPECT_THAT(Ops, ElementsAre("before nopAppend", "after nopAppend", "before nopCancel", "after nopCancelAppend"));
    EXPECT_FALSE(Form->Visible()) << "a cancelled append closes the form";
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc"), "3");
}

TEST_F(Navigator, DeleteWhileInsertingRunsAWholeCancelFirst)
{
    VL_REQUIRE_PG();
    Open(1);
    Bar->ClickMe(mkPlus);
    ASSERT_EQ(D->Master.NetState(), dsNetInsert);
    Ops.clear();
    // Called directly because the default toolbar has no delete button. The new record exists only
    // in the form, so deleting amounts to cancelling: the whole cancel runs between the delete's
    // own before and after.
    Bar->ExecuteOperation(nopDelete);
    EXPECT_THAT(Ops, ElementsAre("before nopDelete", "before nopCancel", "after nopCancelAppend", "after nopDelete"));
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc"), "3") << "nothing was deleted";
}

TEST_F(Navigator, WhileTheApplicationClosesItselfOnlyClosingIsLeft)
{
    VL_REQUIRE_PG();
    // Set before the document is opened, so the very first button states already take it into
    // account.
    AutoClosing = true;
    Open(1);
    EXPECT_TRUE(Bar->Enabled());
    EXPECT_TRUE(On(mkClose));
    EXPECT_FALSE(On(mkEdit));
    EXPECT_FALSE(On(mkSave)) << "not the messaging form";
    // ClickMe respects the disabled state: neither this move nor the edit below does anything, and
    // no operation handler runs.
    Bar->ClickMe(mkNext);
    EXPECT_EQ(Code(), 1) << "no move while closing";
    Bar->ClickMe(mkEdit);
    EXPECT_EQ(D->Master.NetState(), dsNetBrowse);
    EXPECT_THAT(Ops, testing::IsEmpty());
}

TEST_F(Navigator, ARecordGoneBeforeEditingIsReportedAndTheFormCloses)
{
    VL_REQUIRE_PG();
    // The rows that belong to document 1 go first, so that the document itself can be deleted
    // further down.
    Check.ExecSQL(QStringLiteral("DELETE FROM vldoc.doclin WHERE coddoc = 1"));
    Check.ExecSQL(QStringLiteral("DELETE FROM vldoc.docobs WHERE coddoc = 1"));
    Open(1);
    // Deleted after the form has loaded it: the form still shows the record, and only the attempt
    // to edit finds it gone.
    Check.ExecSQL(QStringLiteral("DELETE FROM vldoc.doc WHERE coddoc = 1"));
    // The operation is announced but never completed, so a BeforeOperation handler cannot count on
    // a matching AfterOperation.
    Bar->ClickMe(mkEdit);
    EXPECT_THAT(Shown.Texts(), ElementsAre("Inregistrarea curenta nu este disponibila pentru editare"));
    EXPECT_FALSE(Form->Visible());
    EXPECT_THAT(Ops, ElementsAre("before nopEdit")) << "no AfterOperation";
}
