// The pick-list dialog: its items in and out of order, its size and place, type-ahead search,
// single and multiple choice, the lookup-filled dialog, and a screenshot of the dialog.
#include "dataviews/VelmListDlg.h"

#include "forms/VelmAlphaKeys.h"
#include "core/VelmGlobals.h"
#include "dataviews/VelmDBListDlg.h"
#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include "platform/db/FDMemTable.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/TestHarness.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The tests share one pattern: a dialog is made on the stack over Owner, a handler for the modal
// form is registered, and only then is Execute called, since it returns only once the form has
// closed.
class ListDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("TexteCtrl32");
        Owner = CreateNew<TForm>(Application);
        Owner->SetBounds(100, 100, 600, 400);
    }
    void TearDown() override
    {
        // Application owns the form and would free it only at its own end. Deleting it here keeps
        // the window out of the next test.
        delete Owner;
        Units.Stop();
    }
    static QStringList Texts(const TVelmListDlg &D)
    {
        QStringList L;
        for (int I = 0; I < D.Count(); ++I)
            L << D.GetItem(I)->Display;
        return L;
    }
    static QStringList GridTexts(TVelmListDialogFrm *F)
    {
        QStringList L;
        // The texts stand in column 1, and row 0 is already the first item, so grid rows and item
        // indices agree.
        for (int I = 0; I < F->Grid->RowCount(); ++I)
            L << F->Grid->Cells(1, I);
        return L;
    }
    // Each handler answers one modal form, in the order of registration. A test that calls Execute
    // twice therefore registers twice, and a form opened from inside another takes the next
    // handler.
    TTestHarness H;
    TForm *Owner = nullptr;
    vltest::TUnits Units;
};

// An object that says when it is freed.
struct Tracked : TObject {
    // The counter belongs to the test and must outlive the object, whose destructor writes to it.
    int *Count;
    explicit Tracked(int *C) : Count(C) {}
    ~Tracked() override { ++*Count; }
};

}  // namespace

TEST_F(ListDlgTest, SortedAdditionsKeepOrdinalOrder)
{
    TVelmListDlg D(Owner);
    EXPECT_EQ(D.Caption(), "Alege");
    EXPECT_EQ(D.Add("b"), -1) << "a sorted add gives no index";
    D.Add("C");
    D.Add("a");
    auto *Same = new TVelmListDlgItem;
    Same->Display = "C";
    Same->Hint = "second";
    D.Add(Same);
    // The order is by character code, so "C" comes before "a" and "b" although a dictionary would
    // put it last.
    EXPECT_THAT(Texts(D), ElementsAre("C", "C", "a", "b")) << "upper case first; an equal text goes before";
    EXPECT_EQ(D.GetItem(0), Same);
    // The search ignores case. Of the two equal items at 0 and 1 it reports 1, so callers cannot
    // count on getting the first.
    EXPECT_EQ(D.Contains("c"), 1);
    EXPECT_EQ(D.Contains("z"), -1);
    D.Del("Z");
    EXPECT_EQ(D.Count(), 4);
    // Deleting by text ignores case too, so "A" removes "a" and leaves C, C, b. The index -1 then
    // removes the last item, "b".
    D.Del("A");
    D.Del(-1);
    EXPECT_THAT(Texts(D), ElementsAre("C", "C"));
    EXPECT_EQ(D.GetItem(7), nullptr);

    TVelmListDlg U(Owner);
    // Unsorted items are appended, so Add can give their index at once, and "z" stays before "a".
    U.Sorted = false;
    EXPECT_EQ(U.Add("z"), 0);
    EXPECT_EQ(U.Add("a"), 1);
}

TEST_F(ListDlgTest, ItemsFreeTheObjectsTheyOwnAndSetItemFreesTheReplacedItem)
{
    int Freed = 0;
    // Declared after the counter and so destroyed before it, which keeps the final increment
    // valid. That increment comes after the last check.
    Tracked NotOwned(&Freed);
    {
        TVelmListDlg D(Owner);
        D.Sorted = false;
        auto *I = new TVelmListDlgItem;
        // Ownership is a flag of the item and is off for the object added with plain Add below. It
        // is set before SetObj, so the second SetObj already frees the first object.
        I->FreeObjOnDestroy = true;
        I->SetObj(new Tracked(&Freed));
        I->SetObj(new Tracked(&Freed));
        EXPECT_EQ(Freed, 1) << "the replaced object";
        D.Add(I);
        auto *Other = new TVelmListDlgItem;
        Other->FreeObjOnDestroy = true;
        Other->SetObj(new Tracked(&Freed));
        D.SetItem(0, Other);
        EXPECT_EQ(Freed, 2) << "the replaced item and its object";
        // Setting the item that is already there must not free it first, or the list would keep a
        // dangling pointer.
        D.SetItem(0, Other);   // the same item: kept
        EXPECT_EQ(D.GetItem(0), Other);
        D.SetItem(5, nullptr);   // out of range: nothing
        D.Add("not owning", &NotOwned);
    }
    EXPECT_EQ(Freed, 3) << "the last owned object went with the dialog; the other is the caller's";
}

