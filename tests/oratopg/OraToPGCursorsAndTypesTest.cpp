// Converted units created on the test server and called, where Oracle's answer rests on cursors
// (a routine that calls itself while its cursor is open, a package's cursor as the session's, FETCH
// ... BULK COLLECT ... LIMIT), on the group and decimal characters NLS_NUMERIC_CHARACTERS names, or on
// types named after a package's variable (%TYPE) or another package. Each case's units are converted
// in their order by one converter (packages as the function harvest converts them) and created in
// that order; its answers are those Oracle gives.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct CursorsTypesCase {
    const char *name;
    QString setup;   // PostgreSQL run before the units are created
    // Oracle text as ConvertUnit takes it: routines as they are, or a line "PACKAGE name", its
    // header, a line "--body" and its body
    std::vector<QString> units;
    std::vector<TCheck> checks;
};
void PrintTo(const CursorsTypesCase &c, std::ostream *os) { *os << c.name; }

// ---- a routine that calls itself while its cursor is open ------------------------------------------

// A bill of materials three levels deep: a part costs its own cost and its components' times their
// quantities. Part 1 costs 10 + 2 * 14.5 + 3 * 3 = 48; part 2 costs 4 + 5 * 2 + 1 * 0.5 = 14.5; part
// 3 costs 1 + 4 * 0.5 = 3; parts 4 and 5 have no components.
const QString kBomTables = QStringLiteral("CREATE TABLE parts (id numeric PRIMARY KEY, unit_cost numeric); "
                                    "CREATE TABLE bom (parent_id numeric, part_id numeric, qty numeric); "
                                    "INSERT INTO parts VALUES (1, 10), (2, 4), (3, 1), (4, 2), (5, 0.5); "
                                    "INSERT INTO bom VALUES (1, 2, 2), (1, 3, 3), (2, 4, 5), (2, 5, 1), (3, 5, 4)");

