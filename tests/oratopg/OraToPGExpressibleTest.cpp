// Oracle's forms that PostgreSQL can express but would refuse as their plain conversion writes them
// (REF CURSOR types, aggregates over a hierarchy, a WITH inside a query's parentheses, LISTAGG of
// distinct values and aggregates of distinct values over a window, the overloads of a package's
// routines) are converted: each unit is created on the test server and called, with Oracle's answers.
// A size computed from a package's constants that Oracle refuses fails loudly with Oracle's words.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct ExpressibleCase {
    const char *name;
    QString setup;
    std::vector<TUnitLoad> units;   // converted in their order by one converter, each loaded on its own
    std::vector<TCheck> checks;
};
void PrintTo(const ExpressibleCase &c, std::ostream *os) { *os << c.name; }

const QString kRows = QStringLiteral("CREATE TABLE t (a numeric, b varchar(10)); INSERT INTO t VALUES (1, 'x'), (2, 'y'), (3, 'z')");

// The answers are those of Oracle's documented rules: aggregates of a hierarchical query are of the
// tree's rows, a DISTINCT aggregate over a window is of its partition, the overload called is the one
// whose parameters the arguments fill (by place or by name, the others having defaults) and whose
// types they are.
const ExpressibleCase kExpressible[] = {
    // a package's types used by another unit, a local type with a row type, SYS_REFCURSOR; a
    // cursor variable returned, passed in, filled as an OUT parameter
    {"RefCursorTypes",
     kRows,
     {{QStringLiteral(R"(PACKAGE PKG_RC
CREATE OR REPLACE PACKAGE PKG_RC IS
  TYPE rc IS REF CURSOR;
  TYPE trc IS REF CURSOR RETURN t%ROWTYPE;
  FUNCTION open_from(n NUMBER) RETURN rc;
  PROCEDURE open_rows(n IN NUMBER, c OUT trc);
  FUNCTION sum_of(c IN rc) RETURN NUMBER;
END PKG_RC;
--body
CREATE OR REPLACE PACKAGE BODY PKG_RC IS
  FUNCTION open_from(n NUMBER) RETURN rc IS
    c rc;
  BEGIN
    OPEN c FOR SELECT a FROM t WHERE a >= n ORDER BY a;
    RETURN c;
  END;
  PROCEDURE open_rows(n IN NUMBER, c OUT trc) IS
  BEGIN
    OPEN c FOR SELECT * FROM t WHERE a >= n ORDER BY a;
  END;
  FUNCTION sum_of(c IN rc) RETURN NUMBER IS
    v NUMBER;
    s NUMBER := 0;
  BEGIN
    LOOP
      FETCH c INTO v;
      EXIT WHEN c%NOTFOUND;
      s := s + v;
    END LOOP;
    CLOSE c;
    RETURN s;
  END;
END PKG_RC;
)"),
       {}},
      {QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_rc(n NUMBER) RETURN VARCHAR2 IS
  TYPE lrc IS REF CURSOR RETURN t%ROWTYPE;
  c PKG_RC.rc;
  d PKG_RC.trc;
  e SYS_REFCURSOR;
  l lrc;
  r t%ROWTYPE;
  s VARCHAR2(100);
BEGIN
  c := PKG_RC.open_from(n);
  s := PKG_RC.sum_of(c);
  PKG_RC.open_rows(n, d);
  FETCH d INTO r;
  CLOSE d;
  s := s || ' ' || r.b;
  e := PKG_RC.open_from(n + 1);
  OPEN l FOR SELECT * FROM t WHERE a < n ORDER BY a DESC;
  FETCH l INTO r;
  CLOSE l;
  RETURN s || ' ' || PKG_RC.sum_of(e) || ' ' || r.b;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_rc(NULL, 2)", "5 y 3 x"}, {"SELECT vle_result FROM f_rc(NULL, 3)", "3 z 0 y"}}},
    // an aggregate, GROUP BY, DISTINCT, HAVING over a tree's rows, a tree as an operand of UNION and in
    // IN; an analytic function keeps the rows and their order
    {"AggregatesOverAHierarchy",
     "CREATE TABLE e (id numeric, mgr numeric, sal numeric); INSERT INTO e VALUES (1, NULL, 10), (2, 1, 20), (3, 1, 30), (4, 2, 40)",
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_tree(n NUMBER) RETURN VARCHAR2 IS
  v VARCHAR2(200);
BEGIN
  IF n = 1 THEN
    SELECT COUNT(*) INTO v FROM dual CONNECT BY LEVEL <= 5;
  ELSIF n = 2 THEN
    SELECT SUM(sal) || '/' || MAX(LEVEL) INTO v FROM e START WITH mgr IS NULL CONNECT BY PRIOR id = mgr;
  ELSIF n = 3 THEN
    SELECT LISTAGG(lv || ':' || c, ',') WITHIN GROUP (ORDER BY lv) INTO v
      FROM (SELECT LEVEL lv, COUNT(*) c FROM e START WITH mgr IS NULL CONNECT BY PRIOR id = mgr GROUP BY LEVEL);
  ELSIF n = 4 THEN
    SELECT COUNT(*) INTO v FROM (SELECT DISTINCT MOD(LEVEL, 2) FROM dual CONNECT BY LEVEL <= 5);
  ELSIF n = 5 THEN
    SELECT COUNT(*) INTO v FROM (SELECT LEVEL FROM dual CONNECT BY LEVEL <= 3 UNION SELECT 7 FROM dual);
  ELSIF n = 6 THEN
    SELECT MEDIAN(LEVEL) || '/' || AVG(LEVEL) || '/' || MIN(LEVEL) INTO v FROM dual CONNECT BY LEVEL <= 4;
  ELSIF n = 7 THEN
    SELECT LISTAGG(id || '-' || c, ',') WITHIN GROUP (ORDER BY id) INTO v
      FROM (SELECT id, COUNT(*) OVER () c FROM e START WITH mgr IS NULL CONNECT BY PRIOR id = mgr);
  ELSIF n = 8 THEN
    SELECT COUNT(*) INTO v FROM dual WHERE 3 IN (SELECT LEVEL FROM dual CONNECT BY LEVEL <= 4);
  ELSE
    SELECT COUNT(DISTINCT mgr) INTO v FROM e START WITH mgr IS NULL CONNECT BY PRIOR id = mgr HAVING COUNT(*) > 1;
  END IF;
  RETURN v;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_tree(NULL, 1)", "5"},
      {"SELECT vle_result FROM f_tree(NULL, 2)", "100/3"},
      {"SELECT vle_result FROM f_tree(NULL, 3)", "1:1,2:2,3:1"},
      {"SELECT vle_result FROM f_tree(NULL, 4)", "2"},
      {"SELECT vle_result FROM f_tree(NULL, 5)", "4"},
      {"SELECT vle_result FROM f_tree(NULL, 6)", "2.5/2.5/1"},
      {"SELECT vle_result FROM f_tree(NULL, 7)", "1-4,2-4,3-4,4-4"},
      {"SELECT vle_result FROM f_tree(NULL, 8)", "1"},
      {"SELECT vle_result FROM f_tree(NULL, 9)", "2"}}},
    // WITH inside the parentheses of an inline view, a join's view, EXISTS, IN, a scalar subquery, an
    // operand of UNION ALL, a loop's query, another WITH's query, a MERGE's source and a view
    {"WithInsideParentheses",
     kRows + QStringLiteral("; CREATE TABLE u (a numeric)"),
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_with(n NUMBER) RETURN NUMBER IS
  v NUMBER;
BEGIN
  IF n = 1 THEN
    SELECT SUM(x) INTO v FROM (WITH w AS (SELECT a x FROM t) SELECT x FROM w);
  ELSIF n = 2 THEN
    SELECT COUNT(*) INTO v FROM t JOIN (WITH w AS (SELECT a FROM t WHERE a > 1) SELECT a FROM w) s ON s.a = t.a;
  ELSIF n = 3 THEN
    SELECT COUNT(*) INTO v FROM t WHERE EXISTS (WITH w AS (SELECT a FROM t) SELECT 1 FROM w WHERE w.a = t.a + 1);
  ELSIF n = 4 THEN
    SELECT COUNT(*) INTO v FROM t WHERE a IN (WITH w AS (SELECT 2 a FROM dual) SELECT a FROM w);
  ELSIF n = 5 THEN
    SELECT (WITH w AS (SELECT MAX(a) m FROM t) SELECT m FROM w) * 10 INTO v FROM dual;
  ELSIF n = 6 THEN
    SELECT COUNT(*) INTO v FROM ((WITH w AS (SELECT a FROM t) SELECT a FROM w) UNION ALL SELECT 7 FROM dual);
  ELSIF n = 7 THEN
    v := 0;
    FOR r IN (WITH w AS (SELECT a FROM t) SELECT a FROM w) LOOP
      v := v + r.a;
    END LOOP;
  ELSIF n = 8 THEN
    WITH z AS (SELECT * FROM (WITH w AS (SELECT a FROM t) SELECT a FROM w)) SELECT SUM(a) INTO v FROM z;
  ELSE
    INSERT INTO u WITH w AS (SELECT a FROM t) SELECT a FROM w;
    MERGE INTO u USING (WITH w AS (SELECT a FROM t WHERE a > 1) SELECT a FROM w) s ON (u.a = s.a)
      WHEN MATCHED THEN UPDATE SET u.a = u.a + 100;
    SELECT SUM(a) INTO v FROM u;
  END IF;
  RETURN v;
END;
)"),
       {}},
      {QStringLiteral("CREATE OR REPLACE VIEW v_with AS SELECT x FROM (WITH w AS (SELECT a x FROM t WHERE a > 1) SELECT x FROM w)\n"), {}}},
     {{"SELECT vle_result FROM f_with(NULL, 1)", "6"},
      {"SELECT vle_result FROM f_with(NULL, 2)", "2"},
      {"SELECT vle_result FROM f_with(NULL, 3)", "2"},
      {"SELECT vle_result FROM f_with(NULL, 4)", "1"},
      {"SELECT vle_result FROM f_with(NULL, 5)", "30"},
      {"SELECT vle_result FROM f_with(NULL, 6)", "4"},
      {"SELECT vle_result FROM f_with(NULL, 7)", "6"},
      {"SELECT vle_result FROM f_with(NULL, 8)", "6"},
      {"SELECT vle_result FROM f_with(NULL, 9)", "206"},
      {"SELECT x FROM v_with ORDER BY x", "2; 3"}}},
    // LISTAGG of distinct values in the order of WITHIN GROUP (of numbers too, one way and the other),
    // without NULLs, by group, over a window, with ON OVERFLOW; COUNT, SUM, AVG and MAX of distinct
    // values over a window
    {"DistinctAggregates",
     "CREATE TABLE g (k numeric, a numeric, b varchar(10)); "
     "INSERT INTO g VALUES (1, 10, 'x'), (1, 2, 'y'), (1, 10, 'z'), (2, 1, NULL), (2, 3, 'x'), (1, 2, 'y')",
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_distinct(n NUMBER) RETURN VARCHAR2 IS
  v VARCHAR2(200);
BEGIN
  IF n = 1 THEN
    SELECT LISTAGG(DISTINCT b, ',') WITHIN GROUP (ORDER BY b) INTO v FROM g;
  ELSIF n = 2 THEN
    SELECT LISTAGG(DISTINCT a, ';') WITHIN GROUP (ORDER BY a DESC) INTO v FROM g;
  ELSIF n = 3 THEN
    SELECT LISTAGG(k || ':' || l, ' ') WITHIN GROUP (ORDER BY k) INTO v
      FROM (SELECT k, LISTAGG(DISTINCT a, ',') WITHIN GROUP (ORDER BY a) l FROM g GROUP BY k);
  ELSIF n = 4 THEN
    SELECT LISTAGG(DISTINCT b) INTO v FROM g WHERE k = 2;
  ELSIF n = 5 THEN
    SELECT LISTAGG(DISTINCT l, '|') WITHIN GROUP (ORDER BY l) INTO v
      FROM (SELECT LISTAGG(DISTINCT a, ',') WITHIN GROUP (ORDER BY a) OVER (PARTITION BY k) l FROM g);
  ELSIF n = 6 THEN
    SELECT LISTAGG(DISTINCT b, ',' ON OVERFLOW TRUNCATE '~' WITH COUNT) WITHIN GROUP (ORDER BY b) INTO v FROM g;
  ELSIF n = 7 THEN
    SELECT LISTAGG(DISTINCT b, ',' ON OVERFLOW ERROR) WITHIN GROUP (ORDER BY b) INTO v FROM g WHERE b IS NULL;
  ELSE
    SELECT LISTAGG(k || ':' || c || ':' || s || ':' || av || ':' || mx, ' ') WITHIN GROUP (ORDER BY k) INTO v
      FROM (SELECT DISTINCT k, COUNT(DISTINCT b) OVER (PARTITION BY k) c, SUM(DISTINCT a) OVER (PARTITION BY k) s,
                   AVG(DISTINCT a) OVER () av, MAX(DISTINCT a) OVER (PARTITION BY k) mx FROM g);
  END IF;
  RETURN v;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_distinct(NULL, 1)", "x,y,z"},
      {"SELECT vle_result FROM f_distinct(NULL, 2)", "10;3;2;1"},
      {"SELECT vle_result FROM f_distinct(NULL, 3)", "1:2,10 2:1,3"},
      {"SELECT vle_result FROM f_distinct(NULL, 4)", "x"},
      {"SELECT vle_result FROM f_distinct(NULL, 5)", "1,3|2,10"},
      {"SELECT vle_result FROM f_distinct(NULL, 6)", "x,y,z"},
      {"SELECT vle_result FROM f_distinct(NULL, 7)", "NULL"},
      {"SELECT vle_result FROM f_distinct(NULL, 8)", "1:3:12:4:10 2:1:4:4:3"}}},
    // each overload keeps the defaults its own header gives; a call runs the overload its arguments
    // fill, by place or by name, of their types
    {"OverloadsOfAPackagesRoutines",
     "CREATE TABLE log (v varchar(20))",
     {{QStringLiteral(R"(PACKAGE PKG_O
CREATE OR REPLACE PACKAGE PKG_O IS
  FUNCTION f(a NUMBER, b NUMBER := 10) RETURN NUMBER;
  FUNCTION f(a VARCHAR2, c VARCHAR2 := 'z', d NUMBER := 5) RETURN VARCHAR2;
  PROCEDURE p(a NUMBER := 1);
  PROCEDURE p(a VARCHAR2, b VARCHAR2 := 'q');
  FUNCTION g RETURN VARCHAR2;
  PROCEDURE calls;
END PKG_O;
--body
CREATE OR REPLACE PACKAGE BODY PKG_O IS
  FUNCTION f(a NUMBER, b NUMBER) RETURN NUMBER IS BEGIN RETURN a + b; END;
  FUNCTION f(a VARCHAR2, c VARCHAR2, d NUMBER) RETURN VARCHAR2 IS BEGIN RETURN a || c || d; END;
  PROCEDURE p(a NUMBER) IS BEGIN INSERT INTO log VALUES ('n' || a); END;
  PROCEDURE p(a VARCHAR2, b VARCHAR2) IS BEGIN INSERT INTO log VALUES (a || b); END;
  FUNCTION g RETURN VARCHAR2 IS
  BEGIN
    RETURN f(1) || ' ' || f('x') || ' ' || f('y', 'w') || ' ' || f(a => 'v', d => 2) || ' ' || f(b => 3, a => 4);
  END;
  PROCEDURE calls IS
  BEGIN
    p;
    p(2);
    p('x');
    p('x', 'y');
    p(a => 'w');
  END;
END PKG_O;
)"),
       {}}},
     {{"SELECT vle_result FROM PKG_O_g(NULL, NULL)", "11 xz5 yw5 vz2 7"},
      {"SELECT PKG_O_calls()", {}},
      {"SELECT string_agg(v, ',' ORDER BY v) FROM log", "n1,n2,wq,xq,xy"}}},
    // a size written as an expression the parser program computes, within Oracle's range; sizes of a
    // package's constants out of Oracle's range, in the package (which then fails to load) and in a
    // routine (which raises as it starts)
    {"SizesComputedAgainstOraclesRanges",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_C
CREATE OR REPLACE PACKAGE PKG_C IS
  c_len CONSTANT PLS_INTEGER := 5;
  c_big CONSTANT PLS_INTEGER := 1024;
  FUNCTION f(n NUMBER) RETURN NUMBER;
END PKG_C;
--body
CREATE OR REPLACE PACKAGE BODY PKG_C IS
  FUNCTION f(n NUMBER) RETURN NUMBER IS
    v VARCHAR2(40000 / 10);
  BEGIN
    v := RPAD('x', 2000, 'y') || RPAD('x', n - 2000, 'y');
    RETURN LENGTH(v);
  END;
END PKG_C;
)"),
       {}},
      {QStringLiteral("PACKAGE PKG_D\nCREATE OR REPLACE PACKAGE PKG_D IS\n  g_none VARCHAR2(PKG_C.c_len - 5);\nEND PKG_D;\n--body\n"
                      "CREATE OR REPLACE PACKAGE BODY PKG_D IS\nEND PKG_D;\n"),
       "not converted: size Oracle refuses, the length 0 of VARCHAR2 is out of range (1 to 32767) in package PKG_D: g_none VARCHAR2(PKG_C.c_len - 5)"},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_big(n NUMBER) RETURN NUMBER IS\n  m NUMBER(PKG_C.c_big);\n  l VARCHAR2(PKG_C.c_big * 40);\n"
                      "BEGIN\n  RETURN n;\nEND;\n"),
       {}}},
     {{"SELECT vle_result FROM PKG_C_f(NULL, 4000)", "4000"},
      {"SELECT vle_result FROM PKG_C_f(NULL, 4001)", "error: value too long for type character varying(4000)"},
      {"SELECT vle_result FROM f_big(NULL, 1)", "error: not converted: size Oracle refuses, the precision 1024 of NUMBER is out of range (1 to 38) in f_big"}}},
};

class Expressible : public ConvertedCodeTest, public ::testing::WithParamInterface<ExpressibleCase> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

TEST_P(Expressible, IsCreatedAndGivesOraclesAnswers)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const ExpressibleCase &ec = GetParam();
    if (!ec.setup.isEmpty())
        Conn->ExecSQL(ec.setup);
    ExeFolder exe{false};
    TestConverter c;
    QString pg;
    LoadUnits(c, ec.units, pg);
    RunChecks(ec.checks, pg);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, Expressible, ::testing::ValuesIn(kExpressible), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
