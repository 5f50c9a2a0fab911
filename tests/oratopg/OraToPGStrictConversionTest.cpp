// Converted code refuses what Oracle refuses when it reads a text as a date or a number: explicitly
// (TO_DATE, TO_TIMESTAMP, TO_NUMBER, CAST, with a format and NLS parameters or without) and where
// Oracle converts a text itself (a DATE or NUMBER variable, parameter or column given a text, a text
// compared with a number or a date), each with Oracle's error, which handlers, SQLCODE and SQLERRM see
// as Oracle's would; and TRUNC and ROUND of a date take every format Oracle's take. Each case is
// converted, created on the test server and called there.
//
// Oracle's answers follow its SQL Language Reference: "Format Models" (the elements and their
// digits; "String-to-Date Conversion Rules": punctuation left out of a text that gives every digit of
// the elements before it, time fields at the end of the format left out, any character that is no
// letter or digit where the format has punctuation, blanks between elements ignored; MON and MONTH
// tried for each other and for MM; FX: punctuation, quoted text and every digit as written, else
// ORA-01862), TO_DATE (a year, a month, a day left out are the current year, the current month and the
// first day), TO_NUMBER (the digits of the format's 9s and 0s on either side of its decimal
// character; G and D the characters NLS_NUMERIC_CHARACTERS names), "ROUND and TRUNC Date Functions"
// (the units, the year rounding up on July 1, the quarter on the 16th day of its second month, the
// month on the 16th, the week from 3.5 days into it, the day at noon; DAY's week from Sunday, as in
// the default territory AMERICA), and the Database Error Messages of the numbers named. PL/SQL's
// Language Reference: a text that holds no number is VALUE_ERROR (ORA-06502) where PL/SQL converts it
// and INVALID_NUMBER (ORA-01722) in an SQL statement; neither takes the other's error, nor a date's.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

class OraToPGStrictConversion : public ConvertedCodeTest {
protected:
    // Units converted together, created, and the checks run.
    void ConvertCreateAndCheck(const QStringList &Units, const std::vector<TCheck> &Checks)
    {
        TestConverter c;
        const QString pg = Convert(c, Units.join(QStringLiteral("/\n")));
        ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
        ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
        CreateAndCheck(pg, Checks);
    }
};

// An explicit conversion of the text P, its result written as text: a date as YYYY-MM-DD HH24:MI:SS, a
// number as TO_CHAR writes it. Expected is Oracle's answer in an SQL statement, "ORA-nnnnn" its error;
// in PL/SQL the same, but for a text that holds no number, ORA-06502 where SQL gives ORA-01722.
struct TStrictCase {
    const char *Function;   // TO_DATE, TO_TIMESTAMP, TO_NUMBER, or CAST AS the type named
    const char *Input;      // nullptr: NULL
    const char *Format;     // nullptr: none (the session's date format, DD.MM.YYYY here, for a date)
    const char *Nls;        // nullptr: none
    const char *Expected;
};

