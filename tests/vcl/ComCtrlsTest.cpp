#include "platform/rtl/Classes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestHarness.h"
#include "platform/rtl/TypInfo.h"

#include <QImage>

#include <climits>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

class TPagesDlg : public TForm {
    VL_CLASS(TPagesDlg)
    using TForm::TForm;
    TPageControl *Pages = nullptr;
    TTabSheet *TabA = nullptr, *TabB = nullptr, *TabHidden = nullptr, *TabC = nullptr;
    TStringGrid *Grid = nullptr;
};

struct Fixture : ::testing::Test {
    TTestHarness H;
    std::unique_ptr<TForm> Form{CreateNew<TForm>(nullptr)};
    void SetUp() override { Form->SetBounds(0, 0, 400, 300); }
};
using Trees = Fixture;
using StringGrids = Fixture;
using ScrollBoxes = Fixture;
using PageStyles = Fixture;

}  // namespace

VL_BEGIN_CLASS(TPagesDlg, TForm)
    .Field("Pages", &TPagesDlg::Pages)
    .Field("TabA", &TPagesDlg::TabA)
    .Field("TabB", &TPagesDlg::TabB)
    .Field("TabHidden", &TPagesDlg::TabHidden)
    .Field("TabC", &TPagesDlg::TabC)
    .Field("Grid", &TPagesDlg::Grid)
VL_END_CLASS

// ---- tree view ------------------------------------------------------------------------------------

TEST_F(Trees, BuiltAndWalkedInOrder)
{
    auto *tree = new TTreeView(Form.get());
    tree->SetParent(Form.get());
    TTreeNodes *items = tree->Items();
    int a = 1, b = 2;
    TTreeNode *date = items->Add(nullptr, QStringLiteral("DATE"));
    TTreeNode *docs = items->AddChildObject(date, QStringLiteral("Documente"), &a);
    TTreeNode *facturi = items->AddChild(docs, QStringLiteral("Facturi"));
    TTreeNode *rapoarte = items->AddObject(docs, QStringLiteral("Rapoarte"), &b);
    TTreeNode *liste = items->Add(date, QStringLiteral("LISTE"));
    TTreeNode *first = items->Insert(date, QStringLiteral("ANTET"));

    ASSERT_EQ(items->Count(), 6);
    QStringList order;
    for (TTreeNode *n = items->GetFirstNode(); n; n = n->GetNext())
        order << QStringLiteral("%1:%2:%3").arg(n->Text()).arg(n->Level()).arg(n->AbsoluteIndex());
    EXPECT_EQ(order, (QStringList{"ANTET:0:0", "DATE:0:1", "Documente:1:2", "Facturi:2:3", "Rapoarte:1:4", "LISTE:0:5"}));
    EXPECT_EQ(items->Item(4), rapoarte);
    EXPECT_THROW(items->Item(6), EListError);
    EXPECT_EQ(docs->Data(), &a);
    EXPECT_EQ(rapoarte->Data(), &b);
    EXPECT_EQ(facturi->Parent(), docs);
    EXPECT_EQ(docs->getNextSibling(), rapoarte);
    EXPECT_EQ(rapoarte->getPrevSibling(), docs);
    EXPECT_EQ(date->GetFirstChild(), docs);
    EXPECT_EQ(first->getNextSibling(), date);
    EXPECT_TRUE(docs->HasChildren());
    EXPECT_FALSE(rapoarte->HasChildren());

    // collapsed nodes hide their children from the visible walk
    EXPECT_FALSE(facturi->IsVisible());
    EXPECT_EQ(date->GetNextVisible(), liste);
    date->Expand(false);
    EXPECT_EQ(date->GetNextVisible(), docs);
    EXPECT_EQ(docs->GetNextVisible(), rapoarte);
    facturi->MakeVisible();
    EXPECT_TRUE(docs->Expanded());
    EXPECT_TRUE(facturi->IsVisible());
    tree->FullCollapse();
    EXPECT_FALSE(date->Expanded());
    EXPECT_FALSE(docs->Expanded());
    tree->FullExpand();
    EXPECT_TRUE(docs->Expanded());

    docs->Delete();   // and its child with it
    EXPECT_EQ(items->Count(), 4);
    EXPECT_EQ(date->GetFirstChild(), rapoarte);
    items->Clear();
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(items->GetFirstNode(), nullptr);
}

