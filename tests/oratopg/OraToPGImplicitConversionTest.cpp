// Oracle's implicit conversions wherever converted code meets them: a text given to a DATE or a
// NUMBER where the converter knows the target's type and where only the server does (a record's
// field, a function's RETURN, a parameter's default, SELECT and FETCH INTO, GREATEST and LEAST,
// ADD_MONTHS and LAST_DAY), in PL/SQL and in SQL; a number or a date given to a text built-in; SYSDATE,
// CURRENT_DATE and SYSTIMESTAMP given to a routine's DATE and TIMESTAMP parameters; and '' given to a
// text parameter by a PostgreSQL caller, which Oracle's caller could only have given as NULL. Each case
// is converted, created on the test server and called there.
//
// Oracle's answers follow its SQL Language Reference: "Data Type Comparison Rules" and "Implicit Data
// Conversion" (a text given where a DATE stands is read in the session's NLS_DATE_FORMAT, DD.MM.YYYY
// here; where a NUMBER stands as TO_NUMBER reads it without a format; a number given where a text
// stands is written as TO_CHAR writes it, a date in NLS_DATE_FORMAT), GREATEST and LEAST (the first
// argument's type, or the numbers' when it is a number, is what the others are converted to), NUMBER
// (from 1.0E-130 up to but not including 1.0E126; beyond it ORA-01426), TO_CHAR of a number (no zero
// before the point, the exponent form past 64 characters); and PL/SQL's Language Reference: a text that
// holds no number is VALUE_ERROR (ORA-06502) where PL/SQL converts it (an assignment, a RETURN, a
// parameter, a SELECT or FETCH INTO target, PL/SQL's own built-ins) and INVALID_NUMBER (ORA-01722) in
// an SQL statement; the empty string is NULL.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

class OraToPGImplicitConversion : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};

    // Units converted in their order by one converter (packages as the function harvest converts
    // them), each created unmarked on the server, and the checks run.
    void ConvertCreateAndCheck(const QStringList &Units, const std::vector<TCheck> &Checks)
    {
        ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
        TestConverter c;
        QString pg;
        for (const QString &u : Units) {
            if (!u.startsWith(QLatin1String("PACKAGE ")))
                c.FPackageName.clear();
            c.FPGOutput->Clear();
            CreateUnmarked(c, u, {}, pg);
        }
        RunChecks(Checks, pg);
    }
};

