// Where converted code used to fail to be created or gave other answers than Oracle's: each case a
// small unit converted, created on the test server (with orafce and the converter's runtime) and
// called, its answers those Oracle gives.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct RunCase {
    const char *name;
    QString setup;   // PostgreSQL run before the unit is created
    QString oracle;  // functions and procedures separated by "/", or a script
    std::vector<TCheck> checks;
};
void PrintTo(const RunCase &c, std::ostream *os) { *os << c.name; }

const RunCase kRuns[] = {
    // characters no XML document can hold, written in literals: the answer of the parser program
    // carries them, and the text the function gives is the one Oracle's gives
    {"ControlCharactersInLiterals", "",
     QStringLiteral("FUNCTION F_ESC RETURN VARCHAR2 IS\nBEGIN\n  RETURN 'a' || '") + QChar(0x1b) + QStringLiteral("[1m' || q'[it's") +
         QChar(7) + QStringLiteral("]' || '") + QChar(0x0c) + QChar(0x0b) + QStringLiteral("';\nEND;\n"),
     {{"SELECT encode(convert_to(vle_result, 'UTF8'), 'hex') FROM F_ESC(NULL, NULL)", "611b5b316d69742773070c0b"}}},
    // Oracle's empty text is NULL, whichever function leaves it empty
    {"EmptyTextIsNull", "",
     R"(FUNCTION F_GOL(p VARCHAR2, k NUMBER) RETURN VARCHAR2 IS
  v VARCHAR2(20);
BEGIN
  v := CASE k WHEN 1 THEN TRIM(p) WHEN 2 THEN LTRIM(p, 'x') WHEN 3 THEN RTRIM(p, 'x') WHEN 4 THEN SUBSTR(p, 3)
              WHEN 5 THEN REPLACE(p, 'x') WHEN 6 THEN TRANSLATE(p, 'ax', 'a') ELSE '' END;
  IF v IS NULL THEN
    RETURN 'null';
  END IF;
  IF v IS NOT NULL THEN
    RETURN 'text:' || v;
  END IF;
  RETURN 'neither';
END;
/
FUNCTION F_IMPLICIT(p VARCHAR2) RETURN VARCHAR2 IS
  v VARCHAR2(20) := '';
BEGIN
  IF TRIM(p) = '' OR TRIM(p) <> '' OR v = '' THEN
    RETURN 'compared with empty text';
  END IF;
  RETURN NVL(TRIM(p), 'gol') || '/' || COALESCE(SUBSTR(p, 10), 'scurt') || '/' || NVL(v, 'v');
END;
)",
     {{"SELECT k, (SELECT vle_result FROM F_GOL(NULL, p, k)) FROM (VALUES ('   ', 1), ('xx', 2), ('xx', 3), ('ab', 4), "
       "('xx', 5), ('xx', 6), ('abc', 7)) t(p, k) ORDER BY k",
       "1 | null; 2 | null; 3 | null; 4 | null; 5 | null; 6 | null; 7 | null"},
      {"SELECT k, (SELECT vle_result FROM F_GOL(NULL, p, k)) FROM (VALUES (' a ', 1), ('xa', 2), ('ax', 3), ('abc', 4), "
       "('xax', 5), ('axb', 6)) t(p, k) ORDER BY k",
       "1 | text:a; 2 | text:a; 3 | text:a; 4 | text:c; 5 | text:a; 6 | text:ab"},
      {"SELECT vle_result FROM F_IMPLICIT(NULL, '  ')", "gol/scurt/v"},
      {"SELECT vle_result FROM F_IMPLICIT(NULL, ' ab ')", "ab/scurt/v"}}},

    // a date less a date is days, a date and days a date, whether the types are declared or read
    // from a table's columns
    {"DateArithmetic", "CREATE TABLE Documente (Nr numeric, DataDoc timestamp(0), DataScad timestamp(0), Zile numeric);"
                       "INSERT INTO Documente VALUES (1, '2024-02-27 18:00', '2024-03-02 06:00', 3)",
     R"(FUNCTION F_ZILE(pDe DATE, pLa DATE) RETURN NUMBER IS
BEGIN
  RETURN pLa - pDe;
END;
/
FUNCTION F_SCADENTA(pData DATE, pZile NUMBER) RETURN DATE IS
BEGIN
  RETURN pData + pZile;
END;
/
FUNCTION F_INAPOI(pData DATE, pZile NUMBER) RETURN DATE IS
BEGIN
  RETURN pData - pZile;
END;
/
FUNCTION F_ZILE_INTREGI(pDe DATE, pLa DATE) RETURN NUMBER IS
BEGIN
  RETURN TRUNC(pLa) - pDe;
END;
/
FUNCTION F_DOCUMENT(pNr NUMBER) RETURN VARCHAR2 IS
  vIntarziere NUMBER;
  vPlata      DATE;
  vZileIntregi NUMBER;
BEGIN
  SELECT DataScad - DataDoc, DataDoc + Zile, TRUNC(DataScad) - TRUNC(DataDoc)
    INTO vIntarziere, vPlata, vZileIntregi
    FROM Documente WHERE Nr = pNr;
  RETURN vIntarziere || ' ' || TO_CHAR(vPlata, 'YYYY-MM-DD HH24:MI') || ' ' || vZileIntregi || ' ' || TO_CHAR(vPlata - 1, 'DD');
END;
)",
     {{"SELECT vle_result FROM F_ZILE(NULL, '2024-02-28', '2024-03-01 12:00')", "2.5"},
      {"SELECT vle_result FROM F_SCADENTA(NULL, '2024-02-28', 2)", "2024-03-01 00:00:00"},
      {"SELECT vle_result FROM F_INAPOI(NULL, '2024-03-01 06:00', 0.25)", "2024-03-01 00:00:00"},
      {"SELECT vle_result FROM F_ZILE_INTREGI(NULL, '2024-02-28', '2024-03-01 12:00')", "2"},
      {"SELECT vle_result FROM F_DOCUMENT(NULL, 1)", "3.5 2024-03-01 18:00 4 29"}}},

    // a parameter with a default before parameters without one: called with and without it, from
    // the server and from converted code, by position and by name
    {"DefaultBeforeParametersWithoutOne", "",
     R"(FUNCTION F_PRET(pBaza NUMBER, pCota NUMBER DEFAULT 19, pDiscount NUMBER) RETURN NUMBER IS
BEGIN
  RETURN ROUND(pBaza * (1 + pCota / 100) - NVL(pDiscount, 0), 2);
END;
/
PROCEDURE P_TVA(pBaza NUMBER, pCota NUMBER DEFAULT 19, pTva OUT NUMBER) IS
BEGIN
  pTva := pBaza * pCota / 100;
END;
/
FUNCTION F_TOTAL RETURN VARCHAR2 IS
  vTva1 NUMBER;
  vTva2 NUMBER;
BEGIN
  P_TVA(200, pTva => vTva1);
  P_TVA(200, 5, vTva2);
  RETURN F_PRET(100, pDiscount => 5) || ' ' || F_PRET(10, 0, 1) || ' ' || vTva1 || ' ' || vTva2;
END;
)",
     {{"SELECT vle_result FROM F_PRET(NULL, 100, pDiscount => 5)", "114.00"},
      {"SELECT vle_result FROM F_PRET(NULL, 100, 9, 5)", "104.00"},
      {"SELECT vle_result FROM F_PRET(NULL, 100)", "119.00"},
      {"SELECT vle_result FROM F_TOTAL(NULL, NULL)", "114 9 38 10"}}},

    // MERGE whose source is DUAL or one row written inline loops over that row
    {"MergeFromDualAndFromOneRow", "CREATE TABLE Stoc (Cod numeric PRIMARY KEY, Cant numeric)",
     R"(PROCEDURE P_SETEAZA(pCod NUMBER, pCant NUMBER) IS
BEGIN
  MERGE INTO Stoc s USING DUAL ON (s.Cod = pCod)
  WHEN MATCHED THEN UPDATE SET s.Cant = pCant
  WHEN NOT MATCHED THEN INSERT (Cod, Cant) VALUES (pCod, pCant);
END;
/
PROCEDURE P_ADAUGA(pCod NUMBER, pCant NUMBER) IS
BEGIN
  MERGE INTO Stoc s USING (SELECT pCod AS Cod, pCant AS Cant FROM DUAL) n ON (s.Cod = n.Cod)
  WHEN MATCHED THEN UPDATE SET s.Cant = s.Cant + n.Cant
  WHEN NOT MATCHED THEN INSERT (Cod, Cant) VALUES (n.Cod, n.Cant);
END;
/
)",
     {{"SELECT P_SETEAZA(1, 10); SELECT P_SETEAZA(1, 7); SELECT P_ADAUGA(1, 3); SELECT P_ADAUGA(2, 4); SELECT P_ADAUGA(2, 1)", {}},
      {"SELECT Cod, Cant FROM Stoc ORDER BY Cod", "1 | 10; 2 | 5"}}},

    // a script's MERGE needs a block around the loop it becomes
    {"MergeInAScript", "CREATE TABLE Curs (Valuta varchar(3) PRIMARY KEY, Valoare numeric); INSERT INTO Curs VALUES ('EUR', 4.9)",
     R"(MERGE INTO Curs c
USING (SELECT 'EUR' AS Valuta, 4.97 AS Valoare FROM DUAL UNION ALL SELECT 'USD', 4.58 FROM DUAL) n
ON (c.Valuta = n.Valuta)
WHEN MATCHED THEN UPDATE SET c.Valoare = n.Valoare
WHEN NOT MATCHED THEN INSERT (Valuta, Valoare) VALUES (n.Valuta, n.Valoare);
MERGE INTO Curs c USING DUAL ON (c.Valuta = 'GBP')
WHEN NOT MATCHED THEN INSERT (Valuta, Valoare) VALUES ('GBP', 5.8);
)",
     {{"SELECT Valuta, Valoare FROM Curs ORDER BY Valuta", "EUR | 4.97; GBP | 5.8; USD | 4.58"}}},

    // nested tables, varrays, tables indexed by number, of a column's type and of records, with
    // their constructors and methods
    {"Collections", "CREATE TABLE Articole (Cod varchar(10), Pret numeric); INSERT INTO Articole VALUES ('A1', 5), ('B2', 7)",
     R"(FUNCTION F_COLECTII RETURN VARCHAR2 IS
  TYPE t_Num IS TABLE OF NUMBER;
  TYPE t_Nume IS VARRAY(4) OF VARCHAR2(10);
  TYPE t_Idx IS TABLE OF NUMBER INDEX BY BINARY_INTEGER;
  TYPE t_Coduri IS TABLE OF Articole.Cod%TYPE;
  TYPE r_Art IS RECORD (Cod VARCHAR2(10), Pret NUMBER);
  TYPE t_Art IS TABLE OF r_Art INDEX BY PLS_INTEGER;
  n  t_Num := t_Num(3, 1, 2);
  e  t_Num := t_Num();
  v  t_Nume := t_Nume('a', 'b');
  x  t_Idx;
  c  t_Coduri := t_Coduri();
  r  t_Art;
  s  VARCHAR2(200);
BEGIN
  e.EXTEND(3);
  e(3) := 7;
  v.EXTEND;
  v(v.LAST) := 'c';
  x(5) := 50;
  x(2) := 20;
  FOR a IN (SELECT Cod, Pret FROM Articole ORDER BY Cod) LOOP
    c.EXTEND;
    c(c.COUNT) := a.Cod;
    r(r.COUNT + 1).Cod := a.Cod;
    r(r.COUNT).Pret := a.Pret;
  END LOOP;
  s := n.COUNT || ',' || n(n.FIRST) || ',' || n(n.LAST) || ',' || e.COUNT || ',' || e(3) || ',' || v.COUNT || v(3);
  s := s || ',' || x.FIRST || '-' || x.LAST || ',' || x.COUNT;
  IF x.EXISTS(3) THEN
    s := s || ',3';
  END IF;
  IF x.EXISTS(5) AND e.EXISTS(3) AND NOT e.EXISTS(4) THEN
    s := s || ',5';
  END IF;
  RETURN s || ',' || c(2) || ',' || r(1).Cod || '=' || r(1).Pret || ',' || r(r.LAST).Pret * 2;
END;
)",
     {{"SELECT vle_result FROM F_COLECTII(NULL, NULL)", "3,3,2,3,7,3c,2-5,2,5,B2,A1=5,14"}}},

    // TO_CHAR in English drops the language: PostgreSQL's names are English
    {"ToCharInEnglish", "",
     R"(FUNCTION F_DATA_EN(d DATE) RETURN VARCHAR2 IS
BEGIN
  RETURN TO_CHAR(d, 'DD Month YYYY', 'NLS_DATE_LANGUAGE=ENGLISH') || '/' || TO_CHAR(d, 'Dy', 'nls_date_language = american');
END;
)",
     {{"SELECT vle_result FROM F_DATA_EN(NULL, '2024-03-01')", "01 March     2024/Fri"}}},

    // a hierarchy with its levels, roots and paths, read in a routine
    {"Hierarchy", "CREATE TABLE Conturi (Cont varchar(10), Parinte varchar(10));"
                  "INSERT INTO Conturi VALUES ('4', NULL), ('40', '4'), ('401', '40'), ('41', '4'), ('5', NULL), ('51', '5')",
     R"(FUNCTION F_ARBORE(pRadacina VARCHAR2) RETURN VARCHAR2 IS
  vText VARCHAR2(400);
BEGIN
  FOR c IN (SELECT Cont, LEVEL AS Nivel, SYS_CONNECT_BY_PATH(Cont, '/') AS Cale, CONNECT_BY_ROOT Cont AS Radacina
              FROM Conturi
             START WITH Cont = pRadacina OR (pRadacina IS NULL AND Parinte IS NULL)
           CONNECT BY PRIOR Cont = Parinte
             ORDER SIBLINGS BY Cont) LOOP
    vText := vText || c.Nivel || c.Cale || '@' || c.Radacina || ' ';
  END LOOP;
  RETURN RTRIM(vText);
END;
)",
     {{"SELECT vle_result FROM F_ARBORE(NULL, '40')", "1/40@40 2/40/401@40"},
      {"SELECT vle_result FROM F_ARBORE(NULL, NULL)", "1/4@4 2/4/40@4 3/4/40/401@4 2/4/41@4 1/5@5 2/5/51@5"}}},

    // today's date in a query, text that is empty after a function, and a list walked from its
    // first to its last element, in one routine
    {"TodayEmptyTextAndAListTogether", "CREATE TABLE Doc (Nr numeric, Data timestamp(0), Nota varchar(20)); INSERT INTO Doc VALUES (1, now()::date - 10, 'x'), (2, now()::date - 40, NULL)",
     R"(FUNCTION F_AMESTEC(p VARCHAR2) RETURN VARCHAR2 IS
  TYPE t_N IS TABLE OF NUMBER;
  v t_N := t_N(4, 5, 6);
  s NUMBER := 0;
  q VARCHAR2(20);
  n NUMBER;
  r VARCHAR2(200);
BEGIN
  FOR i IN v.FIRST .. v.LAST LOOP
    s := s + v(i);
  END LOOP;
  v.DELETE;
  q := NVL(p, '');
  r := s || ',' || v.COUNT || ',' || CASE WHEN q IS NULL THEN 'qnull' ELSE 'q' END || ',' || DECODE(TRIM(p), NULL, 'gol', 'plin');
  r := r || ',' || NVL(LENGTH(TRIM(p)), -1) || ',' || CASE WHEN TRIM(p) = '' THEN 'eq' ELSE 'ne' END;
  SELECT COUNT(*) INTO n FROM Doc WHERE Data BETWEEN SYSDATE - 30 AND SYSDATE;
  r := r || ',' || n;
  SELECT COUNT(*) INTO n FROM Doc WHERE TRUNC(SYSDATE) - Data > 30;
  r := r || ',' || n;
  SELECT MAX(TRUNC(SYSDATE) - TRUNC(Data)) INTO n FROM Doc;
  r := r || ',' || n || ',' || LPAD(p, 3, '*') || ',' || UPPER(SUBSTR(p, 1, 1)) || LOWER(SUBSTR(p, 2));
  RETURN r;
END;
)",
     {{"SELECT vle_result FROM F_AMESTEC(NULL, '  ')", "15,0,q,gol,-1,ne,1,1,40,*  ,  "}}},
    // a field of a collection's element and of a function's result
    {"FieldOfAnElementAndOfACallsResult",
     "CREATE TABLE Parteneri (Cod numeric, Nume varchar(40)); INSERT INTO Parteneri VALUES (1, 'Alfa'), (2, 'Beta')",
     R"(FUNCTION F_PARTENER(pCod NUMBER) RETURN Parteneri%ROWTYPE IS
  r Parteneri%ROWTYPE;
BEGIN
  SELECT * INTO r FROM Parteneri WHERE Cod = pCod;
  RETURN r;
END;
/
FUNCTION F_NUME(pCod NUMBER) RETURN VARCHAR2 IS
  TYPE t_P IS TABLE OF Parteneri%ROWTYPE;
  v t_P;
BEGIN
  SELECT * BULK COLLECT INTO v FROM Parteneri ORDER BY Cod DESC;
  RETURN F_PARTENER(pCod).Nume || ' ' || v(1).Nume || ' ' || v(v.COUNT).Cod;
END;
)",
     {{"SELECT vle_result FROM F_NUME(NULL, 1)", "Alfa Beta 1"}}},
};

