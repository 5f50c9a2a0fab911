// The filter row's focus and painting as the grid installs them: leaving the row writes the keys
// typed into it as one recorder line, and the grid paints its cells.
#include "tests/grid/gridfixture.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/StdCtrls.h"

#include <QImage>

namespace {

struct FilterRowEvents : GridFixture {
    TVelmStringGrid *Row = nullptr;
    void BuildWithRow()
    {
        Build(3);
        Form->SetName(QStringLiteral("FrmTest"));
        Row = new TVelmStringGrid(Form.get());
        Row->SetName(QStringLiteral("GFilter"));
        Row->SetParent(Form.get());
        Row->SetBounds(0, 205, 400, 22);
        Row->SetRowCount(1);
        Row->SetFixedRows(0);
        Row->SetDefaultRowHeight(18);
        Row->SetColor(13684147);
        Row->SetOptions(TGridOptions{goVertLine, goEditing, goAlwaysShowEditor});
        Grid->SetUseFilter(true);
        Grid->SetFilterGrid(Row);
        Grid->InitFilter();
    }
    void TearDown() override
    {
        RecorderActive = false;
        ScriptMemo = nullptr;
    }
};

// Keys typed into the row wait in the grid's filter buffer until the row is left; then they are
// one line of the recorder. Entering the row writes nothing.
TEST_F(FilterRowEvents, LeavingTheRowWritesItsRecorderLine)
{
    BuildWithRow();
    TStringList memo;
    ScriptMemo = &memo;
    RecorderActive = true;
    Form->Show();
    Row->SetFocus();
    TTestHarness::ProcessEvents();
    EXPECT_EQ(memo.Count(), 0);
    ASSERT_NE(Row->InplaceEditor(), nullptr);
    TTestHarness::TypeText(Row->InplaceEditor(), QStringLiteral("12"));
    EXPECT_EQ(memo.Count(), 0);
    EXPECT_FALSE(Grid->fKeysBuffer.isEmpty());
    auto *other = new TEdit(Form.get());
    other->SetParent(Form.get());
    other->SetBounds(0, 230, 50, 20);
    other->SetFocus();
    TTestHarness::ProcessEvents();
    EXPECT_TRUE(other->Focused());
    ASSERT_EQ(memo.Count(), 1);
    EXPECT_TRUE(memo.Strings(0).contains(QStringLiteral("GFilter', '12'"))) << memo.Strings(0).toStdString();
    EXPECT_TRUE(Grid->fKeysBuffer.isEmpty());
}

// The grid paints the row's cells: each filled with the row's colour, its text 2 pixels in.
TEST_F(FilterRowEvents, TheGridPaintsTheCells)
{
    BuildWithRow();
    EXPECT_FALSE(Row->DefaultDrawing());
    Row->SetCells(1, 0, QStringLiteral("<5"));
    Row->SetCells(2, 0, QStringLiteral("RAND"));
    Form->Show();
    Row->SetEditorMode(false);
    TTestHarness::ProcessEvents();
    const QImage img = TTestHarness::Grab(Row);
    const QRect cell = Row->CellRect(3, 0);
    EXPECT_EQ(img.pixelColor(cell.center()), QColor(0xB3, 0xCD, 0xD0));   // 13684147 is $D0CDB3
    const QRect text = Row->CellRect(2, 0);
    bool dark = false;
    for (int x = text.left() + 2; x < text.left() + 20 && !dark; ++x)
        for (int y = text.top() + 2; y < text.bottom() && !dark; ++y)
            dark = img.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(dark);
    EXPECT_TRUE(TTestHarness::SaveToPng(Form.get(), vltest::outputDir(QStringLiteral("grid")) +
                                                         QStringLiteral("/filter_row_cells.png")));
}

// The row's editor is named after the row and offers the row's menu, the filter menu of the grid,
// however late it is made.
TEST_F(FilterRowEvents, TheEditorTakesTheRowsNameAndMenu)
{
    Build(3);
    Row = new TVelmStringGrid(Form.get());
    Row->SetName(QStringLiteral("GFilter"));
    Row->SetParent(Form.get());
    Row->SetBounds(0, 205, 400, 22);
    Row->SetRowCount(1);
    Row->SetFixedRows(0);
    Grid->SetFilterGrid(Row);   // no editing yet: the editor comes later
    EXPECT_EQ(Row->InplaceEditor(), nullptr);
    Row->SetOptions(TGridOptions{goVertLine, goEditing, goAlwaysShowEditor});
    Form->Show();
    Row->SetEditorMode(true);
    ASSERT_NE(Row->InplaceEditor(), nullptr);
    EXPECT_EQ(Row->InplaceEditor()->Name(), QStringLiteral("Inplace_GFilter"));
    EXPECT_EQ(Row->InplaceEditor()->PopupMenu(), Grid->FilterPopup());
}

}  // namespace