TEST_F(Trees, SelectionAndExpansionEventsMayRefuse)
{
    auto *tree = new TTreeView(Form.get());
    tree->SetParent(Form.get());
    Form->Show();
    TTreeNode *a = tree->Items()->Add(nullptr, QStringLiteral("A"));
    TTreeNode *b = tree->Items()->Add(nullptr, QStringLiteral("B"));
    tree->Items()->AddChild(b, QStringLiteral("B1"));
    QStringList log;
    bool allowChange = true, allowExpand = true;
    tree->OnChanging = [&](TObject *, TTreeNode *n, bool &allow) { log << "changing " + n->Text(); allow = allowChange; };
    tree->OnChange = [&](TObject *, TTreeNode *n) { log << "change " + (n ? n->Text() : QStringLiteral("nil")); };
    tree->OnExpanding = [&](TObject *, TTreeNode *n, bool &allow) { log << "expanding " + n->Text(); allow = allowExpand; };
    tree->OnExpanded = [&](TObject *, TTreeNode *n) { log << "expanded " + n->Text(); };

    a->SetSelected(true);
    EXPECT_EQ(tree->Selected(), a);
    EXPECT_TRUE(a->Selected());
    allowChange = false;
    tree->SetSelected(b);
    EXPECT_EQ(tree->Selected(), a);   // refused: the selection stays
    allowExpand = false;
    b->Expand(false);
    EXPECT_FALSE(b->Expanded());
    allowExpand = true;
    b->SetExpanded(true);
    EXPECT_TRUE(b->Expanded());
    EXPECT_EQ(log, (QStringList{"changing A", "change A", "changing B", "expanding B", "expanding B", "expanded B"}));
}

