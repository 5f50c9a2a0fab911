// The browse forms of a view on the document model: the whole road (filter in SQL, choose, edit in
// the data-entry form, the change on the server), adding and choosing, choosing all, the buttons by
// the view's rights, the information panel's pause on the test clock, the layout under "Form@", and
// the detailed form docked in the main window with its deletion and the answer remembered per view.
#include "dataviews/VelmSearchForm.h"
#include "dataviews/VelmSearchFormExt.h"

#include "controls/VelmActives.h"
#include "controls/VelmDesign.h"
#include "controls/VelmImageSource.h"
#include "core/TexteCtrl32.h"
#include "core/uCustomStrings.h"
#include "core/VelmDBCtrl32Global.h"
#include "core/VelmGlobals.h"
#include "core/VelmPersistent.h"
#include "dataviews/VelmDBEventPS.h"
#include "dataviews/VelmDBSearchGrids.h"
#include "dataviews/VelmListDlg.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmTranslate.h"
#include "forms/VelmWindows.h"
#include "forms/VelmMessage.h"
#include "tests/dataviews/viewfixture.h"
#include "tests/core/tracewindow.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/vcl/WindowPos.h"

#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The class stays at one address, as a view definition keeps a pointer to it. Each form it makes
// gets a data source that the form owns and that has no data set yet; the edit flow is expected to
// put the view's table there.
const TClassInfo &BrowseEditForm()
{
    static const TClassInfo Info = [] {
        TClassInfo C;
        C.Name = QStringLiteral("TDocBrowseEditForm");
        C.Parent = &TVelmDBEditForm::StaticClass();
        C.Factory = [](TComponent *AOwner) -> TComponent * {
            auto *F = CreateNew<TVelmDBEditForm>(AOwner);
            F->SetMainSource(new TDataSource(F));
            return F;
        };
        return C;
    }();
    return Info;
}

// The document view with its master table, edit form and columns, rights not consulted; the browse
// forms and the edit form are answered by the test's handlers.
class BrowseForms : public ViewTest {
protected:
    // Prepares the tables, the definition with its columns, the layout folder and the modal hook.
    // The definition is filled before a test asks for a view or a form, both of which are made
    // from it. Without a server it stops after the base fixture, and Master stays null.
    void SetUp() override
    {
        ViewTest::SetUp();
        if (!vltest::havePg())
            return;
        Units.Start("VelmPersistent");
        Master = new TVelmDBMasterTable(Module);
        Master->SetTableName(QStringLiteral("TMP_DOC"));
        MasterSource.SetDataSet(Master);
        for (auto [D, Table] : {std::pair{&Lines, "TMP_DOCLIN"}, {&Remarks, "TMP_DOCOBS"}, {&Notes, "TMP_DOCNOTA"}}) {
            D->SetTableName(QString::fromLatin1(Table));
            D->SetMasterSource(&MasterSource);
            D->SetMasterFields(QStringLiteral("coddoc"));
            D->SetIndexFieldNames(QStringLiteral("coddoc"));
            D->SetMasterTable(Master);
        }
        Info->Package = QStringLiteral("PKG_DOC");
        Info->SetTable(Master);
        Info->EditMode = EveryOperation;
        Info->EditClass = &BrowseEditForm();
        Info->SetCaption(QStringLiteral("Documente"));
        Info->Width = 700;
        Info->Height = 300;
        for (auto [Field, Width] : {std::pair{"coddoc", 60}, {"nrdoc", 100}, {"partener", 200}}) {
            // The cast is unchecked and relies on the collection making items of the class
            // TVelmDBColumn.
            auto *C = static_cast<TVelmDBColumn *>(Info->Columns()->Add());
            C->SetFieldName(QString::fromLatin1(Field));
            C->SetWidth(Width);
            C->Title()->SetCaption(QString::fromLatin1(Field).toUpper());
        }
        SetSQL("SELECT coddoc, nrdoc, partener FROM <owner>.doc ORDER BY coddoc");
        Application->Tag = 999;
        OldConfig = ConfigFolder;
        // The trailing slash is needed, because file names are added to ConfigFolder directly, as
        // in ConfigFolder + "DM_ViewDoc". The folder outlives a run, so a test that saves a layout
        // deletes its file itself.
        ConfigFolder = QDir(vltest::outputDir(QStringLiteral("dataviews"))).filePath(QStringLiteral("layouts/"));
        QDir().mkpath(ConfigFolder);
        // Answers modal forms by their class: edit forms and browse forms go to the test's
        // handler, message boxes take the next queued answer, and anything else is cancelled. No
        // branch leaves a form without a result, so a test cannot hang on one.
        Application->ModalHook = [this](TCustomForm *F) {
            if (auto *E = dynamic_cast<TVelmDBEditForm *>(F)) {
                ++EditFormsShown;
                if (OnEditForm)
                    OnEditForm(E);
                if (E->ModalResult() == mrNone)
                    E->SetModalResult(mrCancel);
            } else if (auto *S = dynamic_cast<TVelmDBSearchBaseForm *>(F)) {
                if (OnSearchForm)
                    OnSearchForm(S);
                if (S->ModalResult() == mrNone)
                    S->SetModalResult(mrCancel);
            } else if (auto *M = dynamic_cast<TMessageForm *>(F)) {
                // Both line-break characters become a hash sign, so a question of several lines
                // can be compared as one string.
                Asked << M->MsgLAbel->Caption().replace(u'\r', u'#').replace(u'\n', u'#');
                // The answer is yes unless the test has queued another one. Answers are used up
                // from the front, one for each message, so a test that wants a refusal has to
                // queue mrNo beforehand.
                int Answer = mrYes;
                if (!Answers.empty()) {
                    Answer = Answers.front();
                    Answers.pop_front();
                }
                M->SetModalResult(Answer);
            } else {
                F->SetModalResult(mrCancel);
            }
        };
        InteractiveMode = true;
    }
    // The table is closed and the details unlinked before the base fixture goes. The folder, the
    // persistence classes, the hook and the interactive flag are global to the program, so what is
    // not put back here would reach the next test.
    void TearDown() override
    {
        if (Master)
            Master->Close();
        for (TVelmDBDetailTable *D : {&Lines, &Remarks, &Notes})
            D->SetMasterTable(nullptr);
        ConfigFolder = OldConfig;
        // no store for the forms of the next test, as when the program started
        TVelmPersistenceConfig::SetReaderClass(nullptr);
        TVelmPersistenceConfig::SetWriterClass(nullptr);
        if (Application) {
            Application->Tag = 0;
            Application->ModalHook = nullptr;
        }
        InteractiveMode = false;
        ViewTest::TearDown();
    }
    TField *F(const char *Name) { return Master->FieldByName(QString::fromLatin1(Name)); }
    // Shows the view's browse form; the handler runs while it is up.
    int Browse(TVelmDBDataViewProps *P, std::function<void(TVelmSForm *)> Handler, int InitCode = -1)
    {
        // The handler stays in place after the call, until the next Browse replaces it, and it
        // also runs for any other browse form shown in the meantime; the self-test of the views
        // makes use of that. A failed ASSERT leaves this handler but not the test around it.
        OnSearchForm = [Handler](TVelmDBSearchBaseForm *S) {
            auto *B = dynamic_cast<TVelmSForm *>(S);
            ASSERT_NE(B, nullptr);
            Handler(B);
        };
        QChar Key(13);
        // Returns the modal result, mrCancel when the handler leaves the form without one.
        // InitCode is the code to start on, and -1 stands for none.
        return P->ShowSearch(Key, nullptr, 0, InitCode, -1);
    }
    // The filter button, pressed by Click, on a view filtered in SQL and on one filtered locally: for
    // the first the grid's local filter goes, the cleared row takes the theme's colour (PFilter's)
    // and, when EditorOpens, its editor; the second greys the row.
    void PressFilterButton(TVelmDBSearchBaseForm *F, TPanel *PFilter, bool EditorOpens,
                           const std::function<void()> &Click)
    {
        // The mode is switched while the same form stays up, so the button has to look at
        // Info->SQLFiltered at each click and not when the form is built.
        for (bool SQL : {true, false}) {
            SCOPED_TRACE(SQL ? "filtered in SQL" : "filtered locally");
            Info->SQLFiltered = SQL;
            // Both passes start from the same state: local filter on, a value in the row, no
            // editor open. Without this the second pass would find the row already cleared by the
            // first.
            F->Grid->SetUseFilter(true);
            F->Grid->SetColFilterValue(QStringLiteral("partener"), QStringLiteral("Beta"));
            F->GFilter->SetEditorMode(false);
            Click();
            EXPECT_FALSE(F->Grid->UseFilter());
            for (int C = 0; C < F->GFilter->ColCount(); ++C)
                EXPECT_EQ(F->GFilter->Cells(C, 0), "") << C;
            // With a filter in SQL the row stays open for typing; with a local one the click
            // leaves it disabled, and the grey colour shows it.
            EXPECT_EQ(F->GFilter->Enabled(), SQL);
            const TColor Row = SQL ? PFilter->Color() : TColor(0xCFCFCF);
            EXPECT_EQ(F->GFilter->Color(), Row);
            EXPECT_EQ(F->GFilter->FixedColor(), Row);
            // When EditorOpens is false, nothing is expected of the editor in either mode.
            if (EditorOpens) {
                EXPECT_EQ(F->GFilter->EditorMode(), SQL);
            }
        }
    }
    // Saves a picture of the control for a person to look at. The test fails if it cannot be
    // written, but its content is compared with nothing.
    static void Shot(TControl *C, const char *Name)
    {
        EXPECT_TRUE(TTestHarness::SaveToPng(C, vltest::outputDir(QStringLiteral("dataviews")) + u'/' +
                                                   QString::fromLatin1(Name)));
    }