TEST_F(ListDlgTest, DialogHeightFollowsTheVisibleItems)
{
    TVelmListDlg D(Owner);
    for (const char *T : {"Unu", "Doi", "Trei", "Patru", "Cinci", "Sase", "Sapte"})
        D.Add(T);
    int Height = 0, Low = 0;
    QStringList Rows;
    H.OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        Height = F->Height();
        Rows = GridTexts(L);
        F->SetModalResult(mrCancel);
    });
    EXPECT_EQ(D.Execute(), -1);
    // Seven items but only six rows counted: 21 for each row and a fixed 38 give 164, so the
    // default limit is six visible items. With the limit set to 1 the height is 21 * 3 + 38 = 101.
    EXPECT_EQ(Height, 21 * 6 + 38);
    EXPECT_THAT(Rows, ElementsAre("Cinci", "Doi", "Patru", "Sapte", "Sase", "Trei", "Unu"));
    D.SetVisibleItems(1);
    H.OnModal([&](TCustomForm *F) {
        Low = F->Height();
        F->SetModalResult(mrCancel);
    });
    D.Execute();
    EXPECT_EQ(Low, 21 * 3 + 38) << "never lower than three rows";
    EXPECT_EQ(D.DlgForm(), nullptr) << "the form lives only while it is shown";
}

TEST_F(ListDlgTest, OpensUnderItsControlOrAboveItWhenBelowIsNoRoom)
{
    TVelmListDlg D(Owner);
    D.Add("Unu");
    auto *E = new TPanel(Owner);
    E->SetParent(Owner);
    E->SetBounds(10, 20, 80, 22);
    Owner->Show();
    // The lower left corner of the panel in screen coordinates, which is where the dialog's top
    // left corner should come.
    const QPoint Below = E->ClientToScreen(QPoint(0, E->Height()));
    QPoint At;
    H.OnModal([&](TCustomForm *F) {
        At = QPoint(F->Left(), F->Top());
        F->SetModalResult(mrCancel);
    });
    D.Execute(E);
    EXPECT_EQ(At, Below);
    EXPECT_EQ(D.Top(), Below.y());

    // Puts the panel's top 30 pixels above the bottom of the screen. As it is 22 high, only 8
    // pixels remain below it, too few for the dialog.
    E->SetTop(Screen->Height() - Owner->ClientOrigin().y() - 30);
    const QPoint Low = E->ClientToScreen(QPoint(0, E->Height()));
    int Top = 0, FormHeight = 0;
    H.OnModal([&](TCustomForm *F) {
        Top = F->Top();
        FormHeight = F->Height();
        F->SetModalResult(mrCancel);
    });
    D.Execute(E);
    // Low is the panel's lower edge, so taking off the panel's height gives its upper edge, and
    // taking off the form's height gives the dialog's top.
    EXPECT_EQ(Top, Low.y() - FormHeight - E->Height()) << "just above the control";
}

