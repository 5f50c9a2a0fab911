// Oracle's data dictionary in converted code: every view of the converter's table of them
// (oratopg::OracleViews) read through a converted unit, a provided one giving its columns on the
// server and a marked one failing, naming it; and the queries application code writes against the
// dictionary (USER_TABLES, USER_TAB_COLUMNS, NLS_SESSION_PARAMETERS, USER_OBJECTS, USER_SOURCE,
// USER_CONSTRAINTS, USER_IND_COLUMNS, USER_SEQUENCES, SYS.DUAL, SYS.DBMS_OUTPUT, SYS.STANDARD,
// V$VERSION, V$SESSION ...) and names holding # and $, each converted, created on the test server and
// called, its answer compared with Oracle's.
//
// Oracle's answers follow its Database Reference (the static data dictionary views and the dynamic
// performance views: their columns; a name as the dictionary holds it, in upper case when it was
// written without quotes; NUMBER's DATA_LENGTH 22, DATE's 7, CLOB's 4000, a VARCHAR2's and a CHAR's
// their length in bytes; NULLABLE N of a NOT NULL or primary key column; CONSTRAINT_TYPE P, R, U and
// C, a NOT NULL column being a C constraint of its own; LAST_NUMBER of a sequence without a cache the
// number it gives next, with a cache the first past the cache; a package one object, PACKAGE and
// PACKAGE BODY, its routines within it; a function's result an argument at POSITION 0 without a
// name) and the PL/SQL Language Reference (names holding # and $; STANDARD, the package of the
// built-ins).
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <QScopeGuard>

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace oratopgtest;
using oratopg::TOracleView;
using oratopg::TOracleWay;

namespace {

class OraToPGDictionary : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{false};
    ParserProgram Parser{Folder.Path()};
};

// A function of the case's statements, which leave their answer in r (a VARCHAR2) or n (a NUMBER).
QString caseFunction(const QString &Name, const QString &Declarations, const QString &Code)
{
    return QStringLiteral("FUNCTION %1 RETURN VARCHAR2 IS\n  r VARCHAR2(4000);\n  n NUMBER;\n  %2\nBEGIN\n  %3\n  RETURN NVL(r, NVL(TO_CHAR(n), 'NULL'));\nEND;\n")
        .arg(Name, Declarations, Code);
}

// Each view of the table, read by a converted unit: a provided one with all its columns (the
// runtime's view having those columns, in that order), a marked one failing where it is read,
// naming it.
TEST_F(OraToPGDictionary, EachViewIsProvidedWithItsColumnsOrMarked)
{
    VL_REQUIRE_PG();
    struct TRead {
        const TOracleView *View;
        QString Function, PG;
    };
    QList<TRead> reads;
    QString script;
    for (const TOracleView &v : oratopg::OracleViews()) {
        const QString name = QLatin1String(v.Name);
        TRead read{&v, QStringLiteral("T_VIEW_%1").arg(reads.size()), {}};
        // the columns by their names, through a query of the view under an alias (which keeps DUAL)
        const QString columns = v.Columns ? QString::fromLatin1(v.Columns).split(u' ').join(QStringLiteral(", ")) : QStringLiteral("*");
        TestConverter c;
        read.PG = Convert(c, caseFunction(read.Function, {}, QStringLiteral("SELECT COUNT(*) INTO n FROM (SELECT %1 FROM %2 d);").arg(columns, name)));
        ASSERT_FALSE(read.PG.startsWith(QLatin1String("PARSE"))) << name.toStdString() << ": " << read.PG.toStdString();
        EXPECT_EQ(read.PG.contains(QStringLiteral("not converted: ") + name + QStringLiteral(" in ")), v.Way == TOracleWay::Marked)
            << name.toStdString() << ":\n" << read.PG.toStdString();
        EXPECT_EQ(!v.Columns, v.Way == TOracleWay::Marked) << name.toStdString();
        EXPECT_TRUE(v.Why || v.Way != TOracleWay::Marked) << name.toStdString() << " is marked without a reason";
        script += read.PG;
        reads << read;
    }
    try {
        Conn->ExecSQL(script);
    } catch (const Exception &e) {
        FAIL() << e.Message.toStdString();
    }
    for (const TRead &r : std::as_const(reads)) {
        const QString name = QLatin1String(r.View->Name);
        SCOPED_TRACE(name.toStdString());
        if (r.View->Columns) {
            // the view the converted code finds, as the search path finds it
            EXPECT_EQ(Rows(QStringLiteral("SELECT string_agg(upper(a.attname), ' ' ORDER BY a.attnum) FROM pg_attribute a "
                                          "WHERE a.attrelid = to_regclass(%1) AND a.attnum > 0")
                               .arg(oratopg::literal(oratopg::QuotedName(name)))),
                      QLatin1String(r.View->Columns));
            try {
                EXPECT_NE(Rows(QStringLiteral("SELECT vle_result FROM %1(NULL, NULL)").arg(r.Function)), QString());
            } catch (const Exception &e) {
                ADD_FAILURE() << e.Message.toStdString() << "\n" << r.PG.toStdString();
            }
        } else {
            try {
                Rows(QStringLiteral("SELECT vle_result FROM %1(NULL, NULL)").arg(r.Function));
                ADD_FAILURE() << "a read of a marked view did not fail";
            } catch (const Exception &e) {
                EXPECT_TRUE(e.Message.contains(QStringLiteral("not converted: ") + name)) << e.Message.toStdString();
            }
        }
    }
}