    TTestHarness H;
    TVelmDBMasterTable *Master = nullptr;
    TDataSource MasterSource;
    TVelmDBDetailTable Lines, Remarks, Notes;
    std::function<void(TVelmDBEditForm *)> OnEditForm;
    std::function<void(TVelmDBSearchBaseForm *)> OnSearchForm;
    int EditFormsShown = 0;
    QStringList Asked;
    // The results for the coming message boxes, first to be used at the front.
    std::deque<int> Answers;
    QString OldConfig;
};

}  // namespace

// ---- the whole road --------------------------------------------------------------------------------

TEST_F(BrowseForms, FilterChooseEditAndSaveReachTheServer)
{
    VL_REQUIRE_PG();
    // The mode, the filter flag and the query with <where_filter> are set before View() is called,
    // so that the view is made for filtering on the server.
    Info->ViewMode = vmQuery;
    Info->SQLFiltered = true;
    Info->EditOnDblClick = true;
    SetSQL("SELECT coddoc, nrdoc, partener FROM <owner>.doc <where_filter> ORDER BY coddoc");
    TVelmDBPatternSQLProperty K;
    K.SetText("SELECT coddoc, nrdoc, partener FROM <owner>.doc WHERE coddoc = <pk_code>");
    Info->SetSQLFilteredByPK(&K);
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    // Runs nested inside the browse handler below, during DoGridKeyPress. The table is not yet
    // being edited when this form shows, so the handler starts the edit itself with NetEdit().
    OnEditForm = [&](TVelmDBEditForm *E) {
        EXPECT_EQ(E->MainSource()->DataSet(), Master);
        Master->NetEdit();
        EXPECT_EQ(F("coddoc")->AsInteger(), 2) << "the chosen record is edited";
        F("partener")->SetAsString("Beta Nou");
        Master->NetPost();
        E->SetModalResult(mrOk);
    };
    const int R = Browse(P, [&](TVelmSForm *B) {
        EXPECT_FALSE(B->Grid->UseFilter()) << "an SQL-filtered view filters on the server";
        EXPECT_TRUE(B->BFilter->Visible());
        // Setting the value alone changes nothing yet; the double click on the filter row turns it
        // into SQLFilterText and reads the view again. Of the three documents, one has a partner
        // with Beta in its name, so one row is left.
        B->Grid->SetColFilterValue(QStringLiteral("partener"), QStringLiteral("Beta"));
        B->GFilterDblClick(B->GFilter);
        EXPECT_EQ(V->RecordCount(), 1);
        EXPECT_TRUE(P->SQLFilterText().contains(QLatin1String("partener"), Qt::CaseInsensitive)) << P->SQLFilterText().toStdString();
        EXPECT_TRUE(B->LAll->Caption().startsWith(QLatin1String("Filtru : o linie"))) << B->LAll->Caption().toStdString();
        Shot(B, "browse_form_filtered.png");
        QChar Enter(13);
        B->DoGridKeyPress(Enter);
        EXPECT_EQ(EditFormsShown, 1) << "choosing with EditOnDblClick edits the record";
        EXPECT_EQ(B->ModalResult(), mrNone) << "and the form stays";
        EXPECT_EQ(B->CurrentEditForm(), nullptr) << "the edit form is freed after the flow";
        // Choosing has edited the record and left the form open, so the test has to close it, and
        // the result is mrCancel although a record was chosen and saved.
        B->BClose->Click();
    });
    EXPECT_EQ(R, mrCancel);
    EXPECT_EQ(Ask("SELECT partener FROM vldoc.doc WHERE coddoc = 2"), "Beta Nou");
    EXPECT_FALSE(Master->Active()) << "the table is closed after the edit";
    EXPECT_THAT(Asked, IsEmpty());
}