QString sqlLiteral(const QString &Text) { return u'\'' + QString(Text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// ---- a text given where a DATE or a NUMBER stands -------------------------------------------------

// One way a text reaches a DATE or a NUMBER: the declarations and statements of a function F(p
// VARCHAR2) RETURN VARCHAR2 that returns Value as text ($T: DATE or NUMBER, $C: the column of t_impl
// of that type, $LO and $HI: values below and above every value of the inputs). With From, Value is
// read by an SQL statement from that source, whose conversion is INVALID_NUMBER; else PL/SQL's
// (VALUE_ERROR).
struct TRoute {
    const char *Name;
    const char *Declarations;
    const char *Statements;
    const char *Value;
    const char *From = nullptr;
    bool DateOnly = false;
    const char *DateFormat = "YYYY-MM-DD";   // the date's, written
};

const char *const kRefill = "  DELETE FROM t_impl;\n  INSERT INTO t_impl (s) VALUES (p);\n";

const TRoute kRoutes[] = {
    {"a field of a record", "  TYPE t_r IS RECORD (x $T);\n  r t_r;\n", "  r.x := p;\n", "r.x"},
    {"a field of a table's row", "  r t_impl%ROWTYPE;\n", "  r.$C := p;\n", "r.$C"},
    {"a function's RETURN", "", "", "F_RET_$K(p)"},
    {"SELECT INTO of a text", "  x $T;\n", "  SELECT p INTO x FROM dual;\n", "x"},
    {"SELECT INTO of a text column", "  x $T;\n", "$REFILL  SELECT s INTO x FROM t_impl;\n", "x"},
    {"FETCH INTO of a text", "  x $T;\n  CURSOR c IS SELECT p FROM dual;\n", "  OPEN c;\n  FETCH c INTO x;\n  CLOSE c;\n", "x"},
    {"FETCH INTO of a text column", "  x $T;\n  CURSOR c IS SELECT s FROM t_impl;\n", "$REFILL  OPEN c;\n  FETCH c INTO x;\n  CLOSE c;\n", "x"},
    {"FETCH INTO of a cursor variable", "  x $T;\n  c SYS_REFCURSOR;\n", "$REFILL  OPEN c FOR SELECT s AS v FROM t_impl;\n  FETCH c INTO x;\n  CLOSE c;\n", "x"},
    {"GREATEST in PL/SQL", "  lo $T := $LO;\n", "", "GREATEST(lo, p)"},
    {"LEAST in PL/SQL", "  hi $T := $HI;\n", "", "LEAST(hi, p)"},
    {"GREATEST in SQL", "  lo $T := $LO;\n", "", "GREATEST(lo, p)", "dual"},
    {"LEAST in SQL", "  hi $T := $HI;\n", "", "LEAST(hi, p)", "dual"},
    {"GREATEST of a column", "", "  DELETE FROM t_impl;\n  INSERT INTO t_impl ($C) VALUES ($LO);\n", "GREATEST($C, p)", "t_impl"},
    {"ADD_MONTHS in PL/SQL", "", "", "ADD_MONTHS(p, 0)", nullptr, true},
    {"ADD_MONTHS in SQL", "", "", "ADD_MONTHS(p, 0)", "dual", true},
    {"LAST_DAY in PL/SQL", "", "", "LAST_DAY(p)", nullptr, true, "YYYY-MM"},
    {"LAST_DAY in SQL", "", "", "LAST_DAY(p)", "dual", true, "YYYY-MM"},
};

// A text and Oracle's answer, for a DATE (YYYY-MM-DD) and a NUMBER (as TO_CHAR writes it); "ORA-01722"
// is PL/SQL's ORA-06502 where PL/SQL converts.
struct TInput {
    QString Text;
    QString Expected;
};

const QString kThousandDigits = QString(1000, u'9');

const TInput kDateInputs[] = {
    {"01.02.2024", "2024-02-01"},   // 2 January where a text is read in DateStyle MDY
    {"31.12.2024", "2024-12-31"},   // read by no DateStyle MDY
    {"31.02.2024", "ORA-01839"},
    {"01.02.2024 10:00", "ORA-01830"},
    {"", "NULL"},
};

const TInput kNumberInputs[] = {
    {"12", "12"},
    {" -1.5e2 ", "-150"},
    {"0.5", ".5"},
    {"12a", "ORA-01722"},
    {"NaN", "ORA-01722"},
    {"Infinity", "ORA-01722"},
    {"-Infinity", "ORA-01722"},
    {"1e126", "ORA-01426"},
    {"1e125", "1.0E+125"},
    {kThousandDigits, "ORA-01426"},
    {"", "NULL"},
};

QString routeText(QString Text, bool Date)
{
    Text.replace(QLatin1String("$T"), Date ? QLatin1String("DATE") : QLatin1String("NUMBER"))
        .replace(QLatin1String("$C"), Date ? QLatin1String("d") : QLatin1String("n"))
        .replace(QLatin1String("$K"), Date ? QLatin1String("D") : QLatin1String("N"))
        .replace(QLatin1String("$LO"), Date ? QLatin1String("DATE '1900-01-01'") : QLatin1String("-1000"))
        .replace(QLatin1String("$HI"), Date ? QLatin1String("DATE '2999-12-31'") : QLatin1String("9.99E125"));
    return Text;
}

QString shown(const QString &Value, const TRoute &R, bool Date)
{
    return Date ? QStringLiteral("TO_CHAR(%1, '%2')").arg(Value, QLatin1String(R.DateFormat)) : QStringLiteral("TO_CHAR(%1)").arg(Value);
}

QString expectedOf(const TInput &In, const TRoute *R, bool Plsql)
{
    if (!In.Expected.startsWith(QLatin1String("ORA-")))
        return R && In.Expected != QLatin1String("NULL") ? In.Expected.left(int(qstrlen(R->DateFormat))) : In.Expected;
    return QStringLiteral("error: ") + (Plsql && In.Expected == QLatin1String("ORA-01722") ? QStringLiteral("ORA-06502") : In.Expected) + u':';
}

// Every route of a DATE and a NUMBER given every input, under DateStyle MDY and DMY: the session's
// date format reads the text, never PostgreSQL's DateStyle, and a number is read as Oracle reads
// one. A parameter's default is a unit of its own for each input.
TEST_F(OraToPGImplicitConversion, ATextGivenWhereADateOrANumberStandsIsReadAsOraclesIs)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_impl (n numeric, d timestamp(0), s varchar(4000))"));
    QStringList units{QStringLiteral("FUNCTION F_RET_D(p VARCHAR2) RETURN DATE IS\nBEGIN\n  RETURN p;\nEND;\n"),
                      QStringLiteral("FUNCTION F_RET_N(p VARCHAR2) RETURN NUMBER IS\nBEGIN\n  RETURN p;\nEND;\n")};
    std::vector<TCheck> checks;
    int n = 0;
    for (const bool date : {true, false}) {
        const auto inputs = date ? QList<TInput>(std::begin(kDateInputs), std::end(kDateInputs))
                                 : QList<TInput>(std::begin(kNumberInputs), std::end(kNumberInputs));
        for (const TRoute &r : kRoutes) {
            if (r.DateOnly && !date)
                continue;
            const QString name = QStringLiteral("F_R%1").arg(n++);
            const QString value = shown(routeText(QString::fromLatin1(r.Value), date), r, date);
            QString declarations = routeText(QString::fromLatin1(r.Declarations), date);
            QString statements = routeText(QString::fromLatin1(r.Statements), date).replace(QLatin1String("$REFILL"), QLatin1String(kRefill));
            if (r.From) {
                declarations += QStringLiteral("  v VARCHAR2(4000);\n");
                statements += QStringLiteral("  SELECT %1 INTO v FROM %2;\n").arg(value, QLatin1String(r.From));
            }
            units << QStringLiteral("FUNCTION %1(p VARCHAR2) RETURN VARCHAR2 IS\n%2BEGIN\n%3  RETURN %4;\nEND;\n")
                         .arg(name, declarations, statements, r.From ? QStringLiteral("v") : value);
            for (const TInput &in : inputs)
                checks.push_back({QStringLiteral("SELECT vle_result FROM %1(NULL, %2) -- %3").arg(name.toLower(), sqlLiteral(in.Text), QLatin1String(r.Name)),
                                  expectedOf(in, date ? &r : nullptr, !r.From)});
        }
        // a parameter's default: the text written as its default value
        for (const TInput &in : inputs) {
            const QString name = QStringLiteral("F_R%1").arg(n++);
            units << QStringLiteral("FUNCTION %1(x %2 DEFAULT %3) RETURN VARCHAR2 IS\nBEGIN\n  RETURN %4;\nEND;\n")
                         .arg(name, date ? QLatin1String("DATE") : QLatin1String("NUMBER"), sqlLiteral(in.Text),
                              date ? QStringLiteral("TO_CHAR(x, 'YYYY-MM-DD')") : QStringLiteral("TO_CHAR(x)"));
            checks.push_back({QStringLiteral("SELECT vle_result FROM %1(NULL) -- a parameter's default").arg(name.toLower()), expectedOf(in, nullptr, true)});
        }
    }
    std::vector<TCheck> both;
    for (const char *style : {"MDY", "DMY"}) {
        both.push_back({QStringLiteral("SET DateStyle = 'ISO, %1'").arg(QLatin1String(style)), QString()});
        for (const TCheck &k : checks)
            both.push_back({k.Sql + QStringLiteral(", DateStyle ") + QLatin1String(style), k.Expected});
    }
    both.push_back({"RESET DateStyle", QString()});
    ConvertCreateAndCheck(units, both);
}

// ---- a number or a date given to a text built-in -------------------------------------------------

// An expression of n (NUMBER) and d (DATE), with Oracle's answers for n and d given, in the session's
// date format DD-MON-RR.
struct TTextCase {
    const char *Expression;
    const char *N;   // n's value as PostgreSQL writes it
    const char *Expected;
};

// of d = 15 March 2024
const TTextCase kTextCases[] = {
    {"LENGTH(n)", "0.5", "2"},
    {"LENGTH(n)", "-0.25", "4"},
    {"LENGTH(n)", "1.50", "3"},
    {"SUBSTR(n, 1, 3)", "1234.5", "123"},
    {"SUBSTR(n, -2)", "0.5", ".5"},
    {"INSTR(n, '.')", "1234.5", "5"},
    {"INSTR('a.5b', n)", "0.5", "2"},
    {"LPAD(n, 6, '0')", "0.5", "0000.5"},
    {"RPAD(n, 4, '*')", "0.5", ".5**"},
    {"LPAD('x', 3, n)", "0.5", ".5x"},
    {"REPLACE(n, '.', ',')", "1234.5", "1234,5"},
    {"REPLACE('a1b', 1, n)", "0.5", "a.5b"},
    {"TRANSLATE(n, '.5', ',6')", "0.5", ",6"},
    {"UPPER(n)", "1e-5", ".00001"},
    {"LOWER(n)", "-0.5", "-.5"},
    {"INITCAP(n)", "2", "2"},
    {"LTRIM(n, '.')", "0.5", "5"},
    {"RTRIM(n, '5')", "1.5", "1."},
    {"TRIM(n)", "0.5", ".5"},
    {"CONCAT(n, 'x')", "0.5", ".5x"},
    {"n || 'x'", "0.5", ".5x"},
    {"'x' || n", "1.0", "x1"},
    {"REGEXP_REPLACE(n, '[.]', ',')", "0.5", ",5"},
    {"REGEXP_SUBSTR(n, '[0-9]+')", "1234.5", "1234"},
    {"REGEXP_INSTR(n, '[.]')", "0.5", "1"},
    {"ASCII(n)", "0.5", "46"},
    {"LENGTH(d)", "0", "9"},
    {"UPPER(d)", "0", "15-MAR-24"},
    {"LOWER(d)", "0", "15-mar-24"},
    {"INITCAP(d)", "0", "15-Mar-24"},
    {"SUBSTR(d, 4, 3)", "0", "MAR"},
    {"INSTR(d, 'MAR')", "0", "4"},
    {"REPLACE(d, '-', '/')", "0", "15/MAR/24"},
    {"LPAD(d, 10, '*')", "0", "*15-MAR-24"},
    {"CONCAT(d, n)", "0.5", "15-MAR-24.5"},
    {"d || n", "0.5", "15-MAR-24.5"},
    {"REGEXP_SUBSTR(d, '[A-Z]+')", "0", "MAR"},
};

// Each expression read in PL/SQL (of variables), in an SQL statement of the same variables, and in an
// SQL statement of a table's columns, whose types only the server knows.
TEST_F(OraToPGImplicitConversion, ANumberOrADateGivenToATextBuiltInIsItsText)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_txt (n numeric, d timestamp(0))"));
    QStringList units;
    std::vector<TCheck> checks{{"SET vle.nls_date_format = 'DD-MON-RR'", QString()}};
    for (int i = 0; i < int(std::size(kTextCases)); ++i) {
        const TTextCase &k = kTextCases[i];
        const QString e = QString::fromLatin1(k.Expression);
        units << QStringLiteral("FUNCTION F_TP%1(n NUMBER, d DATE) RETURN VARCHAR2 IS\nBEGIN\n  RETURN %2;\nEND;\n").arg(i).arg(e)
              << QStringLiteral("FUNCTION F_TS%1(n NUMBER, d DATE) RETURN VARCHAR2 IS\n  v VARCHAR2(100);\nBEGIN\n"
                                "  SELECT %2 INTO v FROM dual;\n  RETURN v;\nEND;\n")
                     .arg(i)
                     .arg(e)
              << QStringLiteral("FUNCTION F_TC%1(p_n NUMBER, p_d DATE) RETURN VARCHAR2 IS\n  v VARCHAR2(100);\nBEGIN\n"
                                "  DELETE FROM t_txt;\n  INSERT INTO t_txt (n, d) VALUES (p_n, p_d);\n"
                                "  SELECT %2 INTO v FROM t_txt;\n  RETURN v;\nEND;\n")
                     .arg(i)
                     .arg(e);
        for (const char *flavour : {"tp", "ts", "tc"})
            checks.push_back({QStringLiteral("SELECT vle_result FROM f_%1%2(NULL, %3, '2024-03-15')").arg(QLatin1String(flavour)).arg(i).arg(QLatin1String(k.N)),
                              QString::fromLatin1(k.Expected)});
    }
    checks.push_back({"RESET vle.nls_date_format", QString()});
    ConvertCreateAndCheck(units, checks);
}

