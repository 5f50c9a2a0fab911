// Converted units created on the test server and called, where Oracle's answer rests on its empty
// text being NULL, or on how it resolves calls, defaults and package variables: each case one or
// more units converted in their order by one converter (packages as the function harvest converts
// them), without the function table and with it; and packages given whole to the statement call
// OracleSqlToPostgres.
#include "tests/oratopg/oratopgtest.h"

#include "oratopg/VelmCtrl32ToolsOraToPG.h"
#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

// One unit: a package (its name, header and body) or Oracle text converted as it is.
struct TUnitText {
    const char *package;   // null for plain Oracle text, in spec
    QString spec, body;
};

struct CallCase {
    const char *name;
    QString setup;   // PostgreSQL run before the units are created
    std::vector<TUnitText> units;
    std::vector<TCheck> checks;
    QString marked = {};   // what a local routine using the variables around it is marked with, if anything
};
void PrintTo(const CallCase &c, std::ostream *os) { *os << c.name; }

// ---- Oracle's empty text is NULL ---------------------------------------------------------------

// F_VID_NR 13 to 16, Oracle's answers: a padded text stops at 4000 characters in SQL (silently, a
// VARCHAR2's most there) and at 32767 bytes in PL/SQL, where one longer is VALUE_ERROR.
const QString kTextFunctions = QStringLiteral(R"(FUNCTION F_VID(k NUMBER, s VARCHAR2) RETURN VARCHAR2 IS
  v VARCHAR2(100);
BEGIN
  v := CASE k
    WHEN 1 THEN REGEXP_REPLACE(s, '[^0-9.]', '')
    WHEN 2 THEN REGEXP_REPLACE(s, '[^0-9.]', NULL)
    WHEN 3 THEN REGEXP_REPLACE(s, '[^0-9.]')
    WHEN 4 THEN REGEXP_REPLACE(s, '[0-9]', '', 1, 2)
    WHEN 5 THEN REGEXP_REPLACE(s, '[a-z]', v)
    WHEN 6 THEN REGEXP_SUBSTR(s, '[0-9]+')
    WHEN 7 THEN REPLACE(s, 'a', '')
    WHEN 8 THEN REPLACE(s, '', 'x')
    WHEN 9 THEN TRANSLATE(s, 'a1', 'a')
    WHEN 10 THEN SUBSTR(s, 5)
    WHEN 11 THEN LPAD(s, 0)
    WHEN 12 THEN RPAD(s, 4, '')
    WHEN 13 THEN LTRIM(s, 'abc')
    WHEN 14 THEN TRIM(BOTH 'a' FROM s)
    WHEN 15 THEN CONCAT('', SUBSTR(s, 9))
    WHEN 16 THEN INITCAP(SUBSTR(s, 9))
    WHEN 17 THEN UPPER(REPLACE(s, s))
    WHEN 18 THEN NVL('', 'x')
    WHEN 19 THEN NVL2('', 'y', 'n')
    WHEN 20 THEN DECODE(SUBSTR(s, 9), NULL, 'gol', 'plin')
    WHEN 21 THEN COALESCE('', SUBSTR(s, 9), 'c')
    WHEN 22 THEN NVL2(SUBSTR(s, 2, 1), 'y', '')
    WHEN 23 THEN RTRIM(s, 'abc') || ''
    WHEN 24 THEN GREATEST(s, '')
    WHEN 25 THEN LEAST(SUBSTR(s, 1, 1), 'b')
    WHEN 26 THEN RPAD(s, 3, 'x') || LPAD(s, 2)
  END;
  RETURN CASE WHEN v IS NULL THEN 'null' ELSE '[' || v || ']' END;
END;
/
FUNCTION F_VID_NR(k NUMBER, s VARCHAR2) RETURN NUMBER IS
  n NUMBER;
BEGIN
  IF k = 12 THEN
    IF GREATEST(LENGTH(s), 3) > 4 THEN
      RETURN 1;
    END IF;
    RETURN 0;
  ELSIF k = 15 THEN
    SELECT LENGTH(RPAD(s, 5000, 'x')) + LENGTH(LPAD(s, 4001)) INTO n FROM dual;
    RETURN n;
  ELSIF k = 16 THEN
    RETURN LENGTH(RPAD(NVL(s, 'z'), 32768, 'x'));
  END IF;
  RETURN CASE k
    WHEN 1 THEN INSTR(s, '')
    WHEN 2 THEN LENGTH('')
    WHEN 3 THEN LENGTH(SUBSTR(s, 9))
    WHEN 4 THEN REGEXP_INSTR(s, '')
    WHEN 5 THEN REGEXP_COUNT(s, NULL)
    WHEN 6 THEN NVL(LENGTH(TRIM('  ')), -1)
    WHEN 7 THEN LENGTH(REGEXP_REPLACE(s, '[0-9]', ''))
    WHEN 8 THEN NVL(LENGTH(REGEXP_REPLACE(s, '[^0-9]', '')), -1)
    WHEN 9 THEN GREATEST(LENGTH(s), INSTR(s, 'z'), 2)
    WHEN 10 THEN LEAST(LENGTH(SUBSTR(s, 9)), 5)
    WHEN 11 THEN GREATEST(LENGTH(s), 2)
    WHEN 13 THEN LENGTH(RPAD(s, 5000, 'x'))
    WHEN 14 THEN LENGTH(LPAD(s, 32767))
  END;
EXCEPTION
  WHEN VALUE_ERROR THEN
    RETURN SQLCODE;
END;
)");

