// Every element and suffix of Oracle's datetime and number format models, in TO_CHAR, TO_DATE and
// TO_NUMBER: each case converted, created on the test server and called there, with the format
// written in the call (which the converter reads: to_char where PostgreSQL's writes what Oracle's
// does, the runtime's writer where it does not, a mark where nothing converts the element) and given
// as the code runs (which the runtime reads then).
//
// Oracle's answers follow its SQL Language Reference, "Format Models": the datetime format elements
// (names in the letter case of the element, Day, DAY, day; MONTH and DAY padded to the longest name
// unless FM, which Oracle's fill mode toggles for every element after it, as it does the zeros that
// fill J to seven digits and SSSSS to five, like those of every number; SYYYY and SCC signed, a
// blank before a year after Christ; YEAR spelled; X the radix character; DS and DL the short and long
// dates of the territory AMERICA, MM/DD/RRRR and fmDay, Month dd, yyyy; TZH, TZM and TZR of a value
// with a time zone, ORA-01821 of a DATE or a TIMESTAMP), the suffixes (TH, SP, SPTH and THSP, in
// English; TO_DATE reads none of them), the number format elements (a blank for the sign unless S,
// MI or PR; B blanks for a zero; V multiplying by ten to the digits after it; EEEE one digit before
// the decimal character; X hexadecimal of a whole number, one leading blank unless 0 or FM; RN Roman
// numerals of 1 to 3999 in fifteen characters; TM the fewest characters, TME scientific; the sign
// after $: -$1), the table "Results of Number Conversions" (0 in 99.99 is '   .00', in B9999 blanks,
// 123.456 in 9.9EEEE '  1.2E+02', a zero before the decimal character where no digit follows it:
// ' 0.' of 0 in 9.), and pound signs (#) filling the whole width of a number that does
// not fit; ORA-01481 for a number format Oracle does not read. TO_CHAR's NLS parameters, TO_NUMBER's
// and TO_DATE's refusals of what they cannot read are OraToPGStrictConversion's.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include <string_view>

using namespace oratopgtest;