// With an empty filter row the view gets the condition 1=0, which no row meets, so that a large
// table is not read by accident. With FiltruVid set the condition stays empty and the three
// documents are read.
TEST_F(BrowseForms, EmptySQLFilterShowsNothingUnlessTheViewAllowsIt)
{
    VL_REQUIRE_PG();
    Info->ViewMode = vmQuery;
    Info->SQLFiltered = true;
    SetSQL("SELECT coddoc, nrdoc, partener FROM <owner>.doc <where_filter> ORDER BY coddoc");
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    for (bool FiltruVid : {false, true}) {
        SCOPED_TRACE(FiltruVid);
        Browse(P, [&](TVelmSForm *B) {
            Info->FiltruVid = FiltruVid;   // after the rights, which allow it to a developer
            B->GFilterDblClick(B->GFilter);
            EXPECT_EQ(P->SQLFilterText(), FiltruVid ? "" : "1=0");
            EXPECT_EQ(V->RecordCount(), FiltruVid ? 3 : 0);
            EXPECT_EQ(B->LAll->Caption(), FiltruVid ? "Filtru : 3 linii" : "Filtru : 0 linii");
        });
    }
}

TEST_F(BrowseForms, FilterButtonLeavesTheLocalFilterForTheServersAndOpensTheRowsEditor)
{
    VL_REQUIRE_PG();
    Browse(GetDataViewProps(View()), [&](TVelmSForm *B) {
        // The handler is called directly, and the true asks that the row's editor opens when the
        // filter goes to the server.
        PressFilterButton(B, B->PFilter, true, [&] { B->BFilterClick(B->BFilter); });
    });
}

// ---- adding and choosing ---------------------------------------------------------------------------------

TEST_F(BrowseForms, AddingChoosesOnlyAPostedRecordAndReportsItOnce)
{
    VL_REQUIRE_PG();
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    int Added = 0;
    // The handler is called with the definition as its sender, not the form or the view.
    Info->AfterRecordAdded = [&](TObject *Sender) {
        EXPECT_EQ(Sender, Info);
        ++Added;
    };
    // The edit form answers mrOk in both cases, so the form's result cannot tell them apart; what
    // counts is whether the table was posted.
    struct Case {
        bool Post;
        int Result, Added;
    } Cases[] = {{false, mrCancel, 0}, {true, mrOk, 1}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Post);
        // The handlers are set anew in each case, and the count starts from zero again.
        Added = 0;
        OnEditForm = [&](TVelmDBEditForm *E) {
            EXPECT_EQ(Master->NetState(), dsNetInsert);
            if (C.Post) {
                F("nrdoc")->SetAsString("F-101");
                F("partener")->SetAsString("Epsilon");
                Master->NetPost();
            }
            E->SetModalResult(mrOk);
        };
        int Code = -1;
        const int R = Browse(P, [&](TVelmSForm *B) {
            EXPECT_TRUE(B->BAdaug->Visible());
            B->BAdaugClick(B->BAdaug);
            // Read while the form is still up and the view stands on the added record.
            Code = V->Fields()->Fields(0)->AsInteger();
            // Without a post the browse form stays open and has to be closed here, which gives
            // mrCancel. After a post it already has its mrOk, and closing it would hide that
            // result.
            if (B->ModalResult() == mrNone)
                B->BClose->Click();
        });
        EXPECT_EQ(R, C.Result) << "a new record is chosen at once";
        EXPECT_EQ(Added, C.Added) << "AfterRecordAdded only for a posted record";
        if (C.Post) {
            EXPECT_EQ(Code, 101);
        }
    }
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc"), "4");
}

// EditOnDblClick is switched on to show the exception: choosing one record would open it for
// editing, but choosing all hands each record to OnChoose and opens none.
TEST_F(BrowseForms, ChoosingAllHandsEveryRecordOverWithoutEditingThem)
{
    VL_REQUIRE_PG();
    Info->EditOnDblClick = true;
    Info->UseSelectAll = true;
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    QList<int> Chosen;
    P->OnChoose = [&](QChar &, TDataSet *D, bool &) { Chosen << D->Fields()->Fields(0)->AsInteger(); };
    const int R = Browse(P, [&](TVelmSForm *B) {
        EXPECT_TRUE(B->BSelectAll->Visible());
        B->Selecteazatoate1Click(B->BSelectAll);
    });
    // The records have gone out one by one through OnChoose, so the form itself ends without a
    // chosen record.
    EXPECT_EQ(R, mrCancel);
    EXPECT_THAT(Chosen, ElementsAre(1, 2, 3));
    EXPECT_EQ(EditFormsShown, 0) << "no record is opened for editing";
    // No answer is queued, so the hook says yes to this one question.
    EXPECT_THAT(Asked, ElementsAre(MLCtrl32->mlAlegiAutomatToateInregistrarile->Text())) << "3 records: asked once";
    EXPECT_FALSE(Info->InSelectAll);
}

// The owner of the view may refuse a choice by clearing CanChoose. The first double click is
// refused and leaves the form open with AfterChoose uncalled; the second, on the same record, is
// accepted and ends the form with mrOk.
TEST_F(BrowseForms, ChoosingAStartCodeAndAChoiceRefusedByTheOwner)
{
    VL_REQUIRE_PG();
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    int AfterChoose = 0;
    P->AfterChoose = [&](TObject *, TDataSet *) { ++AfterChoose; };
    bool Refuse = true;
    P->OnChoose = [&](QChar &, TDataSet *, bool &CanChoose) { CanChoose = !Refuse; };
    const int R = Browse(
        P,
        [&](TVelmSForm *B) {
            EXPECT_EQ(V->Fields()->Fields(0)->AsInteger(), 3) << "positioned on the start code";
            B->GridDblClick(B->Grid);
            EXPECT_EQ(B->ModalResult(), mrNone) << "a refused choice keeps the form";
            EXPECT_EQ(AfterChoose, 0);
            Refuse = false;
            B->GridDblClick(B->Grid);
        },
        3);
    EXPECT_EQ(R, mrOk);
    EXPECT_EQ(AfterChoose, 1);
    EXPECT_EQ(P->CrtRecCod(), 3);

    // a code that no record has becomes the view's filter; a negative one neither searches nor filters
    Browse(P, [](TVelmSForm *) {}, 99);
    EXPECT_EQ(P->SQLFilterText(), "coddoc=99");
    // The filter made for code 99 stays on the view after the form has closed. It is cleared here,
    // or the last check could not tell whether -1 had set one.
    P->SetSQLFilterText({});
    Browse(P, [](TVelmSForm *) {}, -1);
    EXPECT_EQ(P->SQLFilterText(), "");
}