TEST_F(ListDlgTest, TypeAheadFindsTheFirstRowNotBelowTheTypedText)
{
    TVelmListDlg D(Owner);
    for (const char *T : {"Beta", "alfa", "Alb", "Gama", "Delta"})
        D.Add(T);
    QStringList Seen;
    H.OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        // The list is sorted, so the grid's row is also the item's index in the dialog.
        auto Row = [&] { return D.GetItem(L->Grid->Row())->Display; };
        TTestHarness::TypeText(L->Grid, "a");
        // The typed "a" appears as "A" in the search text, and this is what finds "Alb" before the
        // lower-case "alfa".
        Seen << L->SearchText() + "=" + Row();
        TTestHarness::TypeText(L->Grid, "lb");
        Seen << L->SearchText() + "=" + Row() + (L->SearchExactMatch() ? "!" : "");
        TTestHarness::PressKey(L->Grid, VK_BACK);
        TTestHarness::TypeText(L->Grid, "f");
        Seen << L->SearchText() + "=" + Row() + (L->SearchExactMatch() ? "!" : "");
        // An arrow key moves one row on, from Alb to Beta, and clears the search text, so the next
        // letter starts a new search.
        TTestHarness::PressKey(L->Grid, VK_DOWN);
        Seen << "[" + L->SearchText() + "]=" + Row();
        // The first item not below "Z" is "alfa", which begins with another letter, so the row
        // stays on Beta and Return chooses index 1.
        TTestHarness::TypeText(L->Grid, "z");
        Seen << L->SearchText() + "=" + Row();
        TTestHarness::PressKey(L->Grid, VK_RETURN);
    });
    // sorted: Alb, Beta, Delta, Gama, alfa; "Alf" sorts before Beta, whose first letter differs
    EXPECT_EQ(D.Execute(), 1);
    EXPECT_THAT(Seen, ElementsAre("A=Alb", "Alb=Alb!", "Alf=Alb", "[]=Beta", "Z=Beta"));
    EXPECT_EQ(D.SelectedIndex(), 1);
}

TEST_F(ListDlgTest, UnsortedListIgnoresTyping)
{
    TVelmListDlg D(Owner);
    D.Sorted = false;
    D.Add("Beta");
    D.Add("Alfa");
    H.OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        // The search relies on sorted items, so in an unsorted list a letter neither builds a
        // search text nor moves the row.
        TTestHarness::TypeText(L->Grid, "a");
        EXPECT_EQ(L->SearchText(), "");
        EXPECT_EQ(L->Grid->Row(), 0);
        TTestHarness::PressKey(L->Grid, VK_ESCAPE);
    });
    EXPECT_EQ(D.Execute(), -1);
}

TEST_F(ListDlgTest, MultiSelectReportsEveryChoiceAndClosesWhenEmptied)
{
    TVelmListDlg D(Owner);
    D.MultiSelect = true;
    D.AutoRemoveOnSelect = true;
    for (const char *T : {"x", "y", "z"})
        D.Add(T);
    D.SetSelectedIndex(2);
    QStringList Chosen;
    // The item is still in the list when the event comes, so the handler can read its text. Its
    // removal follows only afterwards.
    D.OnItemSelect = [&](TObject *Sender, int Item) {
        EXPECT_EQ(Sender, &D);
        Chosen << QString::number(Item) + D.GetItem(Item)->Display;
    };
    H.OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        // Chooses the last row each time, as every choice shortens the list: z at 2, y at 1, x at
        // 0. The handler sets no modal result, so Execute returns only because the emptied dialog
        // closes itself.
        for (int I = 0; I < 3; ++I) {
            L->Grid->SetRow(L->Grid->RowCount() - 1);
            TTestHarness::PressKey(L->Grid, VK_RETURN);
        }
    });
    EXPECT_EQ(D.Execute(), -1) << "a multiple choice ends by emptying the list";
    EXPECT_THAT(Chosen, ElementsAre("2z", "1y", "0x"));
    EXPECT_EQ(D.Count(), 0);
}

TEST_F(ListDlgTest, ExecutePointCentresNothingAndShowsTheColouredRows)
{
    TVelmListDlg D(Owner);
    D.Sorted = false;
    D.UseColors = true;
    const TColor Colors[] = {0xE0F0FF, 0xD0FFD0, clWhite, 0xFFE0E0};
    const char *Names[] = {"Facturi emise", "Facturi primite", "Chitante", "Ordine de plata"};
    for (int I = 0; I < 4; ++I) {
        auto *It = new TVelmListDlgItem;
        It->Display = Names[I];
        It->BkColor = Colors[I];
        It->FntColor = I == 1 ? clNavy : clBlack;
        It->FntStyle = I == 2 ? TFontStyles{fsItalic} : TFontStyles{};
        D.Add(It);
    }
    D.SetSelectedIndex(1);
    QPoint At;
    H.OnModal([&](TCustomForm *F) {
        At = QPoint(F->Left(), F->Top());
        F->SetCaption("Alege documentul");
        // Lets the pending paint events run, so that the picture shows the coloured rows.
        TTestHarness::ProcessEvents();
        const QImage Img = TTestHarness::Grab(F);
        EXPECT_FALSE(Img.isNull());
        Img.save(vltest::outputDir(QStringLiteral("dataviews")) + QStringLiteral("/list_dialog.png"));
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        // The click moves the selection from the preset row 1 to row 3. The double-click handler
        // then chooses the current row, which is why Execute gives 3.
        TTestHarness::MouseDown(L->Grid, mbLeft, L->Grid->CellRect(1, 3).center());
        TTestHarness::MouseUp(L->Grid, mbLeft, L->Grid->CellRect(1, 3).center());
        L->GridDblClick(L->Grid);
    });
    EXPECT_EQ(D.ExecutePoint(QPoint(40, 50)), 3);
    EXPECT_EQ(At, QPoint(40, 50));
}

