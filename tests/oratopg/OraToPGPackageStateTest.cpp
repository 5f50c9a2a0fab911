// A package's variables read and set from outside the package: by a routine, a query in a routine, a
// view and a script's query, converted after the package by the converter that converted it (as the
// function harvest converts them, or with the package still in hand), by another converter that knows
// the package only by its function table, or before the package. Each reader runs in a session of its
// own, which has started no package, on the test server, and sees what Oracle's reader sees: the
// values the package computes as it starts, and the start's error. A view or a query starts the
// package once, not once a row.
#include "tests/oratopg/oratopgtest.h"

#include "platform/db/FDMemTable.h"
#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

// PKG_ST computes g_six from c_base as it starts (Oracle: 6); PKG_BAD's start fails, 31 January and a
// month being no date (Oracle: ORA-01839, SQLCODE -1839, before anything of the package is read).
// PKG_ST's own SETG_NOTE and SETG_FREE take the place of the setters the harvest would generate;
// g#1 and v$x are named with Oracle's # and $.
const QString kStarted = QStringLiteral(R"(PACKAGE PKG_ST
CREATE OR REPLACE PACKAGE PKG_ST IS
  c_base CONSTANT NUMBER := 5;
  g_six NUMBER := c_base + 1;
  g_label VARCHAR2(10) := 'L';
  g_note VARCHAR2(10) := 'N';
  g_free VARCHAR2(10);
  g#1 NUMBER := 5;
  v$x VARCHAR2(10) := 'a';
  FUNCTION six RETURN NUMBER;
  PROCEDURE setg_note(p VARCHAR2);
  PROCEDURE setg_free(p VARCHAR2);
  FUNCTION note RETURN VARCHAR2;
  FUNCTION signs RETURN VARCHAR2;
  PROCEDURE set_signs(p NUMBER);
END PKG_ST;
--body
CREATE OR REPLACE PACKAGE BODY PKG_ST IS
  FUNCTION six RETURN NUMBER IS
  BEGIN
    RETURN g_six;
  END;
  PROCEDURE setg_note(p VARCHAR2) IS
  BEGIN
    g_note := UPPER(p);
  END;
  PROCEDURE setg_free(p VARCHAR2) IS
  BEGIN
    g_free := UPPER(p);
  END;
  FUNCTION note RETURN VARCHAR2 IS
  BEGIN
    RETURN NVL(g_note, '-') || NVL(g_free, '+');
  END;
  FUNCTION signs RETURN VARCHAR2 IS
  BEGIN
    RETURN g#1 || v$x;
  END;
  PROCEDURE set_signs(p NUMBER) IS
  BEGIN
    g#1 := p;
    v$x := v$x || 'b';
  END;
END PKG_ST;
)");
const QString kFailing = QStringLiteral(R"(PACKAGE PKG_BAD
CREATE OR REPLACE PACKAGE PKG_BAD IS
  g_start DATE := DATE '2024-01-31';
  g_next DATE := g_start + INTERVAL '1' MONTH;
  g_flag NUMBER := 1;
  FUNCTION flag RETURN NUMBER;
END PKG_BAD;
--body
CREATE OR REPLACE PACKAGE BODY PKG_BAD IS
  FUNCTION flag RETURN NUMBER IS
  BEGIN
    RETURN g_flag;
  END;
END PKG_BAD;
)");