TEST_F(BrowseForms, SearchFormsTranslateUnderTheirViewsModule)
{
    VL_REQUIRE_PG();
    TVelmDBDataViewProps *P = GetDataViewProps(View());
    Browse(P, [](TVelmSForm *B) {
        // The form is known by the name of the module that holds its view and not by its own
        // class, so the browse forms of one module share a translation file.
        EXPECT_EQ(TranslationFileName(B), "DM") << "the data module's file";
    });
}

// ---- rights and buttons -----------------------------------------------------------------------------------

TEST_F(BrowseForms, ButtonsFollowTheRightsAndPackFromTheLeft)
{
    VL_REQUIRE_PG();
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    // The last case empties the table: the view right is there, yet the edit button is hidden
    // because there is no record to open, while adding is still possible. It has to stay last,
    // since the documents are gone after it.
    struct Case {
        TVelmDBEditMode Mode;
        bool Empty, Add, Edit;
    } Cases[] = {{EveryOperation, false, true, true},
                 {TVelmDBEditMode{eoView}, false, false, true},
                 {TVelmDBEditMode{}, false, false, false},
                 {TVelmDBEditMode{eoAdd, eoView}, true, true, false}};
    for (const Case &C : Cases) {
        Info->EditMode = C.Mode;
        if (C.Empty)
            Check.ExecSQL("DELETE FROM vldoc.doc");
        // A view left open would still show the rows it read before, so it is closed for the next
        // form to read the table again.
        V->Close();
        Browse(P, [&](TVelmSForm *B) {
            EXPECT_EQ(B->BAdaug->Visible(), C.Add);
            EXPECT_EQ(B->BEdit->Visible(), C.Edit);
            EXPECT_EQ(B->Adaug1->Enabled(), C.Add);
            EXPECT_EQ(B->BAdaug->Tag, C.Add ? 0 : 1);
            EXPECT_FALSE(B->SpeedB->Visible());
            // only the shown buttons, from the left with 2-pixel gaps
            int X = 2;
            for (TVelmGlassButton *Btn : {B->BAdaug, B->BEdit, B->BClose})
                if (Btn->Visible()) {
                    EXPECT_EQ(Btn->Left(), X) << Btn->Name().toStdString();
                    X += Btn->Width() + 2;
                }
            EXPECT_EQ(B->PSys->Width(), X);
            if (C.Mode == EveryOperation)
                Shot(B, "browse_form.png");
            const int Before = EditFormsShown;
            // The handler is called although the button is hidden, as a menu item or a shortcut
            // might do; it has to look at the right itself and show no edit form.
            if (!C.Add)
                B->BAdaugClick(B->BAdaug);
            EXPECT_EQ(EditFormsShown, Before) << "a hidden add button does nothing";
        });
    }
}

// ---- the information panel on the test clock -------------------------------------------------------------

TEST_F(BrowseForms, InformationPanelFollowsTheRecordAfterAPause)
{
    VL_REQUIRE_PG();
    Info->UseInfo = true;
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    QList<int> Calls;
    // Stands in for the application's own information text. It notes the record it was asked about
    // and writes into the memo when it is given one.
    Info->OnInfo = [&](TDataSet *D, TObject *Text, TDateTime, bool, bool, bool, bool, int Gest, int Cont) {
        Calls << D->Fields()->Fields(0)->AsInteger();
        EXPECT_EQ(Gest, 0);
        EXPECT_EQ(Cont, 0);
        if (auto *M = dynamic_cast<TMemo *>(Text))
            M->SetText(QStringLiteral("Document ") + D->Fields()->Fields(1)->AsString());
    };
    // From here on the form's timers run when FireTimer calls them, so the pause does not depend
    // on the speed of the machine. The switch belongs to the whole harness and is put back at the
    // end of the test.
    TTestHarness::SetManualTimers(true);
    Browse(P, [&](TVelmSForm *B) {
        B->SetUseInfo(true);
        V->First();
        B->SpeedBClick(B->SpeedB);
        ASSERT_TRUE(B->PInfo->Visible());
        EXPECT_THAT(Calls, ElementsAre(1)) << "opening the panel fills it";
        Shot(B, "browse_form_info.png");
        Calls.clear();
        // Two moves, from record 1 to record 3. They should cost one refresh, for the record where
        // the moves stop.
        for (int I = 0; I < 2; ++I)
            V->Next();
        EXPECT_TRUE(B->NeedShowInfo);
        TTestHarness::FireTimer(B->ShowInfoTimer);
        EXPECT_THAT(Calls, IsEmpty()) << "within 250 ms of the last move nothing is refreshed";
        // Moves the time of the last scroll back instead of waiting. A TDateTime counts days, so
        // 260 ms is 260.0 / MSecsPerDay, just over the pause of 250 ms.
        B->LastAfterScroll = Now() - 260.0 / MSecsPerDay;
        TTestHarness::FireTimer(B->ShowInfoTimer);
        // The second firing finds nothing more to do, which is why a single call is expected.
        TTestHarness::FireTimer(B->ShowInfoTimer);
        EXPECT_THAT(Calls, ElementsAre(3)) << "once, for the last record";
        B->CDoarGestiunea->SetChecked(true);
        EXPECT_EQ(B->GetGestInfoStoc(), 0) << "ticked without a chosen item";
        // The number of the item travels in its object pointer, and GetGestInfoStoc() gives it
        // back as 7. Ticking the box without choosing an item gives 0, the same as no restriction.
        B->CmbDoarGestiunea->Items()->AddObject("Magazin", reinterpret_cast<TObject *>(intptr_t(7)));
        B->CmbDoarGestiunea->SetItemIndex(0);
        EXPECT_EQ(B->GetGestInfoStoc(), 7);
        B->CDoarGestiunea->SetChecked(false);
        B->GFilterDblClick(B->GFilter);
        EXPECT_FALSE(B->PInfo->Visible()) << "a filter hides the panel";
        // With the panel hidden, a move to another record does not ask for a refresh.
        V->Next();
        EXPECT_FALSE(B->NeedShowInfo);
    });
    TTestHarness::SetManualTimers(false);
}

