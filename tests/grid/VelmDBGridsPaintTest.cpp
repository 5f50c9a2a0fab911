// What the grid paints, over a real PostgreSQL table: the refresh letter, the indicator pictures
// (current, multi-selected, both), zebra rows, the current row's bars, masked values, formatted
// numbers, the sorted title with its arrow, the remark mark, a frozen column, the found cell, row
// numbers, a tree icon and the logo below the rows. Pixel tables check each element; the pictures
// are kept under build/test-output/grid/.
#include "tests/grid/gridfixture.h"
#include "tests/db/pgfixture.h"
#include "tests/common/units.h"
#include "controls/VelmColors.h"
#include "controls/VelmImageSource.h"
#include "core/VelmCtrl32Tools.h"
#include "platform/rtl/Classes.h"

#include <QImage>
#include <QPainter>

namespace {

class TPaintGrid : public TTestGrid {
public:
    using TTestGrid::TTestGrid;
    QPoint Offset() const { return ClientOffset(); }
};

TColor ColorAt(const QImage &Image, QPoint P)
{
    const QRgb c = Image.pixel(P);
    return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

// How many pixels of Rect have the colour, each channel within Tolerance (text is smoothed).
int CountColor(const QImage &Image, const QRect &Rect, TColor Color, int Tolerance = 0)
{
    int n = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x) {
            if (!Image.rect().contains(x, y))
                continue;
            const TColor c = ColorAt(Image, QPoint(x, y));
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((c >> shift) & 0xFF) - int((Color >> shift) & 0xFF)) <= Tolerance;
            n += near;
        }
    return n;
}

struct Painting : PgTest {
    vltest::TUnits Units;
    TTestHarness H;
    std::unique_ptr<TForm> Form{CreateNew<TForm>(nullptr)};
    std::unique_ptr<TFDQuery> Q;
    TDataSource *Source = nullptr;
    TPaintGrid *Grid = nullptr;

    void SetUp() override
    {
        PgTest::SetUp();
        ASSERT_TRUE(vltest::havePg()) << "the grid's pictures are taken over the test server";
        Units.Start("VelmImageSource");
        Conn->ExecSQL(QStringLiteral(
            "CREATE TABLE parteneri (nr integer, cod integer, denumire varchar(40), suma numeric(30,4), parola varchar(20), "
            "nivel integer)"));
        Conn->ExecSQL(QStringLiteral(
            "INSERT INTO parteneri SELECT g, 100 + g, 'Partener ' || g, g * 1234.5678, 'secret' || g, g % 2 "
            "FROM generate_series(1, 40) g"));
        Q = Query(QStringLiteral("SELECT nr, cod, denumire, suma, parola, nivel FROM parteneri ORDER BY cod"));
        Form->SetBounds(0, 0, 700, 360);
        Form->SetColor(clWhite);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Q.get());
        Grid = new TPaintGrid(Form.get());
        Grid->SetName(QStringLiteral("Grid"));
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 660, 330);
        const struct {
            const char *Field;
            int Width;
        } cols[] = {{"nr", 40}, {"cod", 60}, {"denumire", 150}, {"suma", 110}, {"parola", 90}, {"nivel", 120}};
        for (const auto &c : cols) {
            auto *col = static_cast<TVelmDBColumn *>(Grid->Columns()->Add());
            col->SetFieldName(QString::fromLatin1(c.Field));
            col->SetWidth(c.Width);
        }
        Grid->SetDataSource(Source);
    }
    void TearDown() override
    {
        delete Grid;
        Form.reset();
        Q.reset();
        Units.Stop();
        PgTest::TearDown();
    }
    TVelmDBColumn *Column(int i) { return Grid->VelmColumn(i); }
    // A cell's rectangle in the grabbed picture.
    QRect Cell(int Col, int Row) { return Grid->GetCellRect(Col, Row).translated(Grid->Offset()); }
};

