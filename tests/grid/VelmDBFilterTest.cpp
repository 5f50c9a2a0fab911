// The arithmetic of number cells: operator order, signs, brackets, separators, errors, rounding
// and the text a number is written back as.
#include "core/VelmDBFilter.h"
#include "tests/common/qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct EvalCase {
    const char *Text;
    double Value;
    bool Error;
    bool MulDiv;
};

TEST(Evaluator, TableOfExpressions)
{
    const EvalCase cases[] = {
        {"2+3*4", 14, false, true},
        {"8/2*4", 16, false, true},
        {"2*(3+4)", 14, false, true},
        {"(1-3)*2", -4, false, true},
        {"5-(1-3)*2", 9, false, true},
        {"2*-3", -6, false, true},
        {"12,5*3+1", 38.5, false, true},
        {"1 000,5+1", 1001.5, false, false},
        {"1.000,5+1", 1001.5, false, false},
        {"2.5", 25, false, false},
        {"5+", 5, false, false},
        {"5-3-1", 1, false, false},
        {"(2/1)", 2, false, true},
        {"2+3", 5, false, false},
        {"()", 0, false, false},
        {"", 0, false, false},
        {"   ", 0, false, false},
        {"((2))", 2, false, false},
        {"1/3*3", 0.9999999999, false, true},
        // signs folded once at the start of a sum: "--" and "++" leave the number unsigned, so it
        // reads its own sign; "-+" and "+-" are a minus
        {"--6", 6, false, false},
        {"++6", 6, false, false},
        {"-+6", -6, false, false},
        {"+-6", -6, false, false},
        {"5--3", 8, false, false},
        {"5+-3", 2, false, false},
        {"-2*-3*-1", -6, false, true},
        {"-2*-3", 6, false, true},
        // errors: the value is 0
        {"5*", 0, true, true},
        {"*5", 0, true, true},
        {"5+*2", 0, true, true},
        {"5**2", 0, true, true},
        {"1/0", 0, true, true},
        {"(2", 0, true, false},
        {"2)", 0, true, false},
        {"2+a", 0, true, false},
        {"1,2,3", 0, true, false},
        {"----6", 0, true, false},
        // a trailing operator goes, and the rest after the last sign must still be a number
        {"5+-", 0, true, false},
        {"5-+", 0, true, false},
        {"5--", 0, true, false},
        {"+", 0, true, false},
        {"2*3+-", 0, true, true},
        {"(5+-)*2", 0, true, false},
    };
    for (const EvalCase &c : cases) {
        bool error = false, mulDiv = false;
        const double v = EvaluateExpression(QString::fromUtf8(c.Text), error, mulDiv);
        EXPECT_NEAR(v, c.Value, 1e-12) << c.Text;
        EXPECT_EQ(error, c.Error) << c.Text;
        EXPECT_EQ(mulDiv, c.MulDiv) << c.Text;
    }
}

TEST(Evaluator, AnErrorStaysSetAndStopsTheNextEvaluation)
{
    bool error = true, mulDiv = true;
    EXPECT_EQ(EvaluateExpression(QStringLiteral("2+3"), error, mulDiv), 0);
    EXPECT_TRUE(error);
    EXPECT_FALSE(mulDiv);
}

// Texts after a bracket and after a right operand are carried whole: a sum of several hundred
// characters gives its value, and an error far behind the first bracket is still found.
TEST(Evaluator, LongExpressionsAreNeverCut)
{
    QString sum = QStringLiteral("(1)");
    for (int i = 0; i < 300; ++i)
        sum += QStringLiteral("+1");
    ASSERT_GT(sum.size(), 600);
    bool error = false, mulDiv = false;
    EXPECT_EQ(EvaluateExpression(sum, error, mulDiv), 301);
    EXPECT_FALSE(error);

    QString product = QStringLiteral("2*3");
    for (int i = 0; i < 300; ++i)
        product += QStringLiteral("+2");
    EXPECT_EQ(EvaluateExpression(product, error, mulDiv), 606);
    EXPECT_FALSE(error);

    error = false;
    EXPECT_EQ(EvaluateExpression(sum + QStringLiteral("+(1"), error, mulDiv), 0);
    EXPECT_TRUE(error);
    error = false;
    EXPECT_EQ(EvaluateExpression(product + QStringLiteral("/0"), error, mulDiv), 0);
    EXPECT_TRUE(error);
}

TEST(Evaluator, OverflowIsAnErrorNotAnInfiniteText)
{
    bool error = false, mulDiv = false;
    const QString big = QStringLiteral("9").repeated(300);
    EXPECT_EQ(EvaluateExpression(big + QStringLiteral("*") + big + QStringLiteral("+1"), error, mulDiv), 0);
    EXPECT_TRUE(error);
}

TEST(Evaluator, Rounding)
{
    const struct {
        double Value;
        int Decimals;
        double Expected;
    } cases[] = {
        {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {0.00000000001, 2, 0}, {-0.00000000001, 2, 0},
        {1.005, 2, 1.01}, {2.5, 0, 3}, {-2.5, 0, -3}, {1.234, 2, 1.23}, {7, 2, 7},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(RoundToDecimals(c.Value, c.Decimals), c.Expected, 1e-12) << c.Value << " " << c.Decimals;
    EXPECT_EQ(RoundHalfAway(0.5), 1);
    EXPECT_EQ(RoundHalfAway(-0.5), -1);
    EXPECT_EQ(RoundHalfAway(0.49), 0);
    EXPECT_EQ(RoundHalfAway(-1.49), -1);
}

TEST(Evaluator, NumberText)
{
    EXPECT_EQ(FormatNumberText(3), QStringLiteral("3"));
    EXPECT_EQ(FormatNumberText(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(FormatNumberText(1.0 / 3), QStringLiteral("0,3333333333"));
    EXPECT_EQ(FormatNumberText(-1234567.25), QStringLiteral("-1234567,25"));
    EXPECT_EQ(FormatNumberText(0), QStringLiteral("0"));
}

}  // namespace
