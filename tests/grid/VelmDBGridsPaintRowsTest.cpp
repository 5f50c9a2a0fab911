// Row colours without a server: selection colours with and without the bars, hidden texts, and
// the contrast colour an OnDrawACell handler gets.
#include "tests/grid/gridfixture.h"
#include "controls/VelmImageSource.h"

#include <QImage>

namespace {

// Each test builds a small form with a grid over six in-memory rows, paints the grid into an image
// and reads pixels back from it. BuildPixels must run first, because it creates the table, source
// and grid the other helpers rely on. Cell turns a column and row into a rectangle of that image,
// and At and Inside read one pixel or the set of colours there. Column 0 is the indicator and row
// 0 the titles, so Cell(2, 3) is the Name of the third record.
class TPixelGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    QPoint Offset() const { return ClientOffset(); }
};

struct RowColours : GridFixture {
    TPixelGrid *G = nullptr;
    void BuildPixels()
    {
        Form->SetBounds(0, 0, 460, 260);
        Table = MakeRows(6);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        G = new TPixelGrid(Form.get());
        Grid = G;
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 400, 200);
        for (const char *f : {"Id", "Name", "Amount"}) {
            auto *c = static_cast<TVelmDBColumn *>(G->Columns()->Add());
            c->SetFieldName(QString::fromLatin1(f));
            c->SetWidth(90);
            c->SetColor(clWhite);
            // Zebra rows are darkened from the column's colour, so with them on the comparisons
            // with clWhite would fail on alternate rows.
            c->SetUseZebraColor(false);
        }
        G->SetDataSource(Source);
        Form->Show();
    }
    QRect Cell(int Col, int Row) { return G->GetCellRect(Col, Row).translated(G->Offset()); }
    static TColor At(const QImage &I, QPoint P)
    {
        const QRgb c = I.pixel(P);
        // A TColor keeps red in the lowest byte and blue in the third, the reverse of QRgb: navy,
        // with blue 0x80, becomes 0x800000.
        return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
    }
    // The colours inside a cell, its lines left out.
    static QSet<TColor> Inside(const QImage &I, const QRect &R)
    {
        QSet<TColor> out;
        for (int y = R.top() + 2; y < R.bottom() - 2; ++y)
            for (int x = R.left() + 1; x < R.right() - 1; ++x)
                out.insert(At(I, QPoint(x, y)));
        return out;
    }
};

TEST_F(RowColours, SelectedRowsWithAndWithoutBars)
{
    BuildPixels();
    G->SetMultiSelectField(0);
    *G->MultiSelectColl() = {3};
    QImage bars = TTestHarness::Grab(G);
    EXPECT_EQ(At(bars, Cell(2, 3).topLeft() + QPoint(60, 4)), clWhite);   // bars: the row keeps its colour
    G->BarSelect = false;
    QImage filled = TTestHarness::Grab(G);
    filled.save(vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/selection_colour.png"));
    EXPECT_EQ(At(filled, Cell(2, 3).topLeft() + QPoint(60, 4)), G->SelColor);
    // Key 4 is not in the list, so the fill must stop at the selected row.
    EXPECT_EQ(At(filled, Cell(2, 4).topLeft() + QPoint(60, 4)), clWhite);
}

TEST_F(RowColours, AColumnWhoseFontHasItsColourShowsNoText)
{
    BuildPixels();
    G->VelmColumn(1)->Font()->SetColor(clWhite);   // white on white
    const QImage shot = TTestHarness::Grab(G);
    // Exactly one colour also rules out the smoothed edges of letters.
    EXPECT_EQ(Inside(shot, Cell(2, 2)), QSet<TColor>{clWhite});
    EXPECT_GT(Inside(shot, Cell(3, 2)).size(), 1);   // the next column shows its number
    // also in a selected row
    G->SetMultiSelectField(0);
    *G->MultiSelectColl() = {2};
    G->BarSelect = false;
    const QImage selected = TTestHarness::Grab(G);
    EXPECT_EQ(Inside(selected, Cell(2, 2)).size(), 1);
}

TEST_F(RowColours, AnOwnerDrawnCellStillGetsContrastText)
{
    BuildPixels();
    G->VelmColumn(1)->SetColor(clNavy);
    // The handler draws nothing, so both colours found below come from the grid's own painting.
    G->OnDrawACell = [](TObject *, TCanvas *, const QRect &, int, TVelmDBColumn *, TGridDrawState, bool &) {};
    const QImage shot = TTestHarness::Grab(G);
    const QSet<TColor> colours = Inside(shot, Cell(2, 2));
    EXPECT_TRUE(colours.contains(clNavy));
    EXPECT_TRUE(colours.contains(clWhite));   // white text on the dark column
}

}  // namespace
