// Names that PostgreSQL reserves and Oracle does not (a credit line's limit column, a left margin
// variable, a routine named window) are quoted wherever the converter writes them, and a parameter
// or a variable named as the converter's own parameters (VLE_Result, FakeParam) does not become
// theirs: the units are created on the test server and called.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct NamesCase {
    const char *name;
    QString setup;
    QStringList units;   // converted in their order by one converter, as ConvertUnit takes them
    std::vector<TCheck> checks;
};
void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.name; }

const QString kCreditLines = QStringLiteral(
    "CREATE TABLE credit_lines (id numeric, \"limit\" numeric, \"left\" numeric); INSERT INTO credit_lines VALUES (1, 100, 7), (2, 50, 3)");

const NamesCase kNames[] = {
    // variables, parameters, a record's fields, a cursor's parameter, a loop's record, columns in
    // queries, an INSERT's and an UPDATE's, an alias of a column
    {"InARoutine",
     kCreditLines,
     {QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_credit(left NUMBER, offset IN NUMBER := 1) RETURN NUMBER IS
  limit NUMBER := 0;
  window VARCHAR2(10) := 'w';
  TYPE r_t IS RECORD (fetch NUMBER, only NUMBER);
  r r_t;
  array credit_lines%ROWTYPE;
  CURSOR c_lines(both NUMBER) IS SELECT cl.limit, cl.left AS trailing FROM credit_lines cl WHERE cl.id = both;
BEGIN
  r.fetch := left;
  r.only := offset;
  FOR join IN c_lines(1) LOOP
    limit := limit + join.limit + join.trailing;
  END LOOP;
  FOR variadic IN 1 .. 2 LOOP
    limit := limit + variadic;
  END LOOP;
  SELECT l.limit INTO limit FROM credit_lines l WHERE l.id = 1;
  SELECT * INTO array FROM credit_lines WHERE id = 2;
  UPDATE credit_lines SET limit = limit + 1 WHERE id = 1;
  INSERT INTO credit_lines (id, limit, left) VALUES (3, r.fetch, r.only);
  RETURN limit + r.fetch + r.only + array.limit + LENGTH(window);
END;
)")},
     // 100 + 5 + 2 + 50 + 1; the UPDATE's limit is the column's, as in Oracle
     {{"SELECT vle_result FROM f_credit(NULL, 5, 2)", "158"},
      {"SELECT id, \"limit\", \"left\" FROM credit_lines ORDER BY id", "1 | 101 | 7; 2 | 50 | 3; 3 | 5 | 2"}}},
    // a package's variable, routines and parameters, a parameter and a variable named as the
    // converter's own, a call naming its arguments, a cursor's column alias, GROUP BY and HAVING
    {"InAPackage",
     kCreditLines,
     {QStringLiteral(R"(PACKAGE PKG_CR
CREATE OR REPLACE PACKAGE PKG_CR IS
  left NUMBER := 4;
  FUNCTION window(only NUMBER, vle_result NUMBER := 1) RETURN NUMBER;
  PROCEDURE do(both IN OUT NUMBER);
  PROCEDURE natural(fakeparam OUT NUMBER);
  FUNCTION calls_do RETURN NUMBER;
END PKG_CR;
--body
CREATE OR REPLACE PACKAGE BODY PKG_CR IS
  FUNCTION window(only NUMBER, vle_result NUMBER := 1) RETURN NUMBER IS
    fakeparam NUMBER := 10;
    x credit_lines.limit%TYPE;
    CURSOR c_all IS SELECT id, limit AS offset FROM credit_lines ORDER BY limit;
  BEGIN
    x := only + vle_result + fakeparam + left;
    FOR natural IN c_all LOOP
      x := x + natural.offset;
    END LOOP;
    SELECT x + SUM(c.limit) INTO x FROM credit_lines c GROUP BY c.left HAVING c.left = 7;
    RETURN x;
  END;
  PROCEDURE do(both IN OUT NUMBER) IS
  BEGIN
    both := window(only => both, vle_result => 2);
    left := both;
  END;
  PROCEDURE natural(fakeparam OUT NUMBER) IS
  BEGIN
    fakeparam := left + 1;
  END;
  FUNCTION calls_do RETURN NUMBER IS
    v NUMBER := 5;
  BEGIN
    do(both => v);
    RETURN v;
  END;
END PKG_CR;
)")},
     // 1 + 1 + 10 + 4, the cursor's 50 and 100, the group's 100; then 5 + 2 + 10 + 4 + 250, and
     // 5 + 2 + 10 + 271 + 250
     {{"SELECT vle_result FROM PKG_CR_window(NULL, 1, 1)", "266"},
      {"SELECT vle_result FROM PKG_CR_window(NULL, 1)", "266"},
      {"SELECT \"both\" FROM PKG_CR_do(5, NULL)", "271"},
      {"SELECT vle_result FROM PKG_CR_left(NULL, NULL)", "271"},
      {"SELECT vle_result FROM PKG_CR_calls_do(NULL, NULL)", "538"},
      {"SELECT fakeparam_ FROM PKG_CR_natural(NULL, NULL)", "539"}}},
    // a cursor, and a cursor variable, opened, fetched from and closed, with their attributes
    {"Cursors",
     kCreditLines,
     {QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_cursors RETURN VARCHAR2 IS
  CURSOR only IS SELECT limit FROM credit_lines ORDER BY id;
  window SYS_REFCURSOR;
  array NUMBER;
  total NUMBER := 0;
  n NUMBER;
BEGIN
  OPEN only;
  LOOP
    FETCH only INTO array;
    EXIT WHEN only%NOTFOUND;
    total := total + array;
  END LOOP;
  total := total * 10 + only%ROWCOUNT;
  CLOSE only;
  OPEN window FOR SELECT left FROM credit_lines WHERE id = 1;
  FETCH window INTO array;
  CLOSE window;
  OPEN window FOR 'SELECT id FROM credit_lines WHERE id = :1' USING 2;
  FETCH window INTO n;
  RETURN array || ' ' || total || ' ' || n || ' ' || window%ROWCOUNT;
END;
)")},
     // the limits 100 and 50 of two rows, the first line's left, the second line's id
     {{"SELECT vle_result FROM f_cursors(NULL, NULL)", "7 1502 2 1"}}},
    // stand-alone routines named by reserved words, one calling the other, and a view's columns,
    // aliases and table
    {"RoutinesAndViews",
     kCreditLines + QStringLiteral("; CREATE TABLE \"window\" (\"only\" numeric); INSERT INTO \"window\" VALUES (4)"),
     {QStringLiteral("CREATE OR REPLACE FUNCTION both(left NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN left * 2;\nEND;\n"),
      QStringLiteral("CREATE OR REPLACE PROCEDURE array(returning OUT NUMBER) IS\nBEGIN\n  returning := both(21);\nEND;\n"),
      QStringLiteral("CREATE OR REPLACE VIEW v_lines (id, left) AS\nSELECT l.id, l.limit - l.left + w.only AS window FROM credit_lines l, window w\n")},
     {{"SELECT vle_result FROM \"both\"(NULL, 3)", "6"},
      {"SELECT \"returning\" FROM \"array\"(NULL, NULL)", "42"},
      {"SELECT id, \"left\" FROM v_lines ORDER BY id", "1 | 97; 2 | 51"}}},
};

class ReservedNames : public ConvertedCodeTest, public ::testing::WithParamInterface<NamesCase> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

TEST_P(ReservedNames, AreQuotedWhereverTheyAreWritten)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const NamesCase &nc = GetParam();
    Conn->ExecSQL(nc.setup);
    ExeFolder exe{false};
    TestConverter c;
    QString pg;
    for (const QString &u : nc.units) {
        if (!u.startsWith(QLatin1String("PACKAGE ")))
            c.FPackageName.clear();
        c.FPGOutput->Clear();
        pg += ConvertUnit(c, u, {});
    }
    EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, nc.checks);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, ReservedNames, ::testing::ValuesIn(kNames), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