namespace {

class OraToPGFormatModels : public ConvertedCodeTest {};

// One call: TO_CHAR of Value (an Oracle expression) in Format; TO_DATE of the text Value written as
// YYYY-MM-DD HH24:MI:SS; TO_NUMBER of the text Value written as TO_CHAR writes it. Expected is
// Oracle's answer, "ORA-nnnnn" its error (in PL/SQL ORA-06502 where SQL gives ORA-01722), or "not
// converted: ..." where the element has no conversion: then the call with the format written is
// marked, and the one given the format raises the same as it runs.
struct TFormatCase {
    const char *Function;
    const char *Value;
    const char *Format;
    const char *Expected;
};

// 2024-03-05 is a Tuesday, the 65th day of the year, in its tenth week (WW and IW), its Julian day
// 2460375; 22:07:09 is the 79629th second of the day.
#define STAMP "TIMESTAMP '2024-03-05 22:07:09.123456'"
#define BC_YEAR "TO_DATE('-0100-03-05', 'SYYYY-MM-DD')"

const TFormatCase kFormatCases[] = {
    // numbers of dates, as to_char writes them
    {"TO_CHAR", STAMP, "YYYY-MM-DD HH24:MI:SS", "2024-03-05 22:07:09"},
    {"TO_CHAR", STAMP, "Y,YYY YYY YY Y RRRR RR IYYY IY", "2,024 024 24 4 2024 24 2024 24"},
    {"TO_CHAR", STAMP, "Q W WW IW D DDD J SSSSS", "1 1 10 10 3 065 2460375 79629"},
    {"TO_CHAR", "TO_DATE(1, 'J')", "J", "0000001"},
    {"TO_CHAR", "DATE '2024-03-05'", "SSSSS", "00000"},
    {"TO_CHAR", "TIMESTAMP '2024-03-05 01:00:01'", "DD SSSSS", "05 03601"},
    {"TO_CHAR", "TIMESTAMP '2005-01-02 01:02:03'", "YYY YY Y IYYY IYY IY MM DD DDD WW IW Q W D HH HH24 MI SS",
     "005 05 5 2004 004 04 01 02 002 01 53 1 1 1 01 01 02 03"},
    {"TO_CHAR", STAMP, "HH HH12 HH24 MI SS", "10 10 22 07 09"},
    {"TO_CHAR", STAMP, "SSSS", "0909"},
    {"TO_CHAR", STAMP, "FXDD.MM.YYYY", "05.03.2024"},
    {"TO_CHAR", STAMP, "YYYY\"-W\"IW \"Q\"Q", "2024-W10 Q1"},
    // FM: fill mode from one FM to the next
    {"TO_CHAR", STAMP, "FMDD.MM.YYYY HH24:MI", "5.3.2024 22:7"},
    {"TO_CHAR", STAMP, "FMDD.FMMM.YYYY", "5.03.2024"},
    {"TO_CHAR", "DATE '0100-03-05'", "FMYYYY YY", "100 0"},
    {"TO_CHAR", "TO_DATE(1, 'J')", "FMJ", "1"},
    {"TO_CHAR", "TIMESTAMP '2024-03-05 01:00:01'", "FMSSSSS FMSSSSS", "3601 03601"},
    // names in the letter case of the element, padded to the longest name but with FM
    {"TO_CHAR", STAMP, "Day|DAY|day|dAY", "Tuesday  |TUESDAY  |tuesday  |tuesday  "},
    {"TO_CHAR", STAMP, "Month|MONTH|month", "March    |MARCH    |march    "},
    {"TO_CHAR", STAMP, "FMDay, Month DD", "Tuesday, March 5"},
    {"TO_CHAR", STAMP, "Dy DY dy Mon MON mon", "Tue TUE tue Mar MAR mar"},
    {"TO_CHAR", STAMP, "FMRM rm", "III iii"},
    // the meridian and the era
    {"TO_CHAR", STAMP, "HH:MI AM|A.M.|pm|p.m.", "10:07 PM|P.M.|pm|p.m."},
    {"TO_CHAR", STAMP, "AD BC A.D. ad", "AD AD A.D. ad"},
    {"TO_CHAR", BC_YEAR, "AD B.C. bc", "BC B.C. bc"},
    // signed years and centuries, before Christ too
    {"TO_CHAR", BC_YEAR, "SYYYY", "-0100"},
    {"TO_CHAR", "DATE '0100-03-05'", "SYYYY", " 0100"},
    {"TO_CHAR", BC_YEAR, "YYYY", "0100"},
    {"TO_CHAR", STAMP, "CC SCC", "21  21"},
    {"TO_CHAR", "DATE '2000-01-01'", "CC", "20"},
    {"TO_CHAR", BC_YEAR, "CC SCC FMSCC", "01 -01 -1"},
    // the year spelled
    {"TO_CHAR", STAMP, "YEAR", "TWENTY TWENTY-FOUR"},
    {"TO_CHAR", STAMP, "Year|year", "Twenty Twenty-Four|twenty twenty-four"},
    {"TO_CHAR", STAMP, "SYEAR", " TWENTY TWENTY-FOUR"},
    {"TO_CHAR", BC_YEAR, "YEAR|SYEAR", "ONE HUNDRED|-ONE HUNDRED"},
    // suffixes: ordinals in the suffix's letter case, spelled numbers in the element's
    {"TO_CHAR", STAMP, "DDTH DDth ddTH", "05TH 05th 05TH"},
    {"TO_CHAR", STAMP, "fmDDth MMTH HH24th", "5th 3RD 22nd"},
    {"TO_CHAR", "DATE '2024-03-11'", "DDth", "11th"},
    {"TO_CHAR", STAMP, "DDSP", "FIVE"},
    {"TO_CHAR", STAMP, "DdSP|ddsp", "Five|five"},
    {"TO_CHAR", STAMP, "DDSPTH|DdSpTh|ddthsp", "FIFTH|Fifth|fifth"},
    {"TO_CHAR", STAMP, "YYYYSP", "TWO THOUSAND TWENTY-FOUR"},
    {"TO_CHAR", STAMP, "HH24SP:MISP", "TWENTY-TWO:SEVEN"},
    {"TO_CHAR", "TO_DATE(4321, 'J')", "JSP", "FOUR THOUSAND THREE HUNDRED TWENTY-ONE"},
    {"TO_CHAR", "TO_DATE(4321, 'J')", "Jsp", "Four Thousand Three Hundred Twenty-One"},
    {"TO_CHAR", "TO_DATE(4321, 'J')", "JSPTH", "FOUR THOUSAND THREE HUNDRED TWENTY-FIRST"},
    // fractions of a second and the radix character
    {"TO_CHAR", STAMP, "HH24:MI:SSXFF", "22:07:09.123456"},
    {"TO_CHAR", STAMP, "FF1 FF3 FF9", "1 123 123456000"},
    // the territory's dates
    {"TO_CHAR", STAMP, "DS", "03/05/2024"},
    {"TO_CHAR", STAMP, "DL", "Tuesday, March 5, 2024"},
    {"TO_CHAR", STAMP, "TS", "not converted: the format element TS"},
    {"TO_CHAR", STAMP, "E", "not converted: the format element E"},
    {"TO_CHAR", STAMP, "EE YYYY", "not converted: the format element EE"},
    // time zones: a literal's offset and wall clock, the session's (+03:00 here), none of a DATE
    {"TO_CHAR", "TIMESTAMP '2024-01-31 10:00:00 +02:00'", "HH24:MI TZH:TZM", "10:00 +02:00"},
    {"TO_CHAR", "TIMESTAMP '2024-01-31 10:00:00 +02:00'", "TZR", "+02:00"},
    {"TO_CHAR", "TIMESTAMP '2024-01-31 10:00:00 -03:30'", "DD HH24 TZH TZM", "31 10 -03 30"},
    {"TO_CHAR", "TIMESTAMP '2024-01-31 10:00:00 +02:00'", "TZD", "not converted: the format element TZD"},
    {"TO_CHAR", "TIMESTAMP '2024-07-31 10:00:00 Europe/Bucharest'", "HH24 TZH:TZM", "10 +03:00"},
    {"TO_CHAR", "TIMESTAMP '2024-07-31 10:00:00 Europe/Bucharest'", "TZR", "not converted: the format element TZR of a time zone region"},
    {"TO_CHAR", "TIMESTAMP '2024-07-31 10:00:00 Europe/Bucharest'", "DDSP TZH", "THIRTY-ONE +03"},
    {"TO_CHAR", "SYSTIMESTAMP", "TZH:TZM|TZR", "+03:00|+03:00"},
    {"TO_CHAR", "CAST(TIMESTAMP '2024-01-31 10:00:00' AS TIMESTAMP WITH TIME ZONE)", "TZH:TZM",
     "not converted: the format element TZH of a value whose time zone offset is not kept"},
    {"TO_CHAR", "DATE '2024-03-15'", "DD TZH", "ORA-01821"},
    {"TO_CHAR", "SYSDATE", "TZR", "ORA-01821"},
    {"TO_CHAR", STAMP, "YYYY-MM-DDTHH24", "ORA-01821"},
    // numbers: a blank for the sign, 9s blank and 0s zero before the first digit
    {"TO_CHAR", "0", "99.99", "   .00"},
    {"TO_CHAR", "0.1", "99.99", "   .10"},
    {"TO_CHAR", "-0.2", "99.99", "  -.20"},
    {"TO_CHAR", "0", "90.99", "  0.00"},
    {"TO_CHAR", "-0.2", "90.99", " -0.20"},
    {"TO_CHAR", "0", "9999", "    0"},
    {"TO_CHAR", "123", "0999999", " 0000123"},
    {"TO_CHAR", "0.5", ".99", " .50"},
    {"TO_CHAR", "0.5", "9.99", "  .50"},
    {"TO_CHAR", "123.456", "999.999", " 123.456"},
    {"TO_CHAR", "-123.456", "999.999", "-123.456"},
    {"TO_CHAR", "123.456", "FM999.009", "123.456"},
    {"TO_CHAR", "123.45", "FM999.009", "123.45"},
    {"TO_CHAR", "123", "FM999.009", "123.00"},
    {"TO_CHAR", "12345", "999,999", "  12,345"},
    {"TO_CHAR", "1234.5", "9G999D99", " 1,234.50"},
    {"TO_CHAR", "'123'", "99999", "   123"},
    // a decimal character that ends the format is written, after a 0 for zero
    {"TO_CHAR", "10", "99.", " 10."},
    {"TO_CHAR", "10", "FM99.", "10."},
    {"TO_CHAR", "10", "99D", " 10."},
    {"TO_CHAR", "-10", "99.", "-10."},
    {"TO_CHAR", "0", "9.", " 0."},
    {"TO_CHAR", "0.4", "FM9.", "0."},
    {"TO_CHAR", "1234.5", "9,999.", " 1,235."},
    {"TO_CHAR", "-10", "99.MI", "10.-"},
    {"TO_CHAR", "9.6", "9.", "###"},
    // pound signs fill the width where the number does not fit, once rounded
    {"TO_CHAR", "12345", "9999", "#####"},
    {"TO_CHAR", "1234.567", "999.99", "#######"},
    {"TO_CHAR", "999.996", "999.99", "#######"},
    {"TO_CHAR", "-999.994", "999.99", "-999.99"},
    {"TO_CHAR", "123456", "FM99,999", "#######"},
    {"TO_CHAR", "1234", "$999", "#####"},
    // signs
    {"TO_CHAR", "5", "S999", "  +5"},
    {"TO_CHAR", "-5", "S999", "  -5"},
    {"TO_CHAR", "1234567890", "9999999999S", "1234567890+"},
    {"TO_CHAR", "-1234567890", "9999999999S", "1234567890-"},
    {"TO_CHAR", "-12345", "999999MI", " 12345-"},
    {"TO_CHAR", "5", "999MI", "  5 "},
    {"TO_CHAR", "-87", "999PR", " <87>"},
    {"TO_CHAR", "87", "999PR", "  87 "},
    {"TO_CHAR", "-5", "FM999PR", "<5>"},
    // $, B, V
    {"TO_CHAR", "123", "$999", " $123"},
    {"TO_CHAR", "-1", "$9", "-$1"},
    {"TO_CHAR", "5", "FM$999", "$5"},
    {"TO_CHAR", "0", "B9999", "     "},
    {"TO_CHAR", "1", "B9999", "    1"},
    {"TO_CHAR", "0", "B90.99", "      "},
    {"TO_CHAR", "0.5", "B90.99", "   .50"},
    {"TO_CHAR", "123.45", "999V99", " 12345"},
    {"TO_CHAR", "3040", "99999V99", "  304000"},
    // EEEE, X, RN, TM
    {"TO_CHAR", "123.456", "9.9EEEE", "  1.2E+02"},
    {"TO_CHAR", "123.456", "FM9.9EEEE", "1.2E+02"},
    {"TO_CHAR", "12345", "999999eeee", "  1E+04"},
    {"TO_CHAR", "-0.00123", "9.99EEEE", " -1.23E-03"},
    {"TO_CHAR", "255", "XX", " FF"},
    {"TO_CHAR", "255", "xxxx", "   ff"},
    {"TO_CHAR", "255", "0XXX", "00FF"},
    {"TO_CHAR", "255", "FMXXXX", "FF"},
    {"TO_CHAR", "255.6", "XXX", " 100"},
    {"TO_CHAR", "256", "XX", "###"},
    {"TO_CHAR", "4", "RN", "             IV"},
    {"TO_CHAR", "1999", "rn", "        mcmxcix"},
    {"TO_CHAR", "3999", "FMRN", "MMMCMXCIX"},
    {"TO_CHAR", "4000", "RN", "###############"},
    {"TO_CHAR", "123.45", "TM", "123.45"},
    {"TO_CHAR", "0.5", "tm9", ".5"},
    {"TO_CHAR", "1234.5", "TME", "1.2345E+03"},
    {"TO_CHAR", "1E100", "TME", "1E+100"},
    {"TO_CHAR", "-1.5E-100", "tme", "-1.5E-100"},
    {"TO_CHAR", "1234.5", "FMTM", "ORA-01481"},
    // the currencies, which are the session's NLS parameters in Oracle
    {"TO_CHAR", "123.45", "L999.99", "not converted: the format element L of a number"},
    {"TO_CHAR", "123.45", "C999.99", "not converted: the format element C of a number"},
    {"TO_CHAR", "123.45", "U999.99", "not converted: the format element U of a number"},
    // formats Oracle does not read
    {"TO_CHAR", "5", "9MI9", "ORA-01481"},
    {"TO_CHAR", "5", "99.99.9", "ORA-01481"},
    {"TO_CHAR", "5", "9,999.99G", "ORA-01481"},
    {"TO_CHAR", "5", "DD", "ORA-01481"},
    // TO_NUMBER of EEEE and X as Oracle reads them; V, RN, TM and the currencies have no conversion
    {"TO_NUMBER", "10.", "99.", "10"},
    {"TO_NUMBER", "10", "99D", "10"},
    {"TO_NUMBER", "10.5", "99.", "ORA-01722"},
    {"TO_NUMBER", "1.2E+02", "9.9EEEE", "120"},
    {"TO_NUMBER", "-1.5e3", "9.9EEEE", "-1500"},
    {"TO_NUMBER", "1.2E", "9.9EEEE", "ORA-01722"},
    {"TO_NUMBER", "FF", "XX", "255"},
    {"TO_NUMBER", "1a2B", "xxxx", "6699"},
    {"TO_NUMBER", "1FF", "XX", "ORA-01722"},
    {"TO_NUMBER", "G1", "XX", "ORA-01722"},
    {"TO_NUMBER", "12345", "999V99", "not converted: the format element V of TO_NUMBER"},
    {"TO_NUMBER", "XIV", "RN", "not converted: the format element RN of TO_NUMBER"},
    {"TO_NUMBER", "123", "TM9", "not converted: the format element TM of TO_NUMBER"},
    {"TO_NUMBER", "$123", "L999", "not converted: the format element L of TO_NUMBER"},
    // TO_DATE: names in any letter case; suffixes, zones and the elements of no date refused; the
    // territory's dates not converted
    {"TO_DATE", "tuesday 5 MARCH 2024", "fmDay DD Month YYYY", "2024-03-05 00:00:00"},
    {"TO_DATE", "3 2,024-03-05", "D Y,YYY-MM-DD", "2024-03-05 00:00:00"},
    {"TO_DATE", "05-03-24 79629", "DD-MM-RR SSSSS", "2024-03-05 22:07:09"},
    {"TO_DATE", "05-03-2024 03601", "DD-MM-YYYY SSSSS", "2024-03-05 01:00:01"},
    {"TO_DATE", "05.03.2024 10:07:09 p.m. AD", "DD.MM.YYYY HH:MI:SS A.M. BC", "2024-03-05 22:07:09"},
    {"TO_DATE", "2024-03-05 22.07", "YYYY-MM-DD HH24XMI", "2024-03-05 22:07:00"},
    {"TO_DATE", "21 2024", "CC YYYY", "ORA-01820"},
    {"TO_DATE", "05TH 03 2024", "DDTH MM YYYY", "ORA-01821"},
    {"TO_DATE", "2024 10 +02:00", "YYYY HH24 TZH:TZM", "ORA-01821"},
    {"TO_DATE", "TWENTY TWENTY-FOUR", "YEAR", "ORA-01820"},
    {"TO_DATE", "1 2024", "Q YYYY", "ORA-01820"},
    {"TO_DATE", "03/05/2024", "DS", "not converted: the format element DS"},
    {"TO_DATE", "10:07:09 PM", "TS", "not converted: the format element TS"},
};

#undef STAMP
#undef BC_YEAR

// The Oracle expression of the case with its format F (an Oracle expression too), written as text;
// TO_DATE and TO_NUMBER read the parameter p.
QString formatCall(const TFormatCase &k, const QString &F)
{
    const QString function = QString::fromLatin1(k.Function);
    if (function == QLatin1String("TO_CHAR"))
        return QStringLiteral("TO_CHAR(%1, %2)").arg(QString::fromUtf8(k.Value), F);
    if (function == QLatin1String("TO_DATE"))
        return QStringLiteral("TO_CHAR(TO_DATE(p, %1), 'YYYY-MM-DD HH24:MI:SS')").arg(F);
    return QStringLiteral("TO_CHAR(TO_NUMBER(p, %1))").arg(F);
}

// Every case of the table with its format written in a PL/SQL expression (F_L<n>) and in an SQL
// statement (F_S<n>), and given as the code runs (F_R<n>): each is marked where its element has no
// conversion, and only then, and answers as Oracle.
TEST_F(OraToPGFormatModels, EveryElementWritesOraclesAnswerOrIsMarked)
{
    VL_REQUIRE_PG();
    QStringList units;
    std::vector<TCheck> checks{{QStringLiteral("SET TIME ZONE INTERVAL '+03:00' HOUR TO MINUTE"), QString()}};
    for (int i = 0; i < int(std::size(kFormatCases)); ++i) {
        const TFormatCase &k = kFormatCases[i];
        const QString written = formatCall(k, SqlText(k.Format));
        units << QStringLiteral("FUNCTION F_L%1(p VARCHAR2) RETURN VARCHAR2 IS\nBEGIN\n  RETURN %2;\nEND;\n").arg(i).arg(written)
              << QStringLiteral("FUNCTION F_S%1(p VARCHAR2) RETURN VARCHAR2 IS\n  v VARCHAR2(200);\nBEGIN\n"
                                "  SELECT %2 INTO v FROM dual;\n  RETURN v;\nEND;\n")
                     .arg(i)
                     .arg(written)
              << QStringLiteral("FUNCTION F_R%1(p VARCHAR2, p_f VARCHAR2) RETURN VARCHAR2 IS\nBEGIN\n  RETURN %2;\nEND;\n")
                     .arg(i)
                     .arg(formatCall(k, QStringLiteral("p_f")));
        const QString input = SqlText(k.Function == std::string_view("TO_CHAR") ? "" : k.Value);
        checks.push_back({QStringLiteral("SELECT vle_result FROM f_l%1(NULL, %2)").arg(i).arg(input), OracleAnswer(k.Expected, true)});
        checks.push_back({QStringLiteral("SELECT vle_result FROM f_s%1(NULL, %2)").arg(i).arg(input), OracleAnswer(k.Expected, false)});
        checks.push_back({QStringLiteral("SELECT vle_result FROM f_r%1(NULL, %2, %3)").arg(i).arg(input, SqlText(k.Format)),
                          OracleAnswer(k.Expected, true)});
    }
    TestConverter c;
    const QString pg = Convert(c, units.join(QStringLiteral("/\n")));
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    // a literal format is marked where it has an element without conversion, and only there
    for (int i = 0; i < int(std::size(kFormatCases)); ++i) {
        const QString expected = QString::fromUtf8(kFormatCases[i].Expected);
        for (const char *unit : {"F_L", "F_S"}) {
            const QString mark = QStringLiteral(" in %1%2: ").arg(QLatin1String(unit)).arg(i);
            if (expected.startsWith(QLatin1String("not converted: ")))
                EXPECT_TRUE(pg.contains(QRegularExpression(QRegularExpression::escape(expected) + QStringLiteral("[^']*") +
                                                           QRegularExpression::escape(mark), QRegularExpression::CaseInsensitiveOption)))
                    << unit << i << ' ' << expected.toStdString();
            else
                EXPECT_FALSE(pg.contains(mark, Qt::CaseInsensitive)) << unit << i << ' ' << kFormatCases[i].Format;
        }
    }
    CreateAndCheck(pg, checks);
}

// Columns, whose type the converter cannot tell: the format says a date or a number, or, where it
// could be either (X), the column's type chooses as the code runs; a text is read as the number it
// holds. Each with its format written (F_C<n>) and given as the code runs (F_CR<n>).
struct TColumnCase {
    const char *Column;
    const char *Format;
    const char *Expected;
};

// of the row d = 2024-03-05 22:07:09, z = the same at +02:00, n = 1234.5, i = 255, f = 0.5, t = '12', and
// p = 2024-03-05 of PostgreSQL's own date type (a table PostgreSQL code made), which has no zone either
const TColumnCase kColumnCases[] = {
    {"d", "FMDD.MM.YYYY HH24:MI", "5.3.2024 22:7"},
    {"d", "DDSPTH \"of\" Month", "FIFTH of March    "},
    {"d", "D", "3"},
    {"d", "TZH", "ORA-01821"},
    {"z", "FMDD.MM.YYYY", "5.3.2024"},
    {"z", "TZH", "not converted: the format element TZH of a value whose time zone offset is not kept"},
    {"n", "9.9EEEE", "  1.2E+03"},
    {"n", "999", "####"},
    {"n", "FM9G999D00", "1,234.50"},
    {"i", "XX", " FF"},
    {"i", "X", "##"},
    {"f", "0.99", " 0.50"},
    {"t", "999", "  12"},
    {"p", "DD.MM.YYYY HH24:MI", "05.03.2024 00:00"},
    {"p", "TZH", "ORA-01821"},
};

TEST_F(OraToPGFormatModels, AColumnsTypeChoosesAsTheCodeRuns)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_fmt (d timestamp(0), z timestamptz, n numeric, i integer, f double precision, t varchar(10), "
                                 "p pg_catalog.date); INSERT INTO t_fmt VALUES ('2024-03-05 22:07:09', '2024-03-05 22:07:09+02', 1234.5, "
                                 "255, 0.5, '12', '2024-03-05')"));
    QStringList units;
    std::vector<TCheck> checks{{QStringLiteral("SET TIME ZONE 'UTC'"), QString()}};
    for (int i = 0; i < int(std::size(kColumnCases)); ++i) {
        const TColumnCase &k = kColumnCases[i];
        const QString column = QStringLiteral("c.") + QLatin1String(k.Column);
        units << QStringLiteral("FUNCTION F_C%1 RETURN VARCHAR2 IS\n  v VARCHAR2(200);\nBEGIN\n"
                                "  SELECT TO_CHAR(%2, %3) INTO v FROM t_fmt c;\n  RETURN v;\nEND;\n")
                     .arg(i)
                     .arg(column, SqlText(k.Format))
              << QStringLiteral("FUNCTION F_CR%1(p_f VARCHAR2) RETURN VARCHAR2 IS\n  v VARCHAR2(200);\nBEGIN\n"
                                "  SELECT TO_CHAR(%2, p_f) INTO v FROM t_fmt c;\n  RETURN v;\nEND;\n")
                     .arg(i)
                     .arg(column);
        checks.push_back({QStringLiteral("SELECT vle_result FROM f_c%1(NULL, NULL)").arg(i), OracleAnswer(k.Expected, false)});
        checks.push_back({QStringLiteral("SELECT vle_result FROM f_cr%1(NULL, %2)").arg(i).arg(SqlText(k.Format)),
                          OracleAnswer(k.Expected, false)});
    }
    // TO_CHAR with NLS parameters: a date's English language, a number's group and decimal characters
    units << QStringLiteral(R"(FUNCTION F_NLS(d DATE, n NUMBER) RETURN VARCHAR2 IS
BEGIN
  RETURN TO_CHAR(d, 'fmDDSPTH Month', 'NLS_DATE_LANGUAGE = AMERICAN') || '|' || TO_CHAR(n, '$9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''')
    || '|' || TO_CHAR(n, '9G9', 'NLS_NUMERIC_CHARACTERS = '',.''');
END;
)");
    checks.push_back({QStringLiteral("SELECT vle_result FROM f_nls(NULL, '2024-03-05', -1234.5)"), QStringLiteral("FIFTH March|-$1.234,50|####")});
    // a currency, of the format or of the parameters, fails loudly as the call runs
    units << QStringLiteral(R"(FUNCTION F_NLS_CURRENCY(n NUMBER, k NUMBER) RETURN VARCHAR2 IS
BEGIN
  IF k = 1 THEN
    RETURN TO_CHAR(n, 'L999', 'NLS_NUMERIC_CHARACTERS = '',.''');
  END IF;
  RETURN TO_CHAR(n, 'L999', 'NLS_CURRENCY = ''EUR''');
END;
)");
    checks.push_back({QStringLiteral("SELECT vle_result FROM f_nls_currency(NULL, 5, 1)"),
                      QStringLiteral("error: not converted: the format element L of a number")});
    checks.push_back({QStringLiteral("SELECT vle_result FROM f_nls_currency(NULL, 5, 2)"),
                      QStringLiteral("error: not converted: a currency of TO_CHAR's NLS parameters")});
    TestConverter c;
    const QString pg = Convert(c, units.join(QStringLiteral("/\n")));
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, checks);
}