// ---- layout ----------------------------------------------------------------------------------------------

TEST_F(BrowseForms, LayoutIsKeptUnderTheFormKeyWithBooleansAsNumbers)
{
    VL_REQUIRE_PG();
    Info->PersistanceEnabled = true;
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    const QString File = ConfigFolder + QStringLiteral("DM_ViewDoc");
    // A file left behind by an earlier run would be read at the first show and change what is
    // saved, so it goes before the form is opened.
    DeleteFile(File);
    Browse(P, [&](TVelmSForm *B) {
        EXPECT_EQ(B->SaveName, "DM_ViewDoc");
        // The changes are written when the form closes, so the file is looked at after Browse has
        // returned.
        B->SetWidth(640);
        B->DetaliatStoc->SetChecked(true);
    });
    ASSERT_TRUE(FileExists(File));
    // Reads the file with the library's own reader, under the same key as the form. The reader is
    // got and released as a pair, before the form is shown again and needs the file itself.
    TVelmPersistenceConfig::SetPersistencePath(File);
    IVelmReader *R = TVelmPersistenceConfig::GetReader();
    QString Stoc, Rez, Width;
    R->ReadProperty("Form@DM_ViewDoc", "DetaliatStoc", Stoc);
    R->ReadProperty("Form@DM_ViewDoc", "DetaliatRezervari", Rez);
    R->ReadProperty("Form@DM_ViewDoc", "Width", Width);
    TVelmPersistenceConfig::ReleaseReader();
    // True is stored as -1 and false as 0, so a comparison with 1 would not recognise a ticked
    // box.
    EXPECT_EQ(Stoc, "-1");
    EXPECT_EQ(Rez, "0");
    EXPECT_EQ(Width, "640");
    Browse(P, [&](TVelmSForm *B) {
        EXPECT_TRUE(B->DetaliatStoc->Checked()) << "read back at the next show";
        // The key X was never saved, so the default given in the call comes back.
        EXPECT_TRUE(B->ReadBoolValue("X", true));
    });
    DeleteFile(File);
}

TEST_F(BrowseForms, ShortTextOfTheCurrentRecord)
{
    VL_REQUIRE_PG();
    TDataSet *V = View();
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    Browse(P, [&](TVelmSForm *B) {
        V->First();
        // The caption, a slash and the code, then the other columns, each followed by a comma and
        // a space: 30 characters here, so nothing is cut.
        EXPECT_EQ(B->GetTextFromGrid(), "Documente/1, F-001, Alfa SRL, ");
        B->SetCaption(QString(66, u'x'));
        // 66 letters and the 4 characters of "/1, " make exactly 70, so no character of the
        // document number is left. With a caption of 80 letters the cut falls within the caption
        // itself.
        EXPECT_EQ(B->GetTextFromGrid(), QString(66, u'x') + QStringLiteral("/1, ")) << "stops once past 70, then cut";
        B->SetCaption(QString(80, u'y'));
        EXPECT_EQ(B->GetTextFromGrid(), QString(70, u'y'));
    });
}

// ---- the detailed form, docked in the main window --------------------------------------------------------

namespace {

// The same document view, now with the detailed form. Document 101 is added because records up to
// 100 cannot be deleted there, so the tests have one on either side of the limit.
class DetailedForms : public BrowseForms {
protected:
    void SetUp() override
    {
        BrowseForms::SetUp();
        if (!vltest::havePg())
            return;
        Info->Detailed = true;
        Check.ExecSQL("INSERT INTO vldoc.doc VALUES (101, 'F-101', NULL, 'Delta SRL', 0, NULL)");
        // the test holds the module itself, so that freeing a view never frees it
        Module->LastAdmin = Velm.Admin();
        TVelmDBModule *Held = Module;
        TVelmDBModule::AllocModule(Held, nullptr, &Velm);
        Main = CreateNew<TVelmMainWnd>(Application);
        Main->SetBounds(0, 0, 1000, 700);
        Main->Show();
    }
    // The main window goes first, while the module and the views its docked forms use are still
    // there. The pointer is null without a server and after the test that deletes the window
    // itself, and deleting null does nothing.
    void TearDown() override
    {
        delete Main;
        BrowseForms::TearDown();
    }
    // The view's detailed form docked in the main window.
    TVelmSFormExt *Dock(int Ident)
    {
        // the host holds the module once for every view it opens; a freed view releases it
        Module->LastAdmin = Velm.Admin();
        TVelmDBModule *Held = Module;
        TVelmDBModule::AllocModule(Held, nullptr, &Velm);
        // Each Ident stands for a view of its own, and Undock looks for the same number, so both
        // calls need the same one.
        TDataSet *V = Info->GetView(Ident);
        TVelmDBDataViewProps *P = GetDataViewProps(V);
        QChar Key(13);
        EXPECT_EQ(P->ShowSearch(Key, Main, 0, -1, -1), 0) << "docked: shown without waiting";
        // Null when the form is not a detailed one, which the tests check before they use it.
        return dynamic_cast<TVelmSFormExt *>(P->SearchForm());
    }
    // Closes a docked form, which frees itself and its view.
    void Undock(TVelmSFormExt *E, int Ident)
    {
        E->BCloseClick(E->BClose);
        // The form is not gone yet when its own click handler returns, so the wait lets events run
        // until the definition no longer finds the view. The form must not be used after this
        // call.
        EXPECT_TRUE(TTestHarness::WaitFor([&] { return Info->FindView(Ident) == nullptr; }));
    }
    TVelmMainWnd *Main = nullptr;
};

}  // namespace