// Readers in routines: a statement, a declaration, a query, a writer; a handler that takes the start's error.
const QString kRoutines = QStringLiteral(R"(CREATE OR REPLACE FUNCTION r_stmt RETURN NUMBER IS
BEGIN
  RETURN PKG_ST.g_six;
END;
/
CREATE OR REPLACE FUNCTION r_decl RETURN NUMBER IS
  x NUMBER := PKG_ST.g_six * 10;
BEGIN
  RETURN x;
END;
/
CREATE OR REPLACE FUNCTION r_query RETURN NUMBER IS
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM st_rows WHERE v = PKG_ST.g_six;
  RETURN n;
END;
/
CREATE OR REPLACE FUNCTION r_label RETURN VARCHAR2 IS
BEGIN
  RETURN NVL(PKG_ST.g_label, '-') || PKG_ST.six;
END;
/
CREATE OR REPLACE PROCEDURE r_set(p VARCHAR2) IS
BEGIN
  PKG_ST.g_label := p;
END;
/
CREATE OR REPLACE PROCEDURE r_note(p VARCHAR2) IS
BEGIN
  PKG_ST.g_note := p;
  PKG_ST.g_free := p;
END;
/
CREATE OR REPLACE FUNCTION r_signs RETURN VARCHAR2 IS
BEGIN
  RETURN PKG_ST.g#1 || PKG_ST.v$x || ' ' || PKG_ST.signs;
END;
/
CREATE OR REPLACE PROCEDURE r_signs_set(p NUMBER) IS
BEGIN
  PKG_ST.g#1 := p;
  PKG_ST.v$x := 'c';
END;
/
CREATE OR REPLACE FUNCTION r_bad RETURN NUMBER IS
BEGIN
  RETURN PKG_BAD.g_flag;
END;
/
CREATE OR REPLACE FUNCTION r_bad_caught RETURN NUMBER IS
BEGIN
  RETURN PKG_BAD.g_flag;
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLCODE;
END;
)");
// Readers in SQL: Oracle's view reads a package's state through its functions (its variables only in
// PL/SQL, where a statement binds them once); the converter takes the variables there too.
const QString kView = QStringLiteral("CREATE OR REPLACE VIEW v_st AS SELECT id, PKG_ST.six AS by_function, PKG_ST.g_six AS six, "
                                     "PKG_ST.g_label AS label FROM st_rows;\n");
const QString kScriptQuery = QStringLiteral("SELECT COUNT(*) FROM st_rows WHERE v = PKG_ST.g_six;\n");

struct TOrder {
    const char *Name;
    bool ReadersFirst;        // the readers converted before the packages
    bool FunctionTable;       // by a converter that knows the packages by the function table an earlier harvest left
    bool KeepPackage;         // by the converter of the packages, which keeps the last one in hand
};

class PackageState : public ConvertedCodeTest, public ::testing::WithParamInterface<TOrder> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};

    // with the calls of functions counted, which starts_in reads
    QString InFreshSession(const QString &Sql) { return ConvertedCodeTest::InFreshSession(Sql, QStringLiteral("SET track_functions = 'all'")); }
};

QString convertPackages(TestConverter &C)
{
    QString pg = ConvertUnit(C, kFailing, {});
    C.FPGOutput->Clear();
    pg += ConvertUnit(C, kStarted, {});   // the package a converter that keeps its last one has in hand
    C.FPGOutput->Clear();
    return pg;
}