const CursorsTypesCase kRecursiveCursorCases[] = {
    // the issue's shape: the second level found the cursor in use, and WHEN OTHERS made it -1
    {"CursorForLoopWithParameters", kBomTables,
     {QStringLiteral(R"(FUNCTION f_cost(p_id NUMBER) RETURN NUMBER IS
  CURSOR c_parts(p_parent NUMBER) IS SELECT part_id, qty FROM bom WHERE parent_id = p_parent ORDER BY part_id;
  v_cost NUMBER;
BEGIN
  SELECT unit_cost INTO v_cost FROM parts WHERE id = p_id;
  FOR r IN c_parts(p_id) LOOP
    v_cost := v_cost + r.qty * f_cost(r.part_id);
  END LOOP;
  RETURN v_cost;
EXCEPTION
  WHEN OTHERS THEN
    RETURN -1;
END;
)")},
     {{"SELECT trim_scale(vle_result) FROM f_cost(NULL, 1)", "48"},
      {"SELECT trim_scale(vle_result) FROM f_cost(NULL, 2)", "14.5"},
      {"SELECT trim_scale(vle_result) FROM f_cost(NULL, 4)", "2"}}},

    // OPEN, FETCH until %NOTFOUND, CLOSE; the cursor reads the routine's parameter; its %ROWCOUNT
    // counts this call's rows only (part 1 has two components, each counted once)
    {"ExplicitOpenFetchClose", kBomTables,
     {QStringLiteral(R"(FUNCTION f_cost2(p_id NUMBER) RETURN NUMBER IS
  CURSOR c_parts IS SELECT part_id, qty FROM bom WHERE parent_id = p_id;
  v_part NUMBER;
  v_qty NUMBER;
  v_cost NUMBER;
BEGIN
  SELECT unit_cost INTO v_cost FROM parts WHERE id = p_id;
  OPEN c_parts;
  LOOP
    FETCH c_parts INTO v_part, v_qty;
    EXIT WHEN c_parts%NOTFOUND;
    v_cost := v_cost + v_qty * f_cost2(v_part);
  END LOOP;
  IF c_parts%ROWCOUNT > 2 OR NOT c_parts%ISOPEN THEN
    RETURN -1;
  END IF;
  CLOSE c_parts;
  RETURN v_cost;
END;
)")},
     {{"SELECT trim_scale(vle_result) FROM f_cost2(NULL, 1)", "48"}, {"SELECT trim_scale(vle_result) FROM f_cost2(NULL, 3)", "3"}}},

    // a procedure that gives its result through an OUT parameter, and calls itself with another
    {"ProcedureWithAnOutParameter", kBomTables,
     {QStringLiteral(R"(PROCEDURE p_cost(p_id IN NUMBER, p_total OUT NUMBER) IS
  CURSOR c_parts(p_parent NUMBER) IS SELECT part_id, qty FROM bom WHERE parent_id = p_parent;
  v_sub NUMBER;
BEGIN
  SELECT unit_cost INTO p_total FROM parts WHERE id = p_id;
  FOR r IN c_parts(p_id) LOOP
    p_cost(r.part_id, v_sub);
    p_total := p_total + r.qty * v_sub;
  END LOOP;
END;
)")},
     {{"SELECT trim_scale(p_total) FROM p_cost(1, NULL)", "48"}}},

    // a procedure without a result that writes the tree as it walks it, depth first
    {"ProcedureWalkingTheTree", kBomTables + QStringLiteral("; CREATE TABLE walk (seq serial, line varchar(20))"),
     {QStringLiteral(R"(PROCEDURE p_walk(p_id NUMBER, p_depth NUMBER) IS
  CURSOR c_parts IS SELECT part_id FROM bom WHERE parent_id = p_id ORDER BY part_id;
BEGIN
  INSERT INTO walk (line) VALUES (LPAD('-', p_depth, '-') || p_id);
  FOR r IN c_parts LOOP
    p_walk(r.part_id, p_depth + 1);
  END LOOP;
END;
)")},
     {{"SELECT p_walk(1, 1)", {}}, {"SELECT string_agg(line, ' ' ORDER BY seq) FROM walk", "-1 --2 ---4 ---5 --3 ---5"}}},

    // a package's routines: a cursor of a block inside the function, and one opened with an argument
    {"PackageRoutinesAndABlock", kBomTables,
     {QStringLiteral(R"(PACKAGE pkg_bom
CREATE OR REPLACE PACKAGE pkg_bom AS
  FUNCTION cost(p_id NUMBER) RETURN NUMBER;
  FUNCTION leaves(p_id NUMBER) RETURN NUMBER;
END pkg_bom;
--body
CREATE OR REPLACE PACKAGE BODY pkg_bom AS
  FUNCTION cost(p_id NUMBER) RETURN NUMBER IS
    v_cost NUMBER;
  BEGIN
    SELECT unit_cost INTO v_cost FROM parts WHERE id = p_id;
    DECLARE
      CURSOR c_parts IS SELECT part_id, qty FROM bom WHERE parent_id = p_id;
    BEGIN
      FOR r IN c_parts LOOP
        v_cost := v_cost + r.qty * cost(r.part_id);
      END LOOP;
    END;
    RETURN v_cost;
  END;
  FUNCTION leaves(p_id NUMBER) RETURN NUMBER IS
    CURSOR c_parts(p_parent NUMBER) IS SELECT part_id FROM bom WHERE parent_id = p_parent;
    v_part NUMBER;
    v_count NUMBER := 0;
  BEGIN
    OPEN c_parts(p_id);
    LOOP
      FETCH c_parts INTO v_part;
      EXIT WHEN c_parts%NOTFOUND;
      v_count := v_count + leaves(v_part);
    END LOOP;
    CLOSE c_parts;
    RETURN GREATEST(v_count, 1);
  END;
END pkg_bom;
)")},
     {{"SELECT trim_scale(vle_result) FROM pkg_bom_cost(NULL, 1)", "48"},
      // leaves under 1: 4 and 5 under 2, 5 under 3
      {"SELECT trim_scale(vle_result) FROM pkg_bom_leaves(NULL, 1)", "3"}}},

    // a cursor of a package is the session's: one routine opens it, another fetches from it and a
    // third closes it; opened again while open it raises CURSOR_ALREADY_OPEN; another package's
    // cursor of the same name is another cursor
    {"PackageCursorIsTheSessions", kBomTables,
     {QStringLiteral(R"(PACKAGE pkg_other
CREATE OR REPLACE PACKAGE pkg_other AS
  CURSOR c_all IS SELECT id FROM parts ORDER BY id DESC;
  PROCEDURE open_all;
  FUNCTION next_id RETURN NUMBER;
END pkg_other;
--body
CREATE OR REPLACE PACKAGE BODY pkg_other AS
  PROCEDURE open_all IS
  BEGIN
    OPEN c_all;
  END;
  FUNCTION next_id RETURN NUMBER IS
    v NUMBER;
  BEGIN
    FETCH c_all INTO v;
    RETURN v;
  END;
END pkg_other;
)"),
      QStringLiteral(R"(PACKAGE pkg_cur
CREATE OR REPLACE PACKAGE pkg_cur AS
  CURSOR c_all IS SELECT id FROM parts ORDER BY id;
  PROCEDURE open_all;
  PROCEDURE close_all;
  FUNCTION next_id RETURN NUMBER;
  FUNCTION state RETURN VARCHAR2;
  FUNCTION demo RETURN VARCHAR2;
  FUNCTION counted RETURN VARCHAR2;
END pkg_cur;
--body
CREATE OR REPLACE PACKAGE BODY pkg_cur AS
  PROCEDURE open_all IS
  BEGIN
    OPEN c_all;
  END;
  PROCEDURE close_all IS
  BEGIN
    CLOSE c_all;
  END;
  FUNCTION next_id RETURN NUMBER IS
    v NUMBER;
  BEGIN
    FETCH c_all INTO v;
    RETURN v;
  END;
  FUNCTION state RETURN VARCHAR2 IS
  BEGIN
    RETURN CASE WHEN c_all%ISOPEN THEN 'open' ELSE 'closed' END;
  END;
  FUNCTION demo RETURN VARCHAR2 IS
    v_text VARCHAR2(200);
  BEGIN
    open_all;
    pkg_other.open_all;
    v_text := next_id || next_id || pkg_other.next_id || ' ' || state;
    BEGIN
      open_all;
      v_text := v_text || ' opened twice';
    EXCEPTION
      WHEN CURSOR_ALREADY_OPEN THEN
        v_text := v_text || ' already open';
    END;
    v_text := v_text || ' ' || next_id;
    close_all;
    v_text := v_text || ' ' || state;
    open_all;
    RETURN v_text || ' ' || next_id;
  END;
  FUNCTION counted RETURN VARCHAR2 IS
    v NUMBER;
    v_text VARCHAR2(200);
  BEGIN
    OPEN c_all;
    LOOP
      FETCH c_all INTO v;
      EXIT WHEN c_all%NOTFOUND;
      v_text := v_text || v;
    END LOOP;
    v_text := v_text || ' ' || c_all%ROWCOUNT;
    close_all;
    RETURN v_text || ' ' || c_all%ROWCOUNT;
  EXCEPTION
    WHEN INVALID_CURSOR THEN
      RETURN v_text || ' INVALID_CURSOR';
  END;
END pkg_cur;
)")},
     {{"SELECT vle_result FROM pkg_cur_demo(NULL, NULL)", "125 open already open 3 closed 1"},
      // its %ROWCOUNT once another routine closed it: INVALID_CURSOR
      {"SELECT vle_result FROM pkg_cur_counted(NULL, NULL)", "12345 5 INVALID_CURSOR"}}},
};

// ---- FETCH ... BULK COLLECT INTO ... LIMIT ------------------------------------------------------------

const QString kItemsTable = QStringLiteral("CREATE TABLE items (id numeric, name varchar(20), price numeric); "
                                      "INSERT INTO items VALUES (1, 'a', 10), (2, 'b', 20), (3, 'c', 30), (4, 'd', 40), (5, 'e', 50)");

// Each batch as [rows it gathered:c%ROWCOUNT, F or N for c%FOUND or c%NOTFOUND, its elements]. With
// LIMIT, %NOTFOUND is true once a fetch gathers fewer rows than the limit, %ROWCOUNT counts every row
// fetched so far, and each fetch fills the collections anew from 1.
const QString kBatchFunctions = QStringLiteral(R"(FUNCTION f_batches(p_size NUMBER) RETURN VARCHAR2 IS
  TYPE t_ids IS TABLE OF NUMBER;
  TYPE t_names IS TABLE OF VARCHAR2(20) INDEX BY PLS_INTEGER;
  CURSOR c IS SELECT id, name FROM items ORDER BY id;
  v_ids t_ids;
  v_names t_names;
  v_out VARCHAR2(4000);
BEGIN
  OPEN c;
  LOOP
    FETCH c BULK COLLECT INTO v_ids, v_names LIMIT p_size;
    EXIT WHEN v_ids.COUNT = 0;
    v_out := v_out || '[' || v_ids.COUNT || ':' || c%ROWCOUNT || CASE WHEN c%NOTFOUND THEN 'N' ELSE 'F' END;
    FOR i IN 1 .. v_ids.COUNT LOOP
      v_out := v_out || ' ' || v_ids(i) || v_names(i);
    END LOOP;
    v_out := v_out || ']';
  END LOOP;
  v_out := v_out || ' last ' || v_ids.COUNT || ':' || c%ROWCOUNT || CASE WHEN c%NOTFOUND THEN 'N' ELSE 'F' END;
  CLOSE c;
  RETURN v_out;
END;
/
FUNCTION f_until_notfound(p_size NUMBER) RETURN VARCHAR2 IS
  TYPE t_ids IS TABLE OF NUMBER;
  CURSOR c(p_from NUMBER) IS SELECT id FROM items WHERE id >= p_from ORDER BY id;
  v_ids t_ids := t_ids(7, 7, 7, 7, 7, 7, 7);
  v_half NUMBER := p_size / 2;
  v_out VARCHAR2(4000);
BEGIN
  OPEN c(2);
  LOOP
    FETCH c BULK COLLECT INTO v_ids LIMIT v_half * 2;
    v_out := v_out || '[';
    FOR i IN 1 .. v_ids.COUNT LOOP
      v_out := v_out || v_ids(i);
    END LOOP;
    v_out := v_out || ']';
    EXIT WHEN c%NOTFOUND;
  END LOOP;
  v_out := v_out || c%ROWCOUNT;
  CLOSE c;
  RETURN v_out;
END;
)");

QString bulkFetchCall(const char *Function, const char *Size)
{
    return QStringLiteral("SELECT vle_result FROM %1(NULL, %2)").arg(QLatin1String(Function), QLatin1String(Size));
}

const CursorsTypesCase kBulkFetchCases[] = {
    {"CollectionsOfScalarsInBatches", kItemsTable, {kBatchFunctions},
     {{bulkFetchCall("f_batches", "2"), "[2:2F 1a 2b][2:4F 3c 4d][1:5N 5e] last 0:5N"},
      {bulkFetchCall("f_batches", "1"), "[1:1F 1a][1:2F 2b][1:3F 3c][1:4F 4d][1:5F 5e] last 0:5N"},
      // a batch as large as the rows: a second fetch finds none
      {bulkFetchCall("f_batches", "5"), "[5:5F 1a 2b 3c 4d 5e] last 0:5N"},
      {bulkFetchCall("f_batches", "10"), "[5:5N 1a 2b 3c 4d 5e] last 0:5N"},
      // LIMIT is a PLS_INTEGER, to which Oracle rounds a number
      {bulkFetchCall("f_batches", "2.5"), "[3:3F 1a 2b 3c][2:5N 4d 5e] last 0:5N"},
      // the FETCH statement's LIMIT must evaluate to a positive integer: NULL is VALUE_ERROR
      {bulkFetchCall("f_batches", "NULL"), "error: numeric or value error"},
      // EXIT WHEN c%NOTFOUND after the work: the short last batch is done too; the LIMIT an expression
      {bulkFetchCall("f_until_notfound", "2"), "[23][45][]4"},
      {bulkFetchCall("f_until_notfound", "3"), "[234][5]4"},
      {bulkFetchCall("f_until_notfound", "4"), "[2345][]4"},
      {bulkFetchCall("f_until_notfound", "1"), "[2][3][4][5][]4"}}},

    // a cursor without rows: an empty collection (not NULL), %NOTFOUND at once, %ROWCOUNT 0
    {"EmptyCursor", kItemsTable,
     {QStringLiteral(R"(FUNCTION f_empty RETURN VARCHAR2 IS
  TYPE t_names IS TABLE OF VARCHAR2(20);
  CURSOR c IS SELECT name FROM items WHERE id > 100;
  v_names t_names := t_names('x');
  v_out VARCHAR2(100);
BEGIN
  OPEN c;
  FETCH c BULK COLLECT INTO v_names LIMIT 10;
  v_out := v_names.COUNT || ':' || c%ROWCOUNT || CASE WHEN c%NOTFOUND THEN 'N' ELSE 'F' END
           || CASE WHEN v_names IS NULL THEN ' null' ELSE ' empty' END;
  CLOSE c;
  RETURN v_out;
END;
)")},
     {{"SELECT vle_result FROM f_empty(NULL, NULL)", "0:0N empty"}}},

    // collections of a table's rows and of a record type take each row whole; without LIMIT, all rows
    {"CollectionsOfRecords", kItemsTable,
     {QStringLiteral(R"(FUNCTION f_rows(p_size NUMBER) RETURN VARCHAR2 IS
  TYPE t_rows IS TABLE OF items%ROWTYPE;
  TYPE r_item IS RECORD (name VARCHAR2(20), price NUMBER);
  TYPE t_items IS TABLE OF r_item INDEX BY PLS_INTEGER;
  CURSOR c_rows IS SELECT * FROM items ORDER BY id;
  CURSOR c_items IS SELECT name, price * 2 FROM items WHERE id > 2 ORDER BY id DESC;
  v_rows t_rows;
  v_items t_items;
  v_out VARCHAR2(4000);
BEGIN
  OPEN c_rows;
  LOOP
    FETCH c_rows BULK COLLECT INTO v_rows LIMIT p_size;
    FOR i IN 1 .. v_rows.COUNT LOOP
      v_out := v_out || v_rows(i).name || v_rows(i).price;
    END LOOP;
    v_out := v_out || '/';
    EXIT WHEN c_rows%NOTFOUND;
  END LOOP;
  CLOSE c_rows;
  OPEN c_items;
  FETCH c_items BULK COLLECT INTO v_items;
  CLOSE c_items;
  FOR i IN 1 .. v_items.COUNT LOOP
    v_out := v_out || ' ' || v_items(i).name || v_items(i).price;
  END LOOP;
  RETURN v_out;
END;
)")},
     {{bulkFetchCall("f_rows", "3"), "a10b20c30/d40e50/ e100 d80 c60"}, {bulkFetchCall("f_rows", "5"), "a10b20c30d40e50// e100 d80 c60"}}},

    // a record of one field takes the one column of each row, by SELECT and by FETCH, as a record of
    // two takes two
    {"CollectionsOfRecordsOfOneField", kItemsTable,
     {QStringLiteral(R"(FUNCTION f_one_field(p_size NUMBER) RETURN VARCHAR2 IS
  TYPE r_name IS RECORD (name items.name%TYPE);
  TYPE t_names IS TABLE OF r_name INDEX BY PLS_INTEGER;
  TYPE r_pair IS RECORD (name VARCHAR2(20), price NUMBER);
  TYPE t_pairs IS TABLE OF r_pair;
  CURSOR c IS SELECT name FROM items WHERE id > 1 ORDER BY id;
  v_names t_names;
  v_pairs t_pairs;
  v_out VARCHAR2(400);
BEGIN
  SELECT name BULK COLLECT INTO v_names FROM items WHERE id < 3 ORDER BY id DESC;
  v_out := v_names.COUNT || v_names(1).name || v_names(2).name || ' ';
  OPEN c;
  LOOP
    FETCH c BULK COLLECT INTO v_names LIMIT p_size;
    FOR i IN 1 .. v_names.COUNT LOOP
      v_out := v_out || v_names(i).name;
    END LOOP;
    v_out := v_out || '/';
    EXIT WHEN c%NOTFOUND;
  END LOOP;
  CLOSE c;
  SELECT name, price BULK COLLECT INTO v_pairs FROM items WHERE id = 4;
  SELECT name BULK COLLECT INTO v_names FROM items WHERE id > 9;
  RETURN v_out || ' ' || v_pairs(1).name || v_pairs(1).price || ' ' || v_names.COUNT;
END;
)")},
     {{bulkFetchCall("f_one_field", "3"), "2ba bcd/e/ d40 0"}, {bulkFetchCall("f_one_field", "4"), "2ba bcde// d40 0"}}},
};

// ---- TO_CHAR and TO_NUMBER with NLS_NUMERIC_CHARACTERS ------------------------------------------------

// G and D are the characters NLS_NUMERIC_CHARACTERS names, the decimal one first; ',' and '.' of a
// format stay a comma and a period. What Oracle cannot read in the parameters is ORA-12702; a format
// with G or D and ',' or '.' both is ORA-01481.
const QString kNlsFunctions = QStringLiteral(R"(FUNCTION f_nls(k NUMBER, n NUMBER, s VARCHAR2) RETURN VARCHAR2 IS
  v_nls VARCHAR2(100) := 'NLS_NUMERIC_CHARACTERS = '',.''';
BEGIN
  RETURN CASE k
    WHEN 1 THEN TO_CHAR(n, 'FM999G999G990D00', 'NLS_NUMERIC_CHARACTERS = '',.''')
    WHEN 2 THEN TO_CHAR(n, 'FM999G999G990D00', 'NLS_NUMERIC_CHARACTERS = ''.,''')
    WHEN 3 THEN TO_CHAR(n, 'FM999,999,990.00', 'NLS_NUMERIC_CHARACTERS = '',.''')
    WHEN 4 THEN TO_CHAR(n, 'FM999,999,990.00', 'NLS_NUMERIC_CHARACTERS = ''.,''')
    WHEN 5 THEN TO_CHAR(n, 'FM999G999G990D00', 'nls_numeric_characters='', ''')
    WHEN 6 THEN TO_CHAR(n, 'FM999G990D00', v_nls)
    WHEN 7 THEN TO_CHAR(TO_NUMBER(s, '999G999G990D99', 'NLS_NUMERIC_CHARACTERS = '',.''') * 2)
    WHEN 8 THEN TO_CHAR(TO_NUMBER(s, '999G999G990D99', 'NLS_NUMERIC_CHARACTERS = ''.,''') * 2)
    WHEN 9 THEN TO_CHAR(TO_NUMBER(s, '999,999,990.99', 'NLS_NUMERIC_CHARACTERS = '',.''') * 2)
    WHEN 10 THEN TO_CHAR(TO_NUMBER(s, '999G990D99', v_nls) + 1)
    WHEN 11 THEN TO_CHAR(n, '9D9', 'NLS_NUMERIC_CHARACTERS = ''xx''')
    WHEN 12 THEN TO_CHAR(n, 'FM9G990D00', s)
  END;
END;
/
FUNCTION f_nls_error(k NUMBER) RETURN VARCHAR2 IS
BEGIN
  RETURN CASE k
    WHEN 1 THEN TO_CHAR(1, '9D9', 'NLS_NUMERIC_CHARACTERS = ''.''')
    WHEN 2 THEN TO_CHAR(1, '9D9', 'NLS_NUMERIC_CHARACTERS = ''..''')
    WHEN 3 THEN TO_CHAR(1, '9D9', 'NLS_NUMERIC_CHARACTERS = ''1,''')
    WHEN 4 THEN TO_CHAR(1, '9D9', 'NLS_NUMERIC_CHARACTER = '',.''')
    WHEN 5 THEN TO_CHAR(1, '9D9', 'NLS_NUMERIC_CHARACTERS = ,.')
    WHEN 6 THEN TO_CHAR(TO_NUMBER('1,5', '9D9', 'NLS_NUMERIC_CHARACTERS'))
    WHEN 7 THEN TO_CHAR(1234.5, '9G999.9', 'NLS_NUMERIC_CHARACTERS = '',.''')
  END;
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLCODE || ' ' || SQLERRM;
END;
/
FUNCTION f_nls_named(p_nls VARCHAR2) RETURN VARCHAR2 IS
  e_nls EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_nls, -12702);
BEGIN
  RETURN TO_CHAR(1.5, 'FM9D9', p_nls);
EXCEPTION
  WHEN e_nls THEN
    RETURN 'e_nls';
END;
)");

QString nlsCall(int K, const char *N, const char *S = "NULL")
{
    return QStringLiteral("SELECT vle_result FROM f_nls(NULL, %1, %2, %3)").arg(K).arg(QLatin1String(N), QLatin1String(S));
}
QString nlsErrorCall(int K) { return QStringLiteral("SELECT vle_result FROM f_nls_error(NULL, %1)").arg(K); }
const QString kInvalidNls = QStringLiteral("-12702 ORA-12702: invalid NLS parameter string used in SQL function");

const CursorsTypesCase kNlsCases[] = {
    {"GroupAndDecimalCharacters", {}, {kNlsFunctions},
     {{nlsCall(1, "1234567.891"), "1.234.567,89"},
      {nlsCall(1, "-0.005"), "-0,01"},
      {nlsCall(2, "1234567.891"), "1,234,567.89"},
      {nlsCall(3, "1234567.891"), "1,234,567.89"},
      {nlsCall(4, "1234567.891"), "1,234,567.89"},
      {nlsCall(5, "-1234.5"), "-1 234,50"},
      {nlsCall(6, "1234.5"), "1.234,50"},
      {nlsCall(1, "NULL"), "NULL"},
      {nlsCall(7, "NULL", "'1.234.567,5'"), "2469135"},
      {nlsCall(8, "NULL", "'1,234,567.5'"), "2469135"},
      {nlsCall(9, "NULL", "'1,234,567.5'"), "2469135"},
      {nlsCall(10, "NULL", "'-1.234,25'"), "-1233.25"},
      {nlsCall(7, "NULL", "''"), "NULL"},
      {nlsCall(12, "1234.5", "'NLS_NUMERIC_CHARACTERS = '',.'''"), "1.234,50"},
      // NLS parameters that are NULL, or empty (Oracle's NULL), make the result NULL
      {nlsCall(12, "1234.5", "NULL"), "NULL"},
      {nlsCall(12, "1234.5", "''"), "NULL"}}},
    // what Oracle cannot read raises, as a handler's SQLCODE and SQLERRM see it, and as its caller does
    {"WhatOracleCannotReadRaises", {}, {kNlsFunctions},
     {{nlsErrorCall(1), kInvalidNls},
      {nlsErrorCall(2), kInvalidNls},
      {nlsErrorCall(3), kInvalidNls},
      {nlsErrorCall(4), kInvalidNls},
      {nlsErrorCall(5), kInvalidNls},
      {nlsErrorCall(6), kInvalidNls},
      {nlsErrorCall(7), "-1481 ORA-01481: invalid number format model"},
      {nlsCall(11, "1"), "error: invalid NLS parameter string used in SQL function"},
      // an exception EXCEPTION_INIT ties to the error takes it
      {"SELECT vle_result FROM f_nls_named(NULL, 'NLS_NUMERIC_CHARACTERS = '',.''')", "1,5"},
      {"SELECT vle_result FROM f_nls_named(NULL, 'NLS_NUMERIC_CHARACTERS = '',,''')", "e_nls"}}},
};

// ---- types named after a package's variable or another package ----------------------------------------

const QString kOtherPackage = QStringLiteral(R"(PACKAGE other_pkg
CREATE OR REPLACE PACKAGE other_pkg AS
  SUBTYPE t_big_text IS VARCHAR2(32767);
  SUBTYPE t_code IS VARCHAR2(3);
  TYPE t_rec IS RECORD (id NUMBER, name VARCHAR2(30));
  TYPE t_ids IS TABLE OF NUMBER;
  g_rate NUMBER(5,2) := 1.25;
  FUNCTION f_name(p_rec t_rec) RETURN VARCHAR2;
END other_pkg;
--body
CREATE OR REPLACE PACKAGE BODY other_pkg AS
  FUNCTION f_name(p_rec t_rec) RETURN VARCHAR2 IS
  BEGIN
    RETURN p_rec.name || '#' || p_rec.id;
  END;
END other_pkg;
)");

const QString kMyPackage = QStringLiteral(R"(PACKAGE my_pkg
CREATE OR REPLACE PACKAGE my_pkg AS
  g_max_text VARCHAR2(32767);
  g_code VARCHAR2(3) := 'abc';
  g_other_code g_code%TYPE;
  FUNCTION f_types(k NUMBER, p g_max_text%TYPE) RETURN VARCHAR2;
  FUNCTION f_label(p other_pkg.t_rec) RETURN VARCHAR2;
  FUNCTION f_total(p other_pkg.t_ids) RETURN NUMBER;
END my_pkg;
--body
CREATE OR REPLACE PACKAGE BODY my_pkg AS
  FUNCTION f_label(p other_pkg.t_rec) RETURN VARCHAR2 IS
  BEGIN
    RETURN UPPER(p.name) || p.id;
  END;
  FUNCTION f_total(p other_pkg.t_ids) RETURN NUMBER IS
    v NUMBER := 0;
  BEGIN
    FOR i IN 1 .. p.COUNT LOOP
      v := v + p(i);
    END LOOP;
    RETURN v;
  END;
  FUNCTION f_types(k NUMBER, p g_max_text%TYPE) RETURN VARCHAR2 IS
    l_result g_max_text%TYPE;
    l_code my_pkg.g_code%TYPE;
    l_other g_other_code%TYPE;
    l_rate other_pkg.g_rate%TYPE;
    l_buf other_pkg.t_big_text;
    l_short other_pkg.t_code;
    l_rec other_pkg.t_rec;
    l_ids other_pkg.t_ids := other_pkg.t_ids(1, 2, 3);
  BEGIN
    l_result := p || p;
    l_buf := l_result;
    IF k = 1 THEN
      l_code := 'abcd';
    ELSIF k = 2 THEN
      l_other := 'abcd';
    ELSIF k = 3 THEN
      l_short := 'abcd';
    END IF;
    l_rate := 3.14159;
    l_rec.id := 7;
    l_rec.name := 'seven';
    RETURN LENGTH(l_buf) || ' ' || l_rate || ' ' || other_pkg.f_name(l_rec) || ' ' || f_label(l_rec) || ' ' || f_total(l_ids);
  EXCEPTION
    WHEN VALUE_ERROR THEN
      RETURN 'VALUE_ERROR ' || k;
  END;
END my_pkg;
)");

const CursorsTypesCase kPackageTypeCases[] = {
    {"PackageVariablesAndOtherPackagesTypes", {}, {kOtherPackage, kMyPackage},
     {// 16000 characters twice fit in VARCHAR2(32767); NUMBER(5,2) keeps 3.14 of 3.14159
      {"SELECT vle_result FROM my_pkg_f_types(NULL, 0, repeat('x', 16000))", "32000 3.14 seven#7 SEVEN7 6"},
      // VARCHAR2(3), by %TYPE of a package's variable, of one declared by %TYPE, and by another package's subtype
      {"SELECT vle_result FROM my_pkg_f_types(NULL, 1, 'x')", "VALUE_ERROR 1"},
      {"SELECT vle_result FROM my_pkg_f_types(NULL, 2, 'x')", "VALUE_ERROR 2"},
      {"SELECT vle_result FROM my_pkg_f_types(NULL, 3, 'x')", "VALUE_ERROR 3"},
      {"SELECT vle_result FROM my_pkg_f_types(NULL, 0, repeat('x', 16384))", "VALUE_ERROR 0"}}},
};

class CursorsTypesOnServer : public ConvertedCodeTest, public ::testing::WithParamInterface<CursorsTypesCase> {
protected:
    void Run()
    {
        VL_REQUIRE_PG();
        ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
        if (!GetParam().setup.isEmpty())
            Conn->ExecSQL(GetParam().setup);
        TestConverter c;
        QString pg;
        for (const QString &unit : GetParam().units) {
            if (!unit.startsWith(QLatin1String("PACKAGE ")))
                c.FPGOutput->Clear();
            CreateUnmarked(c, unit, Harness.MessageBoxes, pg);
        }
        ASSERT_FALSE(HasFailure());
        RunChecks(GetParam().checks, pg);
    }

    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{false};
    ParserProgram Parser{Folder.Path()};
};

class RecursiveCursors : public CursorsTypesOnServer {};
class BulkFetch : public CursorsTypesOnServer {};
class NumericCharacters : public CursorsTypesOnServer {};
class PackageTypes : public CursorsTypesOnServer {};

TEST_P(RecursiveCursors, EachCallHasItsOwnCursors) { Run(); }
TEST_P(BulkFetch, CollectionsAreFilledInBatches) { Run(); }
TEST_P(NumericCharacters, NlsParametersNameTheSeparators) { Run(); }
TEST_P(PackageTypes, DeclaredTypesAreFound) { Run(); }

auto cursorsTypesCaseName = [](const auto &info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(OraToPG, RecursiveCursors, ::testing::ValuesIn(kRecursiveCursorCases), cursorsTypesCaseName);
INSTANTIATE_TEST_SUITE_P(OraToPG, BulkFetch, ::testing::ValuesIn(kBulkFetchCases), cursorsTypesCaseName);
INSTANTIATE_TEST_SUITE_P(OraToPG, NumericCharacters, ::testing::ValuesIn(kNlsCases), cursorsTypesCaseName);
INSTANTIATE_TEST_SUITE_P(OraToPG, PackageTypes, ::testing::ValuesIn(kPackageTypeCases), cursorsTypesCaseName);

}  // namespace
