// The data grid: its window of records, row heights, frozen columns, the mouse (refresh button,
// double-clicks, auto-scroll, column drags, wheel), the data link's pending edit, the message
// panel, deletion of the selected rows and the recorder lines.
#include "tests/grid/gridfixture.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"

#include <QImage>
#include <QWidget>

namespace {

using Grids = GridFixture;

// The grid reads only the records it shows: its window follows the current record and never holds
// more than the visible rows.
TEST_F(Grids, TheWindowHoldsOnlyTheVisibleRows)
{
    Build(1000);
    Form->Show();
    TGridDataLink *link = Grid->DataLink();
    const int visible = link->BufferCount();
    ASSERT_GT(visible, 3);
    ASSERT_LT(visible, 20);
    EXPECT_EQ(Grid->RowCount(), visible + 1);
    EXPECT_EQ(link->RecordCount(), visible);
    Table->Last();
    EXPECT_EQ(link->FirstRecord(), 1000 - visible);
    EXPECT_EQ(Grid->Row(), visible);   // the last grid row
    Table->MoveBy(-(visible + 5));
    EXPECT_EQ(link->FirstRecord(), 1000 - visible - 6);
    EXPECT_EQ(Grid->Row(), 1);
    // painting makes each row's record current for a moment and gives the current one back
    const int before = Table->FieldByName(QStringLiteral("Id"))->AsInteger();
    TTestHarness::Grab(Grid);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), before);
    EXPECT_EQ(Table->State(), dsBrowse);
}

TEST_F(Grids, RowHeightsTable)
{
    Build(50);
    Form->Show();
    const int def = Grid->DefaultRowHeight();
    const struct {
        int Factor;
        int Expected;
    } cases[] = {{2, def * 2}, {3, def * 3}, {1, def}};
    for (const auto &k : cases) {
        Grid->SetHeightFactor(k.Factor);
        for (int r = Grid->TopRow(); r < Grid->TopRow() + Grid->VisibleRowCount(); ++r)
            EXPECT_EQ(Grid->RowHeights(r), k.Expected) << k.Factor << " row " << r;
    }
    // 0 leaves the heights alone
    Grid->SetHeightFactor(0);
    EXPECT_EQ(Grid->RowHeights(1), def);
    Grid->SetRowHeights();
    EXPECT_EQ(Grid->RowHeights(1), def);
}

// Frozen data columns: the platform's fixed count is the own count plus the indicator, never the
// last column; the frozen columns leave the tab order.
TEST_F(Grids, FrozenColumnGeometryTable)
{
    Build();
    Form->Show();
    const struct {
        int Value;
        int Own, Platform;
    } cases[] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {-3, 0, 1}, {3, 3, 3}, {50, 3, 3}};
    for (const auto &k : cases) {
        Grid->SetNewFixedCols(k.Value);
        Grid->LayoutChanged();   // the column-attribute pass brings the tab stops in line
        EXPECT_EQ(Grid->PlatformFixedCols(), k.Platform) << k.Value;
        EXPECT_EQ(Grid->NewFixedCols(), k.Platform - 1) << k.Value;
        for (int c = 1; c < Grid->ColCount(); ++c)
            EXPECT_EQ(Grid->TabStopOf(c), c >= k.Platform) << k.Value << " column " << c;
    }
    // the last column stays scrollable
    Grid->SetNewFixedCols(50);
    EXPECT_EQ(Grid->PlatformFixedCols(), Grid->ColCount() - 1);
    // frozen columns stay at the left while the others scroll under them
    Grid->SetNewFixedCols(1);
    const int frozenLeft = Grid->ColLeft(1);
    Grid->SetLeftCol(3);
    EXPECT_EQ(Grid->ColLeft(1), frozenLeft);
    EXPECT_EQ(Grid->ColLeft(2), -1);
    EXPECT_EQ(Grid->ColLeft(3), frozenLeft + Grid->ColWidths(1) + Grid->GridLineWidth());
    Grid->SetLeftCol(0);   // never left of the frozen columns
    EXPECT_EQ(Grid->LeftCol(), 2);
}

TEST_F(Grids, FrozenCountIsStoredUnreducedWhileTheLinkIsInactive)
{
    Build();
    Table->Close();
    Grid->SetNewFixedCols(50);
    EXPECT_EQ(Grid->NewFixedCols(), 50);
    Grid->SetFixedCols(7);   // the own count, without any layout work
    EXPECT_EQ(Grid->NewFixedCols(), 7);
}