// A whole number of the server's own types (a bigint column of a table PostgreSQL code made, a
// count) given to a text whose type only the server knows is written as TO_CHAR writes it, every
// digit and no exponent, however wide: in PL/SQL (a field given to a variable of a column's type, a
// SELECT INTO such a variable) and in an SQL statement (GREATEST of a text column and the number,
// which Oracle compares as texts).
TEST_F(OraToPGImplicitConversion, AWholeNumberOfTheServersTypesGivenToATextIsWrittenInFull)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_wide (id bigint, small integer, label varchar(40)); "
                                 "INSERT INTO t_wide VALUES (123456789012345678, 2147483647, '0')"));
    const QStringList units{QStringLiteral(R"(FUNCTION F_WIDE RETURN VARCHAR2 IS
  r t_wide%ROWTYPE;
  v t_wide.label%TYPE;
  w t_wide.label%TYPE;
  s t_wide.label%TYPE;
  g t_wide.label%TYPE;
BEGIN
  SELECT * INTO r FROM t_wide;
  v := r.id;
  w := r.small;
  SELECT id INTO s FROM t_wide;
  SELECT GREATEST(label, id) INTO g FROM t_wide;
  RETURN v || ' ' || w || ' ' || s || ' ' || g;
END;
)")};
    ConvertCreateAndCheck(units, {{"SELECT vle_result FROM f_wide(NULL)",
                                   "123456789012345678 2147483647 123456789012345678 123456789012345678"}});
}