TEST_F(Trees, OwnerDrawHookPaintsEachNode)
{
    auto *tree = new TTreeView(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(0, 0, 150, 100);
    TTreeNode *red = tree->Items()->Add(nullptr, QStringLiteral("rosu"));
    tree->Items()->Add(nullptr, QStringLiteral("implicit"));
    QStringList drawn;
    tree->OnCustomDrawItem = [&](TTreeView *Sender, TTreeNode *Node, TCustomDrawState, bool &DefaultDraw) {
        drawn << Node->Text();
        if (Node == red) {
            Sender->Canvas()->Brush()->SetColor(clRed);
            Sender->Canvas()->FillRect(Node->DisplayRect(false).translated(-Node->DisplayRect(false).topLeft() + QPoint(0, 0)));
            DefaultDraw = false;
        }
    };
    Form->Show();
    const QImage shot = TTestHarness::Grab(tree);
    EXPECT_TRUE(drawn.contains("rosu"));
    EXPECT_TRUE(drawn.contains("implicit"));
    const QRect r = red->DisplayRect(false);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(shot.pixelColor(r.center()), QColor(Qt::red));
}

namespace {
// Whether any pixel of the rows' part of the shot has the colour.
bool RowHolds(const QImage &Shot, const QRect &Row, QColor C)
{
    for (int y = Row.top(); y <= Row.bottom(); ++y)
        for (int x = Row.left(); x <= std::min(Row.right(), Shot.width() - 1); ++x)
            if (Shot.pixelColor(x, y) == C)
                return true;
    return false;
}
}  // namespace

TEST_F(Trees, ImagesShowEachNodesPictureTheSelectedOneAndLeaveTheKeyColourOut)
{
    // three 16 x 16 pictures on a magenta key: a blue, a red and a green square
    const QColor Key(255, 0, 255), Pics[3] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 160, 0)};
    TBitmap strip;
    strip.Image() = QImage(48, 16, QImage::Format_RGB32);
    strip.Image().fill(Key);
    for (int i = 0; i < 3; ++i)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                strip.Image().setPixelColor(i * 16 + x, y, Pics[i]);
    auto *list = new TImageList(Form.get());
    ASSERT_EQ(list->Add(&strip), 0);
    ASSERT_EQ(list->Count(), 3);

    auto *tree = new TTreeView(Form.get());
    tree->SetParent(Form.get());
    tree->SetBounds(0, 0, 200, 150);
    TTreeNode *group = tree->Items()->Add(nullptr, QStringLiteral("grup"));
    TTreeNode *leaf = tree->Items()->AddChild(group, QStringLiteral("frunza"));
    TTreeNode *other = tree->Items()->AddChild(group, QStringLiteral("alta"));
    TTreeNode *none = tree->Items()->Add(nullptr, QStringLiteral("fara"));
    group->SetImageIndex(0);
    for (TTreeNode *n : {leaf, other})
        n->SetImageIndex(1);
    none->SetImageIndex(7);   // beyond the list: no picture, but its place is kept
    for (TTreeNode *n : {group, leaf, other, none})
        n->SetSelectedIndex(2);
    group->SetExpanded(true);
    const QRect plainText = group->DisplayRect(true);
    tree->SetImages(list);
    tree->SetSelected(other);
    Form->Show();

    QImage shot = TTestHarness::Grab(tree);
    const struct { TTreeNode *Node; int Shows; } cases[] = {{group, 0}, {leaf, 1}, {other, 2}, {none, -1}};
    for (const auto &c : cases) {
        const QRect row = c.Node->DisplayRect(false);
        ASSERT_FALSE(row.isEmpty()) << c.Node->Text().toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(RowHolds(shot, row, Pics[i]), i == c.Shows) << c.Node->Text().toStdString() << " picture " << i;
        EXPECT_FALSE(RowHolds(shot, row, Key)) << "the key colour is left out";
    }
    // the text moves right of the picture; a node without a picture keeps the same place
    EXPECT_GE(group->DisplayRect(true).left(), plainText.left() + 16);
    EXPECT_EQ(none->DisplayRect(true).left(), group->DisplayRect(true).left());
    const QRect pic = leaf->DisplayRect(false);
    EXPECT_EQ(shot.pixelColor(leaf->DisplayRect(true).left() - 1 - 8, pic.center().y()), Pics[1])
        << "the picture stands just before the text";

    // selecting another node swaps the pictures
    tree->SetSelected(leaf);
    shot = TTestHarness::Grab(tree);
    EXPECT_TRUE(RowHolds(shot, leaf->DisplayRect(false), Pics[2]));
    EXPECT_TRUE(RowHolds(shot, other->DisplayRect(false), Pics[1]));

    // the list freed first: the tree forgets it and paints text only
    delete list;
    EXPECT_EQ(tree->Images(), nullptr);
    shot = TTestHarness::Grab(tree);
    for (const QColor &c : Pics)
        EXPECT_FALSE(RowHolds(shot, QRect(0, 0, shot.width(), shot.height()), c));
}

// ---- page control ---------------------------------------------------------------------------------

TEST(PageControls, SwitchingPagesAndRefusingInOnChanging)
{
    TTestHarness H;
    std::unique_ptr<TPagesDlg> dlg(New<TPagesDlg>(nullptr));
    TPageControl *pc = dlg->Pages;
    ASSERT_EQ(pc->PageCount(), 4);
    EXPECT_EQ(pc->ActivePage(), dlg->TabB);
    EXPECT_EQ(dlg->TabB->PageIndex(), 1);
    EXPECT_EQ(dlg->TabC->PageIndex(), 3);
    EXPECT_EQ(dlg->TabC->TabIndex(), 2);   // the hidden tab takes no place
    EXPECT_EQ(dlg->TabHidden->TabIndex(), -1);
    EXPECT_TRUE(dlg->TabB->Visible());
    EXPECT_FALSE(dlg->TabA->Visible());
    EXPECT_EQ(dlg->TabB->BoundsRect(), pc->DisplayRect());
    EXPECT_EQ(dlg->Grid->Parent(), dlg->TabB);
    dlg->Show();

    QStringList log;
    bool allow = true;
    pc->OnChanging = [&](TObject *, bool &a) { log << "changing " + pc->ActivePage()->Name(); a = allow; };
    pc->OnChange = [&](TObject *) { log << "change " + pc->ActivePage()->Name(); };

    const QRect tabC = pc->TabRect(2);
    EXPECT_EQ(pc->IndexOfTabAt(tabC.center().x(), tabC.center().y()), 2);
    TTestHarness::MouseDown(pc, mbLeft, tabC.center());
    TTestHarness::MouseUp(pc, mbLeft, tabC.center());
    EXPECT_EQ(pc->ActivePage(), dlg->TabC);
    EXPECT_TRUE(dlg->TabC->Visible());
    EXPECT_FALSE(dlg->TabB->Visible());

    allow = false;
    TTestHarness::MouseDown(pc, mbLeft, pc->TabRect(0).center());
    EXPECT_EQ(pc->ActivePage(), dlg->TabC);   // refused
    allow = true;
    pc->SelectNextPage(true);   // wraps round, past the hidden tab
    EXPECT_EQ(pc->ActivePage(), dlg->TabA);
    pc->SetActivePageIndex(1);   // from code: no events
    EXPECT_EQ(pc->ActivePage(), dlg->TabB);
    EXPECT_EQ(log, (QStringList{"changing TabB", "change TabC", "changing TabC", "changing TabC", "change TabA"}));

    dlg->TabC->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(0), dlg->TabC);
    delete dlg->TabB;   // the active page goes: the next one shows
    EXPECT_EQ(pc->PageCount(), 3);
    EXPECT_EQ(pc->ActivePage(), dlg->TabHidden);
}

