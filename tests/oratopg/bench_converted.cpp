// Converted code beside the PL/pgSQL a careful PostgreSQL developer would write for the same results:
// thirteen Oracle units of ERP batch and reporting code, each run on N rows, converted by the converter
// (a unit's package as the function harvest converts one, through the parser program, and its other
// units after it) and created on the test server next to the hand-written code. Each unit is run both ways on the
// same data, their results compared (a difference stops the benchmark), and the time of the
// converted code divided by the hand-written one's, each the best of a few runs, at two sizes. The
// last lines give the ratio of the view reading a package's state and the worst ratio, at the
// larger size.
//
// Server: the PG* environment variables (scripts/pg-test-server start); the database "vl_oratopg",
// which has orafce, dblink and the converter's runtime, in a schema of the benchmark's own.
// Usage: bench_converted [small large [runs]]   (by default 10000 and 100000 rows, 3 runs each)
#include "oratopg/OraToPGTools.h"
#include "sqlparser/SqlExchange.h"

#include "core/VelmGlobals.h"
#include "installer/InstallerUnits.h"
#include "tests/oratopg/benchparser.h"
#include "tests/oratopg/benchserver.h"
#include "platform/rtl/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct TUnit {
    const char *Name;
    const char *Reset;       // PostgreSQL: the unit's tables as they are before a run
    const char *Oracle;      // the Oracle units, separated by "/" lines; a package's: its header, "--body" and its body
    const char *Hand;        // the hand-written PL/pgSQL
    const char *Converted;   // the call of the converted code, %1 the size
    const char *Written;     // the call of the hand-written code
    const char *Result;      // a query of what both must leave the same; "": what the calls give
    const char *Package = nullptr;   // the name of the unit's package, converted before its other units
    const char *PackageText = nullptr;
};

// The data: N rows of a staging table, every tenth with an amount that fails a check; made anew in
// the table the views read.
const char *kData = R"(
CREATE TABLE IF NOT EXISTS b_src (id numeric PRIMARY KEY, cust numeric, amount numeric, d timestamp(0));
TRUNCATE b_src;
INSERT INTO b_src SELECT g, g % 100, CASE WHEN g % 10 = 0 THEN -1 ELSE g % 97 + 1 END, timestamp '2024-01-01' + (g % 365) * interval '1 day'
  FROM generate_series(1, %1) g;
ANALYZE b_src;
)";

