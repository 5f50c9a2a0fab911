// Forms of Oracle code whose plain conversion PostgreSQL would refuse, or would run as another
// meaning, are converted or marked, never written as they stand: each unit created on the test server
// and called, or, marked, failing to load with the converter's message; and what Oracle itself
// refuses is refused by the converter with its message.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct FormCase {
    const char *name;
    QString setup;
    std::vector<TUnitLoad> units;   // converted in their order by one converter, each loaded on its own
    std::vector<TCheck> checks;
};
void PrintTo(const FormCase &c, std::ostream *os) { *os << c.name; }

QString parameters(int Count)
{
    QStringList p;
    for (int i = 1; i <= Count; ++i)
        p << QStringLiteral("p%1 NUMBER").arg(i);
    return p.join(QStringLiteral(", "));
}

const FormCase kForms[] = {
    // ** and a control character of a literal are Oracle's POWER and CHR, whatever the package
    // declares; a call the code writes of POWER or CHR is the package's
    {"PowerAndChrOfTheOperatorAndTheLiteralAreOraclesOwn",
     {},
     {{QStringLiteral("PACKAGE PKG_M\n"
                      "CREATE OR REPLACE PACKAGE PKG_M IS\n  FUNCTION POWER(a NUMBER, b NUMBER) RETURN NUMBER;\n"
                      "  FUNCTION CHR(n NUMBER) RETURN VARCHAR2;\n  FUNCTION t RETURN VARCHAR2;\n  FUNCTION u RETURN VARCHAR2;\nEND PKG_M;\n"
                      "--body\nCREATE OR REPLACE PACKAGE BODY PKG_M IS\n"
                      "  FUNCTION POWER(a NUMBER, b NUMBER) RETURN NUMBER IS BEGIN RETURN 42; END;\n"
                      "  FUNCTION CHR(n NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'X'; END;\n"
                      "  FUNCTION t RETURN VARCHAR2 IS BEGIN RETURN 'a\x01" "b' || (2 ** 3); END;\n"
                      "  FUNCTION u RETURN VARCHAR2 IS BEGIN RETURN POWER(2, 3) || CHR(65); END;\nEND PKG_M;\n"),
       {}}},
     {{"SELECT ascii(substr(vle_result, 2, 1)), replace(vle_result, chr(1), '') FROM PKG_M_t(NULL, NULL)", "1 | ab8"},
      {"SELECT vle_result FROM PKG_M_u(NULL, NULL)", "42X"}}},
    // FLOAT(n) of more binary digits than PostgreSQL's float holds (54 to 126), in a CAST, a SUBTYPE,
    // a parameter and a package's variable, is a NUMBER, as a variable of it is: exact, as Oracle's
    {"FloatIsANumberOfAnyPrecision",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_F
CREATE OR REPLACE PACKAGE PKG_F IS
  SUBTYPE t_big IS FLOAT(100);
  g_f FLOAT(60) := 1.5;
  FUNCTION f(p FLOAT(80)) RETURN NUMBER;
  FUNCTION sum3(a FLOAT, b FLOAT(20)) RETURN FLOAT;
END PKG_F;
--body
CREATE OR REPLACE PACKAGE BODY PKG_F IS
  FUNCTION f(p FLOAT(80)) RETURN NUMBER IS
    v t_big := p;
    w FLOAT(126) := 2;
  BEGIN
    RETURN CAST(v AS FLOAT(126)) + g_f + w;
  END;
  FUNCTION sum3(a FLOAT, b FLOAT(20)) RETURN FLOAT IS
  BEGIN
    RETURN a + b + g_f;
  END;
END PKG_F;
)"),
       {}}},
     {{"SELECT vle_result FROM PKG_F_f(NULL, 1.25)", "4.75"}, {"SELECT vle_result FROM PKG_F_sum3(NULL, 0.1, 0.2)", "1.8"}}},
    // a default of the header that reads a variable of the package or calls a routine it declares
    // further on, left out in the body, and one of the body: read once the package has started
    // (its initialisation sets g_rate to 20), the variable through its setting, the routine as called
    {"HeaderDefaultsReadThePackageAsCalled",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_H
CREATE OR REPLACE PACKAGE PKG_H IS
  g_rate NUMBER := 10;
  FUNCTION f(n NUMBER := g_rate + 1, m NUMBER := base) RETURN NUMBER;
  FUNCTION base RETURN NUMBER;
  FUNCTION g RETURN NUMBER;
  FUNCTION h RETURN NUMBER;
END PKG_H;
--body
CREATE OR REPLACE PACKAGE BODY PKG_H IS
  FUNCTION k(n NUMBER := g_rate * 2) RETURN NUMBER IS BEGIN RETURN n; END;
  FUNCTION base RETURN NUMBER IS BEGIN RETURN 100; END;
  FUNCTION f(n NUMBER, m NUMBER) RETURN NUMBER IS BEGIN RETURN n + m; END;
  FUNCTION g RETURN NUMBER IS BEGIN RETURN f(); END;
  FUNCTION h RETURN NUMBER IS BEGIN RETURN k(); END;
BEGIN
  g_rate := 20;
END PKG_H;
)"),
       {}}},
     {{"SELECT vle_result FROM PKG_H_f(NULL)", "121"},
      {"SELECT vle_result FROM PKG_H_g(NULL, NULL)", "121"},
      {"SELECT vle_result FROM PKG_H_h(NULL, NULL)", "40"}}},
    // a package's constant (of a collection type too) is no target of an assignment, of INTO or of
    // an OUT argument, in its package or in another unit (Oracle: PLS-00363 as the unit is compiled):
    // no setter is made for it, the statement fails naming it, and the constant keeps the value the
    // package's start gave it; the package's variable beside it is set as before
    {"APackagesConstantIsNoAssignmentTarget",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_C
CREATE OR REPLACE PACKAGE PKG_C IS
  c_limit CONSTANT NUMBER := 100;
  c_tag CONSTANT VARCHAR2(5) := 'ab';
  TYPE t_list IS TABLE OF VARCHAR2(5);
  c_list CONSTANT t_list := t_list('x', 'y');
  g_var NUMBER := 5;
  FUNCTION limit_of RETURN NUMBER;
  PROCEDURE reset_limit;
END PKG_C;
--body
CREATE OR REPLACE PACKAGE BODY PKG_C IS
  FUNCTION limit_of RETURN NUMBER IS
  BEGIN
    RETURN c_limit + g_var;
  END;
  PROCEDURE reset_limit IS
  BEGIN
    c_limit := 0;
  END;
BEGIN
  g_var := c_limit + 10;
END PKG_C;
)"),
       {}},
      {QStringLiteral("CREATE OR REPLACE PROCEDURE p_out(x OUT VARCHAR2) IS\nBEGIN\n  x := 'zz';\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_set RETURN NUMBER IS\nBEGIN\n  PKG_C.c_limit := 1;\n  RETURN PKG_C.c_limit;\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_into RETURN NUMBER IS\nBEGIN\n  SELECT 7 INTO PKG_C.c_limit FROM dual;\n  RETURN 0;\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_out RETURN VARCHAR2 IS\nBEGIN\n  p_out(PKG_C.c_tag);\n  RETURN PKG_C.c_tag;\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_list RETURN VARCHAR2 IS\nBEGIN\n  PKG_C.c_list(1) := 'z';\n  RETURN PKG_C.c_list(1);\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_var RETURN NUMBER IS\nBEGIN\n  PKG_C.g_var := 7;\n"
                      "  RETURN PKG_C.c_limit + PKG_C.g_var + LENGTH(PKG_C.c_tag);\nEND;\n"),
       {}}},
     {{"SELECT vle_result FROM PKG_C_limit_of(NULL, NULL)", "210"},
      {"SELECT PKG_C_SETc_limit(0)", "error: function pkg_c_setc_limit(integer) does not exist"},
      {"SELECT PKG_C_reset_limit()",
       "error: not converted: assignment Oracle refuses, expression 'C_LIMIT' cannot be used as an assignment target (PLS-00363) in "
       "PKG_C_reset_limit: c_limit := 0"},
      {"SELECT vle_result FROM f_set(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_LIMIT' cannot be used as an assignment target (PLS-00363) in f_set"},
      {"SELECT vle_result FROM f_into(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_LIMIT' cannot be used as an assignment target (PLS-00363) in f_into"},
      {"SELECT vle_result FROM f_out(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_TAG' cannot be used as an assignment target (PLS-00363) in f_out"},
      {"SELECT vle_result FROM f_list(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_LIST' cannot be used as an assignment target (PLS-00363) in f_list"},
      {"SELECT vle_result FROM f_var(NULL, NULL)", "109"},
      {"SELECT vle_result FROM PKG_C_limit_of(NULL, NULL)", "107"}}},
    // ROWNUM < a + 1 reads the query's column: Oracle compares it row by row, which no LIMIT does; a
    // bound of a parameter and of a subquery still limits the rows
    {"RownumBoundOfTheQuerysOwnColumns",
     "CREATE TABLE Cinci (x numeric); INSERT INTO Cinci SELECT generate_series(1, 5)",
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_rn(n NUMBER) RETURN NUMBER IS
  c NUMBER;
BEGIN
  IF n IS NULL THEN
    SELECT COUNT(*) INTO c FROM Cinci WHERE ROWNUM < x + 1;
  ELSE
    SELECT COUNT(*) INTO c FROM Cinci WHERE x > 0 AND ROWNUM <= n + (SELECT MIN(x) FROM Cinci);
  END IF;
  RETURN c;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_rn(NULL, 2)", "3"},
      {"SELECT vle_result FROM f_rn(NULL, 9)", "5"},
      {"SELECT vle_result FROM f_rn(NULL, NULL)", "error: not converted: pseudo-column in f_rn: ROWNUM"}}},
    // TABLE OF the type of a field of a record variable of the routine, which PL/pgSQL takes
    // nowhere: the field's declared type, as a variable's of it
    {"CollectionOfARecordsField",
     {},
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_tb RETURN NUMBER IS
  TYPE r_t IS RECORD (a NUMBER(5), b VARCHAR2(3));
  v r_t;
  y v.a%TYPE := 7;
  TYPE t1 IS TABLE OF v.a%TYPE;
  TYPE t2 IS TABLE OF v.b%TYPE INDEX BY PLS_INTEGER;
  x1 t1 := t1(1, 2.6);
  x2 t2;
BEGIN
  x2(1) := 'abc';
  RETURN y + x1(2) + LENGTH(x2(1));
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_tb(NULL, NULL)", "13"}}},
    // ROWID of a table is the row's address, ctid, within the statement and the routine: a loop
    // that changes by ROWID the rows it fetched (twice in a pass, and beside a statement that changes
    // them all) finds each row once and every time, as Oracle's ROWID stays while PostgreSQL's row
    // gets a new ctid with each UPDATE; so do a cursor's row (%ROWTYPE), a parameter, = and <> either
    // way round, a collection of ROWIDs after the rows changed, RETURNING, dynamic SQL, a MERGE's ON
    // and the duplicates idioms
    {"RowidIsTheRowsAddressWithinTheStatementAndTheLoop",
     "CREATE TABLE rq (id numeric, name varchar(10), n numeric); INSERT INTO rq VALUES (1, 'a', 0), (2, 'b', 0), (3, 'c', 0), (3, 'c', 0)",
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_loop RETURN NUMBER IS
  k NUMBER := 0;
BEGIN
  FOR x IN (SELECT rq.*, rq.ROWID FROM rq) LOOP
    UPDATE rq SET n = n + 1 WHERE ROWID = x.ROWID;
    UPDATE rq SET n = n + 10 WHERE ROWID = x.ROWID;
    UPDATE rq SET name = name || '.';
    k := k + SQL%ROWCOUNT;
  END LOOP;
  RETURN k;
END;
/
CREATE OR REPLACE FUNCTION f_cursor RETURN NUMBER IS
  CURSOR c IS SELECT rq.ROWID rid, rq.* FROM rq WHERE id > 1 FOR UPDATE;
  r c%ROWTYPE;
  k NUMBER := 0;
BEGIN
  OPEN c;
  LOOP
    FETCH c INTO r;
    EXIT WHEN c%NOTFOUND;
    UPDATE rq SET name = UPPER(r.name) WHERE ROWID = r.rid;
    UPDATE rq SET n = r.n * 2 WHERE ROWID = r.rid;
    k := k + 1;
  END LOOP;
  CLOSE c;
  RETURN k;
END;
/
CREATE OR REPLACE PROCEDURE p_touch(p_rid IN ROWID) IS
BEGIN
  UPDATE rq SET n = n + 1000 WHERE ROWID = p_rid;
END;
/
CREATE OR REPLACE FUNCTION f_param RETURN NUMBER IS
  r ROWID;
  v NUMBER;
BEGIN
  SELECT ROWID INTO r FROM rq WHERE id = 2;
  p_touch(r);
  p_touch(r);
  SELECT n INTO v FROM rq WHERE ROWID = r;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION f_other_side RETURN NUMBER IS
  r ROWID;
  k NUMBER;
  m NUMBER;
BEGIN
  SELECT ROWID INTO r FROM rq WHERE id = 2;
  UPDATE rq SET n = n + 1 WHERE r = ROWID;
  SELECT COUNT(*) INTO k FROM rq WHERE ROWID <> r;
  SELECT COUNT(*) INTO m FROM rq WHERE r = ROWID;
  RETURN k * 10 + m;
END;
/
CREATE OR REPLACE FUNCTION f_pairs RETURN NUMBER IS
  k NUMBER;
BEGIN
  SELECT COUNT(*) INTO k FROM rq a, rq b WHERE a.id = b.id AND a.ROWID < b.ROWID;
  RETURN k;
END;
/
CREATE OR REPLACE FUNCTION f_dedup RETURN NUMBER IS
BEGIN
  DELETE FROM rq WHERE ROWID NOT IN (SELECT MIN(ROWID) FROM rq GROUP BY id);
  RETURN SQL%ROWCOUNT;
END;
/
CREATE OR REPLACE FUNCTION f_dedup_correlated RETURN NUMBER IS
BEGIN
  DELETE FROM rq a WHERE a.ROWID > (SELECT MIN(b.ROWID) FROM rq b WHERE b.id = a.id);
  RETURN SQL%ROWCOUNT;
END;
/
CREATE OR REPLACE FUNCTION f_bulk RETURN NUMBER IS
  TYPE t_rids IS TABLE OF UROWID;
  rids t_rids;
BEGIN
  SELECT ROWID BULK COLLECT INTO rids FROM rq WHERE id >= 2;
  UPDATE rq SET n = -1 WHERE id >= 2;
  FORALL i IN 1 .. rids.COUNT
    DELETE FROM rq WHERE ROWID = rids(i);
  RETURN SQL%ROWCOUNT;
END;
/
CREATE OR REPLACE FUNCTION f_returning RETURN NUMBER IS
  r ROWID;
  k NUMBER;
BEGIN
  UPDATE rq SET n = 9 WHERE id = 1 RETURNING ROWID INTO r;
  UPDATE rq SET n = n + 1 WHERE ROWID = r;
  EXECUTE IMMEDIATE 'UPDATE rq SET n = n + 1 WHERE ROWID = :1' USING r;
  SELECT n INTO k FROM rq WHERE ROWID = r;
  RETURN k;
END;
/
CREATE OR REPLACE FUNCTION f_merge RETURN NUMBER IS
BEGIN
  MERGE INTO rq t USING (SELECT ROWID rid FROM rq WHERE id = 1) s ON (t.ROWID = s.rid)
  WHEN MATCHED THEN UPDATE SET t.name = 'm';
  RETURN SQL%ROWCOUNT;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_loop(NULL, NULL)", "16"},
      {"SELECT id, n, name FROM rq ORDER BY id", "1 | 11 | a....; 2 | 11 | b....; 3 | 11 | c....; 3 | 11 | c...."},
      {"SELECT vle_result FROM f_cursor(NULL, NULL)", "3"},
      {"SELECT vle_result FROM f_param(NULL, NULL)", "2022"},
      {"SELECT vle_result FROM f_other_side(NULL, NULL)", "31"},
      {"SELECT vle_result FROM f_pairs(NULL, NULL)", "1"},
      {"SELECT id, n, name FROM rq ORDER BY id", "1 | 11 | a....; 2 | 2023 | B....; 3 | 22 | C....; 3 | 22 | C...."},
      {"SELECT vle_result FROM f_dedup(NULL, NULL)", "1"},
      {"INSERT INTO rq VALUES (3, 'c', 0)", {}},
      {"SELECT vle_result FROM f_dedup_correlated(NULL, NULL)", "1"},
      {"SELECT vle_result FROM f_bulk(NULL, NULL)", "2"},
      {"SELECT vle_result FROM f_returning(NULL, NULL)", "11"},
      {"SELECT vle_result FROM f_merge(NULL, NULL)", "1"},
      {"SELECT id, n, name FROM rq ORDER BY id", "1 | 11 | m"}}},
    // where no one row address serves, ROWID is marked: of a view, of a query, read bare in a join,
    // in a hierarchy, ordered against one from before (the rows PostgreSQL updates move past it);
    // kept where a row may move from under it, a table's column, a package's variable or a routine's
    // that ends its transactions; and as text (Oracle's own), concatenated, given to a text or
    // compared with one
    {"RowidWhereNoRowAddressServes",
     "CREATE TABLE rq (id numeric, pid numeric); INSERT INTO rq VALUES (1, NULL), (2, 1); CREATE TABLE rq_log (r varchar(30))",
     {{QStringLiteral("CREATE OR REPLACE VIEW v_rq AS SELECT id FROM rq;\n"), {}},
      {QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_view RETURN NUMBER IS
  r ROWID;
BEGIN
  SELECT ROWID INTO r FROM v_rq WHERE id = 1;
  RETURN 1;
END;
/
CREATE OR REPLACE FUNCTION f_query RETURN NUMBER IS
  r ROWID;
BEGIN
  SELECT s.ROWID INTO r FROM (SELECT * FROM rq) s WHERE id = 1;
  RETURN 1;
END;
/
CREATE OR REPLACE FUNCTION f_join RETURN NUMBER IS
  r ROWID;
BEGIN
  SELECT ROWID INTO r FROM rq a JOIN rq b ON b.pid = a.id;
  RETURN 1;
END;
/
CREATE OR REPLACE FUNCTION f_ordered RETURN NUMBER IS
  r ROWID;
  k NUMBER;
BEGIN
  SELECT MIN(ROWID) INTO r FROM rq;
  SELECT COUNT(*) INTO k FROM rq WHERE ROWID > r;
  RETURN k;
END;
/
CREATE OR REPLACE FUNCTION f_tree RETURN NUMBER IS
  k NUMBER := 0;
BEGIN
  FOR x IN (SELECT ROWID rid FROM rq START WITH pid IS NULL CONNECT BY PRIOR id = pid) LOOP
    k := k + 1;
  END LOOP;
  RETURN k;
END;
/
CREATE OR REPLACE FUNCTION f_store RETURN NUMBER IS
  r ROWID;
BEGIN
  SELECT ROWID INTO r FROM rq WHERE id = 1;
  INSERT INTO rq_log VALUES (r);
  RETURN 1;
END;
/
CREATE OR REPLACE FUNCTION f_store_query RETURN NUMBER IS
BEGIN
  INSERT INTO rq_log SELECT ROWID FROM rq;
  RETURN 1;
END;
/
CREATE OR REPLACE FUNCTION f_concat RETURN VARCHAR2 IS
  r ROWID;
BEGIN
  SELECT ROWID INTO r FROM rq WHERE id = 1;
  RETURN 'row ' || r;
END;
/
CREATE OR REPLACE FUNCTION f_into_text RETURN NUMBER IS
  t VARCHAR2(18);
BEGIN
  SELECT ROWID INTO t FROM rq WHERE id = 1;
  RETURN 1;
END;
/
CREATE OR REPLACE FUNCTION f_by_text(p VARCHAR2) RETURN NUMBER IS
  k NUMBER;
BEGIN
  SELECT COUNT(*) INTO k FROM rq WHERE ROWID = p;
  RETURN k;
END;
/
CREATE OR REPLACE PROCEDURE p_commits(p_rid ROWID) IS
BEGIN
  FOR x IN (SELECT ROWID rid FROM rq) LOOP
    DELETE FROM rq WHERE ROWID = x.rid;
    COMMIT;
  END LOOP;
  DELETE FROM rq WHERE ROWID = p_rid;
  DELETE FROM rq WHERE ROWID NOT IN (SELECT MIN(ROWID) FROM rq GROUP BY id);
  COMMIT;
END;
)"),
       {}},
      {QStringLiteral("PACKAGE PKG_RID\nCREATE OR REPLACE PACKAGE PKG_RID IS\n  g_rid ROWID;\n  FUNCTION f RETURN NUMBER;\nEND PKG_RID;\n--body\n"
                      "CREATE OR REPLACE PACKAGE BODY PKG_RID IS\n  FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;\nEND PKG_RID;\n"),
       "not converted: ROWID kept across transactions, a package's variable in package PKG_RID: g_rid ROWID"}},
     {{"SELECT vle_result FROM f_view(NULL, NULL)", "error: not converted: ROWID of a view in f_view: ROWID"},
      {"SELECT vle_result FROM f_query(NULL, NULL)", "error: not converted: ROWID of a query in f_query: s.ROWID"},
      {"SELECT vle_result FROM f_join(NULL, NULL)", "error: not converted: ROWID of a join, which names no one table's row in f_join: ROWID"},
      {"SELECT vle_result FROM f_ordered(NULL, NULL)", "error: not converted: ROWID ordered against one kept from before in f_ordered: r"},
      {"SELECT vle_result FROM f_tree(NULL, NULL)", "error: not converted: ROWID of a hierarchical query in f_tree: ROWID"},
      {"SELECT vle_result FROM f_store(NULL, NULL)", "error: not converted: ROWID kept across transactions, in a table's column in f_store: r"},
      {"SELECT vle_result FROM f_store_query(NULL, NULL)",
       "error: not converted: ROWID kept across transactions, in a table's column in f_store_query: ROWID"},
      {"SELECT vle_result FROM f_concat(NULL, NULL)", "error: not converted: ROWID as text, which is Oracle's own in f_concat: r"},
      {"SELECT vle_result FROM f_into_text(NULL, NULL)", "error: not converted: ROWID as text, which is Oracle's own in f_into_text: ROWID"},
      {"SELECT vle_result FROM f_by_text(NULL, 'AAAAAAAAAAAAAAAAAA')", "error: not converted: ROWID as text, which is Oracle's own in f_by_text: p"},
      {"CALL p_commits(NULL)", "error: not converted: ROWID kept across transactions, in a routine that ends them in p_commits: ROWID"},
      {"SELECT (SELECT count(*) FROM rq), (SELECT count(*) FROM rq_log)", "2 | 0"}}},
    // PostgreSQL takes at most 100 parameters, a function's result among them
    {"MoreParametersThanPostgreSQLTakes",
     {},
     {{QStringLiteral("CREATE OR REPLACE FUNCTION f_many(%1) RETURN NUMBER IS\nBEGIN\n  RETURN p1 + p100;\nEND;\n").arg(parameters(100)),
       "not converted: routine of more than 100 parameters in f_many: FUNCTION f_many (p1 NUMBER"},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_most(%1) RETURN NUMBER IS\nBEGIN\n  RETURN p1 + p99;\nEND;\n").arg(parameters(99)), {}},
      {QStringLiteral("CREATE OR REPLACE PROCEDURE p_most(%1) IS\nBEGIN\n  INSERT INTO Dus VALUES (p1 + p100);\nEND;\n").arg(parameters(100)),
       {}}},
     {{"SELECT vle_result FROM f_most(NULL, 1" + QStringLiteral(", 0").repeated(97) + ", 2)", "3"},
      {"SELECT p_most(4" + QStringLiteral(", 0").repeated(98) + ", 5)", {}},
      {"SELECT v FROM Dus", "9"}}},
};

