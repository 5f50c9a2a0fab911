// The grid's keys: nothing while its dataset is closed, the allowed operations, appending on the
// last row, copying, the multi-selection keys, the way up into the filter row; type-to-search in a
// sortable column and sorting by title clicks.
#include "tests/grid/gridfixture.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/WinApi.h"

namespace {

using GridKeys = GridFixture;

// A grid whose dataset is closed ignores every key, its own and the platform grid's.
TEST_F(GridKeys, AClosedDatasetIgnoresEveryKey)
{
    Build(3);
    Form->Show();
    int seen = 0;
    Grid->OnKeyDown = [&](TObject *, uint16_t &, TShiftState) { ++seen; };
    Table->Close();
    TTestHarness::PressKey(Grid, VK_DOWN);
    TTestHarness::PressKey(Grid, VK_F4);
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    Table->Open();
    TTestHarness::PressKey(Grid, VK_DOWN);
    EXPECT_EQ(seen, 1);
}

// The operation keys as a table: what each does to the dataset with and without its permission.
TEST_F(GridKeys, OperationKeysFollowThePermissions)
{
    struct Case {
        const char *Name;
        WPARAM Key;
        TShiftState Shift;
        TVelmDBAllowedOps Ops;
        bool AutoAppend;
        bool FromLast;
        int Records;          // afterwards, Cancel undoing an insert first
        TDataSetState State;  // right after the key
    } cases[] = {
        {"Insert allowed", VK_INSERT, {}, {aoInsert, aoDelete}, true, false, 3, dsInsert},
        {"Insert refused", VK_INSERT, {}, {aoDelete}, true, false, 3, dsBrowse},
        {"Shift+Insert", VK_INSERT, {ssShift}, {aoInsert, aoDelete}, true, false, 3, dsBrowse},
        {"Ctrl+Delete allowed", VK_DELETE, {ssCtrl}, {aoInsert, aoDelete}, true, false, 2, dsBrowse},
        {"Ctrl+Delete refused", VK_DELETE, {ssCtrl}, {aoInsert}, true, false, 3, dsBrowse},
        {"Down appends on the last row", VK_DOWN, {}, {aoInsert, aoDelete}, true, true, 3, dsInsert},
        {"Down without appending", VK_DOWN, {}, {aoInsert, aoDelete}, false, true, 3, dsBrowse},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        Build(3);
        Form->Show();
        H.MessageBoxAnswer = IDOK;
        Grid->SetAllowedOps(k.Ops);
        Grid->SetAutoAppendOnMove(k.AutoAppend);
        if (k.FromLast)
            Table->Last();
        TTestHarness::PressKey(Grid, k.Key, k.Shift);
        EXPECT_EQ(Table->State(), k.State);
        EXPECT_FALSE(Grid->ReadOnly());   // the append guard is undone
        Table->Cancel();
        EXPECT_EQ(Table->RecordCount(), k.Records);
        Form.reset(CreateNew<TForm>(nullptr));
    }
}

// Ctrl+C and Ctrl+Insert copy the current cell; F3 shows the next column set only while the sets
// are on; Up from the first record goes into the filter row.
TEST_F(GridKeys, CopyAndTheWayUpIntoTheFilterRow)
{
    Build(3);
    auto *row = new TVelmStringGrid(Form.get());
    row->SetParent(Form.get());
    row->SetBounds(0, 205, 400, 22);
    row->SetRowCount(1);
    row->SetFixedRows(0);
    Grid->SetFilterGrid(row);
    Grid->SetUseFilter(true);
    Form->Show();
    Grid->SetFocus();
    TTestHarness::ProcessEvents();
    ASSERT_TRUE(Grid->Focused());
    Grid->SetSelectedIndex(1);
    Clipboard()->SetAsText(QStringLiteral("-"));
    TTestHarness::PressKey(Grid, 'C', {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Rand 1"));
    Table->Next();
    TTestHarness::PressKey(Grid, VK_INSERT, {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Rand 2"));
    Table->First();
    TTestHarness::PressKey(Grid, VK_UP);
    EXPECT_TRUE(row->Focused() || (row->InplaceEditor() && row->InplaceEditor()->Focused()));
}

// With the multi-selection on: Shift+Down selects and moves, Shift+Up unselects and moves,
// Shift+End toggles every record to the last, Shift+Enter toggles one, Ctrl+arrow clears.
TEST_F(GridKeys, MultiSelectionKeys)
{
    Build(5);
    Form->Show();
    Grid->SetMultiSelectField(0);
    TTestHarness::PressKey(Grid, VK_DOWN, {ssShift});
    TTestHarness::PressKey(Grid, VK_DOWN, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 2);
    EXPECT_EQ(Table->RecNo(), 3);
    TTestHarness::PressKey(Grid, VK_UP, {ssShift});   // 3 was not selected
    TTestHarness::PressKey(Grid, VK_UP, {ssShift});   // 2 leaves
    EXPECT_EQ(Grid->MultiSelectCount(), 1);
    EXPECT_EQ(Table->RecNo(), 1);
    TTestHarness::PressKey(Grid, VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Grid->MultiSelectCount(), 0);
    Table->RecNo();
    Table->MoveBy(2);
    TTestHarness::PressKey(Grid, VK_END, {ssShift});   // 3, 4 and 5 join
    EXPECT_EQ(Grid->MultiSelectCount(), 3);
    EXPECT_EQ(Grid->DataSource(), Source);
    TTestHarness::PressKey(Grid, VK_RETURN, {ssShift});   // 5 leaves again
    EXPECT_EQ(Grid->MultiSelectCount(), 2);
    Table->First();
    TTestHarness::PressKey(Grid, VK_HOME, {ssShift});   // only 1 joins
    EXPECT_EQ(Grid->MultiSelectCount(), 3);
}

// Type-to-search: the first character typed in a sortable column sorts it and searches for it
// (upper-cased) without opening the editor; Backspace takes it back; Ctrl+Right completes the
// word; F4 does nothing meanwhile; Enter ends the search. A column that is not sortable opens the
// editor for the character.
TEST_F(GridKeys, TypeToSearchInASortableColumn)
{
    Build(0);
    for (const char *name : {"Mar", "Cires", "Para rosie", "Prun"}) {
        Table->Append();
        Table->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(name));
        Table->Post();
    }
    Table->First();
    Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgEditing});
    Column(1)->SetSortable(true);
    Form->Show();
    Grid->SetFocus();
    Grid->SetSelectedIndex(1);
    TTestHarness::TypeText(Grid, QStringLiteral("p"));
    EXPECT_EQ(Grid->SortedColumn(), Column(1));
    EXPECT_EQ(Column(1)->SortedWay(), 1);
    EXPECT_TRUE(Grid->SearchMode());
    EXPECT_EQ(Grid->SearchText(), QStringLiteral("P"));
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Para rosie"));
    EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible());
    TTestHarness::TypeText(Grid, QStringLiteral("r"));
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Prun"));
    TTestHarness::PressKey(Grid, VK_BACK);
    EXPECT_EQ(Grid->SearchText(), QStringLiteral("P"));
    TTestHarness::PressKey(Grid, VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), QStringLiteral("Para "));
    TTestHarness::PressKey(Grid, VK_LEFT, {ssCtrl});   // the word goes, and the blank before it
    EXPECT_TRUE(Grid->SearchText().isEmpty());
    TTestHarness::PressKey(Grid, VK_F4);
    EXPECT_TRUE(H.UnexpectedModal.isEmpty());
    EXPECT_TRUE(Grid->SearchMode());
    TTestHarness::PressKey(Grid, VK_RETURN);
    EXPECT_FALSE(Grid->SearchMode());
    EXPECT_TRUE(Grid->SearchText().isEmpty());
    EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goEditing));

    // another column: not sortable, so the character goes to the editor
    Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgAlwaysShowEditor});
    Grid->SetSelectedIndex(2);
    TTestHarness::TypeText(Grid, QStringLiteral("7"));
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_TRUE(Grid->InplaceEditor()->Visible());
    EXPECT_EQ(Grid->InplaceEditor()->Text(), QStringLiteral("7"));
    EXPECT_FALSE(Grid->SearchMode());
}

// Clicking the same title cycles ascending, descending, unsorted.
TEST_F(GridKeys, TitleClicksCycleTheSort)
{
    Build(3);
    Column(1)->SetSortable(true);
    Form->Show();
    const QPoint title = CellCenter(2, 0) - QPoint(10, 0);
    int changes = 0;
    Grid->OnSortedOrderChanged = [&](TObject *) { ++changes; };
    for (int way : {1, 2, 0}) {
        TTestHarness::MouseDown(Grid, mbLeft, title);
        TTestHarness::MouseUp(Grid, mbLeft, title);
        EXPECT_EQ(Column(1)->SortedWay(), way);
    }
    EXPECT_EQ(changes, 3);
}

}  // namespace
