// Packages that use each other whatever the order they are converted and created in: a package
// converted before another that it reads (its variables, constants, routines with and without
// arguments, its setters, in PL/SQL and in SQL), after it, or by another converter that knows nothing
// of it; created before or after it. Two packages whose starts read each other's variables see what
// Oracle's see: the package being started is instantiated already, its variables given their initial
// values so far. Each reader runs in a session of its own on the test server.
//
// Oracle's answers follow the PL/SQL Language Reference, "Package Instantiation and Initialization"
// (a package is instantiated, its variables given their initial values in the order they are declared,
// then its initialization part run, when it is first referenced in a session; a reference to a
// package while it is being instantiated finds it instantiated) and "Subprogram Parameters" (an
// omitted parameter takes its default).
#include "tests/oratopg/oratopgtest.h"

#include "platform/vcl/TestHarness.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

// pkg_one reads pkg_two: 40 + 2, 1 + 41, 2 + 4 * 10, 100 + 5, the rows 2 and 41 of nums, 'two!'.
const QString kReadTwo = QStringLiteral(R"(PACKAGE pkg_two
CREATE OR REPLACE PACKAGE pkg_two IS
  v NUMBER := 40;
  c CONSTANT NUMBER := 2;
  label VARCHAR2(10) := 'two';
  FUNCTION plus(p NUMBER) RETURN NUMBER;
  FUNCTION two RETURN NUMBER;
  FUNCTION tens(p NUMBER DEFAULT 4) RETURN NUMBER;
  PROCEDURE bump(n NUMBER);
END pkg_two;
--body
CREATE OR REPLACE PACKAGE BODY pkg_two IS
  FUNCTION plus(p NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN p + 41;
  END;
  FUNCTION two RETURN NUMBER IS
  BEGIN
    RETURN c;
  END;
  FUNCTION tens(p NUMBER DEFAULT 4) RETURN NUMBER IS
  BEGIN
    RETURN p * 10;
  END;
  PROCEDURE bump(n NUMBER) IS
  BEGIN
    v := v + n;
  END;
END pkg_two;
)");
const QString kReaderOne = QStringLiteral(R"(PACKAGE pkg_one
CREATE OR REPLACE PACKAGE pkg_one IS
  FUNCTION read_v RETURN NUMBER;
  FUNCTION call_f RETURN NUMBER;
  FUNCTION no_args RETURN NUMBER;
  FUNCTION set_v RETURN NUMBER;
  FUNCTION in_sql RETURN NUMBER;
  FUNCTION label_of RETURN VARCHAR2;
END pkg_one;
--body
CREATE OR REPLACE PACKAGE BODY pkg_one IS
  FUNCTION read_v RETURN NUMBER IS
  BEGIN
    RETURN pkg_two.v + pkg_two.c;
  END;
  FUNCTION call_f RETURN NUMBER IS
  BEGIN
    RETURN pkg_two.plus(1);
  END;
  FUNCTION no_args RETURN NUMBER IS
  BEGIN
    RETURN pkg_two.two + pkg_two.tens;
  END;
  FUNCTION set_v RETURN NUMBER IS
  BEGIN
    pkg_two.v := 100;
    pkg_two.bump(5);
    RETURN pkg_two.v;
  END;
  FUNCTION in_sql RETURN NUMBER IS
    n NUMBER;
  BEGIN
    SELECT COUNT(*) INTO n FROM nums WHERE x = pkg_two.c OR x = pkg_two.plus(0);
    RETURN n;
  END;
  FUNCTION label_of RETURN VARCHAR2 IS
  BEGIN
    RETURN pkg_two.label || '!';
  END;
END pkg_one;
)");

// Starts that read each other: pkg_three's reads pkg_four.v, whose initial value reads pkg_three.w,
// and pkg_four.z. First used through pkg_three: w is 10, pkg_four starts and finds it, v 11 for both,
// z 5. First used through pkg_four: pkg_three starts while pkg_four.v and pkg_four.z have no values
// yet (NULL), which pkg_three keeps; pkg_four.v is 11 then.
const QString kStartThree = QStringLiteral(R"(PACKAGE pkg_three
CREATE OR REPLACE PACKAGE pkg_three IS
  w NUMBER := 10;
  v NUMBER;
  z NUMBER;
  FUNCTION get RETURN VARCHAR2;
END pkg_three;
--body
CREATE OR REPLACE PACKAGE BODY pkg_three IS
  FUNCTION get RETURN VARCHAR2 IS
  BEGIN
    RETURN NVL(TO_CHAR(v), 'NULL') || ' ' || NVL(TO_CHAR(z), 'NULL');
  END;
BEGIN
  v := pkg_four.v;
  z := pkg_four.z;
END pkg_three;
)");
const QString kStartFour = QStringLiteral(R"(PACKAGE pkg_four
CREATE OR REPLACE PACKAGE pkg_four IS
  v NUMBER := pkg_three.w + 1;
  z NUMBER := 5;
  FUNCTION get RETURN NUMBER;
END pkg_four;
--body
CREATE OR REPLACE PACKAGE BODY pkg_four IS
  FUNCTION get RETURN NUMBER IS
  BEGIN
    RETURN v;
  END;
END pkg_four;
)");

struct TConversionOrder {
    const char *Name;
    bool ReaderConvertedFirst;   // pkg_one and pkg_three converted before the packages they read
    bool ReaderCreatedFirst;     // and created before them
    bool OwnConverters;          // each package by a converter of its own, which knows nothing of the others
};

class PackageOrder : public ConvertedCodeTest, public ::testing::WithParamInterface<TConversionOrder> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};

    // Sql's statements (split at ";;") in a session of its own, which has started no package: the
    // last one's rows, or "error: " and the message's first line.
    QString InFreshSession(const QString &Sql)
    {
        auto fresh = std::make_unique<TFDConnection>();
        SetPgParams(*fresh);
        fresh->Params()->SetValues(QStringLiteral("DataBase"), QStringLiteral("vl_oratopg"));
        fresh->Open();
        fresh->ExecSQL(QStringLiteral("SET search_path TO %1, public, oracle, pg_catalog").arg(Schema));
        std::swap(Conn, fresh);
        QString rows;
        try {
            const QStringList statements = Sql.split(QStringLiteral(";;"));
            for (qsizetype i = 0; i + 1 < statements.size(); ++i)
                Conn->ExecSQL(statements[i]);
            rows = Rows(statements.last());
        } catch (const Exception &e) {
            rows = QStringLiteral("error: ") + e.Message.section(u'\n', 0, 0);
        }
        std::swap(Conn, fresh);
        return rows;
    }
};