// what the converted code leaves to the database: Oracle's forms of its built-ins (orafce) and
// the application's errors (the converter's runtime)
const RunCase kRuntime[] = {
    {"OracleBuiltIns", "",
     R"(FUNCTION F_PARTI(p VARCHAR2, d DATE) RETURN VARCHAR2 IS
BEGIN
  DBMS_OUTPUT.PUT_LINE('parti ' || p);
  RETURN SUBSTR(p, -3) || '|' || SUBSTR(p, 0, 2) || '|' || INSTR(p, ',', 1, 2) || '|' || NVL2(p, 'da', 'nu') || '|'
         || TO_CHAR(ADD_MONTHS(d, 1), 'YYYY-MM-DD') || '|' || TO_CHAR(LAST_DAY(d), 'DD') || '|'
         || MONTHS_BETWEEN(ADD_MONTHS(d, 3), d);
END;
)",
     {{"SELECT vle_result FROM F_PARTI(NULL, 'ab,cd,ef', '2024-01-31')", ",ef|ab|6|da|2024-02-29|31|3"}}},
    {"ApplicationErrors", "",
     R"(PROCEDURE P_VERIFICA(pSuma NUMBER) IS
BEGIN
  IF pSuma < 0 THEN
    RAISE_APPLICATION_ERROR(-20017, 'Suma negativa: ' || pSuma);
  END IF;
END;
/
FUNCTION F_COD_EROARE(pSuma NUMBER) RETURN VARCHAR2 IS
BEGIN
  P_VERIFICA(pSuma);
  RETURN 'ok';
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLCODE;
END;
)",
     {{"SELECT vle_result FROM F_COD_EROARE(NULL, 5)", "ok"},
      {"SELECT vle_result FROM F_COD_EROARE(NULL, -2)", "-20017"},
      {"SELECT P_VERIFICA(-2)", "error: Suma negativa: -2"}}},
    // Oracle's years of two digits: YY in the century of today, RR (and RRRR given two digits) in
    // the century nearest today; four digits as written; TO_CHAR writes RR as YY. The rule at the
    // edges of the centuries, for years of today fixed; the calls with today's year.
    {"OracleYearsOfTwoDigits", "",
     R"(FUNCTION F_DATA(p VARCHAR2, f VARCHAR2) RETURN DATE IS
BEGIN
  RETURN TO_DATE(p, f);
END;
/
FUNCTION F_RR(p VARCHAR2) RETURN DATE IS
BEGIN
  RETURN TO_DATE(p, 'DD.MM.RR HH24:MI');
END;
/
FUNCTION F_INAPOI(d DATE) RETURN VARCHAR2 IS
BEGIN
  RETURN TO_CHAR(TO_DATE(TO_CHAR(d, 'DD.MM.RR'), 'DD.MM.RR'), 'YYYY-MM-DD') || ' '
         || TO_CHAR(TO_DATE(TO_CHAR(d, 'DDMMYY'), 'DDMMYY'), 'YYYY-MM-DD') || ' ' || TO_CHAR(d, 'RR/RRRR');
END;
)",
     {{"SELECT string_agg(vle_oracle_year(yy, e, n)::text, ' ' ORDER BY n, e, yy) FROM (VALUES (1999), (2000), (2049), (2050), "
       "(2099)) a(n), (VALUES ('RR'), ('YY')) b(e), (VALUES (0), (49), (50), (99)) c(yy)",
       "2000 2049 1950 1999 1900 1949 1950 1999 "    // 1999
       "2000 2049 1950 1999 2000 2049 2050 2099 "    // 2000
       "2000 2049 1950 1999 2000 2049 2050 2099 "    // 2049
       "2100 2149 2050 2099 2000 2049 2050 2099 "    // 2050
       "2100 2149 2050 2099 2000 2049 2050 2099"},   // 2099
      // with YY the year less the century of today: the digits as written
      {"SELECT txt, extract(year FROM vle_result)::int - extract(year FROM localtimestamp)::int / 100 * 100, "
       "to_char(vle_result, 'MM-DD HH24:MI') FROM (VALUES ('31.12.99', 'DD.MM.YY'), ('01.01.00', 'DD.MM.YY'), "
       "('290200 13:45', 'DDMMYY HH24:MI'), ('1.1.5', 'dd.mm.yy'), ('Fri 31-DEC-49', 'DY DD-MON-YY')) t(txt, fm), "
       "F_DATA(NULL, txt, fm) ORDER BY 1",
       "01.01.00 | 0 | 01-01 00:00; 1.1.5 | 5 | 01-01 00:00; 290200 13:45 | 0 | 02-29 13:45; 31.12.99 | 99 | 12-31 00:00; "
       "Fri 31-DEC-49 | 49 | 12-31 00:00"},
      // with RR the year Oracle's rule gives for today; four digits and YYYY as written
      {"SELECT txt, extract(year FROM vle_result)::int - vle_oracle_year(extract(year FROM vle_result)::int % 100, 'RR', "
       "extract(year FROM localtimestamp)::int), to_char(vle_result, 'MM-DD HH24:MI') FROM (VALUES ('31.12.49 23:59'), "
       "('01.01.50 00:00'), ('29.02.00 12:00'), ('31.12.99 01:02')) t(txt), F_RR(NULL, txt) ORDER BY 1",
       "01.01.50 00:00 | 0 | 01-01 00:00; 29.02.00 12:00 | 0 | 02-29 12:00; 31.12.49 23:59 | 0 | 12-31 23:59; "
       "31.12.99 01:02 | 0 | 12-31 01:02"},
      {"SELECT to_char(vle_result, 'YYYY-MM-DD') FROM (VALUES (1, '31.12.1950', 'DD.MM.RR'), (2, '19991231', 'RRRRMMDD'), "
       "(3, '01.01.2000', 'DD.MM.YY'), (4, '31.12.95', 'DD.MM.YYYY'), (5, '1995-12-31', 'YYYY-MM-DD'), (6, '31-dec-1949', "
       "'dd-mon-rrrr')) t(k, txt, fm), F_DATA(NULL, txt, fm) ORDER BY k",
       "1950-12-31; 1999-12-31; 2000-01-01; 0095-12-31; 1995-12-31; 1949-12-31"},
      {"SELECT vle_result FROM F_DATA(NULL, NULL, 'DD.MM.RR')", "NULL"},
      {"SELECT vle_result FROM F_DATA(NULL, '29.02.01', 'DD.MM.RR')", "error: ORA-01839:"},
      // back from its text: the year of today's century with YY, the nearest with RR
      {"SELECT to_char(dt, 'YYYY-MM-DD'), split_part(r, ' ', 1) = to_char(make_date(vle_oracle_year(extract(year FROM dt)::int % 100, "
       "'RR', extract(year FROM localtimestamp)::int), extract(month FROM dt)::int, extract(day FROM dt)::int), 'YYYY-MM-DD') AS rr, "
       "left(split_part(r, ' ', 2), 4)::int - extract(year FROM localtimestamp)::int / 100 * 100 AS yy, split_part(r, ' ', 3) "
       "FROM (VALUES (timestamp '1949-12-31'), (timestamp '1950-01-01'), (timestamp '1999-12-31'), (timestamp '2000-02-29')) t(dt), "
       "LATERAL (SELECT vle_result AS r FROM F_INAPOI(NULL, dt)) x ORDER BY dt",
       "1949-12-31 | True | 49 | 49/1949; 1950-01-01 | True | 50 | 50/1950; 1999-12-31 | True | 99 | 99/1999; "
       "2000-02-29 | True | 0 | 00/2000"}}},
    // SYS_CONTEXT('USERENV', ...) from the session's counterparts; any other namespace, or a
    // parameter USERENV does not have, raises
    {"SessionContext", "SET application_name = 'vl_oratopg_test'; SET vle.client_identifier = 'ana'",
     R"(FUNCTION F_CTX(p VARCHAR2) RETURN VARCHAR2 IS
BEGIN
  RETURN SYS_CONTEXT('USERENV', p);
END;
/
FUNCTION F_CTX_SCURT(p VARCHAR2, n NUMBER) RETURN VARCHAR2 IS
BEGIN
  RETURN SYS_CONTEXT('userenv', p, n);
END;
/
FUNCTION F_APLICATIE RETURN VARCHAR2 IS
BEGIN
  RETURN SYS_CONTEXT('APP_CTX', 'ROL');
END;
)",
     {{"SELECT p, CASE WHEN v IS NOT DISTINCT FROM e THEN 'as expected' ELSE coalesce(v, 'NULL') END FROM (VALUES "
       "('SESSION_USER', upper(session_user)), ('CURRENT_USER', upper(current_user)), ('CURRENT_SCHEMA', upper(current_schema())), "
       "('OS_USER', session_user), ('DB_NAME', current_database()), ('SESSIONID', pg_backend_pid()::text), "
       "('IP_ADDRESS', host(inet_client_addr())), ('HOST', coalesce(host(inet_client_addr()), 'localhost')), "
       "('SERVER_HOST', coalesce(host(inet_server_addr()), 'localhost')), ('INSTANCE_NAME', current_database()), "
       "('TERMINAL', coalesce(host(inet_client_addr()), 'localhost')), ('CURRENT_SCHEMAID', "
       "(SELECT oid::text FROM pg_namespace WHERE nspname = current_schema()))) t(p, e), "
       "LATERAL (SELECT vle_result AS v FROM F_CTX(NULL, p)) x ORDER BY p",
       "CURRENT_SCHEMA | as expected; CURRENT_SCHEMAID | as expected; CURRENT_USER | as expected; DB_NAME | as expected; "
       "HOST | as expected; INSTANCE_NAME | as expected; IP_ADDRESS | as expected; OS_USER | as expected; "
       "SERVER_HOST | as expected; SESSIONID | as expected; SESSION_USER | as expected; TERMINAL | as expected"},
      {"SELECT string_agg(p || '=' || coalesce(v, 'NULL'), ' ' ORDER BY k) FROM (VALUES (1, 'MODULE'), (2, 'client_identifier'), "
       "(3, 'ACTION'), (4, 'LANG'), (5, 'LANGUAGE'), (6, 'ISDBA'), (7, 'PROXY_USER')) t(k, p), "
       "LATERAL (SELECT vle_result AS v FROM F_CTX(NULL, p)) x",
       "MODULE=vl_oratopg_test client_identifier=ana ACTION=NULL LANG=US LANGUAGE=AMERICAN_AMERICA.UTF8 ISDBA=TRUE PROXY_USER=NULL"},
      {"SELECT vle_result = left(upper(current_schema()), 3) FROM F_CTX_SCURT(NULL, 'CURRENT_SCHEMA', 3)", "True"},
      {"SELECT vle_result FROM F_CTX(NULL, 'NO_SUCH_THING')", "error: invalid USERENV parameter NO_SUCH_THING"},
      {"SELECT vle_result FROM F_APLICATIE(NULL, NULL)", "error: the namespace APP_CTX has no counterpart here"}}},
};

class OnServer : public ConvertedCodeTest, public ::testing::WithParamInterface<RunCase> {
protected:
    ExeFolder Exe{true};
};

TEST_P(OnServer, ConvertedUnitIsCreatedAndAnswersAsOracle)
{
    VL_REQUIRE_PG();
    const RunCase &rc = GetParam();
    if (!rc.setup.isEmpty())
        Conn->ExecSQL(rc.setup);
    TestConverter c;
    const QString pg = Convert(c, rc.oracle);
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, rc.checks);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, OnServer, ::testing::ValuesIn(kRuns), [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Runtime, OnServer, ::testing::ValuesIn(kRuntime), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