// Variables of the datetime types: a TIMESTAMP WITH TIME ZONE keeps its instant, not its offset, so
// that the elements of its zone are marked with the format written and raise with one given as the
// code runs, while its other elements are written; a DATE's and a TIMESTAMP's zone elements are
// refused as Oracle refuses them.
TEST_F(OraToPGFormatModels, TheZoneOfAVariableIsWrittenOnlyWhereItIsKept)
{
    VL_REQUIRE_PG();
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_ZONED(p_f VARCHAR2) RETURN VARCHAR2 IS
  v TIMESTAMP WITH TIME ZONE := TIMESTAMP '2024-01-31 10:00:00 +02:00';
BEGIN
  IF p_f IS NULL THEN
    RETURN TO_CHAR(v, 'DD.MM.YYYY TZH:TZM');
  END IF;
  RETURN TO_CHAR(v, p_f);
END;
/
FUNCTION F_ZONELESS(p_f VARCHAR2) RETURN VARCHAR2 IS
  d DATE := DATE '2024-01-31';
  t TIMESTAMP := TIMESTAMP '2024-01-31 10:00:00';
BEGIN
  RETURN TO_CHAR(d, p_f) || '|' || TO_CHAR(t, p_f);
END;
)"));
    EXPECT_TRUE(pg.contains(QLatin1String("not converted: the format element TZH of a value whose time zone offset is not kept in F_ZONED")))
        << pg.toStdString();
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_zoned(NULL, NULL)",
                         "error: not converted: the format element TZH of a value whose time zone offset is not kept"},
                        {"SELECT vle_result FROM f_zoned(NULL, 'TZR')",
                         "error: not converted: the format element TZR of a value whose time zone offset is not kept"},
                        {"SELECT vle_result FROM f_zoned(NULL, 'YYYY')", "2024"},
                        {"SELECT vle_result FROM f_zoneless(NULL, 'fmDDth Month')", "31st January|31st January"},
                        {"SELECT vle_result FROM f_zoneless(NULL, 'DD TZH')", "error: ORA-01821:"}});
}

