// A package's variables whose initial values read other variables are computed once, as the package
// starts, in the order they are declared, as Oracle computes them: created on the test server and
// called, and converted into text that grows with the package, not with the square of it.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

class PackageStart : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

// Oracle starts PKG_START as it is first used: c_double is 20, the body's c_stamp calls next_call
// once (1) and adds c_double, g_private is 21 / 4 rounded to its one decimal. Setting g_base later
// changes none of them.
const QString kStart = QStringLiteral(R"(PACKAGE PKG_START
CREATE OR REPLACE PACKAGE PKG_START IS
  g_base NUMBER := 10;
  g_calls NUMBER := 0;
  c_double CONSTANT NUMBER := g_base * 2;
  g_label VARCHAR2(20) := 'x' || c_double;
  FUNCTION next_call RETURN NUMBER;
  FUNCTION report RETURN VARCHAR2;
  PROCEDURE set_base(p NUMBER);
END PKG_START;
--body
CREATE OR REPLACE PACKAGE BODY PKG_START IS
  c_stamp CONSTANT NUMBER := next_call + c_double;
  g_private NUMBER(4,1) := c_stamp / 4;
  FUNCTION next_call RETURN NUMBER IS
  BEGIN
    g_calls := g_calls + 1;
    RETURN g_calls;
  END;
  FUNCTION report RETURN VARCHAR2 IS
  BEGIN
    RETURN c_double || ' ' || c_stamp || ' ' || c_stamp || ' ' || g_calls || ' ' || g_label || ' ' || g_private;
  END;
  PROCEDURE set_base(p NUMBER) IS
  BEGIN
    g_base := p;
  END;
END PKG_START;
)");

TEST_F(PackageStart, ValuesMadeOfOtherVariablesAreComputedOnceAsThePackageStarts)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    ExeFolder exe{false};
    TestConverter c;
    QString pg = ConvertUnit(c, kStart, {});
    c.FPackageName.clear();
    c.FPGOutput->Clear();
    pg += ConvertUnit(c, QStringLiteral("CREATE OR REPLACE VIEW V_START AS SELECT PKG_START.c_double AS d, PKG_START.g_label AS l FROM dual;\n"), {});
    CreateAndCheck(pg, {// the view is the first to use the package in the session
                        {"SELECT d, l FROM V_START", "20 | x20"},
                        {"SELECT vle_result FROM PKG_START_report(NULL, NULL)", "20 21 21 1 x20 5.3"},
                        {"SELECT PKG_START_set_base(50)", {}},
                        {"SELECT vle_result FROM PKG_START_report(NULL, NULL)", "20 21 21 1 x20 5.3"},
                        {"SELECT vle_result FROM PKG_START_c_double(NULL, NULL)", "20"},
                        {"SELECT vle_result FROM PKG_START_g_base(NULL, NULL)", "50"}});
}

// A chain of Count constants, each made of the one before: g(i) := g(i-1) + 1, or, Doubling,
// g(i) := g(i-1) + g(i-1), whose text written where each is read would double with each constant.
QString chain(int Count, bool Doubling)
{
    QString header = QStringLiteral("PACKAGE PKG_CHAIN\nCREATE OR REPLACE PACKAGE PKG_CHAIN IS\n  g0 CONSTANT NUMBER := 1;\n");
    if (Doubling)
        header.replace(QLatin1String("PKG_CHAIN"), QLatin1String("PKG_DOUBLING"));
    for (int i = 1; i < Count; ++i)
        header += Doubling ? QStringLiteral("  g%1 CONSTANT NUMBER := g%2 + g%2;\n").arg(i).arg(i - 1)
                           : QStringLiteral("  g%1 CONSTANT NUMBER := g%2 + 1;\n").arg(i).arg(i - 1);
    const QString name = Doubling ? QStringLiteral("PKG_DOUBLING") : QStringLiteral("PKG_CHAIN");
    return header + QStringLiteral("  FUNCTION last_one RETURN NUMBER;\nEND %1;\n--body\nCREATE OR REPLACE PACKAGE BODY %1 IS\n"
                                   "  FUNCTION last_one RETURN NUMBER IS\n  BEGIN\n    RETURN g%2;\n  END;\nEND %1;\n")
                        .arg(name)
                        .arg(Count - 1);
}

struct TConverted {
    QString PG;
    double Ms;
};

TConverted convertChain(int Count, bool Doubling)
{
    QElapsedTimer timer;
    timer.start();
    TestConverter c;
    const QString pg = ConvertUnit(c, chain(Count, Doubling), {});
    return {pg, double(timer.nsecsElapsed()) / 1e6};
}

// Per constant, the text at ten times the size is about what it is at the size, and so is the time
// (a quadratic conversion takes ten times as long per constant): linear in the package. The chain
// that doubles is compared at twice its size, where its text written in place would grow 256 times.
TEST_F(PackageStart, ChainsOfConstantsConvertIntoTextLinearInThePackage)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    ExeFolder exe{false};
    const TConverted small = convertChain(40, false), large = convertChain(400, false);
    const double textGrowth = (double(large.PG.size()) / 400) / (double(small.PG.size()) / 40);
    EXPECT_LT(textGrowth, 1.5) << small.PG.size() << " characters for 40 constants, " << large.PG.size() << " for 400";
    EXPECT_LT((large.Ms / 400) / (small.Ms / 40), 4.0) << small.Ms << " ms for 40 constants, " << large.Ms << " ms for 400";
    const TConverted halfDoubling = convertChain(8, true), doubling = convertChain(16, true);
    EXPECT_LT((double(doubling.PG.size()) / 16) / (double(halfDoubling.PG.size()) / 8), 1.5)
        << halfDoubling.PG.size() << " characters for 8 constants, " << doubling.PG.size() << " for 16";

    CreateAndCheck(small.PG, {{"SELECT vle_result FROM PKG_CHAIN_last_one(NULL, NULL)", "40"},
                              {"SELECT vle_result FROM PKG_CHAIN_g20(NULL, NULL)", "21"}});
    CreateAndCheck(doubling.PG, {{"SELECT vle_result FROM PKG_DOUBLING_last_one(NULL, NULL)", "32768"}});
}

}  // namespace
