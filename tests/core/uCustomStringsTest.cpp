/*
 * Checks how TmlText stores a text and finds its lines and single-quoted cells. Two tables of
 * cases drive parameterised tests that go in through SetText and come back through Text or Celula.
 * The plain tests after them cover the row and column counts, the two writers and the error for a
 * line that does not exist. Each test makes its own item, so no state passes from one to the next.
 */
#include "platform/rtl/Exceptions.h"
#include "core/uCustomStrings.h"
#include "tests/common/qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct SetTextCase {
    const char *name;
    QString Given, Stored;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SetTextCase. A failure then prints the case's name instead of the struct's bytes.
void PrintTo(const SetTextCase &C, std::ostream *Os) { *Os << C.name; }

const SetTextCase kSetTextCases[] = {
    {"FinalCrLfDropped", "abc\r\n", "abc"},
    {"LoneCrLfBecomesEmpty", "\r\n", ""},
    {"OnlyOneCrLfDropped", "x\r\n\r\n", "x\r\n"},
    {"FinalLfKept", "abc\n", "abc\n"},
    {"FinalCrKept", "abc\r", "abc\r"},
    {"InnerBreakKept", "a\r\nb", "a\r\nb"},
    {"SingleCharacterKept", "\n", "\n"},
};

class TmlTextSetText : public ::testing::TestWithParam<SetTextCase> {};

TEST_P(TmlTextSetText, StoresTheTextLessOneFinalCrLf)
{
    TmlText Item(nullptr);
    Item.SetText(GetParam().Given);
    EXPECT_EQ(Item.Text(), GetParam().Stored);
}

// The name field becomes the end of the test's name, so within a table it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Core, TmlTextSetText, ::testing::ValuesIn(kSetTextCases),
                         [](const auto &Info) { return std::string(Info.param.name); });

struct CellCase {
    const char *name;
    QString Text;
    // X is the line and Y the cell within it, both from 0: (1, 1) in "'a'\r\n'b' 'c'" is "c".
    int X, Y;
    QString Cell;
};
void PrintTo(const CellCase &C, std::ostream *Os) { *Os << C.name; }

const CellCase kCellCases[] = {
    {"FirstCell", "'a' 'bc'", 0, 0, "a"},
    {"SecondCell", "'a' 'bc'", 0, 1, "bc"},
    {"PastTheLastPair", "'a' 'bc'", 0, 2, ""},
    {"OddQuoteHasNoCellAfterLastPair", "'a' 'b", 0, 1, ""},
    {"EmptyCell", "'' 'x'", 0, 0, ""},
    {"CellAfterEmptyOne", "'' 'x'", 0, 1, "x"},
    {"TextBetweenPairsIgnored", "key 'v1' = 'v2' ;", 0, 1, "v2"},
    {"SecondLine", "'a'\r\n'b' 'c'", 1, 1, "c"},
    {"LineWithoutQuotes", "plain", 0, 0, ""},
    {"LinesCountInTheUntrimmedText", "\r\n'a'", 1, 0, "a"},
};

class TmlTextCelula : public ::testing::TestWithParam<CellCase> {};

TEST_P(TmlTextCelula, ReadsTheCellBetweenItsQuotes)
{
    TmlText Item(nullptr);
    Item.SetText(GetParam().Text);
    EXPECT_EQ(Item.Celula(GetParam().X, GetParam().Y), GetParam().Cell);
}

INSTANTIATE_TEST_SUITE_P(Core, TmlTextCelula, ::testing::ValuesIn(kCellCases),
                         [](const auto &Info) { return std::string(Info.param.name); });

TEST(TmlText, CountsRowsOfTheTrimmedTextAndColumnsOfTheFirstLine)
{
    TmlText Item(nullptr);
    Item.SetText("'a' 'bc'\r\n'x' 'y' 'z' 'w'");
    EXPECT_EQ(Item.ColCount(), 2) << "later lines do not matter";
    EXPECT_EQ(Item.RowCount(), 2);

    Item.SetText("   \t ");
    EXPECT_EQ(Item.RowCount(), 0);
    Item.SetText("");
    EXPECT_EQ(Item.RowCount(), 0);

    Item.SetText("\r\nfirst\nsecond\r\n  ");
    EXPECT_EQ(Item.RowCount(), 2) << "the leading empty line is trimmed away";
    EXPECT_EQ(Item.Linie(1), "first") << "but Linie still counts it";

    Item.SetText("'a' 'b' '\ncells");
    EXPECT_EQ(Item.ColCount(), 2) << "an odd quote is no column";
}

TEST(TmlText, LineWriterRebuildsTheTextWithFinalBreaks)
{
    TmlText Item(nullptr);
    Item.SetText("a");
    Item.SetLinie(0, "z");
    EXPECT_EQ(Item.Text(), "z\r\n");

    Item.SetText("one\ntwo\rthree");
    Item.SetLinie(1, "2");
    EXPECT_EQ(Item.Text(), "one\r\n2\r\nthree\r\n");
}

TEST(TmlText, CellWriterReplacesOnlyThatCell)
{
    TmlText Item(nullptr);
    Item.SetText("'a' 'bc'\r\n'd'");
    Item.SetCelula(0, 1, "XY");
    EXPECT_EQ(Item.Text(), "'a' 'XY'\r\n'd'\r\n");
    Item.SetCelula(1, 0, "");
    EXPECT_EQ(Item.Celula(1, 0), "");
    EXPECT_EQ(Item.Linie(1), "''");

    const QString Before = Item.Text();
    Item.SetCelula(1, 3, "new");
    EXPECT_EQ(Item.Text(), Before) << "a missing cell is not written";
}

TEST(TmlText, LineIndexOutsideTheTextRaisesAndChangesNothing)
{
    TmlText Item(nullptr);
    Item.SetText("a\r\nb");
    EXPECT_THROW(Item.Linie(2), EStringListError);
    EXPECT_THROW(Item.Linie(-1), EStringListError);
    EXPECT_THROW(Item.Celula(5, 0), EStringListError);
    EXPECT_THROW(Item.SetLinie(2, "x"), EStringListError);
    EXPECT_THROW(Item.SetCelula(-1, 0, "x"), EStringListError);
    // The missing final break shows that the failed writers did not even rebuild the text, since a
    // successful write would have ended it with "\r\n".
    EXPECT_EQ(Item.Text(), "a\r\nb");
}

}  // namespace