QString answers(const char *Function, int Count, const QString &Text)
{
    return QStringLiteral("SELECT string_agg(g.n || '=' || coalesce(f.vle_result::text, 'NULL'), ' ' ORDER BY g.n) FROM generate_series(1, %1) g(n), "
                          "%2(NULL, g.n, %3) f")
        .arg(Count)
        .arg(QLatin1String(Function), Text);
}

const CallCase kEmptyText[] = {
    {"TextFunctionsGiveOraclesAnswerForEmptyAndNull", "",
     {{nullptr, kTextFunctions, {}}},
     {{answers("F_VID", 26, "'a1b2.5'"),
       "1=[12.5] 2=[12.5] 3=[12.5] 4=[a1b.5] 5=[12.5] 6=[1] 7=[1b2.5] 8=[a1b2.5] 9=[ab2.5] 10=[.5] 11=null 12=null "
       "13=[1b2.5] 14=[1b2.5] 15=null 16=null 17=null 18=[x] 19=[n] 20=[gol] 21=[c] 22=[y] 23=[a1b2.5] 24=null 25=[a] 26=[a1ba1]"},
      // results that come out empty are NULL
      {answers("F_VID", 26, "'abc'"),
       "1=null 2=null 3=null 4=[abc] 5=null 6=null 7=[bc] 8=[abc] 9=[abc] 10=null 11=null 12=null 13=null 14=[bc] "
       "15=null 16=null 17=null 18=[x] 19=[n] 20=[gol] 21=[c] 22=[y] 23=null 24=null 25=[a] 26=[abcab]"},
      {answers("F_VID", 26, "NULL"),
       "1=null 2=null 3=null 4=null 5=null 6=null 7=null 8=null 9=null 10=null 11=null 12=null 13=null 14=null "
       "15=null 16=null 17=null 18=[x] 19=[n] 20=[gol] 21=[c] 22=null 23=null 24=null 25=null 26=null"},
      {answers("F_VID_NR", 16, "'a1b2.5'"), "1=NULL 2=NULL 3=NULL 4=NULL 5=NULL 6=-1 7=3 8=3 9=6 10=NULL 11=6 12=1 13=5000 14=32767 15=8000 16=-6502"},
      {answers("F_VID_NR", 16, "'abc'"), "1=NULL 2=NULL 3=NULL 4=NULL 5=NULL 6=-1 7=3 8=-1 9=3 10=NULL 11=3 12=0 13=5000 14=32767 15=8000 16=-6502"},
      {answers("F_VID_NR", 16, "NULL"), "1=NULL 2=NULL 3=NULL 4=NULL 5=NULL 6=-1 7=NULL 8=-1 9=NULL 10=NULL 11=NULL 12=0 13=NULL 14=NULL 15=NULL 16=-6502"},
      // an empty text a caller gives is Oracle's NULL
      {answers("F_VID", 26, "''"),
       "1=null 2=null 3=null 4=null 5=null 6=null 7=null 8=null 9=null 10=null 11=null 12=null 13=null 14=null "
       "15=null 16=null 17=null 18=[x] 19=[n] 20=[gol] 21=[c] 22=null 23=null 24=null 25=null 26=null"}}},
    // in a query, row by row: every row keeps its digits
    {"RegexpReplaceInAQuery", "CREATE TABLE Telefoane (Id numeric, Nr varchar(30)); "
                              "INSERT INTO Telefoane VALUES (1, '+40 (721) 555.1'), (2, 'fara'), (3, NULL), (4, '0721-555')",
     {{nullptr, QStringLiteral(R"(CREATE OR REPLACE VIEW V_TEL AS
SELECT Id, REGEXP_REPLACE(Nr, '[^0-9.]', '') AS Cifre, REGEXP_REPLACE(Nr, '[^0-9]', NULL) AS Doar FROM Telefoane;
)"),
       {}}},
     {{"SELECT Id, Cifre, Doar FROM V_TEL ORDER BY Id", "1 | 40721555.1 | 407215551; 2 | NULL | NULL; 3 | NULL | NULL; 4 | 0721555 | 0721555"}}},
};