TEST_F(PageStyles, ButtonsArePushButtonsOverUnframedPages)
{
    auto *pc = new TPageControl(Form.get());
    pc->SetParent(Form.get());
    pc->SetBounds(0, 0, 400, 200);
    pc->SetColor(clBtnFace);
    TTabSheet *pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = new TTabSheet(Form.get());
        pages[i]->SetPageControl(pc);
        pages[i]->SetCaption(QStringLiteral("P%1").arg(i));
    }
    pc->SetActivePage(pages[1]);
    const QRect framed = pc->DisplayRect();
    pc->SetStyle(tsButtons);
    pc->SetTabWidth(100);
    Form->Show();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pc->TabRect(i).width(), 100);
    EXPECT_GT(pc->TabRect(1).left(), pc->TabRect(0).right() + 1) << "buttons stand apart";
    const QRect pagesRect = pc->DisplayRect();
    EXPECT_EQ(pagesRect.left(), 0);
    EXPECT_EQ(pagesRect.width(), pc->Width()) << "no frame round the pages";
    EXPECT_GT(pagesRect.top(), pc->TabRect(0).bottom());
    EXPECT_GT(pagesRect.width(), framed.width());
    EXPECT_EQ(pages[1]->BoundsRect(), pagesRect) << "the page follows the new style at once";
    EXPECT_EQ(pc->IndexOfTabAt(pc->TabRect(2).center().x(), pc->TabRect(2).center().y()), 2);

    // raised buttons, the active one pressed in: the light and dark edges swap
    QImage shot = TTestHarness::Grab(pc);
    const QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
    ASSERT_NE(light, dark);
    const QRect idle = pc->TabRect(0), active = pc->TabRect(1);
    EXPECT_EQ(shot.pixelColor(idle.left(), idle.center().y()), light);
    EXPECT_EQ(shot.pixelColor(idle.right(), idle.center().y()), dark);
    EXPECT_EQ(shot.pixelColor(active.left(), active.center().y()), dark);
    EXPECT_EQ(shot.pixelColor(active.right(), active.center().y()), light);

    // flat buttons: only the pressed one shows an edge
    pc->SetStyle(tsFlatButtons);
    shot = TTestHarness::Grab(pc);
    EXPECT_EQ(shot.pixelColor(idle.left(), idle.center().y()), ToQColor(clBtnFace));
    EXPECT_EQ(shot.pixelColor(active.left(), active.center().y()), dark);
}

// ---- string grid ----------------------------------------------------------------------------------