TEST_P(PackageOrder, PackagesReadEachOtherAsOraclesDo)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const TConversionOrder &order = GetParam();
    ExeFolder exe{false};
    Conn->ExecSQL(QStringLiteral("CREATE TABLE nums (x numeric); INSERT INTO nums SELECT generate_series(1, 50)"));

    // converted in the order asked, each package's text kept apart
    const QStringList readers{kReaderOne, kStartThree}, read{kReadTwo, kStartFour};
    const QStringList units = order.ReaderConvertedFirst ? readers + read : read + readers;
    QHash<QString, QString> texts;
    TestConverter shared;
    for (const QString &u : units) {
        TestConverter own;
        TestConverter &c = order.OwnConverters ? own : shared;
        c.FPGOutput->Clear();
        const QString text = ConvertUnit(c, u, Harness.MessageBoxes);
        EXPECT_FALSE(text.contains(QLatin1String("not converted"))) << text.toStdString();
        texts.insert(u, text);
    }
    const QStringList creation = order.ReaderCreatedFirst ? readers + read : read + readers;
    QString pg;
    for (const QString &u : creation) {
        pg += texts.value(u);
        try {
            Conn->ExecSQL(texts.value(u));
        } catch (const Exception &e) {
            ADD_FAILURE() << "not created: " << e.Message.toStdString() << "\n" << texts.value(u).toStdString();
        }
    }

    struct TCase {
        const char *What, *Sql, *Expected;
    } const cases[] = {
        {"a variable and a constant", "SELECT vle_result FROM pkg_one_read_v(NULL, NULL)", "42"},
        {"a function with an argument", "SELECT vle_result FROM pkg_one_call_f(NULL, NULL)", "42"},
        {"functions without arguments, one by its parameter's default", "SELECT vle_result FROM pkg_one_no_args(NULL, NULL)", "42"},
        {"a variable set, and by a procedure", "SELECT vle_result FROM pkg_one_set_v(NULL, NULL)", "105"},
        {"a constant and a function in SQL", "SELECT vle_result FROM pkg_one_in_sql(NULL, NULL)", "2"},
        {"a text variable", "SELECT vle_result FROM pkg_one_label_of(NULL, NULL)", "two!"},
        {"starts that read each other, the reader's first",
         "SELECT vle_result FROM pkg_three_get(NULL, NULL) UNION ALL SELECT vle_result::text FROM pkg_four_get(NULL, NULL)", "11 5; 11"},
        {"starts that read each other, the read one's first",
         "SELECT vle_result FROM pkg_four_get(NULL, NULL);; SELECT vle_result FROM pkg_three_get(NULL, NULL)", "NULL NULL"},
        {"the read one's first: its own value", "SELECT vle_result FROM pkg_four_get(NULL, NULL)", "11"},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.What);
        EXPECT_EQ(InFreshSession(QString::fromLatin1(k.Sql)), QString::fromLatin1(k.Expected)) << pg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OraToPG, PackageOrder,
                         ::testing::Values(TConversionOrder{"ReadPackagesFirst", false, false, false}, TConversionOrder{"ReadPackagesConvertedFirstCreatedLast", false, true, false},
                                           TConversionOrder{"ReadersFirst", true, true, false}, TConversionOrder{"ReadersConvertedFirstCreatedLast", true, false, false},
                                           TConversionOrder{"EachByAConverterOfItsOwn", true, true, true}),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
