// Oracle's intervals in converted code: literals of every form, NUMTODSINTERVAL and NUMTOYMINTERVAL,
// variables, parameters, a package's variables and a table's columns of the interval types, with
// dates, timestamps, numbers and one another, each created and called on the test server.
//
// Oracle's answers follow its SQL Language Reference: "Interval Literals" (a leading precision of 2
// and a fraction of 6 digits unless written), "Datetime/Interval Arithmetic" (a date or a TIMESTAMP
// plus or less an interval keeps its type; an interval of years and months keeps the day of the
// month, and the result "must be an actual datetime value or the database returns an error",
// ORA-01839), EXTRACT (an interval of days to seconds holds fewer than 24 hours), NUMTOYMINTERVAL
// (the nearest month: NUMTOYMINTERVAL(10.56, 'MONTH') is +00-11), and TO_CHAR of an interval
// (+DD HH:MI:SS.FFFFFF, +YY-MM for the types declared without precisions).
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

class OraToPGIntervals : public ConvertedCodeTest {};

// The arguments every case's function is called with: p_d DATE, p_t TIMESTAMP, p_ds INTERVAL DAY TO
// SECOND (36 hours), p_ym INTERVAL YEAR TO MONTH (14 months), p_n NUMBER.
const char *const kIntervalArguments = "'2024-01-31 10:00:00', '2024-03-14 18:00:00', '1 12:00:00', '1-2', 1.5";

struct TIntervalCase {
    const char *Returns;      // DATE or VARCHAR2
    // of the parameters and of v_ds, v_ym, v_less, v_long: local variables of the types declared plainly
    // but v_long, of DAY(3)
    const char *Expression;
    const char *Expected;     // Oracle's answer; "error: ..." for its error
};

const TIntervalCase kIntervalCases[] = {
    // literals of each form, the leading precision PostgreSQL has none of
    {"DATE", "p_d + INTERVAL '1' DAY", "2024-02-01 10:00:00"},
    {"DATE", "INTERVAL '1' DAY + p_d", "2024-02-01 10:00:00"},
    {"DATE", "p_d - INTERVAL '2' HOUR", "2024-01-31 08:00:00"},
    {"DATE", "p_d + INTERVAL '90' MINUTE", "2024-01-31 11:30:00"},
    {"DATE", "p_d + INTERVAL '4:30' HOUR TO MINUTE", "2024-01-31 14:30:00"},
    {"DATE", "p_d + INTERVAL '1 12:30:00' DAY TO SECOND", "2024-02-01 22:30:00"},
    {"DATE", "p_d + INTERVAL '123' DAY(3)", "2024-06-02 10:00:00"},
    {"DATE", "p_d + INTERVAL '100 00:00:05' DAY(3) TO SECOND(0)", "2024-05-10 10:00:05"},
    {"DATE", "p_d + INTERVAL '15' SECOND(2,0)", "2024-01-31 10:00:15"},
    {"DATE", "p_d - INTERVAL '1-1' YEAR TO MONTH", "2022-12-31 10:00:00"},
    {"DATE", "p_d + INTERVAL '2' MONTH", "2024-03-31 10:00:00"},
    {"DATE", "TRUNC(p_d) + INTERVAL '1' DAY", "2024-02-01 00:00:00"},
    // the functions, parameters and variables
    {"DATE", "p_d + NUMTODSINTERVAL(36, 'HOUR')", "2024-02-01 22:00:00"},
    {"DATE", "p_d + NUMTOYMINTERVAL(1.5, 'YEAR')", "2025-07-31 10:00:00"},
    {"DATE", "p_d + p_ds", "2024-02-01 22:00:00"},
    {"DATE", "p_d + CAST(p_ds AS INTERVAL DAY(3) TO SECOND(0))", "2024-02-01 22:00:00"},
    {"DATE", "p_d + v_ym", "2025-03-31 10:00:00"},
    {"DATE", "p_t - p_ds", "2024-03-13 06:00:00"},
    {"DATE", "p_t + v_ym", "2025-05-14 18:00:00"},
    // intervals added, multiplied and divided: of years and months, to the nearest month (inferred
    // from NUMTOYMINTERVAL's: an interval of years and months holds none of a month's days)
    {"DATE", "p_d + v_ds * 2 - p_ds / 2 + (v_ds - INTERVAL '12' HOUR)", "2024-02-03 16:00:00"},
    {"DATE", "p_d + INTERVAL '1' MONTH * p_n", "2024-03-31 10:00:00"},
    {"DATE", "p_d + p_n * INTERVAL '1' MONTH", "2024-03-31 10:00:00"},
    {"DATE", "p_d + v_ym / 4", "2024-05-31 10:00:00"},
    {"DATE", "p_d + NUMTOYMINTERVAL(10.56, 'MONTH')", "2024-12-31 10:00:00"},
    // a date less a date stays a number of days
    {"VARCHAR2", "TO_CHAR((p_d + INTERVAL '12' HOUR) - p_d)", ".5"},
    // ORA-01839: the day the month does not have
    {"DATE", "DATE '2024-01-31' + INTERVAL '1' MONTH", "error: date not valid for month specified"},
    {"DATE", "p_d + INTERVAL '1' MONTH", "error: date not valid for month specified"},
    {"DATE", "DATE '2024-03-31' - NUMTOYMINTERVAL(1, 'MONTH')", "error: date not valid for month specified"},
    {"DATE", "TIMESTAMP '2024-02-29 12:00:00' + v_ym - INTERVAL '2' MONTH", "error: date not valid for month specified"},
    // an interval as Oracle writes it, and what EXTRACT reads of one
    {"VARCHAR2", "TO_CHAR(v_ds) || ' ' || v_ym || ' ' || v_less || ' ' || v_long", "+01 12:00:00.000000 +01-02 -00 23:59:59.500000 +123 00:00:00.000000"},
    {"VARCHAR2", "EXTRACT(DAY FROM NUMTODSINTERVAL(36, 'HOUR')) || ' ' || EXTRACT(HOUR FROM INTERVAL '36' HOUR)", "1 12"},
    {"VARCHAR2", "EXTRACT(HOUR FROM INTERVAL '1' DAY - INTERVAL '2' HOUR) || ' ' || EXTRACT(MONTH FROM p_ym * 2)", "22 4"},
    {"VARCHAR2", "CASE WHEN p_ds = INTERVAL '36' HOUR AND v_ym > INTERVAL '1' YEAR THEN 'equal' ELSE 'not' END", "equal"},
};