// The schema of an application converted code runs in: its tables, a view, sequences, and its
// routines and a package converted by one converter, names holding # and $ among them.
const char *const kSchema = R"(
CREATE TABLE orders (id numeric(10) CONSTRAINT orders_pk PRIMARY KEY, amount numeric(10,2) NOT NULL, note varchar(40), made timestamp(0),
                     memo varchar, code char(3));
COMMENT ON TABLE orders IS 'the orders';
INSERT INTO orders VALUES (1, 10, 'first', NULL, NULL, 'A');
CREATE TABLE order_lines (order_id numeric(10) CONSTRAINT lines_order_fk REFERENCES orders ON DELETE CASCADE, line_no numeric(5),
                          qty numeric CONSTRAINT lines_qty_ck CHECK (qty > 0), sku varchar(20) CONSTRAINT lines_sku_uk UNIQUE,
                          CONSTRAINT lines_pk PRIMARY KEY (order_id, line_no));
CREATE INDEX lines_by_sku ON order_lines (sku, qty);
CREATE VIEW v_orders AS SELECT id, amount FROM orders;
CREATE SEQUENCE seq_orders;
CREATE SEQUENCE seq_cached CACHE 20;
CREATE TABLE t_h ("a#" numeric, "x$y" numeric);
INSERT INTO t_h VALUES (1, 10), (2, 20);
CREATE TABLE t_f ("a#" numeric, "x$y" numeric);
)";

const char *const kUnits[] = {
    R"(FUNCTION F_DICT(p_id NUMBER, p_note VARCHAR2 := 'x') RETURN NUMBER IS
  k NUMBER;
BEGIN
  SELECT COUNT(*)
    INTO k
    FROM orders
   WHERE id = p_id;
  RETURN k;
END;
)",
    R"(PROCEDURE P_DICT(p_id NUMBER) IS
BEGIN
  DELETE FROM order_lines WHERE order_id = p_id;
END;
)",
    R"(PACKAGE PKG_DICT
CREATE OR REPLACE PACKAGE PKG_DICT IS
  g_count NUMBER := 0;
  FUNCTION next_no RETURN NUMBER;
  PROCEDURE reset_no;
END PKG_DICT;
--body
CREATE OR REPLACE PACKAGE BODY PKG_DICT IS
  FUNCTION next_no RETURN NUMBER IS
  BEGIN
    g_count := g_count + 1;
    RETURN g_count;
  END;
  PROCEDURE reset_no IS
  BEGIN
    g_count := 0;
  END;
END PKG_DICT;
)",
    // names holding # and $: a routine's, its parameters', its variables', a table's columns
    R"(FUNCTION G$X(p#1 IN NUMBER) RETURN NUMBER IS
BEGIN
  RETURN p#1 * 100;
END;
)",
    R"(FUNCTION F_H(a# NUMBER) RETURN NUMBER IS
  v#1 NUMBER := 2;
  x$y NUMBER := 3;
BEGIN
  SELECT x$y INTO v#1 FROM t_h WHERE a# = 1;
  RETURN a# + v#1 + x$y + G$X(1) + G$X(p#1 => 2);