// ---- SYSDATE, CURRENT_DATE and SYSTIMESTAMP given to a routine's DATE and TIMESTAMP parameters -------

// F_WHEN tells what it was given: "now" for a DATE within a second of SYSDATE that holds whole
// seconds, for a TIMESTAMP one that TO_CHAR writes as SYSDATE to the second, both by the session's
// wall clock (of a time zone far from the server's). In a package and not, an overload among others
// and not.
TEST_F(OraToPGImplicitConversion, SysdateAndSystimestampAreGivenToDateAndTimestampParameters)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_ev (k varchar(20), v varchar(100))"));
    const QString when = QStringLiteral(R"(  CASE WHEN ABS(d - SYSDATE) * 86400 <= 1 
        AND TO_DATE(TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS'), 'YYYY-MM-DD HH24:MI:SS') = d THEN 'now'
       ELSE TO_CHAR(d, 'YYYY-MM-DD HH24:MI:SS') END || ' '
    || CASE WHEN TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS') = TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS') THEN 'now'
       ELSE TO_CHAR(t, 'YYYY-MM-DD HH24:MI:SS') END)");
    const QStringList units{
        QStringLiteral("FUNCTION F_WHEN(d DATE, t TIMESTAMP) RETURN VARCHAR2 IS\nBEGIN\n  RETURN\n%1;\nEND;\n").arg(when),
        QStringLiteral("PROCEDURE LOG_EVENT(d DATE, t TIMESTAMP, k VARCHAR2) IS\nBEGIN\n  INSERT INTO t_ev (k, v) VALUES (k,\n%1);\nEND;\n").arg(when),
        QStringLiteral(R"(PACKAGE PKG_EV
CREATE OR REPLACE PACKAGE PKG_EV IS
  FUNCTION F_WHEN(d DATE, t TIMESTAMP) RETURN VARCHAR2;
  PROCEDURE LOG_EVENT(d DATE, t TIMESTAMP, k VARCHAR2);
  PROCEDURE LOG_EVENT(n NUMBER, k VARCHAR2);
  PROCEDURE LOG_EVENT(k VARCHAR2, t TIMESTAMP);
  PROCEDURE CALLS;
END PKG_EV;
--body
CREATE OR REPLACE PACKAGE BODY PKG_EV IS
  FUNCTION F_WHEN(d DATE, t TIMESTAMP) RETURN VARCHAR2 IS
  BEGIN
    RETURN
%1;
  END;
  PROCEDURE LOG_EVENT(d DATE, t TIMESTAMP, k VARCHAR2) IS
  BEGIN
    INSERT INTO t_ev (k, v) VALUES (k, F_WHEN(d, t));
  END;
  PROCEDURE LOG_EVENT(n NUMBER, k VARCHAR2) IS
  BEGIN
    INSERT INTO t_ev (k, v) VALUES (k, 'number ' || n);
  END;
  PROCEDURE LOG_EVENT(k VARCHAR2, t TIMESTAMP) IS
  BEGIN
    INSERT INTO t_ev (k, v) VALUES (k, F_WHEN(t, t));
  END;
  PROCEDURE CALLS IS
  BEGIN
    LOG_EVENT(SYSDATE, SYSDATE, 'pkg sysdate');
    LOG_EVENT(CURRENT_DATE, CURRENT_DATE, 'pkg current_date');
    LOG_EVENT(SYSTIMESTAMP, SYSTIMESTAMP, 'pkg systimestamp');
    LOG_EVENT('pkg timestamp', SYSDATE);
    LOG_EVENT('pkg timestamp2', SYSTIMESTAMP);
    LOG_EVENT(7, 'pkg number');
  END;
END PKG_EV;
)")
            .arg(when),
        QStringLiteral(R"(PROCEDURE P_CALLS IS
BEGIN
  LOG_EVENT(SYSDATE, SYSDATE, 'sysdate');
  LOG_EVENT(CURRENT_DATE, CURRENT_DATE, 'current_date');
  LOG_EVENT(SYSTIMESTAMP, SYSTIMESTAMP, 'systimestamp');
  INSERT INTO t_ev (k, v) VALUES ('f sysdate', F_WHEN(SYSDATE, SYSTIMESTAMP));
  INSERT INTO t_ev (k, v) VALUES ('f systimestamp', F_WHEN(SYSTIMESTAMP, CURRENT_DATE));
  PKG_EV.LOG_EVENT(SYSDATE, SYSTIMESTAMP, 'outside pkg');
  PKG_EV.LOG_EVENT('outside timestamp', SYSDATE);
  INSERT INTO t_ev (k, v) VALUES ('outside f', PKG_EV.F_WHEN(SYSTIMESTAMP, SYSDATE + 0));
END;
)")};
    ConvertCreateAndCheck(
        units, {{"SET TIME ZONE 'Pacific/Kiritimati'", QString()},
                {"SELECT p_calls()", QString()},
                {"SELECT pkg_ev_calls()", QString()},
                {"SELECT count(*) FROM t_ev", "14"},
                {"SELECT string_agg(k || ': ' || v, '; ' ORDER BY k) FROM t_ev WHERE v IS DISTINCT FROM 'now now'",
                 "pkg number: number 7"},
                {"RESET TIME ZONE", QString()}});
}