TEST_F(StringGrids, CellsGeometryAndSelection)
{
    auto *g = new TStringGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 300, 100);
    g->SetColCount(4);
    g->SetRowCount(10);
    g->SetColWidths(1, 100);
    g->SetDefaultRowHeight(20);
    g->SetCells(2, 3, QStringLiteral("x"));
    EXPECT_EQ(g->Cells(2, 3), "x");
    EXPECT_EQ(g->Cells(3, 3), "");
    // line width 1 between cells
    EXPECT_EQ(g->CellRect(0, 0), QRect(0, 0, 64, 20));
    EXPECT_EQ(g->CellRect(1, 1), QRect(65, 21, 100, 20));
    EXPECT_EQ(g->CellRect(2, 2), QRect(166, 42, 64, 20));
    int c, r;
    ASSERT_TRUE(g->MouseToCell(170, 45, c, r));
    EXPECT_EQ(std::pair(c, r), std::pair(2, 2));
    EXPECT_FALSE(g->MouseToCell(299, 99, c, r) && c > 3);
    EXPECT_THROW(g->SetFixedRows(10), EInvalidOperation);

    QList<std::pair<int, int>> asked;
    g->OnSelectCell = [&](TObject *, int ACol, int ARow, bool &can) {
        asked.append({ACol, ARow});
        can = ACol != 3;
    };
    Form->Show();
    TTestHarness::MouseDown(g, mbLeft, QPoint(170, 45));
    EXPECT_EQ(std::pair(g->Col(), g->Row()), std::pair(2, 2));
    TTestHarness::PressKey(g, VK_RIGHT);   // column 3 is refused
    EXPECT_EQ(g->Col(), 2);
    TTestHarness::PressKey(g, VK_DOWN);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{2, 2}, {3, 2}, {2, 3}}));
    TTestHarness::PressKey(g, VK_END, {ssCtrl});   // the last row scrolls into view
    EXPECT_EQ(g->Row(), 9);
    EXPECT_GT(g->TopRow(), 1);
    EXPECT_FALSE(g->CellRect(2, 9).isEmpty());
    EXPECT_TRUE(g->CellRect(2, 1).isEmpty());
    EXPECT_FALSE(g->CellRect(2, 0).isEmpty());   // the fixed row stays
    EXPECT_EQ(g->Selection(), (TGridRect{2, 9, 2, 9}));
    TGridOptions o = g->Options();
    o.Include(goRowSelect);
    g->SetOptions(o);
    EXPECT_EQ(g->Selection(), (TGridRect{1, 9, 3, 9}));
}

// A grid scrolled to the right and then given narrower columns scrolls back as far as the columns
// still fill it, so no empty room stays at the right while columns are hidden at the left.
TEST_F(StringGrids, NarrowerColumnsScrollBackToFillTheGrid)
{
    auto *g = new TStringGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 300, 100);   // no border: the room is 300 less the fixed column and the bars
    g->SetBorderStyle(bsNone);
    g->SetScrollBars(ssNone);
    g->SetColCount(11);
    g->SetDefaultColWidth(59);   // 60 with the line
    g->SetLeftCol(9);
    EXPECT_EQ(g->LeftCol(), 9);
    const struct {
        int width, left;
    } cases[] = {
        {59, 7},   // 240 of room right of the fixed column: the last four columns of 60 fill it
        {39, 5},   // 260 of room: six columns of 40 from column 5
        {19, 1},   // all fit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        g->SetDefaultColWidth(c.width);
        EXPECT_EQ(g->LeftCol(), c.left);
    }
}

TEST_F(StringGrids, OwnerDrawnCellsWithAndWithoutDefaultDrawing)
{
    auto *g = new TStringGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 200, 80);
    g->SetColCount(3);
    g->SetRowCount(3);
    g->SetCells(1, 1, QStringLiteral("text"));
    QList<std::tuple<int, int, TGridDrawState>> calls;
    g->OnDrawCell = [&](TObject *, int ACol, int ARow, const QRect &Rect, TGridDrawState State) {
        calls.append({ACol, ARow, State});
        if (ACol == 2 && ARow == 2) {
            g->Canvas()->Brush()->SetColor(clLime);
            g->Canvas()->FillRect(Rect);
        }
    };
    Form->Show();
    QImage shot = TTestHarness::Grab(g);
    EXPECT_EQ(calls.size(), 9);
    for (const auto &[col, row, state] : calls)
        EXPECT_EQ(state.Contains(gdFixed), col == 0 || row == 0) << col << "," << row;
    EXPECT_EQ(shot.pixelColor(g->CellRect(2, 2).center()), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(g->CellRect(0, 0).center()), QColor(ToQColor(clBtnFace)));

    // without default drawing the handler alone paints: an untouched cell keeps the grid's colour
    g->SetDefaultDrawing(false);
    g->SetColor(clYellow);
    shot = TTestHarness::Grab(g);
    EXPECT_EQ(shot.pixelColor(g->CellRect(0, 1).center()), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(g->CellRect(2, 2).center()), QColor(Qt::green));
}