// The refresh button clicks only when pressed and released in the corner cell.
TEST_F(Grids, RefreshButton)
{
    Build();
    Form->Show();
    int clicks = 0;
    Grid->OnRefreshButtonClick = [&](TObject *) { ++clicks; };
    const QPoint corner = CellCenter(0, 0), away = CellCenter(2, 3);
    Grid->MouseDown(mbLeft, {}, corner.x(), corner.y());
    EXPECT_EQ(Grid->RefreshButtonState(), rbsDown);
    Grid->MouseUp(mbLeft, {}, away.x(), away.y());
    EXPECT_EQ(Grid->RefreshButtonState(), rbsUp);
    EXPECT_EQ(clicks, 0);
    Grid->MouseDown(mbLeft, {}, corner.x(), corner.y());
    Grid->MouseUp(mbLeft, {}, corner.x(), corner.y());
    EXPECT_EQ(clicks, 1);
    Grid->SetHasRefreshButton(false);
    Grid->MouseDown(mbLeft, {}, corner.x(), corner.y());
    EXPECT_EQ(Grid->RefreshButtonState(), rbsUp);
}

TEST_F(Grids, DoubleClicksGiveDataCoordinates)
{
    Build(3);
    Form->Show();
    const QPoint cell = CellCenter(2, 2), indicator = CellCenter(0, 1);
    Grid->MouseDown(mbLeft, {ssDouble}, cell.x(), cell.y());
    Grid->MouseDown(mbLeft, {ssDouble}, indicator.x(), indicator.y());
    Grid->MouseDown(mbLeft, {ssDouble}, cell.x(), Grid->ClientHeight() - 3);   // below the last row
    const QList<QPair<int, int>> expected{{1, 1}, {-1, 0}, {-1, -1}};
    EXPECT_EQ(Grid->DblClicks, expected);
}

TEST_F(Grids, ADoubleClickWithoutHandlersCopiesTheCell)
{
    Build(3);
    Form->Show();
    const QPoint cell = CellCenter(2, 2);
    Grid->MouseDown(mbLeft, {}, cell.x(), cell.y());
    Grid->MouseUp(mbLeft, {}, cell.x(), cell.y());
    Grid->MouseDown(mbLeft, {ssDouble}, cell.x(), cell.y());
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Rand 2"));
    int fired = 0;
    Grid->OnDataDblClick = [&](TObject *, int X, int Y) {
        ++fired;
        EXPECT_EQ(X, 1);
        EXPECT_EQ(Y, 1);
    };
    Clipboard()->SetAsText(QStringLiteral("kept"));
    Grid->MouseDown(mbLeft, {ssDouble}, cell.x(), cell.y());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("kept"));
}

// Auto-scroll: a press in the rows of a row-select grid starts the timer; a column drag stops the
// dataset moving only while it lasts.
TEST_F(Grids, AutoScrollAndColumnDrags)
{
    Build(100);
    Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
    Form->Show();
    const QPoint row2 = CellCenter(1, 2), row4 = CellCenter(1, 4);
    Grid->MouseDown(mbLeft, {}, row2.x(), row2.y());
    EXPECT_TRUE(Grid->StartScrolling());
    Grid->MouseMove({ssLeft}, row4.x(), row4.y());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 4);
    Grid->MouseUp(mbLeft, {}, row4.x(), row4.y());
    EXPECT_FALSE(Grid->StartScrolling());

    // a title drag: while it lasts the dataset stays; once it ends the rows move again
    const QPoint title = CellCenter(2, 0);
    Grid->MouseDown(mbLeft, {}, title.x(), title.y());
    EXPECT_TRUE(Grid->IsColMoving());
    Grid->MouseUp(mbLeft, {}, title.x(), title.y());
    EXPECT_FALSE(Grid->IsColMoving());
    Grid->MouseDown(mbLeft, {}, row2.x(), row2.y());
    const int at = Table->FieldByName(QStringLiteral("Id"))->AsInteger();
    Grid->MouseMove({ssLeft}, row4.x(), row4.y());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), at + 2);
    Grid->MouseUp(mbLeft, {}, row4.x(), row4.y());
}

TEST_F(Grids, TheTimerStopsWhenTheButtonIsUp)
{
    Build(100);
    Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgRowSelect});
    Form->Show();
    const QPoint row2 = CellCenter(1, 2);
    Grid->MouseDown(mbLeft, {}, row2.x(), row2.y());
    ASSERT_TRUE(Grid->StartScrolling());
    TMessage m{};
    m.Msg = WM_TIMER;
    m.WParam = 2;
    Grid->WMTimer(m);   // no real button is down
    EXPECT_FALSE(Grid->StartScrolling());
}

