// The search grid: typing builds a search text that positions the sorted dataset on the nearest
// record, the arrow keys complete or shorten it, paging and clicks clear it, and a screenshot of the
// search title cell.
#include "dataviews/VelmDBSearchGrids.h"

#include "tests/common/testenv.h"
#include "tests/common/units.h"

#include "platform/db/DataSource.h"
#include "platform/db/FDMemTable.h"
#include "platform/vcl/TestHarness.h"

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Each test gets a seven-row in-memory table shown through two grid columns, Nume and then Cod.
// Tests drive the grid with simulated keys and clicks, then compare its search text and match
// flags with the record the dataset stands on.
class SearchGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("VelmImageSource");
        Table.FieldDefs()->Add("Cod", ftInteger);
        Table.FieldDefs()->Add("Nume", ftString, 40);
        Table.FieldDefs()->Add("Data", ftDateTime);
        Table.CreateDataSet();
        int Cod = 0;
        // Names are appended out of alphabetical order, so a test that lands on the right
        // neighbour depends on the grid's sorting. In order they read: empty, Avram Ion, Ionescu
        // Maria, Pop Ana, Popa Dan, Popescu Ion, Zamfir.
        for (const char *N : {"Popescu Ion", "Ionescu Maria", "Pop Ana", "Popa Dan", "Avram Ion", "Zamfir", ""}) {
            Table.Append();
            Table.FieldByName("Cod")->SetAsInteger(++Cod);
            Table.FieldByName("Nume")->SetAsString(N);
            Table.Post();
        }
        Source.SetDataSet(&Table);
        Form = CreateNew<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 240);
        Grid = new TVelmDBSearchGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 220);
        Grid->SetHasRefreshButton(false);
        for (const char *F : {"Nume", "Cod"}) {
            auto *C = Grid->Columns()->Add();
            C->SetFieldName(F);
            C->SetWidth(150);
        }
        Grid->SetDataSource(&Source);
        Form->Show();
    }
    void TearDown() override
    {
        // The form owns the grid, so this deletes both while Source and Table, which are fixture
        // members, still exist.
        delete Form;
        Units.Stop();
    }
    void Type(const QString &Text) { TTestHarness::TypeText(Grid, Text); }
    void Key(WPARAM K, TShiftState S = {}) { TTestHarness::PressKey(Grid, K, S); }
    // Reads the dataset rather than the grid, so it shows where the search really moved the
    // cursor.
    QString Current() { return Table.FieldByName("Nume")->AsString(); }

    TTestHarness H;
    // Members are destroyed in reverse order, so Source goes before the Table it points to.
    TFDMemTable Table;
    TDataSource Source;
    TForm *Form = nullptr;
    TVelmDBSearchGrid *Grid = nullptr;
    vltest::TUnits Units;
};

}  // namespace

TEST_F(SearchGridTest, TypingPositionsOnTheNearestRecordOfTheSortedColumn)
{
    EXPECT_EQ(Grid->SearchColumn(), 1);
    Table.First();
    EXPECT_EQ(Current(), "") << "sorted on the search column's field";
    Type("p");
    // A lower-case "p" comes back as "P", the capital that the matching names have.
    EXPECT_EQ(Grid->SearchText(), "P");
    EXPECT_EQ(Current(), "Pop Ana");
    Type("opa");
    // After "Pop" the nearest record is still Pop Ana, since a space sorts before a letter; the
    // final "a" moves on to Popa Dan.
    EXPECT_EQ(Grid->SearchText(), "Popa");
    EXPECT_EQ(Current(), "Popa Dan");
    // An exact match means that the record begins with the text, not that it equals it: "Popa"
    // matches "Popa Dan".
    EXPECT_TRUE(Grid->SearchExactMatch());
    EXPECT_TRUE(Grid->OkToChoose());
    Type("x");
    EXPECT_FALSE(Grid->SearchExactMatch()) << "no record begins so";
    EXPECT_FALSE(Grid->OkToChoose());
    Key(VK_RETURN);
    EXPECT_FALSE(Grid->OkToChoose()) << "Enter after a text that did not match";
    Key(VK_BACK);
    EXPECT_EQ(Grid->SearchText(), "Popa");
    EXPECT_TRUE(Grid->OkToChoose());
    Key(VK_DOWN);
    EXPECT_EQ(Grid->SearchText(), "") << "moving clears the text";
    EXPECT_EQ(Current(), "Popescu Ion");
}