END;
)",
    R"(PROCEDURE P$OUT(o# OUT NUMBER, a#b IN VARCHAR2) IS
  CURSOR c$1 IS SELECT a#, x$y FROM t_h ORDER BY a#;
BEGIN
  o# := 0;
  FOR k# IN c$1 LOOP
    o# := o# + k#.x$y;
  END LOOP;
  UPDATE t_h SET x$y = x$y + 1 WHERE a# = 1;
  INSERT INTO t_h (a#, x$y) VALUES (3, LENGTH(a#b));
END;
)",
    // types, collections, records and their fields, a loop's index named with # and $
    R"(FUNCTION F_COLL RETURN NUMBER IS
  TYPE t#tab IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  TYPE t#rec IS RECORD (f#1 NUMBER, f$2 VARCHAR2(10));
  TYPE t#nt IS TABLE OF NUMBER;
  TYPE t#map IS TABLE OF NUMBER INDEX BY VARCHAR2(10);
  TYPE t#recs IS TABLE OF t#rec INDEX BY PLS_INTEGER;
  CURSOR c#1 IS SELECT x$y FROM t_h WHERE a# <= 2 ORDER BY a#;
  l#t t#tab;
  n#b t#nt;
  rs# t#recs;
  n$t t#nt := t#nt(1, 2);
  r#1 t#rec;
  m#p t#map;
  s# NUMBER := 0;
  i$ PLS_INTEGER;
  k$ VARCHAR2(10);
BEGIN
  l#t(1) := 7;
  l#t(2) := 8;
  r#1.f#1 := 3;
  n$t.EXTEND;
  n$t(n$t.LAST) := 10;
  m#p('a') := 100;
  m#p('b') := 200;
  i$ := l#t.FIRST;
  WHILE i$ IS NOT NULL LOOP
    s# := s# + l#t(i$);
    i$ := l#t.NEXT(i$);
  END LOOP;
  FOR k IN 1 .. n$t.COUNT LOOP
    s# := s# + n$t(k);
  END LOOP;
  k$ := m#p.FIRST;
  s# := s# + m#p(k$) + m#p.COUNT;
  OPEN c#1;
  FETCH c#1 BULK COLLECT INTO n#b;
  CLOSE c#1;
  SELECT x$y INTO rs#(1).f#1 FROM t_h WHERE a# = 2;
  s# := s# + n#b(2) + rs#(1).f#1;
  SELECT a#, 'w' BULK COLLECT INTO rs# FROM t_h WHERE a# <= 2 ORDER BY a#;
  rs#(3) := t#rec(4, 'q');
  s# := s# + rs#.COUNT + rs#(2).f#1 + rs#(3).f#1;
  FORALL j# IN 1 .. n#b.COUNT
    INSERT INTO t_f (a#, x$y) VALUES (j# + 10, n#b(j#));
  l#t.DELETE(1);
  FORALL j# IN 1 .. n$t.COUNT
    INSERT INTO t_f (a#, x$y) VALUES (j#, n$t(j#));
  RETURN s# + r#1.f#1 + l#t.COUNT;
END;
)",
};

struct TDictionaryCase {
    const char *Shows;
    const char *Declarations, *Code;
    // Oracle's answer: the text r holds (n's when r is NULL); "=SQL" the answer of that query on the
    // server, where Oracle's is the server's own (its version, its session); "error: TEXT" an error
    const char *Expected;
    const char *Session = nullptr;   // a setting of the session, SET before the call and RESET after
};