TEST_F(Grids, TheWheelMovesOneRecordPerNotch)
{
    Build(50);
    Form->Show();
    Table->RecNo();
    ASSERT_TRUE(Grid->DoMouseWheelDownPublic());
    EXPECT_EQ(Table->RecNo(), 2);
    Grid->DoMouseWheelDownPublic();
    Grid->DoMouseWheelDownPublic();
    Grid->DoMouseWheelUpPublic();
    EXPECT_EQ(Table->RecNo(), 3);
}

// A failed write of the edited text ends in a silent abort and leaves the edit pending.
TEST_F(Grids, DataLinkPendingEditAndSilentAbort)
{
    Build(3);
    Form->Show();
    Grid->SetSelectedIndex(0);
    auto *link = static_cast<TVelmDBGridDataLink *>(Grid->DataLink());
    QStringList calls;
    Grid->OnBeforeUpdateData = [&](TObject *, QString &t) { calls << QStringLiteral("before ") + t; };
    Grid->OnAfterUpdateData = [&](TObject *, QString &t) { calls << QStringLiteral("after ") + t; };
    Grid->OnErrorUpdateData = [&](TObject *, QString &t) { calls << QStringLiteral("error ") + t; };
    Table->Edit();
    link->Modified();
    EXPECT_TRUE(link->FModified_);
    Grid->SetEditTextPublic(QStringLiteral("x12"));
    EXPECT_THROW(link->UpdateDataNow(), EAbort);
    EXPECT_TRUE(link->FModified_);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 1);
    EXPECT_EQ(calls, QStringList({QStringLiteral("before x12"), QStringLiteral("error x12")}));
    calls.clear();
    Grid->SetEditTextPublic(QStringLiteral("7"));
    link->UpdateDataNow();
    EXPECT_FALSE(link->FModified_);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 7);
    EXPECT_EQ(calls, QStringList({QStringLiteral("before 7"), QStringLiteral("after 7")}));
    // no pending edit: nothing is written
    calls.clear();
    link->UpdateDataNow();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(Grids, NumberCellsEvaluateTheirTextBeforeTheWrite)
{
    Build(3);
    Form->Show();
    Grid->SetSelectedIndex(2);
    auto *link = static_cast<TVelmDBGridDataLink *>(Grid->DataLink());
    Table->Edit();
    link->Modified();
    Grid->SetEditTextPublic(QStringLiteral("10/3"));
    link->UpdateDataNow();
    EXPECT_DOUBLE_EQ(Table->FieldByName(QStringLiteral("Amount"))->AsFloat(), 3.33);
}

// ---- message panel ----------------------------------------------------------------------------