class RefusedOnServer : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

class RefusedForms : public RefusedOnServer, public ::testing::WithParamInterface<FormCase> {};

TEST_P(RefusedForms, AreConvertedOrMarked)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const FormCase &fc = GetParam();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE Dus (v numeric)") + (fc.setup.isEmpty() ? QString() : u';' + fc.setup));
    ExeFolder exe{false};
    TestConverter c;
    QString all;
    LoadUnits(c, fc.units, all);
    RunChecks(fc.checks, all);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, RefusedForms, ::testing::ValuesIn(kForms), [](const auto &info) { return std::string(info.param.name); });

// A unit that knows a package only by the function table its harvest left (a constant has getters
// there and no setter) refuses an assignment to the package's constant as the harvest's own units do,
// and sets its variable; one converted before the package, which cannot tell a constant from a
// variable, calls the setter the constant does not have, and fails there, naming it.
TEST_F(RefusedOnServer, APackagesConstantKnownByTheFunctionTableOrNotAtAll)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    ExeFolder exe{false};
    TestConverter before;   // made before the harvest left its table
    QString pg;
    {
        TestConverter harvest;
        harvest.inGetInfoFunctiiVLE = true;
        pg = ConvertUnit(harvest, QStringLiteral("PACKAGE PKG_K\nCREATE OR REPLACE PACKAGE PKG_K IS\n  c_max CONSTANT NUMBER := 3;\n"
                                                 "  g_n NUMBER := 1;\nEND PKG_K;\n--body\nCREATE OR REPLACE PACKAGE BODY PKG_K IS\nEND PKG_K;\n"),
                         {});
        harvest.FFunctii->SaveToFile(exe.Path() + QStringLiteral("/VLE_Functions.fds"), sfBinary);
    }
    TestConverter byTable;
    const auto unit = [](const char *Name, const char *Body) {
        return QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURN NUMBER IS\nBEGIN\n%2\nEND;\n").arg(QLatin1String(Name), QLatin1String(Body));
    };
    pg += ConvertUnit(byTable, unit("f_table", "  PKG_K.c_max := 9;\n  RETURN PKG_K.c_max;"), {});
    pg += ConvertUnit(byTable, unit("f_table_var", "  PKG_K.g_n := 2;\n  RETURN PKG_K.g_n + PKG_K.c_max;"), {});
    pg += ConvertUnit(before, unit("f_before", "  PKG_K.c_max := 9;\n  RETURN PKG_K.c_max;"), {});
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_table(NULL, NULL)",
                         "error: not converted: assignment Oracle refuses, expression 'PKG_K.C_MAX' cannot be used as an assignment target "
                         "(PLS-00363) in f_table"},
                        {"SELECT vle_result FROM f_table_var(NULL, NULL)", "5"},
                        {"SELECT vle_result FROM f_before(NULL, NULL)", "error: function pkg_k_setc_max(integer) does not exist"},
                        {"SELECT vle_result FROM PKG_K_c_max(NULL, NULL)", "3"}});
}

