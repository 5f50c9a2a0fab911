// Forms of Oracle code whose plain conversion PostgreSQL would refuse, or would run as another
// meaning, are converted or marked, never written as they stand: each unit created on the test server
// and called, or, marked, failing to load with the converter's message; and what Oracle itself
// refuses is refused by the converter with its message.
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct FormCase {
    const char *name;
    QString setup;
    std::vector<TUnitLoad> units;   // converted in their order by one converter, each loaded on its own
    std::vector<TCheck> checks;
};
void PrintTo(const FormCase &c, std::ostream *os) { *os << c.name; }

QString parameters(int Count)
{
    QStringList p;
    for (int i = 1; i <= Count; ++i)
        p << QStringLiteral("p%1 NUMBER").arg(i);
    return p.join(QStringLiteral(", "));
}

const FormCase kForms[] = {
    // ** and a control character of a literal are Oracle's POWER and CHR, whatever the package
    // declares; a call the code writes of POWER or CHR is the package's
    {"PowerAndChrOfTheOperatorAndTheLiteralAreOraclesOwn",
     {},
     {{QStringLiteral("PACKAGE PKG_M\n"
                      "CREATE OR REPLACE PACKAGE PKG_M IS\n  FUNCTION POWER(a NUMBER, b NUMBER) RETURN NUMBER;\n"
                      "  FUNCTION CHR(n NUMBER) RETURN VARCHAR2;\n  FUNCTION t RETURN VARCHAR2;\n  FUNCTION u RETURN VARCHAR2;\nEND PKG_M;\n"
                      "--body\nCREATE OR REPLACE PACKAGE BODY PKG_M IS\n"
                      "  FUNCTION POWER(a NUMBER, b NUMBER) RETURN NUMBER IS BEGIN RETURN 42; END;\n"
                      "  FUNCTION CHR(n NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'X'; END;\n"
                      "  FUNCTION t RETURN VARCHAR2 IS BEGIN RETURN 'a\x01" "b' || (2 ** 3); END;\n"
                      "  FUNCTION u RETURN VARCHAR2 IS BEGIN RETURN POWER(2, 3) || CHR(65); END;\nEND PKG_M;\n"),
       {}}},
     {{"SELECT ascii(substr(vle_result, 2, 1)), replace(vle_result, chr(1), '') FROM PKG_M_t(NULL, NULL)", "1 | ab8"},
      {"SELECT vle_result FROM PKG_M_u(NULL, NULL)", "42X"}}},
    // FLOAT(n) of more binary digits than PostgreSQL's float holds (54 to 126), in a CAST, a SUBTYPE,
    // a parameter and a package's variable, is a NUMBER, as a variable of it is: exact, as Oracle's
    {"FloatIsANumberOfAnyPrecision",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_F
CREATE OR REPLACE PACKAGE PKG_F IS
  SUBTYPE t_big IS FLOAT(100);
  g_f FLOAT(60) := 1.5;
  FUNCTION f(p FLOAT(80)) RETURN NUMBER;
  FUNCTION sum3(a FLOAT, b FLOAT(20)) RETURN FLOAT;
END PKG_F;
--body
CREATE OR REPLACE PACKAGE BODY PKG_F IS
  FUNCTION f(p FLOAT(80)) RETURN NUMBER IS
    v t_big := p;
    w FLOAT(126) := 2;
  BEGIN
    RETURN CAST(v AS FLOAT(126)) + g_f + w;
  END;
  FUNCTION sum3(a FLOAT, b FLOAT(20)) RETURN FLOAT IS
  BEGIN
    RETURN a + b + g_f;
  END;
END PKG_F;
)"),
       {}}},
     {{"SELECT vle_result FROM PKG_F_f(NULL, 1.25)", "4.75"}, {"SELECT vle_result FROM PKG_F_sum3(NULL, 0.1, 0.2)", "1.8"}}},
    // a default of the header that reads a variable of the package or calls a routine it declares
    // further on, left out in the body, and one of the body: read once the package has started
    // (its initialisation sets g_rate to 20), the variable through its setting, the routine as called
    {"HeaderDefaultsReadThePackageAsCalled",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_H
CREATE OR REPLACE PACKAGE PKG_H IS
  g_rate NUMBER := 10;
  FUNCTION f(n NUMBER := g_rate + 1, m NUMBER := base) RETURN NUMBER;
  FUNCTION base RETURN NUMBER;
  FUNCTION g RETURN NUMBER;
  FUNCTION h RETURN NUMBER;
END PKG_H;
--body
CREATE OR REPLACE PACKAGE BODY PKG_H IS
  FUNCTION k(n NUMBER := g_rate * 2) RETURN NUMBER IS BEGIN RETURN n; END;
  FUNCTION base RETURN NUMBER IS BEGIN RETURN 100; END;
  FUNCTION f(n NUMBER, m NUMBER) RETURN NUMBER IS BEGIN RETURN n + m; END;
  FUNCTION g RETURN NUMBER IS BEGIN RETURN f(); END;
  FUNCTION h RETURN NUMBER IS BEGIN RETURN k(); END;
BEGIN
  g_rate := 20;
END PKG_H;
)"),
       {}}},
     {{"SELECT vle_result FROM PKG_H_f(NULL)", "121"},
      {"SELECT vle_result FROM PKG_H_g(NULL, NULL)", "121"},
      {"SELECT vle_result FROM PKG_H_h(NULL, NULL)", "40"}}},
    // a package's constant (of a collection type too) is no target of an assignment, of INTO or of
    // an OUT argument, in its package or in another unit (Oracle: PLS-00363 as the unit is compiled):
    // no setter is made for it, the statement fails naming it, and the constant keeps the value the
    // package's start gave it; the package's variable beside it is set as before
    {"APackagesConstantIsNoAssignmentTarget",
     {},
     {{QStringLiteral(R"(PACKAGE PKG_C
CREATE OR REPLACE PACKAGE PKG_C IS
  c_limit CONSTANT NUMBER := 100;
  c_tag CONSTANT VARCHAR2(5) := 'ab';
  TYPE t_list IS TABLE OF VARCHAR2(5);
  c_list CONSTANT t_list := t_list('x', 'y');
  g_var NUMBER := 5;
  FUNCTION limit_of RETURN NUMBER;
  PROCEDURE reset_limit;
END PKG_C;
--body
CREATE OR REPLACE PACKAGE BODY PKG_C IS
  FUNCTION limit_of RETURN NUMBER IS
  BEGIN
    RETURN c_limit + g_var;
  END;
  PROCEDURE reset_limit IS
  BEGIN
    c_limit := 0;
  END;
BEGIN
  g_var := c_limit + 10;
END PKG_C;
)"),
       {}},
      {QStringLiteral("CREATE OR REPLACE PROCEDURE p_out(x OUT VARCHAR2) IS\nBEGIN\n  x := 'zz';\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_set RETURN NUMBER IS\nBEGIN\n  PKG_C.c_limit := 1;\n  RETURN PKG_C.c_limit;\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_into RETURN NUMBER IS\nBEGIN\n  SELECT 7 INTO PKG_C.c_limit FROM dual;\n  RETURN 0;\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_out RETURN VARCHAR2 IS\nBEGIN\n  p_out(PKG_C.c_tag);\n  RETURN PKG_C.c_tag;\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_list RETURN VARCHAR2 IS\nBEGIN\n  PKG_C.c_list(1) := 'z';\n  RETURN PKG_C.c_list(1);\nEND;\n"), {}},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_var RETURN NUMBER IS\nBEGIN\n  PKG_C.g_var := 7;\n"
                      "  RETURN PKG_C.c_limit + PKG_C.g_var + LENGTH(PKG_C.c_tag);\nEND;\n"),
       {}}},
     {{"SELECT vle_result FROM PKG_C_limit_of(NULL, NULL)", "210"},
      {"SELECT PKG_C_SETc_limit(0)", "error: function pkg_c_setc_limit(integer) does not exist"},
      {"SELECT PKG_C_reset_limit()",
       "error: not converted: assignment Oracle refuses, expression 'C_LIMIT' cannot be used as an assignment target (PLS-00363) in "
       "PKG_C_reset_limit: c_limit := 0"},
      {"SELECT vle_result FROM f_set(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_LIMIT' cannot be used as an assignment target (PLS-00363) in f_set"},
      {"SELECT vle_result FROM f_into(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_LIMIT' cannot be used as an assignment target (PLS-00363) in f_into"},
      {"SELECT vle_result FROM f_out(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_TAG' cannot be used as an assignment target (PLS-00363) in f_out"},
      {"SELECT vle_result FROM f_list(NULL, NULL)",
       "error: not converted: assignment Oracle refuses, expression 'PKG_C.C_LIST' cannot be used as an assignment target (PLS-00363) in f_list"},
      {"SELECT vle_result FROM f_var(NULL, NULL)", "109"},
      {"SELECT vle_result FROM PKG_C_limit_of(NULL, NULL)", "107"}}},
    // ROWNUM < a + 1 reads the query's column: Oracle compares it row by row, which no LIMIT does; a
    // bound of a parameter and of a subquery still limits the rows
    {"RownumBoundOfTheQuerysOwnColumns",
     "CREATE TABLE Cinci (x numeric); INSERT INTO Cinci SELECT generate_series(1, 5)",
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_rn(n NUMBER) RETURN NUMBER IS
  c NUMBER;
BEGIN
  IF n IS NULL THEN
    SELECT COUNT(*) INTO c FROM Cinci WHERE ROWNUM < x + 1;
  ELSE
    SELECT COUNT(*) INTO c FROM Cinci WHERE x > 0 AND ROWNUM <= n + (SELECT MIN(x) FROM Cinci);
  END IF;
  RETURN c;
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_rn(NULL, 2)", "3"},
      {"SELECT vle_result FROM f_rn(NULL, 9)", "5"},
      {"SELECT vle_result FROM f_rn(NULL, NULL)", "error: not converted: pseudo-column in f_rn: ROWNUM"}}},
    // TABLE OF the type of a field of a record variable of the routine, which PL/pgSQL takes
    // nowhere: the field's declared type, as a variable's of it
    {"CollectionOfARecordsField",
     {},
     {{QStringLiteral(R"(CREATE OR REPLACE FUNCTION f_tb RETURN NUMBER IS
  TYPE r_t IS RECORD (a NUMBER(5), b VARCHAR2(3));
  v r_t;
  y v.a%TYPE := 7;
  TYPE t1 IS TABLE OF v.a%TYPE;
  TYPE t2 IS TABLE OF v.b%TYPE INDEX BY PLS_INTEGER;
  x1 t1 := t1(1, 2.6);
  x2 t2;
BEGIN
  x2(1) := 'abc';
  RETURN y + x1(2) + LENGTH(x2(1));
END;
)"),
       {}}},
     {{"SELECT vle_result FROM f_tb(NULL, NULL)", "13"}}},
    // PostgreSQL takes at most 100 parameters, a function's result among them
    {"MoreParametersThanPostgreSQLTakes",
     {},
     {{QStringLiteral("CREATE OR REPLACE FUNCTION f_many(%1) RETURN NUMBER IS\nBEGIN\n  RETURN p1 + p100;\nEND;\n").arg(parameters(100)),
       "not converted: routine of more than 100 parameters in f_many: FUNCTION f_many (p1 NUMBER"},
      {QStringLiteral("CREATE OR REPLACE FUNCTION f_most(%1) RETURN NUMBER IS\nBEGIN\n  RETURN p1 + p99;\nEND;\n").arg(parameters(99)), {}},
      {QStringLiteral("CREATE OR REPLACE PROCEDURE p_most(%1) IS\nBEGIN\n  INSERT INTO Dus VALUES (p1 + p100);\nEND;\n").arg(parameters(100)),
       {}}},
     {{"SELECT vle_result FROM f_most(NULL, 1" + QStringLiteral(", 0").repeated(97) + ", 2)", "3"},
      {"SELECT p_most(4" + QStringLiteral(", 0").repeated(98) + ", 5)", {}},
      {"SELECT v FROM Dus", "9"}}},
};

