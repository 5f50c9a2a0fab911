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