// A size Oracle refuses (NUMBER(0), VARCHAR2(0), NUMBER(1001), NUMBER(2**10), VARCHAR2(5*0)) is refused
// by the converter as Oracle refuses it, with the place: nothing is converted.
TEST(RefusedSizes, AreRefusedWithTheirPlace)
{
    TTestHarness harness;
    ExchangeFolder folder;
    ParserProgram parser{folder.Path()};
    ASSERT_TRUE(parser.Running()) << "the parser program did not start";
    ExeFolder exe{false};
    const std::pair<const char *, const char *> cases[] = {
        {"  a NUMBER(0);", "ERROR at line 2, column 12: the precision 0 of NUMBER is out of range (1 to 38)"},
        {"  a VARCHAR2(0);", "ERROR at line 2, column 14: the length 0 of VARCHAR2 is out of range (1 to 32767)"},
        {"  a NUMBER(1001);", "ERROR at line 2, column 12: the precision 1001 of NUMBER is out of range (1 to 38)"},
        {"  a NUMBER(2**10);", "ERROR at line 2, column 12: the precision 1024 (2**10) of NUMBER is out of range (1 to 38)"},
        {"  a VARCHAR2(5*0);", "ERROR at line 2, column 14: the length 0 (5*0) of VARCHAR2 is out of range (1 to 32767)"},
    };
    for (const auto &[declaration, refusal] : cases) {
        TestConverter c;
        TStringList text;
        text.SetText(QStringLiteral("CREATE OR REPLACE FUNCTION f_sz RETURN NUMBER IS\n%1\nBEGIN\n  RETURN 1;\nEND;\n").arg(QLatin1String(declaration)));
        EXPECT_FALSE(c.OracleToXmlByClipBoard(&text, false)) << declaration;
        EXPECT_EQ(c.Refusal, QLatin1String(refusal));
    }
}

}  // namespace