TEST_F(DetailedForms, DockedFormDeletesOnlyAboveOneHundredAndAsksOncePerView)
{
    VL_REQUIRE_PG();
    TVelmSFormExt *E = Dock(5);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Parent(), Main);
    EXPECT_EQ(Main->ChildCount(), 1);
    TDataSet *V = E->_View();
    EXPECT_EQ(V->Fields()->Fields(0)->AsInteger(), 1) << "a detailed view opens on its first record";
    EXPECT_TRUE(E->BAdaug->Enabled());
    EXPECT_TRUE(E->BEdit->Enabled());
    EXPECT_FALSE(E->BDelete->Enabled()) << "code 1";
    V->Last();
    EXPECT_EQ(V->Fields()->Fields(0)->AsInteger(), 101);
    EXPECT_TRUE(E->BDelete->Enabled()) << "code 101, followed on every record change";
    EXPECT_TRUE(E->Sterg1->Enabled());
    EXPECT_TRUE(E->Showing());
    Shot(E, "detailed_form_docked.png");

    // Focus is taken away by hand to show that the button then does nothing: no question is asked,
    // even though the record could be deleted.
    E->SetHasFocus(false);
    E->BDeleteClick(E->BDelete);
    EXPECT_THAT(Asked, IsEmpty()) << "commands wait for the form's focus";

    Answers = {mrNo};
    // Starts as true, so the false found after the refusal must have been written by the call.
    bool Deleted = true;
    E->GridDeleteCurrentRecord(Deleted);
    EXPECT_FALSE(Deleted);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].startsWith(QLatin1String("Stergi inregistrarea curenta.#"))) << Asked[0].toStdString();
    EXPECT_FALSE(Asked[0].contains(QLatin1String("UNIC"))) << "the key is not shown";
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc WHERE coddoc = 101"), "1");

    // the view's remembered answer: asked no more for this view, still for another one
    Asked.clear();
    // The answer is kept under the view's caption, with the modal result in the object pointer. An
    // entry saying yes for Documente deletes the record without a question.
    RememberedAnswers->AddObject(QStringLiteral("Documente"), reinterpret_cast<TObject *>(intptr_t(mrYes)));
    E->GridDeleteCurrentRecord(Deleted);
    EXPECT_TRUE(Deleted);
    EXPECT_THAT(Asked, IsEmpty());
    EXPECT_EQ(Ask("SELECT count(*) FROM vldoc.doc WHERE coddoc = 101"), "0");
    // A new caption makes the remembered answer unknown for this view, so the question comes back.
    Info->SetCaption(QStringLiteral("Facturi"));
    Answers = {mrNo};
    E->GridDeleteCurrentRecord(Deleted);
    EXPECT_EQ(Asked.size(), 1);
    // The list is global; an answer left in it would silence the question in later tests.
    RememberedAnswers->Clear();

    Undock(E, 5);
    EXPECT_EQ(Info->FindView(5), nullptr) << "a docked form frees itself and its view";
    EXPECT_EQ(Main->ChildCount(), 0);
}

TEST_F(DetailedForms, NavigatorOnlyForDocumentKeys)
{
    VL_REQUIRE_PG();
    // The name has to match as a whole but not in case: CodContract counts as a document key,
    // while codplata2 does not, although it begins like one.
    struct Case {
        const char *Key;
        bool Shows;
    } Cases[] = {{"codplata", true}, {"CodContract", true}, {"coddoc", false}, {"codplata2", false}};
    int Ident = 10;
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Key);
        // The first column is the view's key, so an alias is enough to give the same data another
        // key name. ORDER BY 1 goes by position and need not know the alias.
        SetSQL(QStringLiteral("SELECT coddoc AS %1, nrdoc FROM <owner>.doc ORDER BY 1").arg(QString::fromLatin1(C.Key)));
        // The columns made in SetUp name coddoc and partener, which the new query no longer
        // returns under those names.
        Info->Columns()->Clear();
        // A new number each time, 11 to 14, so that each case gets a view made from its own query.
        TVelmSFormExt *E = Dock(++Ident);
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(E->BNav->Visible(), C.Shows);
        EXPECT_EQ(E->NAvigator1->Visible(), C.Shows);
        EXPECT_EQ(E->FldZeroName(), QString::fromLatin1(C.Key).toUpper());
        Undock(E, Ident);
    }
}

TEST_F(DetailedForms, MaximisingFillsTheChildrenAreaAndRestoringShrinks)
{
    VL_REQUIRE_PG();
    TVelmSFormExt *E = Dock(6);
    ASSERT_NE(E, nullptr);
    const QRect R = Main->GetChildrenArea();
    E->BMaxClick(E->BMAx);
    EXPECT_EQ(E->BoundsRect(), R);
    EXPECT_TRUE(E->FMaximized);
    EXPECT_FALSE(E->BMAx->Visible());
    EXPECT_TRUE(E->BMin->Visible());
    // The stored size is made equal to the maximised one, in which case restoring would seem to do
    // nothing. The form then takes 100 less each way: an area 900 by 600 gives 800 by 500.
    E->BufMaxWidth = E->Width();
    E->BufMaxHeight = E->Height();
    E->BMinClick(E->BMin);
    EXPECT_EQ(E->Width(), R.width() - 100) << "a stored size equal to the maximised one";
    EXPECT_EQ(E->Height(), R.height() - 100);
    EXPECT_FALSE(E->FMaximized);

    // registered again at exactly the children area, the main window marks it maximised
    E->SetBounds(R.left(), R.top(), R.width(), R.height());
    Main->AddChild(E);
    EXPECT_TRUE(E->FMaximized);

    // The design objects are shared by the program, so the colour is put back before the check;
    // the form keeps the colour it was given while the other value was set.
    const TColor Old = DesignObjects[0]->ViewColor;
    DesignObjects[0]->ViewColor = 0x123456;
    Main->ApplyViewsDesign();
    DesignObjects[0]->ViewColor = Old;
    EXPECT_EQ(E->Color(), 0x123456) << "the main window re-applies the theme to its browse forms";
    Undock(E, 6);
}

TEST_F(DetailedForms, WithoutAControlTheFormIsModalAcrossTheScreen)
{
    VL_REQUIRE_PG();
    TDataSet *V = Info->GetView(7);
    // This test does not go through Dock(), so it takes the hold on the module itself.
    Module->LastAdmin = Velm.Admin();
    TVelmDBModule *Held = Module;
    TVelmDBModule::AllocModule(Held, nullptr, &Velm);
    TVelmDBDataViewProps *P = GetDataViewProps(V);
    OnSearchForm = [&](TVelmDBSearchBaseForm *S) {
        auto *E = dynamic_cast<TVelmSFormExt *>(S);
        ASSERT_NE(E, nullptr);
        EXPECT_EQ(E->Left(), 0);
        EXPECT_EQ(E->Width(), Screen->Width());
        EXPECT_EQ(E->Grid->Color(), 10719862);
        EXPECT_EQ(E->Toolbar->Color(), 12960444);
        Shot(E, "detailed_form_modal.png");
        E->BCloseClick(E->BClose);
    };
    QChar Key(13);
    // With no control to dock in, the call waits for the form and returns its modal result, where
    // a docked one returned 0 at once.
    EXPECT_EQ(P->ShowSearch(Key, nullptr, 0, -1, -1), mrCancel);
    EXPECT_EQ(Info->FindView(7), V) << "a modal form keeps its view for the next search";
    EXPECT_EQ(P->SearchForm() != nullptr, true);
}