const TStrictCase kStrictConversions[] = {
    // TO_DATE: what it reads
    {"TO_DATE", "15-03-2024", "DD-MM-YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "29-02-2024", "DD-MM-YYYY", nullptr, "2024-02-29 00:00:00"},
    {"TO_DATE", "31-12-2024 23:59:59", "DD-MM-YYYY HH24:MI:SS", nullptr, "2024-12-31 23:59:59"},
    {"TO_DATE", "1-3-2024", "DD-MM-YYYY", nullptr, "2024-03-01 00:00:00"},
    {"TO_DATE", " 15 / 03 / 2024 ", "DD-MM-YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "20240315", "YYYY-MM-DD", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "15-03-2024", "DD-MM-YYYY HH24:MI:SS", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "15-mar-2024", "DD-MON-YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "15-March-2024", "DD-MON-YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "15-MAR-2024", "DD-MM-YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "15.III.2024", "DD.RM.YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "2024-03-15 10:30 PM", "YYYY-MM-DD HH:MI AM", nullptr, "2024-03-15 22:30:00"},
    {"TO_DATE", "Friday 15.03.2024", "DAY DD.MM.YYYY", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "2024 075", "YYYY DDD", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "2460385", "J", nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "2024-03-15T10:30", "YYYY-MM-DD\"T\"HH24:MI", nullptr, "2024-03-15 10:30:00"},
    {"TO_DATE", "01.03.2024", "FXDD.MM.YYYY", nullptr, "2024-03-01 00:00:00"},
    {"TO_DATE", "15-MAR-2024", "DD-MON-YYYY", "NLS_DATE_LANGUAGE = AMERICAN", "2024-03-15 00:00:00"},
    {"TO_DATE", "15.03.2024", nullptr, nullptr, "2024-03-15 00:00:00"},
    {"TO_DATE", "", "DD-MM-YYYY", nullptr, "NULL"},
    {"TO_DATE", nullptr, "DD-MM-YYYY", nullptr, "NULL"},
    // TO_DATE: what it refuses
    {"TO_DATE", "10-00-2024", "DD-MM-YYYY", nullptr, "ORA-01843"},
    {"TO_DATE", "10-13-2024", "DD-MM-YYYY", nullptr, "ORA-01843"},
    {"TO_DATE", "15-XYZ-2024", "DD-MON-YYYY", nullptr, "ORA-01843"},
    {"TO_DATE", "00-01-2024", "DD-MM-YYYY", nullptr, "ORA-01847"},
    {"TO_DATE", "32-01-2024", "DD-MM-YYYY", nullptr, "ORA-01847"},
    {"TO_DATE", "31-04-2024", "DD-MM-YYYY", nullptr, "ORA-01839"},
    {"TO_DATE", "29-02-2023", "DD-MM-YYYY", nullptr, "ORA-01839"},
    {"TO_DATE", "15-03-2024 24:00", "DD-MM-YYYY HH24:MI", nullptr, "ORA-01850"},
    {"TO_DATE", "15-03-2024 13:00", "DD-MM-YYYY HH:MI", nullptr, "ORA-01849"},
    {"TO_DATE", "15-03-2024 23:60", "DD-MM-YYYY HH24:MI", nullptr, "ORA-01851"},
    {"TO_DATE", "15-03-2024 23:59:60", "DD-MM-YYYY HH24:MI:SS", nullptr, "ORA-01852"},
    {"TO_DATE", "15-03-2024 10:30", "DD-MM-YYYY", nullptr, "ORA-01830"},
    {"TO_DATE", "15-03", "DD-MM-YYYY", nullptr, "ORA-01840"},
    {"TO_DATE", "1x-03-2024", "DD-MM-YYYY", nullptr, "ORA-01861"},
    {"TO_DATE", "2024-03-15X10:30", "YYYY-MM-DD\"T\"HH24:MI", nullptr, "ORA-01861"},
    {"TO_DATE", "-15-03-2024", "DD-MM-YYYY", nullptr, "ORA-01858"},
    {"TO_DATE", "15-03-0000", "DD-MM-YYYY", nullptr, "ORA-01841"},
    {"TO_DATE", "2023 366", "YYYY DDD", nullptr, "ORA-01848"},
    {"TO_DATE", "Monday 15.03.2024", "DAY DD.MM.YYYY", nullptr, "ORA-01835"},
    {"TO_DATE", "15-03-2024 10:30 XM", "DD-MM-YYYY HH:MI AM", nullptr, "ORA-01855"},
    {"TO_DATE", "1.3.2024", "FXDD.MM.YYYY", nullptr, "ORA-01862"},
    {"TO_DATE", "15.03.2024", "DD.MM.YYYY.FF", nullptr, "ORA-01821"},
    {"TO_DATE", "15.03.2024", "DD.MM.IYYY", nullptr, "ORA-01820"},
    {"TO_DATE", "15.03.15", "DD.MM.DD", nullptr, "ORA-01810"},
    {"TO_DATE", "15.03.2024 10:30", nullptr, nullptr, "ORA-01830"},
    {"TO_DATE", "31.06.2024", nullptr, nullptr, "ORA-01839"},
    // TO_TIMESTAMP: fractions of a second
    {"TO_TIMESTAMP", "15-03-2024 10:30:15.25", "DD-MM-YYYY HH24:MI:SS.FF", nullptr, "2024-03-15 10:30:15.25"},
    {"TO_TIMESTAMP", "15-03-2024 10:30", "DD-MM-YYYY HH24:MI:SS.FF", nullptr, "2024-03-15 10:30:00.00"},
    {"TO_TIMESTAMP", "15-03-2024 10:30:61", "DD-MM-YYYY HH24:MI:SS.FF", nullptr, "ORA-01852"},
    {"TO_TIMESTAMP", "30-02-2024", "DD-MM-YYYY", nullptr, "ORA-01839"},
    // TO_NUMBER without a format: a sign, digits with one period, an exponent, blanks around
    {"TO_NUMBER", " -12.5 ", nullptr, nullptr, "-12.5"},
    {"TO_NUMBER", "1e3", nullptr, nullptr, "1000"},
    {"TO_NUMBER", ".5", nullptr, nullptr, ".5"},
    {"TO_NUMBER", "", nullptr, nullptr, "NULL"},
    {"TO_NUMBER", "12a", nullptr, nullptr, "ORA-01722"},
    {"TO_NUMBER", "1,5", nullptr, nullptr, "ORA-01722"},
    {"TO_NUMBER", "NaN", nullptr, nullptr, "ORA-01722"},
    {"TO_NUMBER", "- 5", nullptr, nullptr, "ORA-01722"},
    // NUMBER's range: up to but not including 1.0E126, beyond it ORA-01426; below 1.0E-130 zero
    {"TO_NUMBER", "-9.99E125", nullptr, nullptr, "-9.99E+125"},
    {"TO_NUMBER", "1e126", nullptr, nullptr, "ORA-01426"},
    {"TO_NUMBER", "0.01e128", nullptr, nullptr, "ORA-01426"},
    {"TO_NUMBER", "1e999999999999", nullptr, nullptr, "ORA-01426"},
    {"TO_NUMBER", "1e-130", nullptr, nullptr, "1.0E-130"},
    {"TO_NUMBER", "1e-131", nullptr, nullptr, "0"},
    {"TO_NUMBER", "0e999999", nullptr, nullptr, "0"},
    // TO_NUMBER with a format: its digits on either side of its decimal character, no group or sign
    // it has none of
    {"TO_NUMBER", "123.45", "999.99", nullptr, "123.45"},
    {"TO_NUMBER", "-3.5", "999.99", nullptr, "-3.5"},
    {"TO_NUMBER", "1,234.5", "9,999.99", nullptr, "1234.5"},
    {"TO_NUMBER", "1234.5", "9G999D99", nullptr, "1234.5"},
    {"TO_NUMBER", "+12", "S99", nullptr, "12"},
    {"TO_NUMBER", "12-", "99MI", nullptr, "-12"},
    {"TO_NUMBER", "<12>", "99PR", nullptr, "-12"},
    {"TO_NUMBER", "$12.50", "$99.99", nullptr, "12.5"},
    {"TO_NUMBER", "1234.5", "999.99", nullptr, "ORA-01722"},
    {"TO_NUMBER", "12.345", "999.99", nullptr, "ORA-01722"},
    {"TO_NUMBER", "1,234", "9999", nullptr, "ORA-01722"},
    {"TO_NUMBER", "12.", "999", nullptr, "ORA-01722"},
    {"TO_NUMBER", "+12", "99", nullptr, "ORA-01722"},
    {"TO_NUMBER", "12-", "99", nullptr, "ORA-01722"},
    {"TO_NUMBER", "1x2", "999", nullptr, "ORA-01722"},
    {"TO_NUMBER", "12.5", "99.99.9", nullptr, "ORA-01481"},
    // TO_NUMBER with NLS_NUMERIC_CHARACTERS: the case of the issue, more decimals than the format's
    {"TO_NUMBER", "12,345", "9999999999999D999", "NLS_NUMERIC_CHARACTERS = ',.'", "12.345"},
    {"TO_NUMBER", "1.234,5", "9G999D99", "NLS_NUMERIC_CHARACTERS = ',.'", "1234.5"},
    {"TO_NUMBER", "12,3456", "9999999999999D999", "NLS_NUMERIC_CHARACTERS = ',.'", "ORA-01722"},
    {"TO_NUMBER", "12.5", "99D9", "NLS_NUMERIC_CHARACTERS = ',.'", "ORA-01722"},
    {"TO_NUMBER", "12,5", "99D9", "NLS_NUMERIC_CHARACTERS = ',,'", "ORA-12702"},
    // CAST: the session's date format for a date, a number's size
    {"CAST AS DATE", "15.03.2024", nullptr, nullptr, "2024-03-15 00:00:00"},
    {"CAST AS DATE", "15.13.2024", nullptr, nullptr, "ORA-01843"},
    {"CAST AS TIMESTAMP", "31.02.2024", nullptr, nullptr, "ORA-01839"},
    {"CAST AS NUMBER", "42.5", nullptr, nullptr, "42.5"},
    {"CAST AS NUMBER(5,2)", "3.14159", nullptr, nullptr, "3.14"},
    {"CAST AS NUMBER", "4x", nullptr, nullptr, "ORA-01722"},
    {"CAST AS NUMBER", "1E126", nullptr, nullptr, "ORA-01426"},
};

// The Oracle expression of the case's conversion of p, written as text.
QString strictConversionOf(const TStrictCase &k)
{
    const QString function = QString::fromLatin1(k.Function);
    QString call;
    if (function.startsWith(QLatin1String("CAST AS ")))
        call = QStringLiteral("CAST(p AS %1)").arg(function.mid(8));
    else
        call = function + QStringLiteral("(p") + (k.Format ? QStringLiteral(", ") + SqlText(k.Format) : QString()) +
               (k.Nls ? QStringLiteral(", ") + SqlText(k.Nls) : QString()) + u')';
    if (function == QLatin1String("TO_TIMESTAMP"))
        return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS.FF2')").arg(call);
    if (function.contains(QLatin1String("DATE")) || function.contains(QLatin1String("TIMESTAMP")))
        return QStringLiteral("TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(call);
    return QStringLiteral("TO_CHAR(%1)").arg(call);
}

// Every conversion of the table, in PL/SQL (F_P<n>) and in an SQL statement (F_S<n>).
TEST_F(OraToPGStrictConversion, ExplicitConversionsGiveOraclesAnswersAndErrors)
{
    VL_REQUIRE_PG();
    QStringList units;
    std::vector<TCheck> checks;
    for (int i = 0; i < int(std::size(kStrictConversions)); ++i) {
        const TStrictCase &k = kStrictConversions[i];
        const QString conversion = strictConversionOf(k);
        units << QStringLiteral("FUNCTION F_P%1(p VARCHAR2) RETURN VARCHAR2 IS\nBEGIN\n  RETURN %2;\nEND;\n").arg(i).arg(conversion)
              << QStringLiteral("FUNCTION F_S%1(p VARCHAR2) RETURN VARCHAR2 IS\n  v VARCHAR2(100);\nBEGIN\n"
                                "  SELECT %2 INTO v FROM dual;\n  RETURN v;\nEND;\n")
                     .arg(i)
                     .arg(conversion);
        for (const bool plsql : {true, false})
            checks.push_back({QStringLiteral("SELECT vle_result FROM f_%1%2(NULL, %3)")
                                  .arg(plsql ? QStringLiteral("p") : QStringLiteral("s"))
                                  .arg(i)
                                  .arg(SqlText(k.Input)),
                              OracleAnswer(k.Expected, plsql)});
    }
    ConvertCreateAndCheck(units, checks);
}

// NLS parameters of TO_DATE and TO_TIMESTAMP: an English language reads the text as written; another
// fails loudly, whether written in the code (the call is marked) or known only as the code runs;
// another parameter is refused as Oracle refuses it (ORA-12702).
TEST_F(OraToPGStrictConversion, ADateLanguageOtherThanEnglishFailsLoudly)
{
    VL_REQUIRE_PG();
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_NLS(p VARCHAR2, n VARCHAR2) RETURN VARCHAR2 IS
BEGIN
  RETURN TO_CHAR(TO_DATE(p, 'DD-MON-YYYY', n), 'YYYY-MM-DD');
END;
/
FUNCTION F_ROMANIAN(p VARCHAR2) RETURN DATE IS
BEGIN
  RETURN TO_TIMESTAMP(p, 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = ROMANIAN');
END;
)"));
    EXPECT_TRUE(pg.contains(QLatin1String("not converted (TO_TIMESTAMP in another language)"))) << pg.toStdString();
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_nls(NULL, '15-MAR-2024', 'NLS_DATE_LANGUAGE = AMERICAN')", "2024-03-15"},
                        {"SELECT vle_result FROM f_nls(NULL, '15-MAR-2024', 'NLS_DATE_LANGUAGE = ''English''')", "2024-03-15"},
                        {"SELECT vle_result FROM f_nls(NULL, '15-MAR-2024', NULL)", "NULL"},
                        {"SELECT vle_result FROM f_nls(NULL, '15-MAR-2024', 'NLS_DATE_LANGUAGE = ROMANIAN')",
                         "error: not converted: a date in another language"},
                        {"SELECT vle_result FROM f_nls(NULL, '15-MAR-2024', 'NLS_TERRITORY = AMERICA')", "error: ORA-12702:"},
                        {"SELECT vle_result FROM f_romanian(NULL, '15-MAR-2024')", "error: not converted: TO_TIMESTAMP in another language"}});
}

// Where Oracle converts a text itself: given to a DATE or NUMBER variable (in its declaration too), to
// a parameter, to a table's column in INSERT and UPDATE, or compared with a number, a date or a
// column. In PL/SQL a text that holds no number is VALUE_ERROR, in an SQL statement INVALID_NUMBER; a
// date is refused with the same error wherever it is read. The session's date format reads the
// texts, DD.MM.YYYY here, then Oracle's default DD-MON-RR.
TEST_F(OraToPGStrictConversion, ImplicitConversionsRefuseAsOraclesDo)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_conv (id numeric, n numeric, d timestamp(0)); INSERT INTO t_conv VALUES (1, 5, '2024-03-15')"));
    ConvertCreateAndCheck(
        {QStringLiteral(R"(FUNCTION F_VAR_DATE(p VARCHAR2) RETURN VARCHAR2 IS
  d DATE;
BEGIN
  d := p;
  RETURN TO_CHAR(d, 'YYYY-MM-DD');
END;
)"),
         QStringLiteral(R"(FUNCTION F_VAR_NUMBER(p VARCHAR2) RETURN VARCHAR2 IS
  n NUMBER := p;
  m NUMBER;
BEGIN
  m := p;
  RETURN TO_CHAR(n + m);
END;
)"),
         QStringLiteral(R"(FUNCTION F_DOUBLE(n NUMBER) RETURN NUMBER IS
BEGIN
  RETURN n * 2;
END;
)"),
         QStringLiteral(R"(FUNCTION F_NEXT_DAY(d DATE) RETURN DATE IS
BEGIN
  RETURN d + 1;
END;
)"),
         QStringLiteral(R"(FUNCTION F_PARAMETERS(p VARCHAR2, q VARCHAR2) RETURN VARCHAR2 IS
BEGIN
  RETURN F_DOUBLE(p) || ' ' || TO_CHAR(F_NEXT_DAY(q), 'YYYY-MM-DD');
END;
)"),
         QStringLiteral(R"(FUNCTION F_COMPARED(p VARCHAR2, q VARCHAR2) RETURN VARCHAR2 IS
  n NUMBER := 5;
  d DATE := DATE '2024-03-15';
BEGIN
  RETURN CASE WHEN p = n THEN 'egal' ELSE 'diferit' END || ' ' || CASE WHEN q < d THEN 'inainte' ELSE 'dupa' END;
END;
)"),
         QStringLiteral(R"(PROCEDURE P_COLUMNS(p VARCHAR2, q VARCHAR2) IS
BEGIN
  INSERT INTO t_conv (id, n, d) VALUES (2, p, q);
  UPDATE t_conv SET n = p, d = q WHERE id = 1;
END;
)"),
         QStringLiteral(R"(FUNCTION F_QUERY(p VARCHAR2, q VARCHAR2) RETURN NUMBER IS
  c NUMBER;
BEGIN
  SELECT COUNT(*) INTO c FROM t_conv WHERE n = p AND d = q;
  RETURN c;
END;
)")},
        {// a variable
         {"SELECT vle_result FROM f_var_date(NULL, '15.03.2024')", "2024-03-15"},
         {"SELECT vle_result FROM f_var_date(NULL, '15.00.2024')", "error: ORA-01843:"},
         {"SELECT vle_result FROM f_var_date(NULL, '29.02.2023')", "error: ORA-01839:"},
         {"SELECT vle_result FROM f_var_date(NULL, '15.03.2024 10:00')", "error: ORA-01830:"},
         {"SELECT vle_result FROM f_var_number(NULL, '2.5')", "5"},
         {"SELECT vle_result FROM f_var_number(NULL, '2,5')", "error: ORA-06502:"},
         // a parameter
         {"SELECT vle_result FROM f_parameters(NULL, '21', '28.02.2024')", "42 2024-02-29"},
         {"SELECT vle_result FROM f_parameters(NULL, 'x', '28.02.2024')", "error: ORA-06502:"},
         {"SELECT vle_result FROM f_parameters(NULL, '21', '30.02.2024')", "error: ORA-01839:"},
         // a comparison
         {"SELECT vle_result FROM f_compared(NULL, '5', '14.03.2024')", "egal inainte"},
         {"SELECT vle_result FROM f_compared(NULL, '5x', '14.03.2024')", "error: ORA-06502:"},
         {"SELECT vle_result FROM f_compared(NULL, '5', '14.3.2024 1')", "error: ORA-01830:"},
         // a column, in an SQL statement
         {"SELECT p_columns('7', '16.03.2024')", QString()},
         {"SELECT id, n, d FROM t_conv ORDER BY id", "1 | 7 | 2024-03-16 00:00:00; 2 | 7 | 2024-03-16 00:00:00"},
         {"SELECT p_columns('7a', '16.03.2024')", "error: ORA-01722:"},
         {"SELECT p_columns('7', '16.13.2024')", "error: ORA-01843:"},
         {"SELECT vle_result FROM f_query(NULL, '7', '16.03.2024')", "2"},
         {"SELECT vle_result FROM f_query(NULL, 'seven', '16.03.2024')", "error: ORA-01722:"},
         // Oracle's default session format
         {"SET vle.nls_date_format = 'DD-MON-RR'", QString()},
         {"SELECT vle_result FROM f_var_date(NULL, '15-MAR-24')", "2024-03-15"},
         {"SELECT vle_result FROM f_var_date(NULL, '15-mar-1999')", "1999-03-15"},
         {"SELECT vle_result FROM f_var_date(NULL, '15-MAX-24')", "error: ORA-01843:"},
         {"SELECT vle_result FROM f_var_date(NULL, '15.03.2024')", "error: ORA-01843:"},
         {"RESET vle.nls_date_format", QString()},
         {"SELECT vle_result FROM f_var_date(NULL, '15.03.2024')", "2024-03-15"}});
}

// What handlers see: VALUE_ERROR takes a text PL/SQL could not read as a number, INVALID_NUMBER one an
// SQL statement could not, neither a date's error, which only OTHERS takes; SQLCODE and SQLERRM are
// Oracle's, for the errors raised by name too. The check of a date as published code writes it.
TEST_F(OraToPGStrictConversion, HandlersTakeWhatOraclesTake)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_handled (n numeric)"));
    ConvertCreateAndCheck(
        {QStringLiteral(R"(FUNCTION F_HANDLED(k NUMBER, p VARCHAR2) RETURN VARCHAR2 IS
  n NUMBER;
  d DATE;
BEGIN
  IF k = 1 THEN
    n := TO_NUMBER(p);
  ELSIF k = 2 THEN
    SELECT TO_NUMBER(p) INTO n FROM dual;
  ELSIF k = 3 THEN
    INSERT INTO t_handled (n) VALUES (p);
  ELSIF k = 4 THEN
    d := TO_DATE(p, 'DD-MM-YYYY');
  ELSIF k = 5 THEN
    n := TO_NUMBER(p, '99D99', 'NLS_NUMERIC_CHARACTERS = '',.''');
  ELSIF k = 6 THEN
    RAISE INVALID_NUMBER;
  ELSIF k = 7 THEN
    RAISE VALUE_ERROR;
  END IF;
  RETURN 'none';
EXCEPTION
  WHEN VALUE_ERROR THEN
    RETURN 'VALUE_ERROR ' || SQLCODE || ' ' || SQLERRM;
  WHEN INVALID_NUMBER THEN
    RETURN 'INVALID_NUMBER ' || SQLCODE || ' ' || SQLERRM;
  WHEN OTHERS THEN
    RETURN 'OTHERS ' || SQLCODE || ' ' || SQLERRM;
END;
)"),
         QStringLiteral(R"(FUNCTION F_ONLY_VALUE_ERROR(p VARCHAR2) RETURN VARCHAR2 IS
  n NUMBER;
BEGIN
  SELECT TO_NUMBER(p) INTO n FROM dual;
  RETURN 'read';
EXCEPTION
  WHEN VALUE_ERROR THEN
    RETURN 'VALUE_ERROR';
END;
)"),
         QStringLiteral(R"(FUNCTION F_IS_DATE(p VARCHAR2) RETURN NUMBER IS
  d DATE;
BEGIN
  d := TO_DATE(p, 'DD-MM-YYYY');
  RETURN 1;
EXCEPTION
  WHEN OTHERS THEN
    RETURN 0;
END;
)"),
         QStringLiteral(R"(FUNCTION F_MONTH_KNOWN(p VARCHAR2) RETURN VARCHAR2 IS
  e_month EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_month, -1843);
  d DATE;
BEGIN
  d := TO_DATE(p, 'DD-MM-YYYY');
  RETURN 'ok';
EXCEPTION
  WHEN e_month THEN
    RETURN 'month ' || SQLCODE;
END;
)")},
        {{"SELECT vle_result FROM f_handled(NULL, 1, 'x')",
          "VALUE_ERROR -6502 ORA-06502: PL/SQL: numeric or value error: character to number conversion error"},
         {"SELECT vle_result FROM f_handled(NULL, 2, 'x')", "INVALID_NUMBER -1722 ORA-01722: invalid number"},
         {"SELECT vle_result FROM f_handled(NULL, 3, 'x')", "INVALID_NUMBER -1722 ORA-01722: invalid number"},
         {"SELECT vle_result FROM f_handled(NULL, 4, '10-00-2024')", "OTHERS -1843 ORA-01843: not a valid month"},
         {"SELECT vle_result FROM f_handled(NULL, 4, '31-04-2024')", "OTHERS -1839 ORA-01839: date not valid for month specified"},
         {"SELECT vle_result FROM f_handled(NULL, 5, '12,3456')",
          "VALUE_ERROR -6502 ORA-06502: PL/SQL: numeric or value error: character to number conversion error"},
         {"SELECT vle_result FROM f_handled(NULL, 6, NULL)", "INVALID_NUMBER -1722 ORA-01722: invalid number"},
         {"SELECT vle_result FROM f_handled(NULL, 7, NULL)", "VALUE_ERROR -6502 ORA-06502: PL/SQL: numeric or value error"},
         {"SELECT vle_result FROM f_handled(NULL, 1, '12')", "none"},
         {"SELECT vle_result FROM f_only_value_error(NULL, 'x')", "error: ORA-01722: invalid number"},
         {"SELECT vle_result FROM f_only_value_error(NULL, '7')", "read"},
         {"SELECT p, (SELECT vle_result FROM f_is_date(NULL, p)) FROM unnest(ARRAY['15-03-2024', '10-00-2024', '00-03-2024', "
          "'30-02-2024', '15-03-2024 10:00', '15-03', '']) p",
          "15-03-2024 | 1; 10-00-2024 | 0; 00-03-2024 | 0; 30-02-2024 | 0; 15-03-2024 10:00 | 0; 15-03 | 0;  | 1"},
         {"SELECT vle_result FROM f_month_known(NULL, '15-13-2024')", "month -1843"},
         {"SELECT vle_result FROM f_month_known(NULL, '32-12-2024')", "error: ORA-01847:"}});
}

