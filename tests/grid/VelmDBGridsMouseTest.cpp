// The grid's right click that opens a related record, range selection with Shift, the width that
// follows the columns, the filter-cell helpers and the autocomplete question.
#include "tests/grid/gridfixture.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmGlobals.h"
#include "forms/VelmMessage.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/common/units.h"

namespace {

using GridMouse = GridFixture;
using FilterCells = GridFixture;

TEST_F(GridMouse, ARightClickOnTheObjectNameOpensItsRecord)
{
    Form->SetBounds(0, 0, 460, 260);
    auto t = std::make_unique<TFDMemTable>();
    t->FieldDefs()->Add(QStringLiteral("CodObiect"), ftInteger);
    t->FieldDefs()->Add(QStringLiteral("DenObiect"), ftString, 30);
    t->CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("CodObiect"))->SetAsInteger(70 + i);
        t->FieldByName(QStringLiteral("DenObiect"))->SetAsString(QStringLiteral("Obiect %1").arg(i));
        t->Post();
    }
    t->First();
    auto *src = new TDataSource(Form.get());
    src->SetDataSet(t.get());
    Grid = new TTestGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 400, 200);
    Grid->Columns()->Add()->SetFieldName(QStringLiteral("CodObiect"));
    Grid->Columns()->Add()->SetFieldName(QStringLiteral("DenObiect"));
    Grid->SetDataSource(src);
    Form->Show();
    auto *popup = new TPopupMenu(Form.get());
    Grid->SetPopupMenu(popup);
    TViewerModule module(nullptr);
    RecordViewerModule = &module;
    const QPoint den = CellCenter(2, 2);
    Grid->MouseDown(mbRight, {}, den.x(), den.y());
    EXPECT_EQ(module.Shown, QStringList{QStringLiteral("72 CodObiect")});   // the pressed row's record
    EXPECT_EQ(Grid->PopupMenu(), popup);   // put back
    // other columns, and configuration mode, open nothing
    const QPoint cod = CellCenter(1, 1);
    Grid->MouseDown(mbRight, {}, cod.x(), cod.y());
    Grid->ConfigState = true;
    Grid->MouseDown(mbRight, {}, den.x(), den.y());
    EXPECT_EQ(module.Shown.size(), 1);
    RecordViewerModule = nullptr;
}

// Shift with the left button inverts the rows from the current one to the pressed one and leaves
// the dataset one past the last row inverted.
TEST_F(GridMouse, ShiftClickInvertsARange)
{
    Build(10);
    Form->Show();
    Grid->SetMultiSelectField(0);
    Table->MoveBy(4);   // row 5 current
    const QPoint row2 = CellCenter(1, 2);
    Grid->MouseDown(mbLeft, {ssShift}, row2.x(), row2.y());
    QList<int64_t> keys = *Grid->MultiSelectColl();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, QList<int64_t>({2, 3, 4, 5}));
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Id"))->AsInteger(), 6);
    // Ctrl inverts the current row alone; a plain right click clears the selection
    const QPoint row3 = CellCenter(1, 3);
    Grid->MouseDown(mbLeft, {ssCtrl}, row3.x(), row3.y());
    EXPECT_EQ(Grid->MultiSelectColl()->size(), 3);
    Grid->MouseDown(mbRight, {}, row3.x(), row3.y());
    EXPECT_TRUE(Grid->MultiSelectColl()->isEmpty());
}

TEST_F(GridMouse, TheWidthFollowsTheColumnsWhenAsked)
{
    Build(3);
    Form->Show();
    const int before = Grid->Width();
    Grid->UpdateGridWidth();
    EXPECT_EQ(Grid->Width(), before);
    Grid->SetGridWorkingMods({gwmAutoResizeOnColChange});
    Grid->UpdateGridWidth();
    EXPECT_EQ(Grid->Width(), Grid->NeededGridWidth());
    EXPECT_NE(Grid->Width(), before);
    Column(1)->SetWidth(150);
    Grid->Columns()->BeginUpdate();
    Grid->Columns()->EndUpdate();   // a whole-collection change
    EXPECT_EQ(Grid->Width(), Grid->NeededGridWidth());
}

// ---- filter cells -----------------------------------------------------------------------------

struct WithFilterRow : GridFixture {
    TVelmStringGrid *Filter = nullptr;
    void BuildFilter()
    {
        Build(5);
        Filter = new TVelmStringGrid(Form.get());
        Filter->SetName(QStringLiteral("Filtru"));
        Filter->SetParent(Form.get());
        Filter->SetColCount(5);
        Filter->SetRowCount(1);
        Filter->SetFixedRows(0);
        Grid->SetFilterGrid(Filter);
    }
};