TEST_F(DetailedForms, FilterButtonLeavesTheLocalFilterForTheServers)
{
    VL_REQUIRE_PG();
    TVelmSFormExt *E = Dock(6);
    ASSERT_NE(E, nullptr);
    // The false leaves the editor of the filter row out of the checks for this form.
    PressFilterButton(E, E->PFilter, false, [&] { E->BFilterClick(E->BFilter); });
    Undock(E, 6);
}

// ---- the views self-test ---------------------------------------------------------------------------

TEST_F(BrowseForms, ViewsSelfTestOpensTheChosenViewsAndKeepsTheFailingOnesInItsLog)
{
    VL_REQUIRE_PG();
    QTemporaryDir Dev;
    const QString WasDeveloper = DeveloperFolder;
    DeveloperFolder = Dev.path();   // without the trailing delimiter, which the test adds
    const QString LogFile = Dev.path() + QStringLiteral("/Operator_TVelmDBModule.txt");
    // Makes a small view definition owned by the module, which is where the self-test looks for
    // the views to open. Decode, when given, names the server object that should turn up in the
    // trace.
    auto MakeView = [&](const char *Name, TVelmDBViewMode Mode, const char *SQL, const char *Decode = nullptr) {
        auto *V = new TVelmDBDataViewInfo(Module);
        V->SetName(QLatin1String(Name));
        V->SetCaption(QStringLiteral("Vedere"));
        V->ViewMode = Mode;
        V->Width = 400;
        V->Height = 200;
        TVelmDBSQLProperty P;
        P.SetText(QLatin1String(SQL));
        V->SetSQL(&P);
        if (Decode) {
            V->DecodeFromServerObj = true;
            V->InfoDecodeTable = QLatin1String(Decode);
        }
        return V;
    };
    // One view for each outcome: ViewBun opens, ViewCerere asks for a table that does not exist,
    // ViewRea asks for a column that does not exist, and ViewDet is detailed and should not be
    // offered at all.
    MakeView("ViewBun", vmSQL, "SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc", "vDoc_decode");
    TVelmDBDataViewInfo *Query = MakeView("ViewCerere", vmQuery, "SELECT coddoc FROM <owner>.lipsa", "tabela_decode");
    MakeView("ViewRea", vmSQL, "SELECT nimic FROM <owner>.doc");
    TVelmDBDataViewInfo *Det = MakeView("ViewDet", vmSQL, "SELECT coddoc FROM <owner>.doc", "vdet");
    Det->Detailed = true;
    Window(false, true);
    PGTestMode = true;

    QStringList Items;
    int Pick = 0;   // the row chosen in the list; -1 cancels
    QStringList Opened;   // the views whose browse form showed, with the caption the test gave them
    // The list dialog is answered here and other forms are passed on to the fixture's hook. The
    // new hook refers to locals of this test, so the old one is put back before the test ends.
    auto Previous = Application->ModalHook;
    Application->ModalHook = [&](TCustomForm *F) {
        if (auto *L = dynamic_cast<TVelmListDialogFrm *>(F)) {
            Items.clear();
            for (int I = 0; I < L->Dlg->Count(); ++I)
                Items << L->Dlg->GetItem(I)->Display;
            EXPECT_EQ(L->Caption(), QStringLiteral("DM"));
            EXPECT_EQ(L->Dlg->VisibleItems(), L->Dlg->Count() + 1);
            EXPECT_TRUE(L->Grid->Font()->Style().Contains(fsBold));
            Shot(L, "views_selftest_list.png");
            if (Pick < 0) {
                TTestHarness::PressKey(L->Grid, VK_ESCAPE);
                // Makes sure of the cancel even if the key press has not closed the list by
                // itself.
                if (L->ModalResult() == mrNone)
                    L->SetModalResult(mrCancel);
                return;
            }
            // Row 0 runs the whole list, row 1 the views named in the error log, and from row 2 on
            // a row stands for a single view, so 2 is ViewBun.
            L->Grid->SetRow(Pick);
            TTestHarness::PressKey(L->Grid, VK_RETURN);
            return;
        }
        Previous(F);
    };
    // The test runs from the browse form of the module's own view, through its developer's button.
    auto Run = [&](int Row) {
        Pick = Row;
        // The trace lines and the opened views are emptied together, so that a run's result holds
        // nothing of the one before.
        MsgHolder->MsgLines()->Clear();
        Opened.clear();
        TDataSet *V = View();
        Browse(GetDataViewProps(V), [&](TVelmSForm *B) {
            // The handler is entered again, from inside BTestViewsClick, for each view the
            // self-test opens. The definition tells the two apart: the module's own form presses
            // the button, another one is noted and then closed by the hook.
            if (B->_Info() != Info) {
                EXPECT_FALSE(PGTestMode) << "the views open as a user sees them";
                Opened << B->_Info()->Caption();
                return;
            }
            EXPECT_TRUE(B->BTestViews->Visible());
            B->BTestViewsClick(B->BTestViews);
            EXPECT_TRUE(PGTestMode) << "put back afterwards";
        });
        QStringList Ours;
        // Keeps the lines that mark a view's beginning and end and those about the decode tables,
        // so that other messages do not disturb the exact comparison.
        for (const QString &L : Trace())
            if (L.startsWith(QLatin1String("BEGIN ")) || L.startsWith(QLatin1String("END ")) ||
                L.startsWith(QLatin1String("select '")) || L.contains(QLatin1String("decode"), Qt::CaseInsensitive) ||
                L == QLatin1String("InfoDecodeTables"))
                Ours << L;
        return Ours;
    };
    auto Log = [&] {
        TStringList L;
        // A missing log reads as an empty list, since no file is kept when no view fails.
        if (QFile::exists(LogFile))
            L.LoadFromFile(LogFile);
        return ::Lines(L);
    };

    // everything: the good view opens, the two that cannot open go to the log
    EXPECT_THAT(Run(0),
                ElementsAre("BEGIN ==========TVelmDBModule.ViewBun", "vDoc_decode", "END ----------TVelmDBModule.ViewBun",
                            "BEGIN ==========TVelmDBModule.ViewCerere", "tabela_decode",
                            "END ----------TVelmDBModule.ViewCerere", "BEGIN ==========TVelmDBModule.ViewRea",
                            "END ----------TVelmDBModule.ViewRea", "InfoDecodeTables",
                            "select 'ViewBun' V, X.* from vDoc_decode x;", "End decode"));
    EXPECT_THAT(Items, ElementsAre("....Toate   ", "....Toate din lista cu erori...", "ViewBun", "ViewCerere", "ViewRea"))
        << "neither the form's own view nor a detailed one";
    EXPECT_THAT(Opened, ElementsAre("TVelmDBModule.ViewBun = Vedere"));
    EXPECT_THAT(Log(), ElementsAre("ViewCerere", "ViewRea"));

    // the failing ones again, one of them mended: it leaves the log
    TVelmDBSQLProperty Mended;
    Mended.SetText(QStringLiteral("SELECT coddoc FROM <owner>.doc"));
    // Puts the mended query into the definition before the run from the log. The two names written
    // there by the first run are tried again, and ViewRea is the one that stays.
    Query->SetSQL(&Mended);
    QStringList Lines2 = Run(1);
    EXPECT_THAT(Lines2, testing::Contains("BEGIN ==========TVelmDBModule.ViewCerere"));
    EXPECT_THAT(Lines2, testing::Contains("BEGIN ==========TVelmDBModule.ViewRea"));
    EXPECT_THAT(Lines2, testing::Not(testing::Contains("BEGIN ==========TVelmDBModule.ViewBun")));
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_TRUE(Opened[0].startsWith(QLatin1String("TVelmDBModule.ViewCerere = "))) << Opened[0].toStdString();
    EXPECT_THAT(Log(), ElementsAre("ViewRea"));

    // one view by its name: the good one, and the log holds no error any more
    EXPECT_THAT(Run(2), ElementsAre("BEGIN ==========TVelmDBModule.ViewBun", "vDoc_decode",
                                    "END ----------TVelmDBModule.ViewBun", "InfoDecodeTables",
                                    "select 'ViewBun' V, X.* from vDoc_decode x;", "End decode"));
    EXPECT_THAT(Opened, ElementsAre("TVelmDBModule.ViewBun = Vedere")) << "the caption given for the test is not kept";
    // ViewRea still cannot open, yet the log is gone: it tells of the views in the last run, not
    // of the module as a whole.
    EXPECT_FALSE(QFile::exists(LogFile)) << "no failing view: no log";

    // cancelled: nothing runs, nothing is written
    TStringList Kept;
    // Writes a log by hand, so that a cancelled run can be seen to leave it as it was, neither
    // emptied nor deleted.
    Kept.Add(QStringLiteral("ViewRea"));
    Kept.SaveToFile(LogFile);
    EXPECT_THAT(Run(-1), IsEmpty());
    EXPECT_THAT(Opened, IsEmpty());
    EXPECT_THAT(Log(), ElementsAre("ViewRea"));
    EXPECT_TRUE(PGTestMode);

    Application->ModalHook = Previous;
    PGTestMode = false;
    DeveloperFolder = WasDeveloper;
}