TEST_F(OraToPGIntervals, DatesTimestampsAndIntervalsGiveOraclesAnswers)
{
    VL_REQUIRE_PG();
    QStringList units;
    std::vector<TCheck> checks;
    for (int i = 0; i < int(std::size(kIntervalCases)); ++i) {
        const TIntervalCase &k = kIntervalCases[i];
        units << QStringLiteral("FUNCTION F_IV_%1(p_d DATE, p_t TIMESTAMP, p_ds INTERVAL DAY TO SECOND, p_ym INTERVAL YEAR TO MONTH, p_n NUMBER)\n"
                                "RETURN %2 IS\n  v_ds INTERVAL DAY TO SECOND := p_ds;\n  v_ym INTERVAL YEAR TO MONTH := p_ym;\n"
                                "  v_less INTERVAL DAY TO SECOND := INTERVAL '0.5' SECOND - INTERVAL '1' DAY;\n"
                                "  v_long INTERVAL DAY(3) TO SECOND := INTERVAL '123' DAY(3);\n"
                                "BEGIN\n  RETURN %3;\nEND;\n")
                     .arg(i)
                     .arg(QString::fromLatin1(k.Returns), QString::fromLatin1(k.Expression));
        checks.push_back({QStringLiteral("SELECT vle_result FROM f_iv_%1(NULL, %2)").arg(i).arg(QString::fromLatin1(kIntervalArguments)),
                          QString::fromLatin1(k.Expected)});
    }
    TestConverter c;
    const QString pg = Convert(c, units.join(QStringLiteral("/\n")));
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    // what PostgreSQL does not take: Oracle's leading precisions, a value multiplied by an interval
    // twice over
    EXPECT_FALSE(pg.contains(QLatin1String("DAY(3)"))) << pg.toStdString();
    EXPECT_FALSE(pg.contains(QLatin1String("interval '1 day'"), Qt::CaseInsensitive)) << pg.toStdString();
    CreateAndCheck(pg, checks);
}

// A handler takes the error as Oracle's: ORA-01839 by its number.
TEST_F(OraToPGIntervals, ADayTheMonthDoesNotHaveIsOraclesError)
{
    VL_REQUIRE_PG();
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_NEXT_MONTH(p_d DATE) RETURN VARCHAR2 IS
BEGIN
  RETURN TO_CHAR(p_d + INTERVAL '1' MONTH, 'YYYY-MM-DD');
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLCODE || ' ' || SQLERRM;
END;
)"));
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_next_month(NULL, '2024-01-29')", "2024-02-29"},
                        {"SELECT vle_result FROM f_next_month(NULL, '2024-01-31')", "-1839 ORA-01839: date not valid for month specified"},
                        {"SELECT vle_result FROM f_next_month(NULL, NULL)", "NULL"}});
}

// A number plus an interval Oracle refuses when it compiles the unit; the converter writes it as it
// stands, and PostgreSQL refuses it where it runs, having no such operator.
TEST_F(OraToPGIntervals, ANumberPlusAnIntervalIsRefused)
{
    VL_REQUIRE_PG();
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_REFUSED(p_n NUMBER) RETURN VARCHAR2 IS
BEGIN
  RETURN TO_CHAR(p_n + INTERVAL '1' DAY);
END;
)"));
    ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_refused(NULL, 1)", "error: operator does not exist: numeric + interval"}});
}

