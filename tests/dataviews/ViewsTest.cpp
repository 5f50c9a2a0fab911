// View definitions and their datasets on the document model: the SQL each view mode sends to the
// server (read from the server's log), the rows it gets, the filters of SQL-filtered views, the
// cache of detailed views, the rights of a view, and the one-record operations with their edit form.
#include "dataviews/VelmDBDataView.h"

#include "core/VelmDBCtrl32Global.h"
#include "dataviews/VelmDBEventPS.h"
#include "dataviews/VelmSearchForm.h"
#include "forms/VelmDBEditForm.h"
#include "tests/dataviews/viewfixture.h"

#include "platform/rtl/TypInfo.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// One row of the table below: how the definition is set up, then what the server must receive and
// return. The rows are filled by position, so the order of the fields matters.
struct ModeCase {
    const char *name;
    TVelmDBViewMode mode;
    bool filtered;
    QString sql;
    QString filter;            // set through the view's properties when not empty
    bool closed = false;       // the view is made closed, filtered, then opened
    QStringList statements;    // what the server received, in order
    QStringList keys;          // the first field of the rows
};
// Found by googletest through the argument's namespace; failures then print the case name instead
// of raw bytes.
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class ViewModes : public ViewTest, public ::testing::WithParamInterface<ModeCase> {};

// The owner prefix vanishes and the admin one becomes ZURIZORIV. The where placeholder turns into
// nothing or into a clause with its own leading space, hence the double spaces: "doc " + " WHERE
// 1=0" + " ORDER". A filtered view with no filter yet gets 1=0, which returns no rows.
const ModeCase ModeCases[] = {
    {"sql_owner_prefix_dropped", vmSQL, false, "SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc", "", false,
     {"SELECT coddoc, nrdoc FROM doc ORDER BY coddoc"}, {"1", "2", "3"}},
    {"sqltable_admin_schema", vmSQLTable, false, "SELECT codutilizator FROM <admin>.utilizator ORDER BY 1", "", false,
     {"SELECT codutilizator FROM ZURIZORIV.utilizator ORDER BY 1"}, {"7", "8"}},
    {"table_bare_name", vmTable, false, "doc", "", false, {"SELECT * FROM doc"}, {"1", "2", "3"}},
    {"table_with_select_in_lower_case", vmTable, false, "select coddoc from <owner>.doc where coddoc < 3 order by 1", "", false,
     {"select coddoc from doc where coddoc < 3 order by 1"}, {"1", "2"}},
    {"query_unfiltered_drops_placeholders", vmQuery, false,
     "SELECT coddoc FROM <owner>.doc <where_filter> ORDER BY 1", "", false, {"SELECT coddoc FROM doc  ORDER BY 1"},
     {"1", "2", "3"}},
    {"filtered_starts_empty", vmQuery, true, "SELECT coddoc FROM <owner>.doc <where_filter> ORDER BY 1", "", false,
     {"SELECT coddoc FROM doc  WHERE 1=0 ORDER BY 1"}, {}},
    {"filtered_where", vmQuery, true, "SELECT coddoc FROM <owner>.doc <where_filter> ORDER BY 1", "coddoc >= 2", false,
     {"SELECT coddoc FROM doc  WHERE 1=0 ORDER BY 1", "SELECT coddoc FROM doc  WHERE coddoc >= 2 ORDER BY 1"},
     {"2", "3"}},
    {"filtered_and", vmTable, true, "SELECT coddoc FROM <owner>.doc WHERE valoare > 0<and_filter> ORDER BY 1",
     "coddoc = 1", false,
     {"SELECT coddoc FROM doc WHERE valoare > 0 AND 1=0 ORDER BY 1",
      "SELECT coddoc FROM doc WHERE valoare > 0 AND coddoc = 1 ORDER BY 1"},
     {"1"}},
    {"filtered_pk_code_set_while_closed", vmQuery, true, "SELECT coddoc FROM <owner>.doc WHERE coddoc = <pk_code>",
     "2", true, {"SELECT coddoc FROM doc WHERE coddoc = 2"}, {"2"}},
};

}  // namespace