class RefusedOnServer : public ConvertedCodeTest {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

class RefusedForms : public RefusedOnServer, public ::testing::WithParamInterface<FormCase> {};

TEST_P(RefusedForms, AreConvertedOrMarked)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const FormCase &fc = GetParam();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE Dus (v numeric)") + (fc.setup.isEmpty() ? QString() : u';' + fc.setup));
    ExeFolder exe{false};
    TestConverter c;
    QString all;
    LoadUnits(c, fc.units, all);
    RunChecks(fc.checks, all);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, RefusedForms, ::testing::ValuesIn(kForms), [](const auto &info) { return std::string(info.param.name); });

// A unit that knows a package only by the function table its harvest left (a constant has getters
// there and no setter) refuses an assignment to the package's constant as the harvest's own units do,
// and sets its variable; one converted before the package, which cannot tell a constant from a
// variable, calls the setter the constant does not have, and fails there, naming it.
TEST_F(RefusedOnServer, APackagesConstantKnownByTheFunctionTableOrNotAtAll)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    ExeFolder exe{false};
    TestConverter before;   // made before the harvest left its table
    QString pg;
    {
        TestConverter harvest;
        harvest.inGetInfoFunctiiVLE = true;
        pg = ConvertUnit(harvest, QStringLiteral("PACKAGE PKG_K\nCREATE OR REPLACE PACKAGE PKG_K IS\n  c_max CONSTANT NUMBER := 3;\n"
                                                 "  g_n NUMBER := 1;\nEND PKG_K;\n--body\nCREATE OR REPLACE PACKAGE BODY PKG_K IS\nEND PKG_K;\n"),
                         {});
        harvest.FFunctii->SaveToFile(exe.Path() + QStringLiteral("/VLE_Functions.fds"), sfBinary);
    }
    TestConverter byTable;
    const auto unit = [](const char *Name, const char *Body) {
        return QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURN NUMBER IS\nBEGIN\n%2\nEND;\n").arg(QLatin1String(Name), QLatin1String(Body));
    };
    pg += ConvertUnit(byTable, unit("f_table", "  PKG_K.c_max := 9;\n  RETURN PKG_K.c_max;"), {});
    pg += ConvertUnit(byTable, unit("f_table_var", "  PKG_K.g_n := 2;\n  RETURN PKG_K.g_n + PKG_K.c_max;"), {});
    pg += ConvertUnit(before, unit("f_before", "  PKG_K.c_max := 9;\n  RETURN PKG_K.c_max;"), {});
    CreateAndCheck(pg, {{"SELECT vle_result FROM f_table(NULL, NULL)",
                         "error: not converted: assignment Oracle refuses, expression 'PKG_K.C_MAX' cannot be used as an assignment target "
                         "(PLS-00363) in f_table"},
                        {"SELECT vle_result FROM f_table_var(NULL, NULL)", "5"},
                        {"SELECT vle_result FROM f_before(NULL, NULL)", "error: function pkg_k_setc_max(integer) does not exist"},
                        {"SELECT vle_result FROM PKG_K_c_max(NULL, NULL)", "3"}});
}