TEST_F(Grids, RemarksAndLongTextsShowInTheMessagePanel)
{
    Build(3);
    Form->Show();
    Column(1)->SetObservatii(QStringLiteral("Primul rand#al doilea"));
    Grid->ShowColumnHint(true, 100, 2, 0);
    ASSERT_TRUE(Grid->MessagePanel()->Visible());
    EXPECT_EQ(Grid->MessageLabel()->Caption(), QStringLiteral("Primul rand\ral doilea"));
    EXPECT_EQ(Grid->MessagePanel()->Parent(), Grid);
    TTestHarness::SaveToPng(Grid, vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/message_panel.png"));
    // a cell of the same row keeps it, another row or column 0 hides it
    Grid->HideCellMessage(3, 0);
    EXPECT_TRUE(Grid->MessagePanel()->Visible());
    Grid->HideCellMessage(0, 0);
    EXPECT_FALSE(Grid->MessagePanel()->Visible());

    // a text that fits shows nothing; a long one does, unless the column is masked
    Grid->ShowColumnHint(false, 100, 2, 1);
    EXPECT_FALSE(Grid->MessagePanel()->Visible());
    Table->Edit();
    Table->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Un text mult prea lung pentru coloana lui"));
    Table->Post();
    Grid->ShowColumnHint(false, 100, 2, 1);
    EXPECT_TRUE(Grid->MessagePanel()->Visible());
    Grid->HideCellMessage(0, 0);
    Column(1)->SetHidden(true);
    Grid->ShowColumnHint(false, 100, 2, 1);
    EXPECT_FALSE(Grid->MessagePanel()->Visible());
    // a grid tagged -10000 shows the hint of the column right of the mouse
    Column(2)->SetObservatii(QStringLiteral("suma"));
    Grid->Tag = -10000;
    Grid->ShowColumnHint(true, 100, 2, 0);
    EXPECT_EQ(Grid->MessageLabel()->Caption(), QStringLiteral("suma"));
}

TEST_F(Grids, ThePanelStaysInsideTheGrid)
{
    Build(3);
    Form->Show();
    Grid->ShowCellMessage(3, 1, QStringLiteral("x"), QPoint(Grid->Width() - 10, Grid->Height() - 10));
    const TPanel *p = Grid->MessagePanel();
    EXPECT_GE(p->Left(), 0);
    EXPECT_LE(p->Left() + p->Width(), Grid->Width());
    EXPECT_LE(p->Top() + p->Height(), Grid->Height());
    Grid->ShowCellMessage(3, 1, QString(200, u'w'), QPoint(5, 5));
    EXPECT_EQ(p->Left(), 0);
    EXPECT_TRUE(Grid->MessageLabel()->WordWrap());
}

// A child the grid gets while the panel shows (the editor, a title control) goes beneath it at once,
// painted or not.
TEST_F(Grids, ThePanelStaysInFrontOfChildrenThatComeLater)
{
    Build(3);
    Form->Show();
    Grid->ShowCellMessage(2, 1, QStringLiteral("nota"), QPoint(20, 20));
    TPanel *message = Grid->MessagePanel();
    ASSERT_TRUE(message->Visible());
    const auto OnTop = [&] {
        QWidget *top = nullptr;
        for (QObject *o : Grid->Widget()->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
                top = w;
        return top == message->Widget() && Grid->Controls(Grid->ControlCount() - 1) == message;
    };
    EXPECT_TRUE(OnTop());
    auto *later = new TPanel(Form.get());
    later->SetBounds(0, 0, 200, 100);
    later->SetParent(Grid);
    EXPECT_TRUE(OnTop()) << "a new child";
    Grid->HideCellMessage(0, 0);
    auto *after = new TPanel(Form.get());
    after->SetParent(Grid);
    EXPECT_EQ(Grid->Controls(Grid->ControlCount() - 1), after) << "a hidden panel is left where it is";
}

// ---- deletion ---------------------------------------------------------------------------------

TEST_F(Grids, DeletingTheSelectedRows)
{
    Build(6);
    Grid->DeleteSelectedRecords();   // no multi-selection: the current record
    EXPECT_EQ(Table->RecordCount(), 5);
    Grid->SetMultiSelectField(0);
    *Grid->MultiSelectColl() = {3, 5, 99};
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(Table->RecordCount(), 3);
    EXPECT_FALSE(Table->Locate(QStringLiteral("Id"), 3));
    EXPECT_FALSE(Table->Locate(QStringLiteral("Id"), 5));
    EXPECT_TRUE(Grid->MultiSelectColl()->isEmpty());
    // an empty selection deletes the current record
    Table->First();
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(Table->RecordCount(), 2);
    // a handler replaces the deletion
    int fired = 0;
    Grid->OnDeleteSelected = [&] { ++fired; };
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Table->RecordCount(), 2);
}

TEST_F(Grids, ABrowsingStateSourceBlocksDeletion)
{
    Build(3);
    auto state = MakeRows(1);
    auto *src = new TDataSource(Form.get());
    src->SetDataSet(state.get());
    Grid->SetStateDataSource(src);
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(Table->RecordCount(), 3);
    state->Edit();
    Grid->DeleteSelectedRecords();
    EXPECT_EQ(Table->RecordCount(), 2);
    Grid->SetStateDataSource(nullptr);
}

TEST_F(Grids, FindNextWalksTheColumnsRound)
{
    Build(3);
    QStringList columns;
    for (int i = 0; i < 4; ++i) {
        Grid->FindNext();
        columns << QString::number(Grid->FindedColumn());
    }
    EXPECT_EQ(columns, QStringList({"0", "1", "2", "0"}));
    Grid->FindText();
    EXPECT_EQ(Grid->FindedColumn(), 0);
}

// ---- recorder ---------------------------------------------------------------------------------

TEST_F(Grids, RecorderLines)
{
    Build(3);
    Form->SetName(QStringLiteral("FrmTest"));
    Grid->SetHint(QStringLiteral("&Lista#facturi"));
    TStringList memo;
    ScriptMemo = &memo;
    RecorderActive = true;
    Grid->AddWiz();   // nothing typed: nothing written
    EXPECT_EQ(memo.Count(), 0);
    Grid->KeysBuffer = QStringLiteral("[Down][Enter]");
    Grid->AddWiz();
    ASSERT_EQ(memo.Count(), 1);
    EXPECT_TRUE(memo.Strings(0).startsWith(QStringLiteral("  ExecuteForm(")));
    EXPECT_TRUE(memo.Strings(0).endsWith(QStringLiteral("Grid', '[Down][Enter]', 'Listafacturi');"))) << memo.Strings(0).toStdString();
    EXPECT_TRUE(Grid->KeysBuffer.isEmpty());
    RecorderActive = false;
    Grid->KeysBuffer = QStringLiteral("[Up]");
    Grid->AddWiz();   // not recording: the keys are dropped
    EXPECT_EQ(memo.Count(), 1);
    EXPECT_TRUE(Grid->KeysBuffer.isEmpty());
    ScriptMemo = nullptr;
}

}  // namespace