TEST_F(WithFilterRow, SetFilterByFieldName)
{
    BuildFilter();
    Filter->SetCells(1, 0, QStringLiteral("old"));
    Grid->SetFilterByFieldName(QStringLiteral("name"), QStringLiteral("ION"), true);
    EXPECT_EQ(Filter->Cells(2, 0), QStringLiteral("ION"));
    EXPECT_EQ(Filter->Cells(1, 0), QStringLiteral("old"));   // NoAction: the other cells stay
    EXPECT_EQ(Filter->Col(), 2);
    Grid->SetFilterByFieldName(QStringLiteral("Amount"), QStringLiteral("5"), false);
    EXPECT_EQ(Filter->Cells(1, 0), QString());
    EXPECT_EQ(Filter->Cells(2, 0), QString());
    EXPECT_EQ(Filter->Cells(3, 0), QStringLiteral("5"));
    // a column that takes no part in filtering gets nothing
    Column(0)->SetIsFiltered(false);
    Grid->SetFilterByFieldName(QStringLiteral("Id"), QStringLiteral("7"), true);
    EXPECT_EQ(Filter->Cells(1, 0), QString());
    // hidden columns take no filter cell: the cells count the visible columns
    Column(1)->SetVisible(false);
    Grid->SetFilterByFieldName(QStringLiteral("Amount"), QStringLiteral("9"), true);
    EXPECT_EQ(Filter->Cells(2, 0), QStringLiteral("9"));
}

TEST_F(WithFilterRow, TheFocusedFilterCellNamesAColumnAndSortsIt)
{
    BuildFilter();
    Filter->SetCol(3);
    EXPECT_EQ(Grid->GetColumnFromFilter(), 2);
    Filter->SetCol(1);
    EXPECT_EQ(Grid->GetColumnFromFilter(), 0);
    Filter->SetColCount(5);   // the row laid itself over the three columns; one cell more
    Filter->SetCol(4);        // past the columns
    EXPECT_EQ(Grid->GetColumnFromFilter(), 1);
    Filter->SetCol(3);
    Column(2)->SetSortable(true);
    const struct {
        int Before, After;
    } cases[] = {{-1, 2}, {1, 0}, {2, 1}, {0, 2}};   // -1: not yet the sorted column
    for (const auto &k : cases) {
        if (k.Before >= 0) {
            Grid->SkipSortedWay = true;   // put the direction in place without stepping it
            Grid->SetSortedColumn(Column(2));
            Grid->SkipSortedWay = false;
            Column(2)->SetSortedWay(uint8_t(k.Before));
        } else {
            Column(2)->SetSortedWay(0);
            Grid->SetSortedColumn(nullptr);
        }
        Grid->MakeSortColumnFromFilter();
        EXPECT_EQ(Column(2)->SortedWay(), k.After) << k.Before;
    }
}

TEST_F(WithFilterRow, TheGridAndItsFilterRowScrollTogether)
{
    BuildFilter();
    Form->Show();
    Grid->SetLeftCol(3);
    EXPECT_EQ(Filter->LeftCol(), 3);
    Filter->SetLeftCol(2);
    EXPECT_EQ(Grid->LeftCol(), 2);
}

// ---- autocomplete -----------------------------------------------------------------------------

TEST_F(GridMouse, AutocompleteAsksAndFillsEveryRow)
{
    Build(4);
    Form->Show();
    vltest::TUnits Units("TexteCtrl32");
    InteractiveMode = true;
    QString asked;
    H.OnModal([&](TCustomForm *F) {
        auto *m = dynamic_cast<TMessageForm *>(F);
        ASSERT_NE(m, nullptr);
        asked = m->MsgLAbel->Caption();
        F->SetModalResult(mrYes);
    });
    Table->MoveBy(1);   // "Rand 2"
    int checked = 0;
    Grid->OnCheckAutoCompleteCol = [&](TObject *, bool &CanModify) { CanModify = ++checked != 2; };
    Column(1)->SetIsAutoComplete(true);
    ASSERT_TRUE(bool(Column(1)->OnTitleButtonClick));
    Column(1)->OnTitleButtonClick(Column(1));
    InteractiveMode = false;
    Units.Stop();
    EXPECT_TRUE(asked.contains(QStringLiteral("Rand 2"))) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(u'?')) << asked.toStdString();   // no stray back-tick after the question
    // every record once, from the last: the check refused the second one met (row 3)
    EXPECT_EQ(checked, 4);
    QStringList names;
    for (Table->First(); !Table->Eof(); Table->Next())
        names << Table->FieldByName(QStringLiteral("Name"))->AsString();
    EXPECT_EQ(names, QStringList({"Rand 2", "Rand 2", "Rand 3", "Rand 2"}));
}

}  // namespace