const TDictionaryCase kCases[] = {
    // USER_TABLES, ALL_TABLES, with SYS before them or not
    {"a table", "", "SELECT COUNT(*) INTO n FROM user_tables WHERE table_name = 'ORDERS';", "1"},
    {"no such table", "", "SELECT COUNT(*) INTO n FROM sys.user_tables WHERE table_name = 'NOPE';", "0"},
    {"a table's owner", "", "SELECT CASE WHEN owner = SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') THEN 'current' END INTO r FROM all_tables WHERE table_name = 'ORDER_LINES';",
     "current"},
    {"a table's comment", "", "SELECT comments INTO r FROM user_tab_comments WHERE table_name = 'ORDERS';", "the orders"},
    // USER_TAB_COLUMNS: Oracle's types, lengths, precision, scale and NULLABLE, and the columns' order
    {"a NUMBER(10,2) NOT NULL", "",
     "SELECT data_type || ' ' || data_length || ' ' || data_precision || ' ' || data_scale || ' ' || nullable INTO r FROM user_tab_columns "
     "WHERE table_name = 'ORDERS' AND column_name = 'AMOUNT';",
     "NUMBER 22 10 2 N"},
    {"the types of a table", "",
     "SELECT LISTAGG(column_name || ':' || data_type || ':' || data_length || ':' || nullable || ':' || char_length, ' ') WITHIN GROUP (ORDER BY column_id) "
     "INTO r FROM user_tab_columns WHERE table_name = 'ORDERS';",
     "ID:NUMBER:22:N:0 AMOUNT:NUMBER:22:N:0 NOTE:VARCHAR2:40:Y:40 MADE:DATE:7:Y:0 MEMO:CLOB:4000:Y:0 CODE:CHAR:3:Y:3"},
    // DATA_TYPE is a text, compared with a literal as written, in a query and through a cursor's row
    {"the columns of a type", "", "SELECT COUNT(*) INTO n FROM user_tab_columns WHERE table_name = 'ORDERS' AND data_type = 'NUMBER';", "2"},
    {"the columns of VARCHAR2", "",
     "SELECT LISTAGG(column_name, ' ') WITHIN GROUP (ORDER BY column_id) INTO r FROM user_tab_columns WHERE table_name = 'ORDERS' AND "
     "data_type = 'VARCHAR2';",
     "NOTE"},
    {"a column's type through a cursor's row", "",
     "FOR c IN (SELECT column_name, data_type FROM user_tab_columns WHERE table_name = 'ORDERS') LOOP IF c.data_type = 'DATE' THEN r := c.column_name; "
     "END IF; END LOOP;",
     "MADE"},
    {"a view's columns", "", "SELECT COUNT(*) INTO n FROM user_tab_cols WHERE table_name = 'V_ORDERS';", "2"},
    {"a column named with #", "", "SELECT column_name || ' ' || column_id INTO r FROM user_tab_columns WHERE table_name = 'T_H' AND column_name LIKE '%#';",
     "A# 1"},
    // the session's NLS settings: the date format the session keeps, and what converted code answers as
    {"the session's date format", "", "SELECT value INTO r FROM nls_session_parameters WHERE parameter = 'NLS_DATE_FORMAT';", "DD.MM.YYYY"},
    {"a date format set", "",
     "SELECT value || ' ' || SYS_CONTEXT('USERENV', 'NLS_DATE_FORMAT') || ' ' || TO_CHAR(TO_DATE('2024-03-15', 'YYYY-MM-DD')) INTO r "
     "FROM nls_session_parameters WHERE parameter = 'NLS_DATE_FORMAT';",
     "YYYY-MM-DD YYYY-MM-DD 2024-03-15", "vle.nls_date_format = 'YYYY-MM-DD'"},
    {"the language and the decimals", "",
     "SELECT LISTAGG(value, ' ') WITHIN GROUP (ORDER BY parameter) INTO r FROM nls_session_parameters "
     "WHERE parameter IN ('NLS_LANGUAGE', 'NLS_TERRITORY', 'NLS_NUMERIC_CHARACTERS');",
     "AMERICAN ., AMERICA"},
    {"the database's character set", "", "SELECT value INTO r FROM nls_database_parameters WHERE parameter = 'NLS_CHARACTERSET';", "AL32UTF8"},
    {"an instance's unset date format", "", "SELECT value INTO r FROM nls_instance_parameters WHERE parameter = 'NLS_DATE_FORMAT';", "NULL"},
    // USER_OBJECTS: a table, a view, a function, a procedure, a sequence, an index, a package (its
    // routines within it), nothing of the runtime's
    {"a table, a view, a function", "",
     "SELECT LISTAGG(object_type || ' ' || status, ', ') WITHIN GROUP (ORDER BY object_type) INTO r FROM user_objects "
     "WHERE object_name IN ('ORDERS', 'V_ORDERS', 'F_DICT', 'P_DICT', 'SEQ_ORDERS', 'LINES_PK');",
     "FUNCTION VALID, INDEX VALID, PROCEDURE VALID, SEQUENCE VALID, TABLE VALID, VIEW VALID"},
    {"a package", "",
     "SELECT LISTAGG(object_type || ' ' || status, ', ') WITHIN GROUP (ORDER BY object_type) INTO r FROM user_objects WHERE object_name = 'PKG_DICT';",
     "PACKAGE VALID, PACKAGE BODY VALID"},
    {"a package's routine", "", "SELECT COUNT(*) INTO n FROM user_objects WHERE object_name LIKE 'PKG_DICT_%';", "0"},
    {"the schema's objects", "", "SELECT COUNT(*) INTO n FROM user_objects WHERE SUBSTR(object_name, 1, 7) <> 'T_DICT_';",
     // 4 tables, 4 indexes (2 primary keys, a unique key, LINES_BY_SKU), a view, 2 sequences, the
     // package's 2 rows, F_DICT, P_DICT, G$X, F_H, P$OUT, F_COLL (not the types it declares)
     "19"},
    // USER_SOURCE of a converted routine: its lines, searched
    {"a routine's source", "",
     "SELECT COUNT(*) INTO n FROM user_source WHERE name = 'F_DICT' AND type = 'FUNCTION' AND UPPER(text) LIKE '%FROM ORDERS%';", "1"},
    // USER_CONSTRAINTS, USER_CONS_COLUMNS
    {"constraint types", "",
     "SELECT LISTAGG(constraint_type, ',') WITHIN GROUP (ORDER BY constraint_type) INTO r FROM user_constraints WHERE table_name = 'ORDER_LINES';",
     "C,P,R,U"},
    {"a foreign key", "",
     "SELECT r_constraint_name || ' ' || delete_rule INTO r FROM user_constraints WHERE constraint_name = 'LINES_ORDER_FK';", "ORDERS_PK CASCADE"},
    {"a key's columns", "",
     "SELECT LISTAGG(column_name || ' ' || position, ',') WITHIN GROUP (ORDER BY position) INTO r FROM user_cons_columns WHERE constraint_name = 'LINES_PK';",
     "ORDER_ID 1,LINE_NO 2"},
    // USER_INDEXES, USER_IND_COLUMNS
    {"an index's columns", "",
     "SELECT LISTAGG(column_name || ' ' || column_position, ',') WITHIN GROUP (ORDER BY column_position) INTO r FROM user_ind_columns "
     "WHERE index_name = 'LINES_BY_SKU';",
     "SKU 1,QTY 2"},
    {"a unique index", "", "SELECT uniqueness || ' ' || table_name INTO r FROM user_indexes WHERE index_name = 'LINES_SKU_UK';", "UNIQUE ORDER_LINES"},
    // USER_SEQUENCES' LAST_NUMBER: the number given next without a cache, the first past the cache
    {"a sequence's last number", "x NUMBER;",
     "x := seq_orders.NEXTVAL; x := seq_orders.NEXTVAL; SELECT last_number INTO n FROM user_sequences WHERE sequence_name = 'SEQ_ORDERS';", "3"},
    {"a cached sequence's last number", "x NUMBER;",
     "SELECT seq_cached.NEXTVAL INTO x FROM dual; SELECT last_number || ' ' || cache_size INTO r FROM user_sequences WHERE sequence_name = 'SEQ_CACHED';",
     "21 20"},
    {"a view's text", "", "SELECT COUNT(*) INTO n FROM user_views WHERE view_name = 'V_ORDERS' AND LOWER(text) LIKE '%from orders%';", "1"},
    // USER_PROCEDURES and USER_ARGUMENTS of the converted routines
    {"a package's subprograms", "",
     "SELECT LISTAGG(procedure_name, ',') WITHIN GROUP (ORDER BY subprogram_id) INTO r FROM user_procedures "
     "WHERE object_name = 'PKG_DICT' AND procedure_name IS NOT NULL;",
     "NEXT_NO,RESET_NO"},
    {"a procedure", "", "SELECT object_type INTO r FROM user_procedures WHERE object_name = 'P_DICT';", "PROCEDURE"},
    {"a function's arguments", "",
     "SELECT LISTAGG(NVL(argument_name, '(result)') || ':' || position || ':' || data_type || ':' || in_out || ':' || defaulted, ',') "
     "WITHIN GROUP (ORDER BY sequence) INTO r FROM user_arguments WHERE object_name = 'F_DICT';",
     "(result):0:NUMBER:OUT:N,P_ID:1:NUMBER:IN:N,P_NOTE:2:VARCHAR2:IN:Y"},
    {"a package routine's arguments", "",
     "SELECT COUNT(*) INTO n FROM user_arguments WHERE package_name = 'PKG_DICT' AND object_name = 'NEXT_NO' AND position = 0;", "1"},
    // USER_USERS; the own session in V$SESSION; V$INSTANCE, V$DATABASE, V$VERSION
    {"the user", "", "SELECT CASE WHEN username = SYS_CONTEXT('USERENV', 'SESSION_USER') THEN 'same' END INTO r FROM user_users;", "same"},
    {"the own session", "",
     "SELECT COUNT(*) INTO n FROM v$session WHERE sid = SYS_CONTEXT('USERENV', 'SID') AND audsid = SYS_CONTEXT('USERENV', 'SESSIONID') "
     "AND username = SYS_CONTEXT('USERENV', 'SESSION_USER') AND type = 'USER' AND serial# > 0;",
     "1"},
    {"the instance", "", "SELECT CASE WHEN instance_name = SYS_CONTEXT('USERENV', 'INSTANCE_NAME') THEN status END INTO r FROM v$instance;", "OPEN"},
    {"the database", "", "SELECT CASE WHEN name = UPPER(SYS_CONTEXT('USERENV', 'DB_NAME')) THEN open_mode END INTO r FROM v$database;", "READ WRITE"},
    {"the version's banner", "", "SELECT banner INTO r FROM v$version;", "=SELECT version()"},
    // SYS.DUAL, SYS.DBMS_OUTPUT, SYS.STANDARD
    {"a date parsed from SYS.DUAL", "d DATE;",
     "BEGIN SELECT TO_DATE('15.03.2024', 'DD.MM.YYYY') INTO d FROM sys.dual; EXCEPTION WHEN OTHERS THEN d := NULL; END; r := TO_CHAR(d, 'YYYY-MM-DD');",
     "2024-03-15"},
    {"a row of SYS.DUAL", "", "SELECT dummy INTO r FROM sys.dual d;", "X"},
    {"SYS.DBMS_OUTPUT", "l VARCHAR2(100); st NUMBER;",
     "SYS.DBMS_OUTPUT.ENABLE; SYS.DBMS_OUTPUT.PUT_LINE('hello'); SYS.DBMS_OUTPUT.GET_LINE(l, st); r := l || ' ' || st;", "hello 0"},
    {"SYS.STANDARD", "", "r := SYS.STANDARD.UPPER('a') || STANDARD.NVL(NULL, 'b') || SYS.STANDARD.TO_CHAR(1.5) || STANDARD.LENGTH('abc');", "Ab1.53"},
    {"a marked name after SYS", "", "r := SYS.SOUNDEX('x');", "error: not converted: SOUNDEX"},
    // names holding # and $: 1 + 10 (the column's, which hides the variable) + 3 + 100 + 200; the
    // procedure's cursor loop over 10 and 20, its UPDATE and INSERT
    {"names with # and $", "", "r := F_H(1);", "314"},
    // 7 + 8, 1 + 2 + 10, 100 and the map's 2 keys, the fetched 20 and the element's field 20, the 3
    // records gathered and made and their fields 2 and 4, the record's 3, the one element left; the
    // FORALLs' rows
    {"collections and records named with #", "",
     "r := F_COLL; SELECT r || ' ' || LISTAGG(a# || ':' || x$y, ',') WITHIN GROUP (ORDER BY a#) INTO r FROM t_f;", "183 1:1,2:2,3:10,11:10,12:20"},
    {"a procedure named with $", "",
     "P$OUT(n, 'four'); SELECT n || ' ' || LISTAGG(a# || ':' || x$y, ',') WITHIN GROUP (ORDER BY a#) INTO r FROM t_h;", "30 1:11,2:20,3:4"},
};