// Formats of a quarter of a million characters, converted and run, each in time linear in its
// length: a walk that cut or matched the rest of the format at every element or character took half
// a minute for them in the converter and minutes for each on the server (where the runtime reads
// each of them, as it reads one given as the code runs). The bounds, 15 seconds for the conversion
// and 30 for each call, are several times what they take (some two seconds under the sanitizers,
// about one), so that a loaded machine meets them. Each format is made long by what writes nothing, or nothing but
// the number's own digits, or blanks the reading leaves out, so that Oracle's answer is that of its
// last elements.
TEST_F(OraToPGFormatModels, ALongFormatTakesTimeLinearInItsLength)
{
    VL_REQUIRE_PG();
    const int n = 1 << 18;
    const QString date = QStringLiteral("FX").repeated(n / 2) + QStringLiteral("YYYY J SSSSS");   // FX, for reading, writes nothing
    const QString number = QStringLiteral("FM") + QString(n, u'9');   // more 9s than a numeric literal has digits
    const QString grouped = QStringLiteral("9G") + QString(n, u'9');
    const QString reading = QStringLiteral("YYYY-MM-DD") + QString(n, u' ');
    TestConverter c;
    QElapsedTimer clock;
    clock.start();
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_LONG(k NUMBER) RETURN VARCHAR2 IS
BEGIN
  IF k = 1 THEN
    RETURN TO_CHAR(TIMESTAMP '2024-03-05 01:00:01', '%1');
  ELSIF k = 2 THEN
    RETURN TO_CHAR(5, '%2');
  ELSIF k = 3 THEN
    RETURN TO_CHAR(TO_NUMBER('5', '%3'));
  END IF;
  RETURN TO_CHAR(TO_DATE('2024-03-05', '%4'), 'YYYY-MM-DD HH24:MI:SS');
END;
)")
                                                     .arg(date, number, grouped, reading));
    EXPECT_LT(clock.elapsed(), 15000);
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.left(1000).toStdString();
    EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.left(1000).toStdString();
    CreateAndCheck(pg, {{"SET statement_timeout = '30s'", ""},
                        {"SELECT vle_result FROM f_long(NULL, 1)", "2024 2460375 03601"},
                        {"SELECT vle_result FROM f_long(NULL, 2)", "5"},
                        {"SELECT vle_result FROM f_long(NULL, 3)", "5"},
                        {"SELECT vle_result FROM f_long(NULL, 4)", "2024-03-05 00:00:00"}});
}

}  // namespace