// Painting measured every column again for every cell, in ints: a grid of a million columns never
// finished, and wide columns overflowed.
TEST_F(StringGrids, HugeGridsPaintOnlyWhatShows)
{
    auto *g = new TStringGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 200, 80);
    g->SetBorderStyle(bsNone);   // the whole 200 x 80 is cells
    g->SetScrollBars(ssNone);
    g->SetColCount(1000000);
    g->SetRowCount(1000000);
    int drawn = 0;
    g->OnDrawCell = [&](TObject *, int, int, const QRect &, TGridDrawState) { ++drawn; };
    Form->Show();
    TTestHarness::Grab(g);
    EXPECT_EQ(drawn, 4 * 4);   // 64 x 24 cells: four columns and four rows begin inside 200 x 80
    int c, r;
    ASSERT_TRUE(g->MouseToCell(199, 79, c, r));
    EXPECT_EQ(std::pair(c, r), std::pair(3, 3));

    g->SetDefaultColWidth(MaxControlExtent);
    g->SetLeftCol(2);
    EXPECT_EQ(g->CellRect(500, 1), QRect());   // far past any position an int holds
    EXPECT_EQ(g->VisibleColCount(), 0);
    drawn = 0;
    TTestHarness::Grab(g);
    EXPECT_EQ(drawn, 4 * 1);   // the fixed column only
}

// Sizes of any int, as a damaged layout or a caller gives them: the grid holds them within a
// control's extent, and every sum it makes of them (the last column it may scroll to, a cell's
// rectangle, a column made visible, the edge a mouse drags, the mark of a moved column, painting)
// stays in range.
TEST_F(StringGrids, SizesOfAnyIntAreTakenWithoutOverflow)
{
    auto *g = new TStringGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 300, 120);
    g->SetBorderStyle(bsNone);   // the mouse in client coordinates
    g->SetColCount(200);
    g->SetRowCount(200);
    TGridOptions o = g->Options();
    o.Include(goColSizing);
    o.Include(goColMoving);
    g->SetOptions(o);
    for (int c = 1; c < 200; ++c)
        g->SetColWidths(c, c % 3 == 0 ? INT_MIN : INT_MAX);
    for (int r = 1; r < 200; ++r)
        g->SetRowHeights(r, INT_MAX);
    g->SetRowHeights(0, INT_MIN);
    g->SetGridLineWidth(INT_MAX);
    EXPECT_EQ(g->ColWidths(1), MaxControlExtent);
    EXPECT_EQ(g->ColWidths(3), -1);
    EXPECT_EQ(g->RowHeights(1), MaxControlExtent);
    EXPECT_EQ(g->RowHeights(0), 0);
    EXPECT_EQ(g->GridLineWidth(), MaxControlExtent);
    g->SetGridLineWidth(1);
    g->SetRowHeights(0, 20);
    Form->Show();

    g->SetLeftCol(199);
    EXPECT_EQ(g->LeftCol(), 199) << "a column wider than the grid may lead it";
    g->SetLeftCol(1);
    g->SetRow(198);
    g->SetCol(197);
    EXPECT_EQ(g->LeftCol(), 197);
    EXPECT_EQ(g->CellRect(197, 198), QRect(65, 21, MaxControlExtent, MaxControlExtent));
    EXPECT_EQ(g->CellRect(199, 198), QRect());
    g->InvalidateCol(199);
    g->InvalidateRow(199);
    g->InvalidateCell(199, 199);
    TTestHarness::Grab(g);
    int c = -1, r = -1;
    ASSERT_TRUE(g->MouseToCell(150, 50, c, r));
    EXPECT_EQ(std::pair(c, r), std::pair(197, 198));

    // the fixed column's edge dragged, and a title dragged onto another: the mark past a wide column
    TTestHarness::MouseMove(g, QPoint(64, 5));
    TTestHarness::MouseDown(g, mbLeft, QPoint(64, 5));
    TTestHarness::MouseMove(g, QPoint(40, 5), {ssLeft});
    TTestHarness::MouseUp(g, mbLeft, QPoint(40, 5));
    EXPECT_EQ(g->ColWidths(0), 40);
    g->SetColWidths(2, 30);
    g->SetLeftCol(2);   // 2 from 41 to 71, 3 hidden, 4 from 72 on
    TTestHarness::MouseDown(g, mbLeft, QPoint(50, 5));
    TTestHarness::MouseMove(g, QPoint(100, 5), {ssLeft});
    TTestHarness::Grab(g);
    TTestHarness::MouseUp(g, mbLeft, QPoint(100, 5));
    EXPECT_EQ(g->ColWidths(4), 30) << "the narrow column moved onto the wide one's place";
}