TEST_F(OraToPGDictionary, DictionaryQueriesAnswerAsOracle)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    Conn->ExecSQL(QLatin1String(kSchema));
    TestConverter c;
    QString pg;
    for (const char *u : kUnits) {
        if (!QLatin1String(u).startsWith(QLatin1String("PACKAGE ")))
            c.FPackageName.clear();
        c.FPGOutput->Clear();
        CreateUnmarked(c, QLatin1String(u), Harness.MessageBoxes, pg);
    }
    struct TCall {
        const TDictionaryCase *Case;
        QString Function, PG;
    };
    QList<TCall> calls;
    for (const TDictionaryCase &k : kCases) {
        TCall call{&k, QStringLiteral("T_DICT_%1").arg(calls.size()), {}};
        c.FPackageName.clear();
        c.FPGOutput->Clear();
        call.PG = ConvertUnit(c, caseFunction(call.Function, QLatin1String(k.Declarations), QLatin1String(k.Code)), Harness.MessageBoxes);
        const bool marked = QLatin1String(k.Expected).startsWith(QLatin1String("error: not converted"));
        EXPECT_EQ(call.PG.contains(QLatin1String("not converted")), marked) << k.Shows << ":\n" << call.PG.toStdString();
        try {
            Conn->ExecSQL(call.PG);
        } catch (const Exception &e) {
            ADD_FAILURE() << k.Shows << " not created: " << e.Message.toStdString() << "\n" << call.PG.toStdString();
        }
        calls << call;
    }
    for (const TCall &call : std::as_const(calls)) {
        const TDictionaryCase &k = *call.Case;
        SCOPED_TRACE(k.Shows);
        const QString expected = QLatin1String(k.Expected);
        if (k.Session)
            Conn->ExecSQL(QStringLiteral("SET ") + QLatin1String(k.Session));
        try {
            const QString answer = Rows(QStringLiteral("SELECT vle_result FROM %1(NULL, NULL)").arg(call.Function));
            if (expected.startsWith(QLatin1String("error: ")))
                ADD_FAILURE() << "answered " << answer.toStdString() << ", where Oracle fails with " << expected.toStdString();
            else
                EXPECT_EQ(answer, expected.startsWith(u'=') ? Rows(expected.mid(1)) : expected) << call.PG.toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(expected.startsWith(QLatin1String("error: ")) && e.Message.contains(expected.mid(7)))
                << e.Message.toStdString() << "\n" << call.PG.toStdString();
        }
        if (k.Session)
            Conn->ExecSQL(QStringLiteral("RESET ") + QString::fromLatin1(k.Session).section(u'=', 0, 0).trimmed());
    }
}