const TUnit kUnits[] = {
    // every tenth row fails its insert, which a handler takes and logs with SQLCODE and SQLERRM
    {"caught errors",
     "DROP TABLE IF EXISTS b_pay, b_err; CREATE TABLE b_pay (id numeric PRIMARY KEY, amount numeric CHECK (amount > 0)); "
     "CREATE TABLE b_err (id numeric, code numeric, msg text);",
     R"(CREATE OR REPLACE PROCEDURE p_import(p_n NUMBER) IS
  v_code NUMBER;
  v_msg VARCHAR2(400);
  v_done NUMBER := 0;
BEGIN
  FOR r IN (SELECT id, amount FROM b_src WHERE id <= p_n ORDER BY id) LOOP
    BEGIN
      INSERT INTO b_pay (id, amount) VALUES (r.id, r.amount);
      v_done := v_done + 1;
    EXCEPTION
      WHEN OTHERS THEN
        v_code := SQLCODE;
        v_msg := SQLERRM;
        INSERT INTO b_err (id, code, msg) VALUES (r.id, v_code, v_msg);
    END;
  END LOOP;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_import(p_n numeric) RETURNS void AS $$
DECLARE
  r record;
  v_done integer := 0;
  v_schema text;
  v_check text;
BEGIN
  FOR r IN SELECT id, amount FROM b_src WHERE id <= p_n ORDER BY id LOOP
    BEGIN
      INSERT INTO b_pay (id, amount) VALUES (r.id, r.amount);
      v_done := v_done + 1;
    EXCEPTION WHEN check_violation THEN
      GET STACKED DIAGNOSTICS v_schema = SCHEMA_NAME, v_check = CONSTRAINT_NAME;
      INSERT INTO b_err (id, code, msg)
        VALUES (r.id, -2290, 'ORA-02290: check constraint (' || upper(v_schema) || '.' || upper(v_check) || ') violated');
    END;
  END LOOP;
END $$ LANGUAGE plpgsql;)",
     "SELECT p_import(%1)", "SELECT h_import(%1)",
     "SELECT (SELECT count(*) || ' ' || sum(amount) FROM b_pay) || ' / ' || (SELECT count(*) || ' ' || sum(code) || ' ' || min(msg) FROM b_err)"},

    // collections gathered in bulk and inserted by FORALL
    {"FORALL", "DROP TABLE IF EXISTS b_line; CREATE TABLE b_line (id numeric, amount numeric, vat numeric);",
     R"(CREATE OR REPLACE PROCEDURE p_lines(p_n NUMBER) IS
  TYPE t_num IS TABLE OF NUMBER;
  v_ids t_num;
  v_amounts t_num;
BEGIN
  SELECT id, amount BULK COLLECT INTO v_ids, v_amounts FROM b_src WHERE id <= p_n ORDER BY id;
  FORALL i IN 1 .. v_ids.COUNT
    INSERT INTO b_line (id, amount, vat) VALUES (v_ids(i), v_amounts(i), ROUND(v_amounts(i) * 0.19, 2));
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_lines(p_n numeric) RETURNS void AS $$
DECLARE
  v_ids numeric[];
  v_amounts numeric[];
BEGIN
  SELECT array_agg(id ORDER BY id), array_agg(amount ORDER BY id) INTO v_ids, v_amounts FROM b_src WHERE id <= p_n;
  INSERT INTO b_line (id, amount, vat) SELECT u.id, u.amount, round(u.amount * 0.19, 2) FROM unnest(v_ids, v_amounts) AS u(id, amount);
END $$ LANGUAGE plpgsql;)",
     "SELECT p_lines(%1)", "SELECT h_lines(%1)", "SELECT count(*) || ' ' || sum(amount) || ' ' || sum(vat) FROM b_line"},

    // the same rows inserted by FORALL ... SAVE EXCEPTIONS: every tenth fails its check, and the
    // handler of ORA-24381 logs each failed row with its error's number
    {"FORALL SAVE EXCEPTIONS",
     "DROP TABLE IF EXISTS b_pay, b_err; CREATE TABLE b_pay (id numeric PRIMARY KEY, amount numeric CHECK (amount > 0)); "
     "CREATE TABLE b_err (id numeric, code numeric, msg text);",
     R"(CREATE OR REPLACE PROCEDURE p_saved(p_n NUMBER) IS
  TYPE t_num IS TABLE OF NUMBER;
  v_ids t_num;
  v_amounts t_num;
  e_bulk EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_bulk, -24381);
BEGIN
  SELECT id, amount BULK COLLECT INTO v_ids, v_amounts FROM b_src WHERE id <= p_n ORDER BY id;
  FORALL i IN 1 .. v_ids.COUNT SAVE EXCEPTIONS
    INSERT INTO b_pay (id, amount) VALUES (v_ids(i), v_amounts(i));
EXCEPTION
  WHEN e_bulk THEN
    FOR j IN 1 .. SQL%BULK_EXCEPTIONS.COUNT LOOP
      INSERT INTO b_err (id, code) VALUES (v_ids(SQL%BULK_EXCEPTIONS(j).ERROR_INDEX), SQL%BULK_EXCEPTIONS(j).ERROR_CODE);
    END LOOP;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_saved(p_n numeric) RETURNS void AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT id, amount FROM b_src WHERE id <= p_n ORDER BY id LOOP
    BEGIN
      INSERT INTO b_pay (id, amount) VALUES (r.id, r.amount);
    EXCEPTION WHEN check_violation THEN
      INSERT INTO b_err (id, code) VALUES (r.id, 2290);
    END;
  END LOOP;