// TRUNC and ROUND of a DATE and of a TIMESTAMP by every format Oracle's take, each format its own
// call: its unit, the same for every synonym.
struct TRoundingCase {
    const char *Formats;   // the synonyms, separated by blanks
    const char *Truncated[3];
    const char *Rounded[3];
};

// of 2024-01-31 10:20:30 (a Wednesday), 2024-07-04 13:45:50 (a Thursday) and 2000-12-30 23:59:59.5 (a
// Saturday of the ISO year 2000, whose weeks begin on 2000-01-03)
const TRoundingCase kRoundings[] = {
    {"CC SCC", {"2001-01-01 00:00:00", "2001-01-01 00:00:00", "1901-01-01 00:00:00"},
     {"2001-01-01 00:00:00", "2001-01-01 00:00:00", "2001-01-01 00:00:00"}},
    {"SYYYY YYYY YEAR SYEAR YYY YY Y", {"2024-01-01 00:00:00", "2024-01-01 00:00:00", "2000-01-01 00:00:00"},
     {"2024-01-01 00:00:00", "2025-01-01 00:00:00", "2001-01-01 00:00:00"}},
    {"IYYY IYY IY I", {"2024-01-01 00:00:00", "2024-01-01 00:00:00", "2000-01-03 00:00:00"},
     {"2024-01-01 00:00:00", "2024-12-30 00:00:00", "2001-01-01 00:00:00"}},
    {"Q", {"2024-01-01 00:00:00", "2024-07-01 00:00:00", "2000-10-01 00:00:00"},
     {"2024-01-01 00:00:00", "2024-07-01 00:00:00", "2001-01-01 00:00:00"}},
    {"MONTH MON MM RM", {"2024-01-01 00:00:00", "2024-07-01 00:00:00", "2000-12-01 00:00:00"},
     {"2024-02-01 00:00:00", "2024-07-01 00:00:00", "2001-01-01 00:00:00"}},
    {"WW", {"2024-01-29 00:00:00", "2024-07-01 00:00:00", "2000-12-30 00:00:00"},
     {"2024-01-29 00:00:00", "2024-07-08 00:00:00", "2000-12-30 00:00:00"}},
    {"IW", {"2024-01-29 00:00:00", "2024-07-01 00:00:00", "2000-12-25 00:00:00"},
     {"2024-01-29 00:00:00", "2024-07-08 00:00:00", "2001-01-01 00:00:00"}},
    {"W", {"2024-01-29 00:00:00", "2024-07-01 00:00:00", "2000-12-29 00:00:00"},
     {"2024-01-29 00:00:00", "2024-07-08 00:00:00", "2000-12-29 00:00:00"}},
    {"DDD DD J", {"2024-01-31 00:00:00", "2024-07-04 00:00:00", "2000-12-30 00:00:00"},
     {"2024-01-31 00:00:00", "2024-07-05 00:00:00", "2000-12-31 00:00:00"}},
    {"DAY DY D", {"2024-01-28 00:00:00", "2024-06-30 00:00:00", "2000-12-24 00:00:00"},
     {"2024-01-28 00:00:00", "2024-07-07 00:00:00", "2000-12-31 00:00:00"}},
    {"HH HH12 HH24", {"2024-01-31 10:00:00", "2024-07-04 13:00:00", "2000-12-30 23:00:00"},
     {"2024-01-31 10:00:00", "2024-07-04 14:00:00", "2000-12-31 00:00:00"}},
    {"MI", {"2024-01-31 10:20:00", "2024-07-04 13:45:00", "2000-12-30 23:59:00"},
     {"2024-01-31 10:21:00", "2024-07-04 13:46:00", "2000-12-31 00:00:00"}},
};