TEST_P(ViewModes, SendsTheResolvedTextAndGetsItsRows)
{
    // Must come before Info is touched: without a server the fixture's SetUp returns early and
    // leaves Module and Info null.
    VL_REQUIRE_PG();
    const ModeCase &C = GetParam();
    // The mode, the filtering flag and the text are all in place before View() asks the definition
    // for a dataset.
    Info->ViewMode = C.mode;
    Info->SQLFiltered = C.filtered;
    SetSQL(C.sql);
    Info->GetViewClosed = C.closed;
    TDataSet *V = View();
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->Active(), !C.closed);
    // On an open view, setting the filter queries again at once, so those cases list two
    // statements, 1=0 first. A closed view sends nothing until Open() and lists just one.
    if (!C.filter.isEmpty())
        GetDataViewProps(V)->SetSQLFilterText(C.filter);
    if (C.closed)
        V->Open();
    // The match is exact in count and order, so an extra query to the server fails the case as
    // well.
    EXPECT_THAT(Log.Queries(), ElementsAreArray(C.statements));
    EXPECT_TRUE(V->Active());
    EXPECT_THAT(Column(V), ElementsAreArray(C.keys));
    // Both tags hold the identifier given to GetView, here the default 1 of the fixture's View().
    EXPECT_EQ(V->Tag, 1);
    EXPECT_EQ(Module->Tag, 1) << "the module keeps the last identifier";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Views, ViewModes, ::testing::ValuesIn(ModeCases),
                         [](const auto &I) { return std::string(I.param.name); });

// Views of the default modes stand on a working query dataset: they are open, answer their cursor
// state, and locate on their first field.
TEST_F(ViewTest, SQLViewsAreOpenAndMoveByKey)
{
    VL_REQUIRE_PG();
    // Both modes run on the same definition. Views keeps the first round's dataset alive until
    // TearDown, so the second view is made beside it.
    for (TVelmDBViewMode Mode : {vmSQL, vmSQLTable}) {
        Info->ViewMode = Mode;
        SetSQL("SELECT coddoc, nrdoc FROM <owner>.doc ORDER BY coddoc");
        TDataSet *V = View();
        // The interface is not a base of TDataSet, so it takes a dynamic cast to reach it from the
        // dataset pointer.
        auto *Generic = dynamic_cast<IVelmDBGenericDataView *>(V);
        ASSERT_NE(Generic, nullptr);
        TVelmDBDataViewProps *P = Generic->GetProps();
        EXPECT_TRUE(V->Active());
        EXPECT_TRUE(P->IsBof());
        EXPECT_FALSE(P->IsEof());
        EXPECT_TRUE(Generic->MoveToPK(3));
        EXPECT_EQ(P->CrtRecCod(), 3);
        // Record 3 is the last of three, and IsEof() is true while standing on it; no step past
        // the end is needed.
        EXPECT_TRUE(P->IsEof());
        // The return value alone tells that the key was missing, because the cursor moves all the
        // same: it leaves record 3 for record 1.
        EXPECT_FALSE(Generic->MoveToPK(99)) << "an absent key";
        EXPECT_EQ(P->CrtRecCod(), 1) << "goes to the first record";
        // Character 13 is the key that moves. The call with 'x' asks for record 3 and leaves the
        // cursor on 2.
        EXPECT_TRUE(P->SetToPos(QChar(13), 2));
        EXPECT_FALSE(P->SetToPos(u'x', 3)) << "another key does not move";
        EXPECT_EQ(P->CrtRecCod(), 2);
        // Called while the cursor is on 2, so ending on 3 shows that it looks for the key it is
        // given and does not just reread the current row.
        EXPECT_NO_THROW(P->RefreshCrtRecord(3));
        EXPECT_EQ(P->CrtRecCod(), 3) << "a saved record is found again";
        EXPECT_THAT(Shown.Texts(), IsEmpty());
        EXPECT_FALSE(V->CanModify()) << "the view is read-only";
    }
}

TEST_F(ViewTest, DetailedViewsAreCachedPerIdentAndLeaveTheCacheWhenFreed)
{
    VL_REQUIRE_PG();
    SetSQL("SELECT coddoc FROM <owner>.doc");
    Info->Detailed = true;
    Module->LastAdmin = Velm.Admin();
    // The count is raised to 2 on purpose: one release then leaves 1 and a double release would
    // leave 0, so the check after the delete can tell them apart.
    TVelmDBModule *Held = Module;
    TVelmDBModule::AllocModule(Held, nullptr, &Velm);
    TVelmDBModule::AllocModule(Held, nullptr, &Velm);
    ASSERT_EQ(Module->UseCount(), 2);
    // Detailed views are taken straight from the definition, which caches and frees them. The
    // fixture's View() does not put such views in its own list either, since they would then be
    // freed twice.
    TDataSet *A = Info->GetView(5);
    EXPECT_EQ(Info->GetView(5), A);
    TDataSet *B = Info->GetView(6);
    EXPECT_NE(B, A);
    EXPECT_EQ(Info->FindView(6), B);
    // The view has to take itself out of the cache as it is destroyed; otherwise FindView(6) would
    // hand out a dangling pointer.
    delete B;
    EXPECT_EQ(Info->FindView(6), nullptr) << "the freed view left the cache";
    EXPECT_EQ(Module->UseCount(), 1) << "and released the module once";
    EXPECT_EQ(Info->FindView(5), A);   // freed with the definition
}