// ---- calls and defaults as Oracle resolves them ------------------------------------------------

const CallCase kCalls[] = {
    // a routine calling itself, created under its schema's name, and called so by another unit
    // converted after it; ** is POWER
    {"RecursionAndCallsOfUnitsConvertedBefore",
     "CREATE TABLE Noduri (Id numeric, Parinte numeric); INSERT INTO Noduri VALUES (1, NULL), (2, 1), (3, 1), (4, 2), (5, 4)",
     {{nullptr, QStringLiteral(R"(CREATE OR REPLACE FUNCTION hr.f_children(a NUMBER, b NUMBER) RETURN NUMBER IS
  n NUMBER := 0;
BEGIN
  FOR r IN (SELECT Id FROM Noduri WHERE Parinte = a) LOOP
    n := n + 1 + f_children(r.Id, b);
  END LOOP;
  RETURN n * b;
EXCEPTION
  WHEN OTHERS THEN
    RETURN -1;
END f_children;
/
CREATE OR REPLACE PROCEDURE p_suma(n IN NUMBER, acc IN OUT NUMBER) IS
BEGIN
  IF n > 0 THEN
    acc := acc + n ** 2;
    p_suma(n - 1, acc);
  END IF;
END;
/
)"),
       {}},
      {nullptr, QStringLiteral(R"(FUNCTION f_total(p NUMBER) RETURN NUMBER IS
  v NUMBER := 0;
BEGIN
  p_suma(3, v);
  RETURN v + 100 * hr.f_children(p, 1) + 1000 * f_children(2, 2) + 2 ** 10 * 10000 + -2 ** 2 + 2 ** -1;
END;
)"),
       {}},
      {"PKG_ARBORE", QStringLiteral("CREATE OR REPLACE PACKAGE PKG_ARBORE IS\n  FUNCTION doi RETURN NUMBER;\nEND PKG_ARBORE;\n"),
       QStringLiteral(R"(CREATE OR REPLACE PACKAGE BODY PKG_ARBORE IS
  FUNCTION doi RETURN NUMBER IS
  BEGIN
    RETURN f_children(1, 2) + hr.f_children(1, 2);
  END;
END PKG_ARBORE;
)")}},
     {{"SELECT vle_result FROM f_children(NULL, 1, 1)", "4"},
      {"SELECT vle_result FROM f_children(NULL, 4, 3)", "3"},
      {"SELECT acc FROM p_suma(3, 0)", "14"},
      {"SELECT vle_result FROM f_total(NULL, 1)", "10246410.5"},
      {"SELECT vle_result FROM PKG_ARBORE_doi(NULL, NULL)", "32"}}},
    // the header's default, left out in the body, is the function's, and the package calls it
    // with one argument
    {"DefaultOfTheHeader", "",
     {{"PKG_DATE",
       QStringLiteral(R"(CREATE OR REPLACE PACKAGE PKG_DATE IS
  FUNCTION to_date2(str IN VARCHAR2, fmt IN VARCHAR2 DEFAULT 'yyyymmdd') RETURN DATE;
  FUNCTION zi(str VARCHAR2) RETURN NUMBER;
END PKG_DATE;
)"),
       QStringLiteral(R"(CREATE OR REPLACE PACKAGE BODY PKG_DATE IS
  FUNCTION to_date2(str IN VARCHAR2, fmt IN VARCHAR2) RETURN DATE IS
  BEGIN
    RETURN TO_DATE(str, fmt);
  END;
  FUNCTION zi(str VARCHAR2) RETURN NUMBER IS
  BEGIN
    RETURN TO_NUMBER(TO_CHAR(to_date2(str), 'DD')) + TO_NUMBER(TO_CHAR(to_date2('01.02.2024', 'DD.MM.YYYY'), 'MM'));
  END;
END PKG_DATE;
)")}},
     {{"SELECT to_char(vle_result, 'YYYY-MM-DD') FROM PKG_DATE_to_date2(NULL, '20240315')", "2024-03-15"},
      {"SELECT vle_result FROM PKG_DATE_zi(NULL, '20240315')", "17"}}},
    // a package variable's initial value, read by the package's getter, another package's routine
    // (in a query and in a declaration) and a view
    {"InitialValueOfAPackageVariable",
     "CREATE TABLE Stoc (Cod numeric, Cant numeric); INSERT INTO Stoc SELECT g, g FROM generate_series(1, 50) g",
     {{"PKG_STOC", QStringLiteral(R"(CREATE OR REPLACE PACKAGE PKG_STOC IS
  g_min_qty NUMBER := 5;
  g_nota VARCHAR2(10) := '';
  c_baza CONSTANT NUMBER := 7;
  c_dublu CONSTANT NUMBER := c_baza * 2;
  g_prag NUMBER(5,1) := PKG_STOC.c_dublu + 0.25;
  FUNCTION get_min RETURN NUMBER;
  FUNCTION nota RETURN VARCHAR2;
END PKG_STOC;
)"),
       QStringLiteral(R"(CREATE OR REPLACE PACKAGE BODY PKG_STOC IS
  FUNCTION get_min RETURN NUMBER IS
  BEGIN
    RETURN g_min_qty;
  END;
  FUNCTION nota RETURN VARCHAR2 IS
  BEGIN
    RETURN NVL(g_nota, 'null') || NVL(PKG_STOC.g_nota, 'null');
  END;
END PKG_STOC;
)")},
      {"PKG_RAPORT", QStringLiteral(R"(CREATE OR REPLACE PACKAGE PKG_RAPORT IS
  FUNCTION numara RETURN NUMBER;
END PKG_RAPORT;
)"),
       QStringLiteral(R"(CREATE OR REPLACE PACKAGE BODY PKG_RAPORT IS
  FUNCTION numara RETURN NUMBER IS
    v_min NUMBER := PKG_STOC.g_min_qty;
    n NUMBER;
  BEGIN
    SELECT COUNT(*) INTO n FROM Stoc WHERE Cant >= PKG_STOC.g_min_qty;
    RETURN n * 100 + v_min;
  END;
END PKG_RAPORT;
)")},
      {nullptr, QStringLiteral("CREATE OR REPLACE VIEW V_STOC AS SELECT COUNT(*) AS Nr FROM Stoc WHERE Cant >= PKG_STOC.g_min_qty;\n"), {}}},
     {{"SELECT Nr FROM V_STOC", "46"},
      {"SELECT vle_result FROM PKG_STOC_get_min(NULL, NULL)", "5"},
      {"SELECT vle_result FROM PKG_STOC_nota(NULL, NULL)", "nullnull"},
      {"SELECT vle_result FROM PKG_STOC_g_nota(NULL, NULL)", "NULL"},
      {"SELECT vle_result FROM PKG_STOC_c_dublu(NULL, NULL)", "14"},
      {"SELECT vle_result FROM PKG_STOC_g_prag(NULL, NULL)", "14.3"},
      {"SELECT vle_result FROM PKG_RAPORT_numara(NULL, NULL)", "4605"},
      {"SELECT PKG_STOC_SETg_min_qty(48)", {}},
      {"SELECT Nr FROM V_STOC", "3"},
      {"SELECT vle_result FROM PKG_RAPORT_numara(NULL, NULL)", "348"},
      {"SELECT PKG_STOC_SETg_min_qty(NULL)", {}},
      {"SELECT vle_result FROM PKG_STOC_get_min(NULL, NULL)", "NULL"},
      {"SELECT set_config('PKG_STOC.g_min_qty', '', false)", {}}}},
    // a routine inside another reads the other's constants, a collection among them: it has them
    // too
    {"LocalRoutineReadsConstantsAroundIt", "",
     {{nullptr, QStringLiteral(R"(FUNCTION f_pret(i NUMBER) RETURN NUMBER IS
  TYPE t_n IS TABLE OF NUMBER;
  c_units CONSTANT t_n := t_n(10, 20, 30);
  c_k CONSTANT NUMBER := 3;
  c_nume CONSTANT VARCHAR2(10) := 'x';
  FUNCTION f_unit(j NUMBER) RETURN NUMBER IS
    c_k NUMBER := 2;
  BEGIN
    RETURN c_units(j) * c_k + LENGTH(c_nume);
  END;
  PROCEDURE p_adauga(v IN OUT NUMBER) IS
  BEGIN
    v := v + c_units(c_units.COUNT) * c_k;
  END;
  r NUMBER;
BEGIN
  r := f_unit(i);
  p_adauga(r);
  RETURN r;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_pret(NULL, 2)", "131"}}},
    // one that reads a variable around it, a collection by element, is marked, and fails saying so
    {"LocalRoutineReadsACollectionVariableAroundIt", "",
     {{nullptr, QStringLiteral(R"(FUNCTION f_suma(n NUMBER) RETURN NUMBER IS
  TYPE t_n IS TABLE OF NUMBER;
  v_units t_n := t_n();
  FUNCTION f_unit(i NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN v_units(i);
  END;
BEGIN
  v_units.EXTEND;
  v_units(1) := n;
  RETURN f_unit(1);
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_suma(NULL, 2)", "error: not converted: local routine using the variables around it"}},
     "f_unit: V_UNITS"},
    // ROWNUM < n and ROWNUM <= n with n negative, past any count, fractional or NULL
    {"RownumLimits", "CREATE TABLE Cinci (x numeric); INSERT INTO Cinci SELECT generate_series(1, 5)",
     {{nullptr, QStringLiteral(R"(FUNCTION f_sub(n NUMBER) RETURN NUMBER IS
  c NUMBER;
BEGIN
  SELECT COUNT(*) INTO c FROM Cinci WHERE ROWNUM < n;
  RETURN c;
END;
/
FUNCTION f_pana(n VARCHAR2) RETURN NUMBER IS
  c NUMBER;
BEGIN
  SELECT COUNT(*) INTO c FROM Cinci WHERE x > 0 AND ROWNUM <= n;
  RETURN c;
END;
/
FUNCTION f_scrise RETURN VARCHAR2 IS
  a NUMBER;
  b NUMBER;
  c NUMBER;
  d NUMBER;
  e NUMBER;
BEGIN
  SELECT COUNT(*) INTO a FROM Cinci WHERE ROWNUM < -2147483648;
  SELECT COUNT(*) INTO b FROM Cinci WHERE ROWNUM <= 99999999999999999999;
  SELECT COUNT(*) INTO c FROM Cinci WHERE ROWNUM < 99999999999999999999.5;
  SELECT COUNT(*) INTO d FROM Cinci WHERE ROWNUM < 2.5;
  SELECT COUNT(*) INTO e FROM Cinci WHERE ROWNUM <= -0.5;
  RETURN a || b || c || d || e;
END;
)"),
       {}}},
     {{"SELECT string_agg(coalesce(t.v::text, 'NULL') || '=' || f.vle_result, ' ' ORDER BY t.k) FROM (VALUES (1, -2147483648), (2, -3), "
       "(3, 0), (4, 1), (5, 2.5), (6, 3), (7, 99999999999999999999), (8, NULL)) t(k, v), f_sub(NULL, t.v) f",
       "-2147483648=0 -3=0 0=0 1=0 2.5=2 3=2 99999999999999999999=5 NULL=0"},
      {"SELECT string_agg(coalesce(t.v, 'NULL') || '=' || f.vle_result, ' ' ORDER BY t.k) FROM (VALUES (1, '-1'), (2, '0'), "
       "(3, '2.5'), (4, '5'), (5, '1e30'), (6, NULL)) t(k, v), f_pana(NULL, t.v) f",
       "-1=0 0=0 2.5=2 5=5 1e30=5 NULL=0"},
      {"SELECT vle_result FROM f_scrise(NULL, NULL)", "05520"}}},
};

class Calls : public ConvertedCodeTest, public ::testing::WithParamInterface<CallCase> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

// The units converted by one converter, in their order, as the corpus test converts a unit's.
QString converted(const std::vector<TUnitText> &Units, QString &Refusal)
{
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    QString pg;
    for (const TUnitText &u : Units) {
        auto spec = std::make_unique<TStringList>();
        spec->SetText(u.spec);
        if (u.package) {
            auto body = std::make_unique<TStringList>();
            body->SetText(u.body);
            c.FVarGlobale->EmptyDataSet();
            if (!c.OraPackageToPGFunctions(QLatin1String(u.package), QStringLiteral("MARTOR"), spec, body))
                Refusal = c.Refusal;
        } else {
            c.FPGOutput->Clear();
            if (c.OracleToXmlByClipBoard(spec.get(), false))
                c.XmlToPostgres();
            else
                Refusal = c.Refusal;
        }
        pg += c.FPGOutput->Text();
    }
    return pg;
}

TEST_P(Calls, ConvertedUnitsAnswerAsOracle)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const CallCase &cc = GetParam();
    if (!cc.setup.isEmpty())
        Conn->ExecSQL(cc.setup);
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "with the function table" : "without the function table");
        ExeFolder exe{table};
        QString refusal;
        const QString pg = converted(cc.units, refusal);
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        if (cc.marked.isEmpty())
            EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
        else
            EXPECT_TRUE(pg.contains(QStringLiteral("not converted (local routine using the variables around it): ") + cc.marked))
                << pg.toStdString();
        CreateAndCheck(pg, cc.checks);
    }
}

// ---- a package given to the statement call ------------------------------------------------------

// OracleSqlToPostgres given a package as one text, as a developer pastes it: converted as the function
// harvest converts one (its header read for its variables, then its body), so that its state
// is kept between calls; or, for a text it cannot convert so, refused naming the call that does,
// with the text given back.
struct TPackageText {
    const char *Shows;
    QString Text;
    QString Failure;   // "" when it converts; otherwise what the failure holds
    std::vector<TCheck> Checks;
};

const QString kCounterSpec = QStringLiteral(R"(CREATE OR REPLACE PACKAGE pkg_counter IS
  -- its PACKAGE BODY follows
  g_count NUMBER := 0;
  c_step CONSTANT NUMBER := 2;
  FUNCTION next_no RETURN NUMBER;
  PROCEDURE reset_no(p_start NUMBER);
END pkg_counter;
/
)");
const QString kCounterBody = QStringLiteral(R"(CREATE OR REPLACE PACKAGE BODY pkg_counter IS
  g_label VARCHAR2(30) := 'PACKAGE BODY';
  FUNCTION next_no RETURN NUMBER IS
  BEGIN
    g_count := g_count + c_step;
    RETURN g_count;
  END;
  PROCEDURE reset_no(p_start NUMBER) IS
  BEGIN
    g_count := p_start;
    g_label := 'reset';
  END;
END pkg_counter;
/
)");

const TPackageText kPackageTexts[] = {
    // the counter counts on from call to call, and from where a reset left it: 2, 4; 10 + 2; its
    // body's own variable set
    {"SpecificationAndBody",
     kCounterSpec + kCounterBody,
     {},
     {{"SELECT vle_result FROM pkg_counter_next_no(NULL, NULL)", "2"},
      {"SELECT vle_result FROM pkg_counter_next_no(NULL, NULL)", "4"},
      {"SELECT pkg_counter_reset_no(10)", {}},
      {"SELECT vle_result FROM pkg_counter_next_no(NULL, NULL)", "12"},
      {"SELECT vle_result FROM pkg_counter_g_label(NULL, NULL)", "reset"}}},
    // a body alone keeps the variables it declares
    {"BodyAlone",
     QStringLiteral(R"(PACKAGE BODY pkg_alone IS
  g_total NUMBER := 5;
  FUNCTION add_to(p NUMBER) RETURN NUMBER IS
  BEGIN
    g_total := g_total + p;
    RETURN g_total;
  END;
END pkg_alone;
)"),
     {},
     {{"SELECT vle_result FROM pkg_alone_add_to(NULL, 1)", "6"}, {"SELECT vle_result FROM pkg_alone_add_to(NULL, 2)", "8"}}},
    // a header alone: its variables and constants
    {"SpecificationAlone",
     QStringLiteral("CREATE OR REPLACE PACKAGE pkg_settings AS\n  c_rate CONSTANT NUMBER := 19;\n  g_name VARCHAR2(20) := 'shop';\nEND;\n"),
     {},
     {{"SELECT (SELECT vle_result FROM pkg_settings_c_rate(NULL, NULL)) || ' ' || (SELECT vle_result FROM pkg_settings_g_name(NULL, NULL))",
       "19 shop"}}},
    // named with its owner, both quoted
    {"QuotedOwnerAndName",
     QStringLiteral("CREATE OR REPLACE PACKAGE \"APPS\".\"PKG_QUOTED\" IS\n  g NUMBER := 1;\n  FUNCTION next_g RETURN NUMBER;\nEND;\n/\n"
                    "CREATE OR REPLACE PACKAGE BODY \"APPS\".\"PKG_QUOTED\" IS\n  FUNCTION next_g RETURN NUMBER IS\n  BEGIN\n    g := g + 1;\n"
                    "    RETURN g;\n  END;\nEND;\n/\n"),
     {},
     {{"SELECT vle_result FROM pkg_quoted_next_g(NULL, NULL)", "2"}}},
    // what one call of the package's conversion cannot take
    {"TwoPackages",
     kCounterSpec + kCounterBody + QStringLiteral("CREATE OR REPLACE PACKAGE pkg_other IS\n  g NUMBER;\nEND;\n"),
     QStringLiteral("OraPackageToPGFunctions"),
     {}},
    {"APackageBesideAFunction",
     kCounterSpec + QStringLiteral("CREATE OR REPLACE FUNCTION f_one RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;\n/\n") + kCounterBody,
     QStringLiteral("OraPackageToPGFunctions"),
     {}},
};

class PackageText : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{false};
    ParserProgram Parser{Folder.Path()};
};

TEST_F(PackageText, APackageGivenToTheStatementCallIsConvertedWithItsStateOrRefused)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    for (const TPackageText &p : kPackageTexts) {
        SCOPED_TRACE(p.Shows);
        QString failure = QStringLiteral("stale");
        const QString pg = OracleSqlToPostgres(p.Text, &failure);
        if (!p.Failure.isEmpty()) {
            EXPECT_TRUE(failure.contains(p.Failure)) << failure.toStdString();
            EXPECT_EQ(pg, p.Text);
            continue;
        }
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
        CreateAndCheck(pg, p.Checks);
    }
    EXPECT_TRUE(Harness.MessageBoxes.isEmpty()) << Harness.MessageBoxes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EmptyText, Calls, ::testing::ValuesIn(kEmptyText), [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Resolution, Calls, ::testing::ValuesIn(kCalls), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