TEST_P(PackageState, EveryReaderStartsThePackageAndSeesWhatOracleSees)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const TOrder &order = GetParam();
    ExeFolder exe{false};
    Conn->ExecSQL(QStringLiteral("CREATE TABLE st_rows (id numeric PRIMARY KEY, v numeric); INSERT INTO st_rows VALUES (1, 6), (2, 7), (3, 6)"));

    QString packages, readers, script;
    auto convertReaders = [&](TestConverter &C) {
        if (!order.KeepPackage) {
            C.FPackageName.clear();   // as the harvest converts the routines after the packages
            readers += ConvertUnit(C, kRoutines, {});
            C.FPGOutput->Clear();
        }
        readers += ConvertUnit(C, kView, {});
        C.FPGOutput->Clear();
        script = ConvertUnit(C, kScriptQuery, {});
        C.FPGOutput->Clear();
    };
    if (!order.FunctionTable) {
        TestConverter c;
        packages = convertPackages(c);
        convertReaders(c);
    } else {
        {
            TestConverter earlier;   // the harvest that left the function table
            earlier.inGetInfoFunctiiVLE = true;
            convertPackages(earlier);
            earlier.FFunctii->SaveToFile(exe.Path() + QStringLiteral("/VLE_Functions.fds"), sfBinary);
        }
        TestConverter c;
        if (order.ReadersFirst) {
            convertReaders(c);
            packages = convertPackages(c);
        } else {
            packages = convertPackages(c);
            TestConverter other;
            convertReaders(other);
        }
    }
    EXPECT_FALSE((packages + readers + script).contains(QLatin1String("not converted"))) << (readers + script).toStdString();
    CreateAndCheck(packages + readers, {});

    struct TCase {
        const char *What, *Sql, *Expected;
        bool Routine;
    } const cases[] = {
        {"a routine's statement", "SELECT vle_result FROM r_stmt(NULL, NULL)", "6", true},
        {"a routine's declaration", "SELECT vle_result FROM r_decl(NULL, NULL)", "60", true},
        {"a query in a routine", "SELECT vle_result FROM r_query(NULL, NULL)", "2", true},
        {"a variable with its initial value, and a function", "SELECT vle_result FROM r_label(NULL, NULL)", "L6", true},
        // a writer starts the package first, which would otherwise give the variable its initial value later
        {"a writer, then a reader", "SELECT r_set('M');; SELECT vle_result FROM r_label(NULL, NULL)", "M6", true},
        {"NULL given to a variable with an initial value", "SELECT r_set(NULL);; SELECT vle_result FROM r_label(NULL, NULL)", "-6", true},
        // without generated setters, read by the package's own routine: an initial value, none
        {"NULL given to variables whose package has their setters' names",
         "SELECT r_note('m');; SELECT r_note(NULL);; SELECT vle_result FROM PKG_ST_note(NULL, NULL)", "-+", true},
        {"a value given to variables whose package has their setters' names",
         "SELECT r_note('m');; SELECT vle_result FROM PKG_ST_note(NULL, NULL)", "mm", true},
        // variables named with # and $, read and set by the package's routines and another unit's
        {"variables named with # and $", "SELECT vle_result FROM r_signs(NULL, NULL)", "5a 5a", true},
        {"variables named with # and $ set by another unit", "SELECT r_signs_set(7);; SELECT vle_result FROM r_signs(NULL, NULL)", "7c 7c", true},
        {"variables named with # and $ set by the package's routine",
         "SELECT r_signs_set(7);; SELECT PKG_ST_set_signs(8);; SELECT vle_result FROM r_signs(NULL, NULL)", "8cb 8cb", true},
        {"a start that fails", "SELECT vle_result FROM r_bad(NULL, NULL)", "error: [FireDAC][Phys][PG][libpq] ERROR:  ORA-01839: date not valid for month specified",
         true},
        {"a start that fails, in a handler", "SELECT vle_result FROM r_bad_caught(NULL, NULL)", "-1839", true},
        {"a view", "SELECT six, label FROM v_st ORDER BY id", "6 | L; 6 | L; 6 | L", false},
        {"a view through the package's function", "SELECT by_function FROM v_st ORDER BY id", "6; 6; 6", false},
        {"a script's query", nullptr, "2", false},
    };
    for (const TCase &k : cases) {
        if (k.Routine && order.KeepPackage)
            continue;   // the routines would be the package's
        SCOPED_TRACE(k.What);
        EXPECT_EQ(InFreshSession(k.Sql ? QString::fromLatin1(k.Sql) : script), QString::fromLatin1(k.Expected)) << (readers + script).toStdString();
    }

    // the view and the script's query start the package once for the query (the view once for each
    // variable it reads, in a query of its own), whatever the rows they read
    Conn->ExecSQL(QStringLiteral("INSERT INTO st_rows SELECT g, g % 10 FROM generate_series(4, 2000) g; "
                                 "CREATE FUNCTION starts_in(q text) RETURNS bigint AS $$ BEGIN EXECUTE q; "
                                 "RETURN pg_stat_get_xact_function_calls('vle_package_init'::regproc); END $$ LANGUAGE plpgsql"));
    EXPECT_EQ(InFreshSession(QStringLiteral("SELECT starts_in('SELECT count(*) FROM v_st WHERE six = 6 AND label = ''L''')")), QStringLiteral("2"));
    QString query = script.trimmed();
    query.chop(1);
    EXPECT_EQ(InFreshSession(QStringLiteral("SELECT starts_in('%1')").arg(query.replace(u'\'', QStringLiteral("''")))), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(OraToPG, PackageState,
                         ::testing::Values(TOrder{"PackageFirstAsTheHarvest", false, false, false},
                                           TOrder{"PackageFirstKeptInHand", false, false, true},
                                           TOrder{"PackageFirstAnotherConverterWithTheFunctionTable", false, true, false},
                                           TOrder{"ReadersFirstWithTheFunctionTable", true, true, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