TEST_F(ViewTest, UnknownModeMakesNoViewAndEditModesNeedATable)
{
    VL_REQUIRE_PG();
    Info->ViewMode = vmUnknown;
    EXPECT_EQ(Info->GetView(1), nullptr);
    // The mode is still vmUnknown, yet the answer changes from null to an exception: asking for an
    // edit operation makes a master table necessary.
    Info->EditMode = TVelmDBEditMode{eoEdit};
    EXPECT_THAT([&] { Info->GetView(1); }, ::testing::ThrowsMessage<Exception>("Master table not set!"));
}

TEST_F(ViewTest, ClearingTheDefinitionClearsTheViewsConnection)
{
    VL_REQUIRE_PG();
    SetSQL("SELECT coddoc FROM <owner>.doc");
    auto *V = dynamic_cast<TVelmDBDataView *>(View());
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->Connection(), &Velm);
    // Closed first, so that taking the definition away below concerns just the links to the
    // connection and the table, not an open cursor.
    V->Close();
    V->Props()->SetInfo(nullptr);
    EXPECT_EQ(V->Connection(), nullptr);
    EXPECT_EQ(V->Props()->Table(), nullptr);
}

TEST(RecentRecords, NewestFirstWithoutRepeatsAndTenAtMost)
{
    // Eleven slots for at most ten records; the "?" marks show which slots have not been reached.
    std::array<QString, 11> L;
    L.fill("?");
    PushRecentRecord("a", L);
    PushRecentRecord("b", L);
    // Pushing "a" again moves it from slot 1 to the front, giving a, b. The "?" still in slot 2
    // shows that no second copy was kept.
    PushRecentRecord("a", L);
    EXPECT_EQ(L[0], "a");
    EXPECT_EQ(L[1], "b");
    EXPECT_EQ(L[2], "?");
    // Ten different texts push out both "a" and "b": the last, "9", is in front and the first,
    // "0", is in slot 9.
    for (int I = 0; I < 10; ++I)
        PushRecentRecord(QString::number(I), L);
    EXPECT_EQ(L[0], "9");
    EXPECT_EQ(L[9], "0");
    EXPECT_EQ(L[10], "?") << "the last slot stays empty";
    // A text of 150 characters is stored cut to 100.
    PushRecentRecord(QString(150, u'x'), L);
    EXPECT_EQ(L[0].size(), 100);
}

// ---- rights ------------------------------------------------------------------------------------

namespace {

// One access level with what it must leave of the rights. The expected mode and flag are compared
// for denied levels too.
struct RightsCase {
    int level;
    bool allowed;
    TVelmDBEditMode mode;   // what is left of all five operations
    bool filtruVid;
};
void PrintTo(const RightsCase &c, std::ostream *os) { *os << "level " << c.level; }

class ViewRights : public ViewTest, public ::testing::WithParamInterface<RightsCase> {};

// The levels are sums of bits. Bit 1 lets the user in at all; 2 keeps viewing, 4 both ways of
// adding, 8 editing, 16 deleting, and 32 sets FiltruVid. So 5 = 1+4 leaves eoAdd and eoAddChild.
// Level 62 has everything but bit 1: it is denied, and the edit modes stay as they were.
const RightsCase RightsCases[] = {
    {0, false, EveryOperation, false},
    {1, true, {}, false},
    {3, true, {eoView}, false},
    {5, true, {eoAdd, eoAddChild}, false},
    {9, true, {eoEdit}, false},
    {17, true, {eoDelete}, false},
    {33, true, {}, true},
    {63, true, EveryOperation, true},
    {62, false, EveryOperation, false},
};

}  // namespace

TEST_P(ViewRights, AccessLevelReducesTheEditModes)
{
    VL_REQUIRE_PG();
    const RightsCase &C = GetParam();
    // The row must exist before InitDrepturi() runs, and its 'VIEWDOC' must equal the
    // PermissionName set below, which links the level to this view.
    Check.ExecSQL(QStringLiteral("INSERT INTO zurizoriv.grupfunctie VALUES (1, 500, 'VIEWDOC', %1)").arg(C.level));
    Info->PermissionName = QStringLiteral("VIEWDOC");
    // InitDrepturi() reduces the set it finds here and adds nothing to it, so the test starts from
    // all operations.
    Info->EditMode = EveryOperation;
    EXPECT_EQ(Info->InitDrepturi(), C.allowed);
    EXPECT_EQ(Info->EditMode, C.mode);
    EXPECT_EQ(Info->FiltruVid, C.filtruVid);
    EXPECT_EQ(Shown.List.size(), C.allowed ? 0 : 1) << "a denial is shown";
}