// A size Oracle refuses (NUMBER(0), VARCHAR2(0), NUMBER(1001), NUMBER(2**10), VARCHAR2(5*0)) is refused
// by the converter as Oracle refuses it, with the place: nothing is converted.
TEST(RefusedSizes, AreRefusedWithTheirPlace)
{
    TTestHarness harness;
    ExchangeFolder folder;
    ParserProgram parser{folder.Path()};
    ASSERT_TRUE(parser.Running()) << "the parser program did not start";
    ExeFolder exe{false};
    const std::pair<const char *, const char *> cases[] = {
        {"  a NUMBER(0);", "ERROR at line 2, column 12: the precision 0 of NUMBER is out of range (1 to 38)"},
        {"  a VARCHAR2(0);", "ERROR at line 2, column 14: the length 0 of VARCHAR2 is out of range (1 to 32767)"},
        {"  a NUMBER(1001);", "ERROR at line 2, column 12: the precision 1001 of NUMBER is out of range (1 to 38)"},
        {"  a NUMBER(2**10);", "ERROR at line 2, column 12: the precision 1024 (2**10) of NUMBER is out of range (1 to 38)"},
        {"  a VARCHAR2(5*0);", "ERROR at line 2, column 14: the length 0 (5*0) of VARCHAR2 is out of range (1 to 32767)"},
    };
    for (const auto &[declaration, refusal] : cases) {
        TestConverter c;
        TStringList text;
        text.SetText(QStringLiteral("CREATE OR REPLACE FUNCTION f_sz RETURN NUMBER IS\n%1\nBEGIN\n  RETURN 1;\nEND;\n").arg(QLatin1String(declaration)));
        EXPECT_FALSE(c.OracleToXmlByClipBoard(&text, false)) << declaration;
        EXPECT_EQ(c.Refusal, QLatin1String(refusal));
    }
}

}  // namespace