TEST_F(ListDlgTest, LookupDialogFillsItsRowsFromTheDataset)
{
    TFDMemTable T(nullptr);
    T.FieldDefs()->Add("cod", ftInteger);
    T.FieldDefs()->Add("den", ftString, 20);
    T.CreateDataSet();
    // Added out of alphabetical order, so that the expected Alfa, Beta, Gama shows that the dialog
    // sorts what it reads.
    for (auto [Cod, Den] : {std::pair{3, "Gama"}, {1, "Alfa"}, {2, "Beta"}}) {
        T.Append();
        T.FieldByName("cod")->SetAsInteger(Cod);
        T.FieldByName("den")->SetAsString(Den);
        T.Post();
    }
    TDataSource S;
    S.SetDataSet(&T);
    TVelmDBListDlg D(Owner);
    D.Add("kept without a source");
    // Without a lookup source the dialog opens with the items it already has. Once a source is
    // set, filling replaces them, and the item added by hand is gone from the rows below.
    H.OnModal([](TCustomForm *F) { F->SetModalResult(mrCancel); });
    D.Execute();
    EXPECT_EQ(D.Count(), 1);
    D.LookupField = "cod";
    D.LookupDisplay = "den";
    D.SetLookupSource(&S);
    H.OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        EXPECT_THAT(GridTexts(L), ElementsAre("Alfa", "Beta", "Gama"));
        L->Grid->SetRow(2);
        L->ChooseCurrentRow();
    });
    const int K = D.Execute();
    ASSERT_EQ(K, 2);
    // The cast holds because this row was filled from the dataset. Row 2 is Gama, whose code is 3
    // although it was the first record added.
    EXPECT_EQ(static_cast<TVelmDBListDlgItem *>(D.GetItem(K))->Cod, 3);
    EXPECT_TRUE(T.Eof()) << "the dataset is left at its end";
    D.LookupDisplay = "nu_exista";
    // No handler is registered for this call, as the exception has to come before a form is shown.
    EXPECT_ANY_THROW(D.Execute()) << "a missing field stops the dialog before it opens";
}

// In touch-screen mode the dialog offers its search pad, unless a pad is already open for typing.
TEST_F(ListDlgTest, TouchPadIsOfferedOnlyWhenNoPadIsOpen)
{
    TVelmListDlg D(Owner);
    for (const char *T : {"a", "b"})
        D.Add(T);
    int PadsShown = 0;
    H.OnModal([&](TCustomForm *F) {
        auto *L = dynamic_cast<TVelmListDialogFrm *>(F);
        ASSERT_NE(L, nullptr);
        // The global pointer is what the dialog looks at to see whether a pad is open, so the test
        // fills it with a pad of its own.
        FrmAlphaKeys = New<TFrmAlphaKeys>(Application);
        FrmAlphaKeys->Show();
        L->BTouchScreenClick(nullptr);
        EXPECT_EQ(PadsShown, 0) << "an open pad takes the typing";
        EXPECT_EQ(L->ModalResult(), mrNone);
        // A pad that exists but is hidden does not count as open, so the next click offers the
        // dialog's own pad.
        FrmAlphaKeys->Hide();
        L->BTouchScreenClick(nullptr);
        EXPECT_EQ(PadsShown, 1);
        EXPECT_EQ(L->ModalResult(), mrCancel) << "a pad left with Esc cancels the choice";
    });
    // Registered before Execute, although it answers the pad that is opened later from inside the
    // first handler.
    H.OnModal([&](TCustomForm *F) {
        EXPECT_NE(dynamic_cast<TFrmAlphaKeys *>(F), nullptr);
        ++PadsShown;
        F->SetModalResult(mrCancel);
    });
    EXPECT_EQ(D.Execute(), -1);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty()) << H.UnexpectedModal.join(",").toStdString();
}
