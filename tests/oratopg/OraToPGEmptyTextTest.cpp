// Oracle's empty text is NULL in its conversions too: TO_NUMBER, TO_DATE and TO_TIMESTAMP of '' (and
// of NULL) are NULL, '' given to a NUMBER or DATE variable or parameter is NULL, compared with a
// number or a date it is NULL, and a text column holding '' counts as NULL where it meets a number.
// The units are converted, created on the test server and called with '' (which a caller, a column or
// a PostgreSQL function can hand to converted code), NULL and a value; the answers are Oracle's.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct EmptyTextCase {
    const char *name;
    QString setup;   // PostgreSQL run before the units are created
    QString oracle;
    std::vector<TCheck> checks;
};
void PrintTo(const EmptyTextCase &c, std::ostream *os) { *os << c.name; }

const EmptyTextCase kEmptyTexts[] = {
    // the function of the report: Oracle returns 0 for '', the conversion of a text that holds no
    // number is VALUE_ERROR
    {"ToNumberOfAnEmptyTextIsNull", {},
     R"(FUNCTION F_ESTE_NUMAR(p VARCHAR2) RETURN NUMBER IS
  v NUMBER;
BEGIN
  v := TO_NUMBER(p);
  RETURN 0;
EXCEPTION
  WHEN VALUE_ERROR THEN
    RETURN 1;
END;
/
FUNCTION F_NUMAR(p VARCHAR2) RETURN NUMBER IS
BEGIN
  RETURN TO_NUMBER(p);
END;
/
FUNCTION F_SUMA(p VARCHAR2) RETURN NUMBER IS
BEGIN
  RETURN TO_NUMBER(p, '999.99') + NVL(TO_NUMBER(''), 0) + NVL(TO_NUMBER('', '999'), 0);
END;
)",
     {{"SELECT vle_result FROM F_ESTE_NUMAR(NULL, '')", "0"},
      {"SELECT vle_result FROM F_ESTE_NUMAR(NULL, NULL)", "0"},
      {"SELECT vle_result FROM F_ESTE_NUMAR(NULL, '12')", "0"},
      {"SELECT vle_result FROM F_ESTE_NUMAR(NULL, 'x')", "1"},
      {"SELECT vle_result FROM F_NUMAR(NULL, '')", "NULL"},
      {"SELECT vle_result FROM F_NUMAR(NULL, NULL)", "NULL"},
      {"SELECT vle_result FROM F_NUMAR(NULL, ' -12.5 ')", "-12.5"},
      {"SELECT vle_result FROM F_SUMA(NULL, '')", "NULL"},
      {"SELECT vle_result FROM F_SUMA(NULL, NULL)", "NULL"},
      {"SELECT vle_result FROM F_SUMA(NULL, '12.34')", "12.34"}}},

    // TO_DATE and TO_TIMESTAMP of '' and of NULL, with a format (one with a year of four digits,
    // one of two, one without punctuation) and without one (the session's date format, Oracle's
    // NLS_DATE_FORMAT, DD.MM.YYYY here as in the suite's sessions)
    {"ToDateAndToTimestampOfAnEmptyTextAreNull", {},
     R"(FUNCTION F_ZI(k NUMBER, p VARCHAR2) RETURN DATE IS
BEGIN
  RETURN CASE k
    WHEN 1 THEN TO_DATE(p, 'DD.MM.YYYY')
    WHEN 2 THEN TO_DATE(p, 'DD.MM.RR')
    WHEN 3 THEN TO_DATE(p, 'YYYYMMDD')
    WHEN 4 THEN TO_DATE(p)
    WHEN 5 THEN TO_DATE('')
    WHEN 6 THEN TO_DATE('', 'DD.MM.YYYY')
    WHEN 7 THEN TO_DATE(NULL, 'DD.MM.RR')
  END;
END;
/
FUNCTION F_MOMENT(k NUMBER, p VARCHAR2) RETURN TIMESTAMP IS
BEGIN
  IF k = 1 THEN
    RETURN TO_TIMESTAMP(p, 'DD.MM.YYYY HH24:MI');
  ELSIF k = 3 THEN
    RETURN TO_TIMESTAMP('');
  ELSIF k = 4 THEN
    RETURN TO_TIMESTAMP('', 'DD.MM.YYYY HH24:MI');
  END IF;
  RETURN TO_TIMESTAMP(p);
END;
/
FUNCTION F_ZI_DIN_DATA(d DATE) RETURN DATE IS
BEGIN
  RETURN TO_DATE(d) + 1;
END;
)",
     {{"SELECT vle_result FROM F_ZI(NULL, 1, '15.03.2024')", "2024-03-15 00:00:00"},
      {"SELECT vle_result FROM F_ZI(NULL, 1, '')", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 1, NULL)", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 2, '15.03.24')", "2024-03-15 00:00:00"},
      {"SELECT vle_result FROM F_ZI(NULL, 2, '')", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 3, '20240315')", "2024-03-15 00:00:00"},
      {"SELECT vle_result FROM F_ZI(NULL, 3, '')", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 4, '15.03.2024')", "2024-03-15 00:00:00"},
      {"SELECT vle_result FROM F_ZI(NULL, 4, '')", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 4, NULL)", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 5, 'x')", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 6, 'x')", "NULL"},
      {"SELECT vle_result FROM F_ZI(NULL, 7, 'x')", "NULL"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 1, '15.03.2024 10:30')", "2024-03-15 10:30:00"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 1, '')", "NULL"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 1, NULL)", "NULL"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 2, '15.03.2024')", "2024-03-15 00:00:00"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 2, '')", "NULL"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 2, NULL)", "NULL"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 3, 'x')", "NULL"},
      {"SELECT vle_result FROM F_MOMENT(NULL, 4, 'x')", "NULL"},
      // a date given to TO_DATE is written in the session's format and read back, its time dropped
      {"SELECT vle_result FROM F_ZI_DIN_DATA(NULL, '2024-03-15 18:30')", "2024-03-16 00:00:00"}}},

    // '' given to NUMBER and DATE variables and parameters, and compared with a number and a date
    {"AnEmptyTextGivenOrComparedIsNull", {},
     R"(FUNCTION F_DUBLU(n NUMBER) RETURN NUMBER IS
BEGIN
  RETURN n * 2;
END;
/
FUNCTION F_MAINE(d DATE) RETURN DATE IS
BEGIN
  RETURN d + 1;
END;
/
FUNCTION F_DATE(p VARCHAR2, q VARCHAR2) RETURN VARCHAR2 IS
  n NUMBER := p;
  d DATE;
  m NUMBER;
BEGIN
  d := q;
  m := p * 2;
  RETURN NVL(TO_CHAR(n), 'null') || ' ' || NVL(TO_CHAR(d, 'YYYY-MM-DD'), 'null') || ' ' || NVL(TO_CHAR(m), 'null') || ' '
         || NVL(TO_CHAR(F_DUBLU(p)), 'null') || ' ' || NVL(TO_CHAR(F_MAINE(q), 'YYYY-MM-DD'), 'null');
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLERRM;
END;
/
FUNCTION F_COMPARA(p VARCHAR2, q VARCHAR2, n NUMBER, d DATE) RETURN VARCHAR2 IS
BEGIN
  RETURN CASE WHEN p = n THEN 'egal' WHEN NOT (p = n) THEN 'diferit' ELSE 'null' END || ' '
         || CASE WHEN q < d THEN 'inainte' WHEN NOT (q < d) THEN 'dupa' ELSE 'null' END;
END;
)",
     {{"SELECT vle_result FROM F_DATE(NULL, '', '')", "null null null null null"},
      {"SELECT vle_result FROM F_DATE(NULL, NULL, NULL)", "null null null null null"},
      {"SELECT vle_result FROM F_DATE(NULL, '2.5', '15.03.2024')", "2.5 2024-03-15 5 5 2024-03-16"},
      {"SELECT vle_result FROM F_COMPARA(NULL, '', '', 5, '2024-03-15')", "null null"},
      {"SELECT vle_result FROM F_COMPARA(NULL, NULL, NULL, 5, '2024-03-15')", "null null"},
      {"SELECT vle_result FROM F_COMPARA(NULL, '5', '14.03.2024', 5, '2024-03-15')", "egal inainte"},
      {"SELECT vle_result FROM F_COMPARA(NULL, '6', '16.03.2024', 5, '2024-03-15')", "diferit dupa"}}},

    // a text column that holds '' (PostgreSQL keeps it; Oracle would hold NULL), whose type only the
    // server knows, compared with a number and computed with; '' given to a number column
    {"AnEmptyTextColumnIsNull",
     "CREATE TABLE Solduri (Nr varchar(12), Suma varchar(12), Valoare numeric);"
     "INSERT INTO Solduri VALUES ('1', '10', NULL), ('2', '', NULL), ('3', NULL, NULL);",
     R"(FUNCTION F_PESTE(p NUMBER, t VARCHAR2) RETURN VARCHAR2 IS
  c NUMBER;
  s NUMBER;
BEGIN
  SELECT COUNT(*), SUM(Suma + 0) INTO c, s FROM Solduri WHERE Suma > p;
  UPDATE Solduri SET Valoare = t WHERE Nr = '2';
  RETURN c || ' ' || s;
END;
)",
     {{"UPDATE Solduri SET Valoare = 1", QString()},
      {"SELECT vle_result FROM F_PESTE(NULL, 5, '')", "1 10"},
      {"SELECT Nr, Valoare FROM Solduri WHERE Nr = '2'", "2 | NULL"},
      {"SELECT vle_result FROM F_PESTE(NULL, 10, '7')", "0 "},
      {"SELECT Nr, Valoare FROM Solduri WHERE Nr = '2'", "2 | 7"}}},
};

class EmptyText : public ConvertedCodeTest, public ::testing::WithParamInterface<EmptyTextCase> {};

TEST_P(EmptyText, ConvertsAsNull)
{
    VL_REQUIRE_PG();
    const EmptyTextCase &ec = GetParam();
    if (!ec.setup.isEmpty())
        Conn->ExecSQL(ec.setup);
    TestConverter c;
    const QString pg = Convert(c, ec.oracle);
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, ec.checks);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, EmptyText, ::testing::ValuesIn(kEmptyTexts), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