TEST_F(DetailedForms, RaisedOverItsSiblingsTheDockedFormGivesItsGridTheKeyboard)
{
    VL_REQUIRE_PG();
    TVelmSFormExt *E = Dock(8);
    ASSERT_NE(E, nullptr);
    // the control the keyboard goes to (offscreen no window is active, so no widget has the focus)
    auto Active = [&] { return GetParentForm(E->Grid)->ActiveControl(); };
    // The grid gets the keyboard when the form is raised to the top or the topmost place, and not
    // when the move forbids activation, goes to the bottom or happens while the program is closing
    // its windows.
    struct Case {
        const char *Name;
        HWND InsertAfter;
        UINT Flags;
        bool Closing;
        bool GridFocused;
    } const Cases[] = {
        {"to the top", HWND_TOP, SWP_NOMOVE | SWP_NOSIZE, false, true},
        {"to the topmost", HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE, false, true},
        {"without activation", HWND_TOP, SWP_NOACTIVATE, false, false},
        {"to the bottom", HWND_BOTTOM, SWP_NOMOVE | SWP_NOSIZE, false, false},
        {"while closing automatically", HWND_TOP, 0, true, false},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        // Puts the keyboard back on the filter row before each case; otherwise a grid focused by
        // the case before would pass for the result of this one.
        E->GFilter->SetFocus();
        ASSERT_NE(Active(), E->Grid) << "the filter row (or its cell editor) has the keyboard";
        AutoClosing = C.Closing;
        // The message carries a pointer to this structure. Perform calls the form directly and
        // returns when it is done, so a local variable is enough.
        TWindowPos Pos;
        Pos.hwnd = E->Handle();
        Pos.hwndInsertAfter = C.InsertAfter;
        Pos.flags = C.Flags;
        E->Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Pos));
        // The flag is global and goes back at once, before a failed check or the next case could
        // meet it.
        AutoClosing = false;
        EXPECT_EQ(Active() == E->Grid, C.GridFocused);
    }
    // the platform reports a raise as the window manager would
    E->GFilter->SetFocus();
    // The same rule by the ordinary way, without a message made by hand: raising the form moves
    // the keyboard to the grid, and sending it back does not.
    E->BringToFront();
    EXPECT_EQ(Active(), E->Grid);
    E->GFilter->SetFocus();
    E->SendToBack();
    EXPECT_NE(Active(), E->Grid);
    Undock(E, 8);
}

TEST_F(DetailedForms, TheMainWindowClosesOverADockedFormWhoseFilterRowHasTheKeyboard)
{
    VL_REQUIRE_PG();
    TVelmSFormExt *E = Dock(9);
    ASSERT_NE(E, nullptr);
    E->GFilter->SetFocus();
    // Lets the focus change settle first, so that the window closes with the keyboard really in
    // the filter row.
    TTestHarness::ProcessEvents();
    // the grid goes before its filter row, which the focus leaves on the way: no event may reach the grid
    delete Main;
    // TearDown deletes Main as well, and the null makes that a second delete of nothing. The
    // docked form is not undocked here, because it goes with the window.
    Main = nullptr;
}
