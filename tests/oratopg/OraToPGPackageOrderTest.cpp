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

// Types of a package that another uses in its routines' headers and declarations: a subtype, one
// with a range, a record. 'AB' || 'C'; 40 + 2; 11 is outside t_small's range (VALUE_ERROR).
const QString kTypesFive = QStringLiteral(R"(PACKAGE pkg_five
CREATE OR REPLACE PACKAGE pkg_five IS
  SUBTYPE t_code IS VARCHAR2(3);
  SUBTYPE t_small IS PLS_INTEGER RANGE 1 .. 10;
  TYPE t_pair IS RECORD (a NUMBER, b NUMBER);
  FUNCTION pair_of(a NUMBER, b NUMBER) RETURN t_pair;
END pkg_five;
--body
CREATE OR REPLACE PACKAGE BODY pkg_five IS
  FUNCTION pair_of(a NUMBER, b NUMBER) RETURN t_pair IS
    r t_pair;
  BEGIN
    r.a := a;
    r.b := b;
    RETURN r;
  END;
END pkg_five;
)");
const QString kTypesSix = QStringLiteral(R"(PACKAGE pkg_six
CREATE OR REPLACE PACKAGE pkg_six IS
  FUNCTION code_of(p pkg_five.t_code) RETURN pkg_five.t_code;
  FUNCTION pair_sum RETURN NUMBER;
  FUNCTION small(p NUMBER) RETURN NUMBER;
END pkg_six;
--body
CREATE OR REPLACE PACKAGE BODY pkg_six IS
  FUNCTION code_of(p pkg_five.t_code) RETURN pkg_five.t_code IS
  BEGIN
    RETURN p || 'C';
  END;
  FUNCTION pair_sum RETURN NUMBER IS
    r pkg_five.t_pair;
  BEGIN
    r := pkg_five.pair_of(40, 2);
    RETURN r.a + r.b;
  END;
  FUNCTION small(p NUMBER) RETURN NUMBER IS
    l pkg_five.t_small;
  BEGIN
    l := p;
    RETURN l;
  END;
END pkg_six;
)");

// A function that uses them too: 'AB' || (1 + 2).
const QString kTypesSeven = QStringLiteral(R"(CREATE OR REPLACE FUNCTION types_seven(p pkg_five.t_code) RETURN VARCHAR2 IS
  r pkg_five.t_pair;
BEGIN
  r := pkg_five.pair_of(1, 2);
  RETURN p || (r.a + r.b);
END;
)");

// A package's header, as the function harvest reads it before it converts the packages.
QString headerOf(const QString &Unit)
{
    const qsizetype eol = Unit.indexOf(u'\n'), body = Unit.indexOf(QLatin1String("\n--body\n"));
    return Unit.mid(eol + 1, body - eol - 1);
}

struct TConversionOrder {
    const char *Name;
    bool ReaderConvertedFirst;   // pkg_one and pkg_three converted before the packages they read
    bool ReaderCreatedFirst;     // and created before them
    bool OwnConverters;          // each package by a converter of its own, which knows nothing of the others
    bool HeadersFirst = false;   // every package's header read before any is converted, as the harvest reads them
};

class PackageOrder : public ConvertedCodeTest, public ::testing::WithParamInterface<TConversionOrder> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ParserProgram Parser{Folder.Path()};
};

TEST_P(PackageOrder, PackagesReadEachOtherAsOraclesDo)
{
    VL_REQUIRE_PG();
    ASSERT_TRUE(Parser.Running()) << "the parser program did not start";
    const TConversionOrder &order = GetParam();
    ExeFolder exe{false};
    Conn->ExecSQL(QStringLiteral("CREATE TABLE nums (x numeric); INSERT INTO nums SELECT generate_series(1, 50)"));

    // converted in the order asked, each package's text kept apart
    const QStringList readers{kReaderOne, kStartThree, kTypesSix, kTypesSeven}, read{kReadTwo, kStartFour, kTypesFive};
    const QStringList units = order.ReaderConvertedFirst ? readers + read : read + readers;
    QHash<QString, QString> texts;
    TestConverter shared;
    if (order.HeadersFirst)
        for (const QString &u : units) {
            if (!u.startsWith(QLatin1String("PACKAGE ")))
                continue;
            TStringList header;
            header.SetText(headerOf(u));
            shared.SkemaOraMartor = QStringLiteral("MARTOR");
            EXPECT_TRUE(shared.ReadPackageHeader(u.mid(8, u.indexOf(u'\n') - 8).trimmed(), QStringLiteral("MARTOR"), header));
        }
    for (const QString &u : units) {
        TestConverter own;
        TestConverter &c = order.OwnConverters ? own : shared;
        c.FPGOutput->Clear();
        if (!u.startsWith(QLatin1String("PACKAGE ")))
            c.FPackageName.clear();
        const QString text = ConvertUnit(c, u, Harness.MessageBoxes);
        EXPECT_FALSE(text.contains(QLatin1String("not converted"))) << text.toStdString();
        texts.insert(u, text);
    }
    const QStringList creation = order.ReaderCreatedFirst ? readers + read : read + readers;
    // a type of a package its converter has not seen is named as the package makes it: a unit that
    // uses one is created after the package, or fails, naming the type
    const bool typesUnknown = order.ReaderConvertedFirst && order.ReaderCreatedFirst && !order.HeadersFirst;
    QString pg;
    for (const QString &u : creation) {
        pg += texts.value(u);
        try {
            Conn->ExecSQL(texts.value(u));
            EXPECT_FALSE(typesUnknown && (u == kTypesSix || u == kTypesSeven)) << "created before the types it names";
        } catch (const Exception &e) {
            if (typesUnknown && (u == kTypesSix || u == kTypesSeven))
                EXPECT_TRUE(e.Message.contains(QLatin1String("type pkg_five_t_code does not exist"))) << e.Message.toStdString();
            else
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
    if (typesUnknown)
        return;
    const TCase types[] = {
        {"a parameter and a result of another package's subtype", "SELECT vle_result FROM pkg_six_code_of(NULL, 'AB')", "ABC"},
        {"a variable of another package's record type", "SELECT vle_result FROM pkg_six_pair_sum(NULL, NULL)", "42"},
        {"a variable of another package's subtype with a range", "SELECT vle_result FROM pkg_six_small(NULL, 10)", "10"},
        {"a value outside that range", "SELECT vle_result FROM pkg_six_small(NULL, 11)",
         "error: [FireDAC][Phys][PG][libpq] ERROR:  numeric or value error: 11 is outside its subtype"},
        {"a function's parameter and variable of another package's types", "SELECT vle_result FROM types_seven(NULL, 'AB')", "AB3"},
    };
    for (const TCase &k : types) {
        SCOPED_TRACE(k.What);
        EXPECT_EQ(InFreshSession(QString::fromLatin1(k.Sql)), QString::fromLatin1(k.Expected)) << pg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OraToPG, PackageOrder,
                         ::testing::Values(TConversionOrder{"ReadPackagesFirst", false, false, false},
                                           TConversionOrder{"ReadPackagesConvertedFirstCreatedLast", false, true, false},
                                           TConversionOrder{"ReadersFirst", true, true, false},
                                           TConversionOrder{"ReadersConvertedFirstCreatedLast", true, false, false},
                                           TConversionOrder{"EachByAConverterOfItsOwn", true, true, true},
                                           TConversionOrder{"ReadersFirstAfterEveryHeader", true, true, false, true}),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