// A sequence another session drops while ALL_SEQUENCES is read: the read waits for the drop's lock
// and, once the drop commits, gives the row the catalog showed it (LAST_NUMBER its start), where a
// read of the dropped sequence's value would fail the whole query (as it did, at random, beside tests
// that dropped their schemas).
TEST_F(OraToPGDictionary, ASequenceDroppedWhileTheViewIsReadIsStillARowOfIt)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE SEQUENCE s_gone START WITH 5"));
    const QString sequence = Rows(QStringLiteral("SELECT 's_gone'::regclass::oid"));
    const vltest::PgEnv e = vltest::pgEnv();
    PGconn *other = PQconnectdb(QStringLiteral("host=%1 port=%2 dbname=vl_oratopg user=%3 password=%4")
                                    .arg(e.socketDir, e.port, e.user, e.password).toUtf8().constData());
    const auto finish = qScopeGuard([other] {
        while (PGresult *r = PQgetResult(other))
            PQclear(r);
        PQfinish(other);
    });
    ASSERT_EQ(PQstatus(other), CONNECTION_OK) << PQerrorMessage(other);
    // the drop holds its lock a second on the server before it commits
    ASSERT_EQ(PQsendQuery(other, QStringLiteral("BEGIN; DROP SEQUENCE %1.s_gone; SELECT pg_sleep(1); COMMIT").arg(Schema).toUtf8().constData()), 1)
        << PQerrorMessage(other);
    const QString held = QStringLiteral("SELECT count(*) FROM pg_locks WHERE relation = %1 AND mode = 'AccessExclusiveLock' AND granted").arg(sequence);
    bool locked = false;
    for (int k = 0; k < 10000 && !locked; ++k)
        locked = Rows(held) == QLatin1String("1");
    ASSERT_TRUE(locked) << "the drop did not take its lock";
    EXPECT_EQ(Rows(QStringLiteral("SELECT sequence_name, last_number FROM all_sequences WHERE sequence_name = 'S_GONE'")), QStringLiteral("S_GONE | 5"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM all_sequences WHERE sequence_name = 'S_GONE'")), QStringLiteral("0"));
}

}  // namespace