END $$ LANGUAGE plpgsql;)",
     "SELECT p_saved(%1)", "SELECT h_saved(%1)",
     "SELECT (SELECT count(*) || ' ' || sum(amount) FROM b_pay) || ' / ' || (SELECT count(*) || ' ' || sum(code) FROM b_err)"},

    // a nested table of the amounts whose failing ones are deleted, walked by FIRST and NEXT, what
    // is left summed and counted
    {"nested table with deleted elements", "",
     R"(CREATE OR REPLACE FUNCTION f_gaps(p_n NUMBER) RETURN NUMBER IS
  TYPE t_num IS TABLE OF NUMBER;
  v t_num;
  i PLS_INTEGER;
  s NUMBER := 0;
BEGIN
  SELECT amount BULK COLLECT INTO v FROM b_src WHERE id <= p_n ORDER BY id;
  FOR j IN 1 .. v.COUNT LOOP
    IF v(j) < 0 THEN
      v.DELETE(j);
    END IF;
  END LOOP;
  i := v.FIRST;
  WHILE i IS NOT NULL LOOP
    s := s + v(i);
    i := v.NEXT(i);
  END LOOP;
  RETURN s * 1000000 + v.COUNT;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_gaps(p_n numeric) RETURNS numeric AS $$
DECLARE
  v numeric[];
  x numeric;
  s numeric := 0;
  c integer := 0;
BEGIN
  SELECT array_agg(amount ORDER BY id) INTO v FROM b_src WHERE id <= p_n;
  FOR j IN 1 .. cardinality(v) LOOP
    IF v[j] < 0 THEN
      v[j] := NULL;
    END IF;
  END LOOP;
  FOREACH x IN ARRAY v LOOP
    IF x IS NOT NULL THEN
      s := s + x;
      c := c + 1;
    END IF;
  END LOOP;
  RETURN s * 1000000 + c;
END $$ LANGUAGE plpgsql;)",
     "SELECT vle_result FROM f_gaps(NULL, %1)", "SELECT h_gaps(%1)", ""},

    // a statement built once with the table's name, run with binds for every row (accounts of ten rows
    // each, so that every size updates each about as often)
    {"EXECUTE IMMEDIATE",
     "DROP TABLE IF EXISTS b_acc; CREATE TABLE b_acc (id numeric PRIMARY KEY, balance numeric); "
     "INSERT INTO b_acc SELECT g, 0 FROM generate_series(1, (SELECT count(*) FROM b_src) / 10 + 1) g;",
     R"(CREATE OR REPLACE PROCEDURE p_dynamic(p_n NUMBER, p_table VARCHAR2) IS
  v_sql VARCHAR2(400);
BEGIN
  v_sql := 'UPDATE ' || p_table || ' SET balance = balance + :amt WHERE id = :id';
  FOR r IN (SELECT id, amount FROM b_src WHERE id <= p_n) LOOP
    EXECUTE IMMEDIATE v_sql USING r.amount, TRUNC(r.id / 10) + 1;
  END LOOP;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_dynamic(p_n numeric, p_table text) RETURNS void AS $$
DECLARE
  r record;
  v_sql text := format('UPDATE %I SET balance = balance + $1 WHERE id = $2', p_table);
BEGIN
  FOR r IN SELECT id, amount FROM b_src WHERE id <= p_n LOOP
    EXECUTE v_sql USING r.amount, trunc(r.id / 10) + 1;
  END LOOP;
END $$ LANGUAGE plpgsql;)",
     "SELECT p_dynamic(%1, 'b_acc')", "SELECT h_dynamic(%1, 'b_acc')", "SELECT sum(balance) || ' ' || max(balance) FROM b_acc"},

    // a batch that logs its progress every hundred rows in a transaction of its own
    {"autonomous", "DROP TABLE IF EXISTS b_log; CREATE TABLE b_log (n serial, m text);",
     R"(CREATE OR REPLACE PROCEDURE p_log(p_text VARCHAR2) IS
  PRAGMA AUTONOMOUS_TRANSACTION;
BEGIN
  INSERT INTO b_log (m) VALUES (p_text);
  COMMIT;
END;
/
CREATE OR REPLACE PROCEDURE p_progress(p_n NUMBER) IS
  v_total NUMBER := 0;
BEGIN
  FOR r IN (SELECT id, amount FROM b_src WHERE id <= p_n ORDER BY id) LOOP
    v_total := v_total + r.amount;
    IF MOD(r.id, 100) = 0 THEN
      p_log('rows ' || r.id || ' total ' || v_total);
    END IF;
  END LOOP;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_progress(p_n numeric) RETURNS void AS $$
DECLARE
  r record;
  v_total numeric := 0;
BEGIN
  IF NOT coalesce('h_log' = ANY (dblink_get_connections()), false) THEN
    PERFORM dblink_connect('h_log', format('dbname=%s port=%s host=%s', current_database(), current_setting('port'),
                                           split_part(current_setting('unix_socket_directories'), ',', 1)));
  END IF;
  FOR r IN SELECT id, amount FROM b_src WHERE id <= p_n ORDER BY id LOOP
    v_total := v_total + r.amount;
    IF r.id % 100 = 0 THEN
      PERFORM dblink_exec('h_log', format('INSERT INTO %I.b_log (m) VALUES (%L)', current_schema(), 'rows ' || r.id || ' total ' || v_total));
    END IF;
  END LOOP;
END $$ LANGUAGE plpgsql;)",
     "SELECT p_progress(%1)", "SELECT h_progress(%1)", "SELECT count(*) || ' ' || max(n) - min(n) || ' ' || max(m) FROM b_log"},

    // an explicit cursor read row by row into a report of totals by customer
    {"cursor report", "DROP TABLE IF EXISTS b_report; CREATE TABLE b_report (cust numeric, total numeric, cnt numeric, label text);",
     R"(CREATE OR REPLACE FUNCTION f_report(p_n NUMBER) RETURN NUMBER IS
  CURSOR c IS SELECT cust, amount FROM b_src WHERE id <= p_n ORDER BY cust, id;
  v_cust NUMBER;
  v_amount NUMBER;
  v_prev NUMBER := -1;
  v_sum NUMBER := 0;
  v_cnt NUMBER := 0;
  v_rows NUMBER := 0;
BEGIN
  OPEN c;
  LOOP
    FETCH c INTO v_cust, v_amount;
    EXIT WHEN c%NOTFOUND;
    IF v_cust <> v_prev AND v_prev >= 0 THEN
      INSERT INTO b_report (cust, total, cnt, label) VALUES (v_prev, v_sum, v_cnt, 'C' || LPAD(TO_CHAR(v_prev), 4, '0') || ' ' || TO_CHAR(v_sum, 'FM999999990.00'));
      v_rows := v_rows + 1;
      v_sum := 0;
      v_cnt := 0;
    END IF;
    v_prev := v_cust;
    v_sum := v_sum + NVL(v_amount, 0);
    v_cnt := v_cnt + 1;
  END LOOP;
  CLOSE c;
  IF v_prev >= 0 THEN
    INSERT INTO b_report (cust, total, cnt, label) VALUES (v_prev, v_sum, v_cnt, 'C' || LPAD(TO_CHAR(v_prev), 4, '0') || ' ' || TO_CHAR(v_sum, 'FM999999990.00'));
    v_rows := v_rows + 1;
  END IF;
  RETURN v_rows;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_report(p_n numeric) RETURNS numeric AS $$
DECLARE
  r record;
  v_prev numeric := -1;
  v_sum numeric := 0;
  v_cnt integer := 0;
  v_rows integer := 0;
BEGIN
  FOR r IN SELECT cust, amount FROM b_src WHERE id <= p_n ORDER BY cust, id LOOP
    IF r.cust <> v_prev AND v_prev >= 0 THEN
      INSERT INTO b_report (cust, total, cnt, label) VALUES (v_prev, v_sum, v_cnt, 'C' || lpad(v_prev::text, 4, '0') || ' ' || to_char(v_sum, 'FM999999990.00'));
      v_rows := v_rows + 1;
      v_sum := 0;
      v_cnt := 0;
    END IF;
    v_prev := r.cust;
    v_sum := v_sum + coalesce(r.amount, 0);
    v_cnt := v_cnt + 1;
  END LOOP;
  IF v_prev >= 0 THEN
    INSERT INTO b_report (cust, total, cnt, label) VALUES (v_prev, v_sum, v_cnt, 'C' || lpad(v_prev::text, 4, '0') || ' ' || to_char(v_sum, 'FM999999990.00'));
    v_rows := v_rows + 1;
  END IF;
  RETURN v_rows;
END $$ LANGUAGE plpgsql;)",
     "SELECT vle_result FROM f_report(NULL, %1)", "SELECT h_report(%1)",
     "SELECT count(*) || ' ' || sum(total) || ' ' || sum(cnt) || ' ' || min(label) || ' ' || max(label) FROM b_report"},

    // a row at a time: the quantity by the amount's band, the item's stock (ten rows an item) updated
    // or first made
    {"batch update", "DROP TABLE IF EXISTS b_stock; CREATE TABLE b_stock (item numeric PRIMARY KEY, qty numeric, moves numeric);",
     R"(CREATE OR REPLACE PROCEDURE p_stock(p_n NUMBER) IS
  v_qty NUMBER;
BEGIN
  FOR r IN (SELECT id, cust, amount FROM b_src WHERE id <= p_n ORDER BY id) LOOP
    IF r.amount > 50 THEN
      v_qty := r.amount - 50;
    ELSIF r.amount > 10 THEN
      v_qty := TRUNC(r.amount / 2);
    ELSE
      v_qty := 1;
    END IF;
    UPDATE b_stock SET qty = qty - v_qty, moves = moves + 1 WHERE item = TRUNC(r.id / 10);
    IF SQL%ROWCOUNT = 0 THEN
      INSERT INTO b_stock (item, qty, moves) VALUES (TRUNC(r.id / 10), -v_qty, 1);
    END IF;
  END LOOP;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_stock(p_n numeric) RETURNS void AS $$
DECLARE
  r record;
  v_qty numeric;
BEGIN
  FOR r IN SELECT id, cust, amount FROM b_src WHERE id <= p_n ORDER BY id LOOP
    IF r.amount > 50 THEN
      v_qty := r.amount - 50;
    ELSIF r.amount > 10 THEN
      v_qty := trunc(r.amount / 2);
    ELSE
      v_qty := 1;
    END IF;
    UPDATE b_stock SET qty = qty - v_qty, moves = moves + 1 WHERE item = trunc(r.id / 10);
    IF NOT FOUND THEN
      INSERT INTO b_stock (item, qty, moves) VALUES (trunc(r.id / 10), -v_qty, 1);
    END IF;
  END LOOP;
END $$ LANGUAGE plpgsql;)",
     "SELECT p_stock(%1)", "SELECT h_stock(%1)", "SELECT count(*) || ' ' || sum(qty) || ' ' || sum(moves) FROM b_stock"},

    // a posting loop of two statements whose failure the routine reports as its own error
    {"posting with a handler",
     "DROP TABLE IF EXISTS b_ledger; CREATE TABLE b_ledger (id numeric PRIMARY KEY, cust numeric, amount numeric); "
     "DROP TABLE IF EXISTS b_acc; CREATE TABLE b_acc (id numeric PRIMARY KEY, balance numeric); "
     "INSERT INTO b_acc SELECT g, 0 FROM generate_series(1, (SELECT count(*) FROM b_src) / 10 + 1) g;",
     R"(CREATE OR REPLACE PROCEDURE p_post(p_n NUMBER) IS
BEGIN
  FOR r IN (SELECT id, cust, amount FROM b_src WHERE id <= p_n ORDER BY id) LOOP
    INSERT INTO b_ledger (id, cust, amount) VALUES (r.id, r.cust, r.amount);
    UPDATE b_acc SET balance = balance + r.amount WHERE id = TRUNC(r.id / 10) + 1;
  END LOOP;
EXCEPTION
  WHEN OTHERS THEN
    RAISE_APPLICATION_ERROR(-20001, 'Posting failed: ' || SQLERRM);
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_post(p_n numeric) RETURNS void AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT id, cust, amount FROM b_src WHERE id <= p_n ORDER BY id LOOP
    INSERT INTO b_ledger (id, cust, amount) VALUES (r.id, r.cust, r.amount);
    UPDATE b_acc SET balance = balance + r.amount WHERE id = trunc(r.id / 10) + 1;
  END LOOP;
EXCEPTION WHEN OTHERS THEN
  RAISE EXCEPTION USING ERRCODE = 'VE001', MESSAGE = 'Posting failed: ' || SQLERRM;
END $$ LANGUAGE plpgsql;)",
     "SELECT p_post(%1)", "SELECT h_post(%1)", "SELECT (SELECT count(*) || ' ' || sum(amount) FROM b_ledger) || ' ' || (SELECT sum(balance) || ' ' || max(balance) FROM b_acc)"},

    // totals by customer in an associative array, written out in key order
    {"associative array", "DROP TABLE IF EXISTS b_report; CREATE TABLE b_report (cust numeric, total numeric, cnt numeric, label text);",
     R"(CREATE OR REPLACE FUNCTION f_totals(p_n NUMBER) RETURN NUMBER IS
  TYPE t_totals IS TABLE OF NUMBER INDEX BY PLS_INTEGER;
  v_totals t_totals;
  v_i PLS_INTEGER;
  v_rows NUMBER := 0;
BEGIN
  FOR r IN (SELECT cust, amount FROM b_src WHERE id <= p_n) LOOP
    IF v_totals.EXISTS(r.cust) THEN
      v_totals(r.cust) := v_totals(r.cust) + r.amount;
    ELSE
      v_totals(r.cust) := r.amount;
    END IF;
  END LOOP;
  v_i := v_totals.FIRST;
  WHILE v_i IS NOT NULL LOOP
    INSERT INTO b_report (cust, total, cnt, label) VALUES (v_i, v_totals(v_i), 0, 'T');
    v_rows := v_rows + 1;
    v_i := v_totals.NEXT(v_i);
  END LOOP;
  RETURN v_rows;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_totals(p_n numeric) RETURNS numeric AS $$
DECLARE
  r record;
  v_totals numeric[] := '{}';
  v_rows integer := 0;
BEGIN
  -- the customers are 0 .. 99: an array from 0
  v_totals := array_fill(NULL::numeric, ARRAY[100], ARRAY[0]);
  FOR r IN SELECT cust, amount FROM b_src WHERE id <= p_n LOOP
    v_totals[r.cust] := coalesce(v_totals[r.cust], 0) + r.amount;
  END LOOP;
  FOR i IN 0 .. 99 LOOP
    IF v_totals[i] IS NOT NULL THEN
      INSERT INTO b_report (cust, total, cnt, label) VALUES (i, v_totals[i], 0, 'T');
      v_rows := v_rows + 1;
    END IF;
  END LOOP;
  RETURN v_rows;
END $$ LANGUAGE plpgsql;)",
     "SELECT vle_result FROM f_totals(NULL, %1)", "SELECT h_totals(%1)", "SELECT count(*) || ' ' || sum(total) || ' ' || sum(cust * total) FROM b_report"},

    // documents imported from a staging table of texts, read as dates and numbers a row at a time:
    // with their formats, and a date in the session's format; the due date and the amount with VAT
    {"texts read as values",
     "DROP TABLE IF EXISTS b_text, b_doc; CREATE TABLE b_text AS SELECT id, to_char(d, 'DD.MM.YYYY') AS d_text, "
     "to_char(amount, 'FM99990.00') AS amount_text FROM b_src; "
     "CREATE TABLE b_doc (id numeric PRIMARY KEY, d timestamp(0), due timestamp(0), amount numeric);",
     R"(CREATE OR REPLACE PROCEDURE p_load(p_n NUMBER) IS
BEGIN
  INSERT INTO b_doc (id, d, due, amount)
  SELECT id, TO_DATE(d_text, 'DD.MM.YYYY'), TO_DATE(d_text) + 30, ROUND(TO_NUMBER(amount_text, '99999.99') * 1.19, 2)
  FROM b_text WHERE id <= p_n;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_load(p_n numeric) RETURNS void AS $$
  INSERT INTO b_doc (id, d, due, amount)
  SELECT id, pg_catalog.to_date(d_text, 'DD.MM.YYYY'), pg_catalog.to_date(d_text, 'DD.MM.YYYY') + 30,
         round(to_number(amount_text, '99999.99') * 1.19, 2)
  FROM b_text WHERE id <= p_n
$$ LANGUAGE sql;)",
     "SELECT p_load(%1)", "SELECT h_load(%1)", "SELECT count(*) || ' ' || sum(amount) || ' ' || min(d) || ' ' || max(due) FROM b_doc"},

    // a function of the application called for every row of a report's query
    {"function in a query", "",
     R"(CREATE OR REPLACE FUNCTION f_price(p_amount NUMBER, p_cust NUMBER) RETURN NUMBER IS
  v_discount NUMBER;
BEGIN
  IF p_cust < 10 THEN
    v_discount := 0.1;
  ELSIF p_cust < 50 THEN
    v_discount := 0.05;
  ELSE
    v_discount := 0;
  END IF;
  RETURN ROUND(p_amount * (1 - v_discount) * 1.19, 2);
END;
/
CREATE OR REPLACE FUNCTION f_invoice(p_n NUMBER) RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT SUM(f_price(amount, cust)) INTO v FROM b_src WHERE id <= p_n;
  RETURN v;
END;
)",
     R"(CREATE OR REPLACE FUNCTION h_price(p_amount numeric, p_cust numeric) RETURNS numeric AS $$