TEST_F(OraToPGStrictConversion, TruncAndRoundOfADateTakeEveryOracleFormat)
{
    VL_REQUIRE_PG();
    const char *const values[] = {"2024-01-31 10:20:30", "2024-07-04 13:45:50", "2000-12-30 23:59:59.5"};
    QStringList units;
    std::vector<TCheck> checks;
    int n = 0;
    for (const TRoundingCase &k : kRoundings)
        for (const QString &format : QString::fromLatin1(k.Formats).split(u' ')) {
            // of a DATE with the format written, of a TIMESTAMP with the format given (in lower case:
            // Oracle takes either)
            units << QStringLiteral("FUNCTION F_R%1(p_d DATE, p_t TIMESTAMP, p_f VARCHAR2) RETURN VARCHAR2 IS\nBEGIN\n"
                                    "  RETURN TO_CHAR(TRUNC(p_d, '%2'), 'YYYY-MM-DD HH24:MI:SS') || ' '\n"
                                    "    || TO_CHAR(ROUND(p_d, '%2'), 'YYYY-MM-DD HH24:MI:SS') || ' '\n"
                                    "    || TO_CHAR(TRUNC(p_t, p_f), 'YYYY-MM-DD HH24:MI:SS') || ' '\n"
                                    "    || TO_CHAR(ROUND(p_t, p_f), 'YYYY-MM-DD HH24:MI:SS');\n"
                                    "END;\n")
                         .arg(n)
                         .arg(format);
            for (int v = 0; v < 3; ++v) {
                // a DATE holds no fraction of a second
                checks.push_back({QStringLiteral("SELECT vle_result FROM f_r%1(NULL, '%2', '%3', '%4')")
                                      .arg(n)
                                      .arg(QString::fromLatin1(values[v]).left(19), QString::fromLatin1(values[v]), format.toLower()),
                                  QStringList{k.Truncated[v], k.Rounded[v], k.Truncated[v], k.Rounded[v]}.join(u' ')});
            }
            ++n;
        }
    // a format of no unit: one of another datetime element, several, or none
    units << QStringLiteral("FUNCTION F_TRUNC(p_d DATE, p_f VARCHAR2) RETURN DATE IS\nBEGIN\n  RETURN TRUNC(p_d, p_f);\nEND;\n")
          << QStringLiteral("FUNCTION F_ROUND_SS(p_d DATE) RETURN DATE IS\nBEGIN\n  RETURN ROUND(p_d, 'SS');\nEND;\n");
    checks.push_back({"SELECT vle_result FROM f_trunc(NULL, '2024-01-31', 'SS')", "error: ORA-01899:"});
    checks.push_back({"SELECT vle_result FROM f_trunc(NULL, '2024-01-31', 'MMDD')", "error: ORA-01898:"});
    checks.push_back({"SELECT vle_result FROM f_trunc(NULL, '2024-01-31', 'YYYY-MM')", "error: ORA-01898:"});
    checks.push_back({"SELECT vle_result FROM f_trunc(NULL, '2024-01-31', 'ZZ')", "error: ORA-01821:"});
    checks.push_back({"SELECT vle_result FROM f_trunc(NULL, '2024-01-31', NULL)", "NULL"});
    checks.push_back({"SELECT vle_result FROM f_round_ss(NULL, '2024-01-31')", "error: ORA-01899:"});
    ConvertCreateAndCheck(units, checks);
}