// ---- scroll box -----------------------------------------------------------------------------------

TEST_F(ScrollBoxes, ScrollBarsFollowTheChildrenAndMoveThem)
{
    auto *box = new TScrollBox(Form.get());
    box->SetParent(Form.get());
    box->SetBorderStyle(bsNone);
    box->SetBounds(0, 0, 200, 100);
    auto *far = new TPanel(Form.get());
    far->SetParent(box);
    far->SetBounds(50, 250, 40, 30);
    Form->Show();
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(box->VertScrollBar()->Range(), 280);
    EXPECT_LT(box->ClientWidth(), 200);

    box->ScrollInView(far);
    EXPECT_EQ(box->VertScrollBar()->Position(), 180);
    EXPECT_EQ(far->Top(), 70);   // its bottom at the client's bottom
    box->VertScrollBar()->SetPosition(1000);   // clamped to the end
    EXPECT_EQ(box->VertScrollBar()->Position(), 180);
    box->VertScrollBar()->SetPosition(0);
    EXPECT_EQ(far->Top(), 250);

    far->SetBounds(50, 10, 40, 30);   // the content fits: no bar
    EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(box->ClientWidth(), 200);
}

// Lists, trees and memos get the user's mouse input on their viewport: it must still reach the control
// as messages (mouse events, the control's popup menu), and a handler's exception must reach the application.
TEST(ScrollingControls, MouseInputOnTheViewportReachesTheControl)
{
    TTestHarness H;
    std::unique_ptr<TForm> f(CreateNew<TForm>(nullptr));
    auto *list = new TListBox(f.get());
    list->Items()->Add(QStringLiteral("one"));
    auto *tree = new TTreeView(f.get());
    tree->Items()->Add(nullptr, QStringLiteral("root"));
    auto *memo = new TMemo(f.get());
    auto *menu = new TPopupMenu(f.get());
    auto *item = new TMenuItem(menu);
    item->SetCaption(QStringLiteral("Copiaza"));
    menu->Items()->Add(item);
    for (TWinControl *c : std::initializer_list<TWinControl *>{list, tree, memo}) {
        SCOPED_TRACE(c->ClassName().toStdString());
        c->SetParent(f.get());
        c->SetBounds(0, 0, 120, 80);
        c->SetPopupMenu(menu);
        c->BringToFront();
        f->Show();
        QStringList log;
        c->OnMouseDown = [&](TObject *, TMouseButton b, TShiftState, int X, int Y) {
            log << QStringLiteral("down %1 at %2,%3").arg(b).arg(X).arg(Y);
        };
        c->OnClick = [&](TObject *) { throw EConvertError(QStringLiteral("click raised")); };
        H.Exceptions.clear();
        TTestHarness::MouseDown(c, mbLeft, QPoint(10, 5));   // on the first line
        TTestHarness::MouseUp(c, mbLeft, QPoint(10, 5));
        H.OnMenu([&](QMenu *m) { log << TTestHarness::MenuCaptions(m); m->close(); });
        TTestHarness::RightClick(c, QPoint(10, 10));
        EXPECT_EQ(log, (QStringList{"down 0 at 10,5", "down 1 at 10,10", "Copiaza"}));
        if (c != memo) {   // a memo has no click of its own
            EXPECT_EQ(H.Exceptions, QStringList{"click raised"});
        }
    }
}