namespace {

// While a row is inserted the window shows it in its place and the rows after it one further down;
// painting reads each row's own record.
TEST_F(Grids, TheWindowShowsAnInsertedRowInItsPlace)
{
    Build(5);
    Form->Show();
    Table->MoveBy(1);
    Table->Insert();
    TGridDataLink *link = Grid->DataLink();
    QStringList ids;
    const int current = link->ActiveRecord();
    for (int r = 0; r < link->RecordCount(); ++r) {
        link->SetActiveRecord(r);
        ids << (Table->FieldByName(QStringLiteral("Id"))->IsNull() ? QStringLiteral("new")
                                                                   : Table->FieldByName(QStringLiteral("Id"))->AsString());
    }
    link->SetActiveRecord(current);
    EXPECT_EQ(ids, QStringList({"1", "new", "2", "3", "4", "5"}));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(Table->State(), dsInsert);
    Table->FieldByName(QStringLiteral("Id"))->SetAsInteger(9);
    TTestHarness::Grab(Grid);   // painting leaves the new row's values alone
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 9);
    Table->Cancel();
}

TEST_F(Grids, AnEmptyDatasetMakesTheGridReadOnlyUntilItHasRows)
{
    Build(0);
    Grid->SetGridWorkingMods({gwmROOnEmptyDS});
    Grid->SetReadOnly(false);
    Table->Close();
    Table->Open();
    EXPECT_TRUE(Grid->ReadOnly());
    Table->Append();
    Table->FieldByName(QStringLiteral("Id"))->SetAsInteger(1);
    Table->Post();
    EXPECT_FALSE(Grid->ReadOnly());
}

}  // namespace

namespace {

// A double-click reaches the grid as the platform's double-click message: its double-click step
// (title or cell double-click, OnDblClickInPoint) runs once, then the data double-click.
TEST_F(Grids, ADoubleClickRunsItsStepsOnce)
{
    Build(3);
    Form->Show();
    int inPoint = 0;
    Grid->OnDblClickInPoint = [&](TObject *, const QPoint &) { ++inPoint; };
    const QPoint cell = CellCenter(2, 2);
    Grid->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(cell.x(), cell.y()));
    EXPECT_EQ(inPoint, 1);
    EXPECT_EQ(Grid->DblClicks, (QList<QPair<int, int>>{{1, 1}}));
}

}  // namespace

namespace {

// The cell editor over the current cell: it opens with the field's text, typing puts the dataset
// into edit, and leaving the row writes the text into the field.
TEST_F(Grids, EditingACellWritesItsField)
{
    Build(3);
    Grid->SetDBOptions(Grid->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
    Form->Show();
    Grid->SetSelectedIndex(1);
    Grid->ShowEditor();
    TInplaceEdit *editor = Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), QStringLiteral("Rand 1"));
    EXPECT_EQ(editor->Name(), QStringLiteral("Inplace_Grid"));
    editor->SelectAll();
    TTestHarness::TypeText(editor, QStringLiteral("Nou"));
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_TRUE(static_cast<TVelmDBGridDataLink *>(Grid->DataLink())->FModified_);
    Table->Next();
    Table->First();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Nou"));
    EXPECT_EQ(Table->State(), dsBrowse);
}

}  // namespace

namespace {

// The state data source switches the grid between editing and row selection.
TEST_F(Grids, TheStateSourceSwitchesEditingAndRowSelection)
{
    Build(3);
    auto state = MakeRows(1);
    auto *src = new TDataSource(Form.get());
    src->SetDataSet(state.get());
    Grid->SetStateDataSource(src);
    EXPECT_TRUE(Grid->Options().Contains(dgRowSelect));
    EXPECT_FALSE(Grid->Options().Contains(dgEditing));
    state->Edit();
    EXPECT_TRUE(Grid->Options().Contains(dgEditing));
    EXPECT_TRUE(Grid->Options().Contains(dgAlwaysShowEditor));
    EXPECT_FALSE(Grid->Options().Contains(dgRowSelect));
    state->Cancel();
    EXPECT_TRUE(Grid->Options().Contains(dgRowSelect));
    EXPECT_FALSE(Grid->Options().Contains(dgEditing));
    Grid->SetStateDataSource(nullptr);
}

}  // namespace