// A table's columns, whose types the converter cannot tell: a date named as the suite names its dates
// and intervals of both kinds, in a query; and a window over the dates whose range is an interval,
// which stands as it is (a number of days is made one).
TEST_F(OraToPGIntervals, ColumnsAndWindowRanges)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE iv_docs (id numeric, data_doc timestamp(0), durata interval day to second, luni interval year to month, suma numeric);"
        "INSERT INTO iv_docs VALUES (1, '2024-01-15 08:00', '2 hours', '1 month', 10), (2, '2024-01-16 09:00', '1 day', '1 year', 20),"
        " (3, '2024-01-31 00:00', '30 minutes', '2 months', 40)"));
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_DOC(p_id NUMBER) RETURN VARCHAR2 IS
  v_r VARCHAR2(200);
BEGIN
  SELECT TO_CHAR(data_doc + durata, 'YYYY-MM-DD HH24:MI') || ' ' || TO_CHAR(data_doc - luni, 'YYYY-MM-DD') || ' ' ||
         TO_CHAR(luni + data_doc, 'YYYY-MM-DD') || ' ' || EXTRACT(HOUR FROM durata * 3)
    INTO v_r FROM iv_docs WHERE id = p_id;
  RETURN v_r;
END;
/
FUNCTION F_SUMS(p_id NUMBER) RETURN VARCHAR2 IS
  v_r VARCHAR2(200);
BEGIN
  SELECT s1 || ' ' || s2 INTO v_r
    FROM (SELECT id,
                 SUM(suma) OVER (ORDER BY data_doc RANGE BETWEEN INTERVAL '1' DAY PRECEDING AND CURRENT ROW) s1,
                 SUM(suma) OVER (ORDER BY data_doc RANGE BETWEEN 16 PRECEDING AND CURRENT ROW) s2
            FROM iv_docs)
   WHERE id = p_id;
  RETURN v_r;
END;
)"));
    ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_doc(NULL, 1)", "2024-01-15 10:00 2023-12-15 2024-02-15 6"},
                        {"SELECT vle_result FROM f_doc(NULL, 2)", "2024-01-17 09:00 2023-01-16 2025-01-16 0"},
                        {"SELECT vle_result FROM f_doc(NULL, 3)", "error: date not valid for month specified"},
                        // 2024-01-16 09:00 reaches back to 2024-01-15 09:00, after the first's 08:00
                        {"SELECT vle_result FROM f_sums(NULL, 2)", "20 30"},
                        {"SELECT vle_result FROM f_sums(NULL, 3)", "40 70"}});
}

// A package's variable of an interval type, kept in the session between calls, is read as one, and
// a function's result of one is one.
class OraToPGIntervalPackage : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{false};
    ParserProgram Parser{Folder.Path()};
};

TEST_F(OraToPGIntervalPackage, APackageVariableIsAnInterval)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    TestConverter c;
    const QString pg = ConvertUnit(c, QStringLiteral(R"(PACKAGE pkg_termen
CREATE OR REPLACE PACKAGE pkg_termen AS
  g_termen INTERVAL DAY TO SECOND := INTERVAL '2' HOUR;
  g_perioada INTERVAL YEAR TO MONTH;
  PROCEDURE p_dubleaza;
  FUNCTION f_perioada(p_ori NUMBER) RETURN INTERVAL YEAR TO MONTH;
  FUNCTION f_scadenta(p_d DATE) RETURN DATE;
END pkg_termen;
--body
CREATE OR REPLACE PACKAGE BODY pkg_termen AS
  PROCEDURE p_dubleaza IS
  BEGIN
    g_termen := g_termen * 2;
    g_perioada := NUMTOYMINTERVAL(1, 'YEAR');
  END;
  FUNCTION f_perioada(p_ori NUMBER) RETURN INTERVAL YEAR TO MONTH IS
  BEGIN
    RETURN NVL(g_perioada, INTERVAL '0' MONTH) * p_ori;
  END;
  FUNCTION f_scadenta(p_d DATE) RETURN DATE IS
  BEGIN
    RETURN p_d + g_termen + f_perioada(1);
  END;
END pkg_termen;
)"),
                                     Harness.MessageBoxes);
    ASSERT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, {{"SELECT vle_result FROM pkg_termen_f_scadenta(NULL, '2024-02-29 10:00')", "2024-02-29 12:00:00"},
                        {"SELECT pkg_termen_p_dubleaza()", {}},
                        {"SELECT vle_result FROM pkg_termen_f_scadenta(NULL, '2024-02-28 10:00')", "2025-02-28 14:00:00"},
                        {"SELECT vle_result FROM pkg_termen_f_scadenta(NULL, '2024-02-29 10:00')", "error: date not valid for month specified"}});
}

}  // namespace