TEST_F(SearchGridTest, ArrowsCompleteAndShortenTheText)
{
    Type("pop");
    ASSERT_EQ(Current(), "Pop Ana");
    Key(VK_RIGHT);
    // Right takes the fourth character of "Pop Ana", which is the space.
    EXPECT_EQ(Grid->SearchText(), "Pop ") << "the next letter, in its own case";
    Key(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "Pop Ana") << "the next word";
    Key(VK_RIGHT);
    EXPECT_EQ(Grid->SearchText(), "Pop Ana") << "nothing after the end";
    Key(VK_LEFT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "Pop ") << "back one word, the space kept when the record begins so";
    Key(VK_LEFT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "");
    Key(VK_LEFT);
    Key(VK_RIGHT);
    EXPECT_EQ(Grid->SearchText(), "") << "no effect without a text";
    // With no text, Ctrl+Right adds a single letter instead of a whole word, while plain Right
    // above adds nothing.
    Key(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "P") << "the first letter of the current record";
}

TEST_F(SearchGridTest, SearchAlwaysCarriesTheTextToTheNextRecord)
{
    Grid->SearchAlways = true;
    Type("ion");
    ASSERT_EQ(Current(), "Ionescu Maria");
    Key(VK_DOWN);
    // With SearchAlways on, moving down replaces "Ion" with the whole name of the next record,
    // where the default mode would empty the text.
    EXPECT_EQ(Grid->SearchText(), "Pop Ana");
    EXPECT_TRUE(Grid->SearchExactMatch());
    Type("z");
    EXPECT_EQ(Grid->SearchText(), "Pop Anaz");
    TTestHarness::Click(Grid);
    EXPECT_EQ(Grid->SearchText(), "") << "a click clears it";
}

TEST_F(SearchGridTest, KeysDoNothingWithoutAColumnOrFieldAtTheSearchPosition)
{
    Grid->SetNewFixedCols(1);
    EXPECT_EQ(Grid->SearchColumn(), 2);
    // The search position is now 2, so removing the second column leaves Nume alone at position 1
    // and nothing where the search looks.
    Grid->Columns()->Delete(1);
    ASSERT_EQ(Grid->Columns()->Count(), 1) << "no column at the search position";
    Type("p");
    Key(VK_RIGHT, {ssCtrl});
    Key(VK_LEFT, {ssCtrl});
    Key(VK_NEXT);
    EXPECT_EQ(Grid->SearchText(), "");
    // Back at position 1 the search finds the remaining column, so from here on the field decides
    // whether a key is accepted.
    Grid->SetNewFixedCols(0);
    Grid->Columns()->Items(0)->SetFieldName("Data");
    Type("1");
    EXPECT_EQ(Grid->SearchText(), "") << "a date field takes no search text";
    // The table has no field of this name, so the column exists but has no field behind it.
    Grid->Columns()->Items(0)->SetFieldName("Lipsa");
    Key(VK_RIGHT, {ssCtrl});
    Type("a");
    EXPECT_EQ(Grid->SearchText(), "");
}

TEST_F(SearchGridTest, TheTitleCellShowsTheText)
{
    Type("pop");
    // Pending events run first so that the grab shows the title painted with the new text.
    TTestHarness::ProcessEvents();
    QImage Img = TTestHarness::Grab(Form);
    ASSERT_FALSE(Img.isNull());
    Img.save(vltest::outputDir(QStringLiteral("dataviews")) + QStringLiteral("/search_grid_match.png"));
    // The cell rectangle is in grid coordinates; it can index the form's image because the grid
    // sits at the form's origin.
    const QRect Title = Grid->CellRect(Grid->SearchColumn(), 0);
    EXPECT_EQ(Img.pixelColor(Title.left() + Title.width() - 8, Title.center().y()), QColor(0x68, 0x7C, 0x82))
        << "the blue-grey face of a match";
    // No name begins with "popq", so the same pixel must now be red.
    Type("q");
    TTestHarness::ProcessEvents();
    Img = TTestHarness::Grab(Form);
    Img.save(vltest::outputDir(QStringLiteral("dataviews")) + QStringLiteral("/search_grid_nomatch.png"));
    EXPECT_EQ(Img.pixelColor(Title.left() + Title.width() - 8, Title.center().y()), QColor(Qt::red));
}