TEST_F(Painting, EveryElementOverARealTable)
{
    TVelmDBColumn *nr = Column(0), *cod = Column(1), *den = Column(2), *suma = Column(3), *parola = Column(4),
                  *nivel = Column(5);
    nr->SetIsAutonumbering(true);
    nr->SetAlignment(taRightJustify);
    cod->SetColor(clPaper);
    suma->SetColor(clWhite);
    den->SetSortable(true);
    den->SetObservatii(QStringLiteral("Denumirea partenerului"));
    suma->SetDisplayFormat(QStringLiteral("#,##0.00"));
    suma->SetAlignment(taRightJustify);
    parola->SetHidden(true);
    nivel->SetTreeColumn(true);
    TBitmap leaf(8, 8), node(8, 8);
    leaf.Image().fill(QColor(255, 0, 255));   // the corner pixel's colour is transparent
    QPainter(&leaf.Image()).fillRect(2, 2, 4, 4, QColor(0, 160, 0));
    node.Image().fill(QColor(255, 0, 255));
    QPainter(&node.Image()).fillRect(1, 1, 6, 6, QColor(0, 0, 200));
    nivel->SetTreeIconLeaf(&leaf);
    nivel->SetTreeIconNode(&node);
    Grid->OnCheckNodeType = [](TObject *, TVelmDBColumn *, int, int ARow, bool &IsLeaf, int &Level) {
        IsLeaf = ARow % 2 == 1;
        Level = ARow % 3;
    };
    Grid->SetSortedColumn(den);   // ascending
    Grid->SetNewFixedCols(1);
    Grid->SetMultiSelectField(1);   // cod
    *Grid->MultiSelectColl() = {102, 103, 105};
    Q->MoveBy(2);                    // the third row (cod 103) is current and selected
    Grid->SetFindedColumn(4);
    QImage logo(180, 40, QImage::Format_RGB32);
    logo.fill(QColor(40, 90, 160));
    QPainter(&logo).fillRect(10, 10, 160, 20, QColor(250, 200, 40));
    Grid->LogoBitmap()->Image() = logo;
    // fewer rows than the grid can show, so that the logo has room below them
    Q->Close();
    Q->SetSQL(QStringLiteral("SELECT nr, cod, denumire, suma, parola, nivel FROM parteneri WHERE nr <= 8 ORDER BY cod"));
    Q->Open();
    Q->MoveBy(2);
    Form->Show();
    Grid->SetFocus();
    const QImage shot = TTestHarness::Grab(Grid);
    shot.save(vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/grid_elements.png"));

    // the refresh letter: red in the corner cell
    EXPECT_GT(CountColor(shot, Cell(0, 0), 255, 90), 3);
    Grid->SetHasRefreshButton(false);
    EXPECT_EQ(CountColor(TTestHarness::Grab(Grid), Cell(0, 0), 255, 90), 0);
    Grid->SetHasRefreshButton(true);
    // indicators: the current selected row gets the multi-arrow, another selected row the multi-dot,
    // an unselected row nothing
    const TColor mark = 0x2020B0;   // the pictures' red
    EXPECT_GT(CountColor(shot, Cell(0, 3), mark), 10);   // current and selected
    EXPECT_GT(CountColor(shot, Cell(0, 2), mark), 10);   // selected
    EXPECT_EQ(CountColor(shot, Cell(0, 4), mark), 0);
    // zebra: rows whose number plus the top row is odd are darkened by 15 from the column's colour
    const QRect odd = Cell(3, 1), even = Cell(3, 2);
    EXPECT_EQ(ColorAt(shot, even.topLeft() + QPoint(3, 3)), clWhite);
    EXPECT_EQ(ColorAt(shot, odd.topLeft() + QPoint(3, 3)), DarkenColor(clWhite, 15));
    // the current row: gray along the top and one above the bottom, black along the bottom
    const QRect cur = Cell(3, 3);
    EXPECT_EQ(ColorAt(shot, QPoint(cur.left() + 5, cur.top())), TColor(0x808080));
    EXPECT_EQ(ColorAt(shot, QPoint(cur.left() + 5, cur.bottom() - 1)), TColor(0x808080));
    EXPECT_EQ(ColorAt(shot, QPoint(cur.left() + 5, cur.bottom())), clBlack);
    // other rows have the light cell lines
    const QRect other = Cell(3, 5);
    EXPECT_EQ(ColorAt(shot, QPoint(other.left() + 5, other.bottom())), TColor(11184810));
    // the sorted title: "clEdit" behind it, the remark mark white in its corner
    const QRect title = Cell(3, 0);
    EXPECT_EQ(ColorAt(shot, QPoint(title.right() - 20, title.top() + 1)), NameToColor(QStringLiteral("clEdit")));
    EXPECT_EQ(ColorAt(shot, QPoint(title.right() - 3, title.bottom() - 3)), clWhite);
    // the frozen column is filled with the fixed colour
    EXPECT_EQ(ColorAt(shot, Cell(1, 1).topLeft() + QPoint(3, 3)), ColorToRGB(Grid->FixedColor()));
    // the found cell of the current (selected) row
    EXPECT_GT(CountColor(shot, Cell(5, 3), TColor(6316283)), 20);
    // the logo sits against the bottom, centred under the columns
    const int bottom = shot.height() - 2;
    EXPECT_GT(CountColor(shot, QRect(0, bottom - 40, shot.width(), 40), TColor(0xA05A28)), 500);
    EXPECT_GT(CountColor(shot, QRect(0, bottom - 40, shot.width(), 40), TColor(0x28C8FA)), 2000);
    // tree icons: a node in the first data row, a leaf in the second; never the key colour
    EXPECT_EQ(CountColor(shot, Cell(6, 1), TColor(0xC80000)), 36);
    EXPECT_EQ(CountColor(shot, Cell(6, 2), TColor(0x00A000)), 16);
    EXPECT_EQ(CountColor(shot, Cell(6, 1), TColor(0xFF00FF)), 0);
    // row numbers: each row its own record number
    // (the numbers are text: the rows differ where their digits differ)
    EXPECT_NE(shot.copy(Cell(1, 1)), shot.copy(Cell(1, 5)));

    // editing and inserting show their own pictures on the current row
    Q->Edit();
    QImage edit = TTestHarness::Grab(Grid);
    edit.save(vltest::outputDir(QStringLiteral("grid")) + QStringLiteral("/grid_editing.png"));
    EXPECT_GT(CountColor(edit, Cell(0, 3), TColor(0xA04F1F)), 5);
    EXPECT_EQ(CountColor(edit, Cell(0, 3), mark), 0);
    Q->Cancel();
    Grid->SetMultiSelectField(-1);
    Q->First();
    const QImage browse = TTestHarness::Grab(Grid);
    EXPECT_GT(CountColor(browse, Cell(0, 1), TColor(0x1F1F1F)), 5);   // the plain arrow
    EXPECT_EQ(CountColor(browse, Cell(0, 2), mark), 0);
}

}  // namespace