// A TIMESTAMP literal with a time zone is the instant it names, whatever the session's time zone.
TEST_F(OraToPGStrictConversion, ATimestampLiteralKeepsItsTimeZone)
{
    VL_REQUIRE_PG();
    ConvertCreateAndCheck({QStringLiteral(R"(FUNCTION F_ZONED RETURN VARCHAR2 IS
BEGIN
  RETURN CASE WHEN TIMESTAMP '2024-01-31 10:00:00 +02:00' = TIMESTAMP '2024-01-31 08:00:00 +00:00' THEN 'same' ELSE 'not' END || ' '
    || EXTRACT(HOUR FROM TIMESTAMP '2024-01-31 10:00:00 +02:00' - TIMESTAMP '2024-01-31 07:00:00 UTC') || ' '
    || EXTRACT(MINUTE FROM TIMESTAMP '2024-01-31 10:00:00.5 -03:30' - TIMESTAMP '2024-01-31 13:00:00 +00:00');
END;
)")},
                          {{"SET TIME ZONE 'Europe/Bucharest'", QString()},
                           {"SELECT vle_result FROM f_zoned(NULL, NULL)", "same 1 30"},
                           {"SET TIME ZONE 'America/New_York'", QString()},
                           {"SELECT vle_result FROM f_zoned(NULL, NULL)", "same 1 30"}});
}

// A text in a format of fixed fields (DD.MM.YYYY, DD-MON-RR, YYYY-MM-DD HH24:MI:SS, 99999.99 and the
// like) is read in one expression, and any other by the whole reading of Oracle's rules: the two give
// the same answer or the same error for texts made to fall on either side of every check the short
// way makes (digits out of range, characters where digits stand, a separator too many, a day past its
// month, a number's digits past its format on either side).
TEST_F(OraToPGStrictConversion, TheShortReadingAnswersAsTheWholeOne)
{
    VL_REQUIRE_PG();
    const QString readers = QStringLiteral(R"(
CREATE FUNCTION t_reading(s text, f text, n text, whole boolean) RETURNS text AS $$
BEGIN
  IF f ~ '9' THEN
    RETURN CASE WHEN whole THEN vle_number_parse(s, f, n, true) ELSE vle_to_number(s, f, n, true) END::text;
  END IF;
  RETURN CASE WHEN whole THEN vle_date_parse(s, f, false) ELSE vle_to_date(s, f) END::text;
EXCEPTION WHEN OTHERS THEN
  RETURN SQLSTATE || ' ' || SQLERRM;
END $$ LANGUAGE plpgsql;
CREATE FUNCTION t_digits(g integer, k integer, width integer, top integer) RETURNS text AS $$
  SELECT lpad(((g * 7919 + k * 104729) % top)::text, width, '0')
$$ LANGUAGE sql IMMUTABLE;
)");
    // each case: its format, its NLS parameter, and texts made from the series g
    const QString cases = QStringLiteral(R"(
WITH texts(f, n, s) AS (
  SELECT 'DD.MM.YYYY', NULL, t_digits(g, 1, 2, 34) || '.' || t_digits(g, 2, 2, 15) || '.' || t_digits(g, 3, 4, 2101) FROM generate_series(1, 3000) g
  UNION ALL SELECT 'DD.MM.YYYY', NULL, translate(t_digits(g, 1, 2, 29) || '.' || t_digits(g, 2, 2, 13) || '.' || t_digits(g, 3, 4, 2101), '0123456789', CASE g % 5 WHEN 0 THEN 'O12345678.' WHEN 1 THEN '0123 56789' ELSE '0123456789' END) FROM generate_series(1, 500) g
  UNION ALL SELECT 'DD-MON-RR', NULL, t_digits(g, 1, 2, 33) || '-' || (ARRAY['JAN', 'feb', 'Feb', 'DEC', 'XYZ', 'ANF', 'MA'])[1 + g % 7] || '-' || t_digits(g, 3, 2, 100) FROM generate_series(1, 1500) g
  UNION ALL SELECT 'YYYY-MM-DD HH24:MI:SS', NULL, t_digits(g, 1, 4, 2100) || '-' || t_digits(g, 2, 2, 14) || '-' || t_digits(g, 3, 2, 32) || ' ' || t_digits(g, 4, 2, 26) || ':' || t_digits(g, 5, 2, 62) || ':' || t_digits(g, 6, 2, 62) FROM generate_series(1, 3000) g
  UNION ALL SELECT 'DD/MM/YY', NULL, t_digits(g, 1, 2, 32) || (ARRAY['/', '//', '-', ''])[1 + g % 4] || t_digits(g, 2, 2, 13) || '/' || t_digits(g, 3, 2, 100) FROM generate_series(1, 800) g
  UNION ALL SELECT f, n, (ARRAY['', '-', '+'])[1 + g % 3] || left(t_digits(g, 1, 7, 9999999), g % 8) || (ARRAY['.', ',', '', '..', '-'])[1 + g / 3 % 5] || left(t_digits(g, 2, 4, 9999), g / 7 % 5)
    FROM generate_series(1, 1500) g,
         (VALUES ('99999.99', NULL), ('9999', NULL), ('990D00', 'NLS_NUMERIC_CHARACTERS = '',.'''), ('FM9.999', NULL), ('.99', NULL), ('99.', NULL), ('0000.0', NULL)) AS formats(f, n))
SELECT count(*) || coalesce(' ' || string_agg(f || ' ' || s || ': ' || short || ' / ' || whole, '; ') FILTER (WHERE k <= 5), '')
FROM (SELECT f, s, short, whole, row_number() OVER () AS k
      FROM (SELECT f, s, t_reading(s, f, n, false) AS short, t_reading(s, f, n, true) AS whole FROM texts) AS readings
      WHERE short IS DISTINCT FROM whole) AS differences
)");
    CreateAndCheck(readers, {{cases, QStringLiteral("0")}});
}

}  // namespace