// ---- '' given to a text parameter by a PostgreSQL caller ---------------------------------------------

// Oracle's caller can give a text parameter only NULL for ''; a PostgreSQL caller (the dataset layer,
// psql, an application) gives '' itself, which converted routines read as NULL: IS NULL, NVL, a count
// and an IN OUT parameter's value given back answer as Oracle's would.
TEST_F(OraToPGImplicitConversion, AnEmptyTextGivenToATextParameterIsNull)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t_e (k varchar(10), s varchar(10)); "
                                 "INSERT INTO t_e VALUES ('a', 'x'), ('b', NULL), ('c', NULL)"));
    const QStringList units{QStringLiteral(R"(FUNCTION F_E(p VARCHAR2, q IN OUT VARCHAR2, c CHAR, s t_e.s%TYPE) RETURN VARCHAR2 IS
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM t_e WHERE NVL(s, '-') = NVL(p, '-');
  RETURN CASE WHEN p IS NULL THEN 'null' ELSE 'text' END || ' ' || NVL(LENGTH(p), -1) || ' ' || n || ' '
    || CASE WHEN q IS NULL THEN 'null' ELSE 'text' END || ' ' || CASE WHEN c IS NULL THEN 'null' ELSE 'text' END || ' '
    || CASE WHEN s IS NULL THEN 'null' ELSE 'text' END;
END;
)"),
                            QStringLiteral(R"(PROCEDURE P_E(p VARCHAR2, q IN OUT VARCHAR2) IS
BEGIN
  INSERT INTO t_e (k, s) VALUES ('p', NVL(p, 'was null'));
  q := NVL(q, 'was null') || '!';
END;
)"),
                            QStringLiteral(R"(PACKAGE PKG_E
CREATE OR REPLACE PACKAGE PKG_E IS
  FUNCTION F(p VARCHAR2) RETURN VARCHAR2;
  PROCEDURE P(p IN VARCHAR2, q IN OUT VARCHAR2);
END PKG_E;
--body
CREATE OR REPLACE PACKAGE BODY PKG_E IS
  FUNCTION F(p VARCHAR2) RETURN VARCHAR2 IS
  BEGIN
    RETURN NVL(p, 'was null');
  END;
  PROCEDURE P(p IN VARCHAR2, q IN OUT VARCHAR2) IS
  BEGIN
    q := CASE WHEN p IS NULL THEN 'null' ELSE p END || ' ' || CASE WHEN q IS NULL THEN 'null' ELSE q END;
  END;
END PKG_E;
)")};
    ConvertCreateAndCheck(units, {{"SELECT vle_result, q FROM f_e(NULL, '', '', '', '')", "null -1 2 null null null | NULL"},
                                  {"SELECT vle_result, q FROM f_e(NULL, NULL, NULL, NULL, NULL)", "null -1 2 null null null | NULL"},
                                  {"SELECT vle_result, q FROM f_e(NULL, 'x', 'y', ' ', 'z')", "text 1 1 text text text | y"},
                                  {"SELECT q FROM p_e('', '')", "was null!"},
                                  {"SELECT s FROM t_e WHERE k = 'p'", "was null"},
                                  {"SELECT q FROM p_e('a', 'b')", "b!"},
                                  {"SELECT vle_result FROM pkg_e_f(NULL, '')", "was null"},
                                  {"SELECT q FROM pkg_e_p('', '')", "null null"},
                                  {"SELECT q FROM pkg_e_p('x', 'y')", "x y"}});
}

}  // namespace