DECLARE
  v_discount numeric;
BEGIN
  IF p_cust < 10 THEN
    v_discount := 0.1;
  ELSIF p_cust < 50 THEN
    v_discount := 0.05;
  ELSE
    v_discount := 0;
  END IF;
  RETURN round(p_amount * (1 - v_discount) * 1.19, 2);
END $$ LANGUAGE plpgsql IMMUTABLE;
CREATE OR REPLACE FUNCTION h_invoice(p_n numeric) RETURNS numeric AS $$
  SELECT sum(h_price(amount, cust)) FROM b_src WHERE id <= p_n
$$ LANGUAGE sql STABLE;)",
     "SELECT vle_result FROM f_invoice(NULL, %1)", "SELECT h_invoice(%1)", ""},

    // a view reading a package's settings, two on every row: its rate and its threshold
    {"view of package settings", "",
     R"(CREATE OR REPLACE VIEW v_priced AS
SELECT id, cust, ROUND(amount * (1 + PKG_BENCH_CFG.g_rate), 2) AS gross,
       CASE WHEN amount > PKG_BENCH_CFG.g_threshold THEN 'HIGH' ELSE 'LOW' END AS band
FROM b_src;
)",
     R"(SELECT set_config('h_cfg.rate', '0.19', false), set_config('h_cfg.threshold', '50', false);