// The level makes the test name, so no level may appear twice in the table.
INSTANTIATE_TEST_SUITE_P(Levels, ViewRights, ::testing::ValuesIn(RightsCases),
                         [](const auto &I) { return "level" + std::to_string(I.param.level); });

TEST_F(ViewTest, RightsWithoutAPermissionNameOrUnderTheDevelopersTag)
{
    VL_REQUIRE_PG();
    EXPECT_FALSE(Info->InitDrepturi()) << "no permission name";
    EXPECT_EQ(Shown.List.size(), 1);
    // With this tag the rights are granted in full even though PermissionName is still empty, the
    // very thing that was denied above.
    Application->Tag = 999;
    Info->EditMode = EveryOperation;
    EXPECT_TRUE(Info->InitDrepturi());
    // Application is shared with other tests, so the tag is put back at once; TearDown() clears it
    // again as a second guard.
    Application->Tag = 0;
    EXPECT_TRUE(Info->FiltruVid);
    EXPECT_EQ(Info->EditMode, EveryOperation);
    EXPECT_EQ(Shown.List.size(), 1) << "nothing more shown";
}

// ---- search forms -------------------------------------------------------------------------------

TEST_F(ViewTest, SearchFormsAreNamedPerViewAndShownWithTheStartKey)
{
    VL_REQUIRE_PG();
    SetSQL("SELECT coddoc FROM <owner>.doc");
    Info->SetCaption("Documente");
    TVelmDBDataViewProps *Denied = GetDataViewProps(View());
    QChar Key(13);
    EXPECT_EQ(Denied->ShowSearch(Key, nullptr, 0, -1, -1), 0) << "no permission name: no form";
    EXPECT_EQ(Denied->SearchForm(), nullptr);
    // Forgets what was shown for the denied view, so that the empty check near the end speaks for
    // the permitted part alone.
    Shown.Clear();

    Application->Tag = 999;
    TVelmDBDataViewProps *P1 = GetDataViewProps(View());
    P1->CreateSearch();
    EXPECT_TRUE(P1->MessageDenied_DONE);
    ASSERT_NE(P1->SearchForm(), nullptr);
    // The name is built from "V_", the module's name "DM" and the definition's name "ViewDoc",
    // joined by an underscore. The second form, made while this one exists, gets "_1" because that
    // name is taken.
    EXPECT_EQ(P1->SearchForm()->Name(), "V_DM_ViewDoc");
    EXPECT_EQ(P1->SearchForm()->Caption(), "Documente");
    TVelmDBDataViewProps *P2 = GetDataViewProps(View(2));
    P2->CreateSearch();
    ASSERT_NE(P2->SearchForm(), nullptr);
    EXPECT_EQ(P2->SearchForm()->Name(), "V_DM_ViewDoc_1") << "while the first one exists";

    auto *B = dynamic_cast<TVelmSForm *>(P1->SearchForm());
    ASSERT_NE(B, nullptr);
    // Stays null unless the handler runs, so the later comparison with B also proves that the
    // event was fired.
    TControl *Shows = nullptr;
    Info->AfterShowSearch = [&](TObject *Sender, TDataSet *DataSet) {
        EXPECT_EQ(Sender, Info);
        EXPECT_EQ(DataSet, P1->View());
        Shows = B;
    };
    // The handler was put on the definition after this view had been made, so it is handed to the
    // view's own event as well.
    P1->AfterShowSearch = Info->AfterShowSearch;
    Key = QChar(1);
    // Key goes in by reference as #1 and comes back as 13, which is also what the form receives as
    // its start key. The 3 arrives as HiddenColl and the 2 as SearchInitCode.
    EXPECT_EQ(P1->ShowSearch(Key, nullptr, 3, 2, -1), mrCancel);
    EXPECT_EQ(Key, QChar(13));
    EXPECT_TRUE(Info->FiltruVid) << "#1 allows the empty filter for the rest of the run";
    EXPECT_EQ(B->SearchStart, QChar(13));
    EXPECT_EQ(B->SearchInitCode, 2);
    EXPECT_EQ(B->HiddenColl, 3);
    EXPECT_EQ(B->HelpContext, DefaultSearchHelpContext);
    EXPECT_EQ(B->View(), P1);
    EXPECT_EQ(Shows, B);
    EXPECT_THAT(Shown.Texts(), IsEmpty());

    // Deletes the views behind P1, P2 and Denied along with the forms, so none of these pointers
    // nor B may be used below this line.
    Views.clear();   // the views go, and their search forms with them
    EXPECT_EQ(Application->FindComponent("V_DM_ViewDoc"), nullptr);
    EXPECT_EQ(Application->FindComponent("V_DM_ViewDoc_1"), nullptr);
    Application->Tag = 0;
}