CREATE OR REPLACE VIEW h_priced AS
SELECT id, cust, round(amount * (1 + current_setting('h_cfg.rate')::numeric), 2) AS gross,
       CASE WHEN amount > current_setting('h_cfg.threshold')::numeric THEN 'HIGH' ELSE 'LOW' END AS band
FROM b_src;)",
     "SELECT sum(gross) || ' ' || count(*) FILTER (WHERE band = 'HIGH') FROM v_priced WHERE id <= %1",
     "SELECT sum(gross) || ' ' || count(*) FILTER (WHERE band = 'HIGH') FROM h_priced WHERE id <= %1", "", "PKG_BENCH_CFG",
     R"(CREATE OR REPLACE PACKAGE PKG_BENCH_CFG IS
  g_rate NUMBER := 0.19;
  g_threshold NUMBER := 50;
  PROCEDURE set_rate(p NUMBER);
END PKG_BENCH_CFG;
--body
CREATE OR REPLACE PACKAGE BODY PKG_BENCH_CFG IS
  PROCEDURE set_rate(p NUMBER) IS
  BEGIN
    g_rate := p;
  END;
END PKG_BENCH_CFG;
)"},
};

PGconn *Server = nullptr;

// The one row and column of a query's result; the benchmark stops at an error.
QString Run(const QString &Sql)
{
    PGresult *r = PQexec(Server, Sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
        std::fprintf(stderr, "%s\n%s", qPrintable(Sql.left(4000)), PQerrorMessage(Server));
        std::exit(1);
    }
    const QString v = st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

class TBenchConverter : public TOracleToPostGre {
public:
    using TOracleToPostGre::FPackageName;
};

// The unit converted: its package through the parser program, as the function harvest converts one,
// then its Oracle text in this process by the same converter, as the harvest converts the routines
// after the packages.
QString Convert(const TUnit &U)
{
    TBenchConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    QString pg;
    if (U.Package) {
        const QString text = QString::fromUtf8(U.PackageText);
        const qsizetype body = text.indexOf(QLatin1String("--body\n"));
        auto spec = std::make_unique<TStringList>(), lines = std::make_unique<TStringList>();
        spec->SetText(text.left(body));
        lines->SetText(text.mid(body + 7));
        if (!c.OraPackageToPGFunctions(QString::fromUtf8(U.Package), QStringLiteral("MARTOR"), spec, lines)) {
            std::fprintf(stderr, "package %s not converted: %s\n", U.Package, qPrintable(c.Refusal));
            std::exit(1);
        }
        pg = c.FPGOutput->Text();
        c.FPGOutput->Clear();
        c.FPackageName.clear();
    }
    bool ok = false;
    const QByteArray xml = ParseSqlToXml(QString::fromUtf8(U.Oracle), &ok);
    if (!ok) {
        std::fprintf(stderr, "not parsed: %s\n", xml.left(500).constData());
        std::exit(1);
    }
    c.FXmlDoc->SetXMLText(QString::fromUtf8(xml));
    c.XmlToPostgres();
    return pg + c.FPGOutput->Text();
}

// Seconds of one run of Call on the unit's tables made anew; Result gets what it left.
double Time(const TUnit &U, const char *Call, int N, QString &Result)
{
    Run(QString::fromUtf8(U.Reset));
    QElapsedTimer t;
    t.start();
    const QString value = Run(QString::fromUtf8(Call).arg(N));
    const double s = t.nsecsElapsed() / 1e9;
    Result = *U.Result ? Run(QString::fromUtf8(U.Result)) : value;
    return s;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Server = BenchServer();
    if (!Server)
        return 2;
    const TBenchSizes args = BenchSizes(argc, argv);
    const int(&sizes)[2] = args.Sizes;
    const int runs = args.Runs;
    QTemporaryDir tmp;
    OverrideExeDir(tmp.path());   // no function table file
    const QString folder = tmp.path() + QStringLiteral("/OraToPGServer/");
    EnsurePrivateFolder(folder);
    ParserExchangeFolder = folder;
    QProcess parser;
    if (!StartParserProgram(parser, folder)) {
        std::fprintf(stderr, "the parser program did not start\n");
        return 2;
    }
    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("OraToPGTools"));

    const QString schema = QStringLiteral("bench_converted_%1").arg(QCoreApplication::applicationPid());
    Run(QStringLiteral("SET client_min_messages = warning; CREATE SCHEMA %1; SET search_path TO %1, public, oracle, pg_catalog").arg(schema));
    Run(ReadTextFile(QStringLiteral(VL_SOURCE_DIR "/oratopg/OraToPGRuntime.sql")));
    Run(QString::fromUtf8(kData).arg(1));
    for (const TUnit &u : kUnits) {
        Run(QString::fromUtf8(u.Reset));
        Run(Convert(u));
        Run(QString::fromUtf8(u.Hand));
    }

    double worst = 0, packageView = 0;
    QString worstName;
    for (int s = 0; s < 2; ++s) {
        Run(QString::fromUtf8(kData).arg(sizes[s]));
        for (const TUnit &u : kUnits) {
            // the best of the runs of each, the two taking turns, so that a slower spell of the
            // machine falls on both
            QString converted, written;
            double c = -1, h = -1;
            for (int k = 0; k < runs; ++k) {
                const double ck = Time(u, u.Converted, sizes[s], converted);
                const double hk = Time(u, u.Written, sizes[s], written);
                c = c < 0 ? ck : std::min(c, ck);
                h = h < 0 ? hk : std::min(h, hk);
            }
            if (converted != written) {
                std::printf("%s at %d: the converted code leaves \"%s\", the hand-written \"%s\"\n", u.Name, sizes[s], qPrintable(converted),
                            qPrintable(written));
                return 1;
            }
            const double ratio = c / h;
            std::printf("%-24s N=%-7d converted %8.1f ms  hand-written %8.1f ms  ratio %.2f\n", u.Name, sizes[s], c * 1e3, h * 1e3, ratio);
            std::fflush(stdout);
            if (s == 1 && u.Package)
                packageView = ratio;
            if (s == 1 && ratio > worst) {
                worst = ratio;
                worstName = QString::fromUtf8(u.Name);
            }
        }
    }
    Run(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    PQfinish(Server);
    parser.terminate();
    parser.waitForFinished(5000);
    std::printf("a view reading package state at N=%d: ratio %.2f\n", sizes[1], packageView);
    std::printf("worst at N=%d: %s\n", sizes[1], qPrintable(worstName));
    std::printf("converted ratio %.2f\n", worst);
    return 0;
}
