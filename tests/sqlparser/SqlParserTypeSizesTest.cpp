// The sizes of types that Oracle itself refuses are refused by the parser program with their place,
// as Oracle's compiler refuses them, and the sizes at the edges of Oracle's ranges are taken: a
// NUMBER's precision 1 to 38 (or *) and scale -84 to 127, a FLOAT's precision 1 to 126, a length in
// PL/SQL 1 to 32767. A size written as a static expression of numbers is checked by its value.
#include "tests/common/testenv.h"
#include "tests/sqlparser/sqltreetest.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {

struct SizeCase {
    const char *name;
    QString declaration;   // in "DECLARE <declaration> BEGIN NULL; END;"
    QString error;         // "" when Oracle takes the size
};
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

const SizeCase kSizes[] = {
    {"NumberOfNoDigits", "a NUMBER(0);", "ERROR 1:18 the precision 0 of NUMBER is out of range (1 to 38)"},
    {"NumberPastOracles", "a NUMBER(39);", "ERROR 1:18 the precision 39 of NUMBER is out of range (1 to 38)"},
    {"NumberPastPostgreSQLs", "a NUMBER(1001);", "ERROR 1:18 the precision 1001 of NUMBER is out of range (1 to 38)"},
    {"PrecisionPastAnInteger", "a NUMBER(99999999999);", "ERROR 1:18 the precision 99999999999 of NUMBER is out of range (1 to 38)"},
    {"ScalePastOracles", "a NUMBER(5, 128);", "ERROR 1:21 the scale 128 of NUMBER is out of range (-84 to 127)"},
    {"NegativeScalePastOracles", "a NUMBER(5,-85);", "ERROR 1:20 the scale -85 of NUMBER is out of range (-84 to 127)"},
    {"ScaleOfAnyPrecision", "a NUMBER(*,128);", "ERROR 1:20 the scale 128 of NUMBER is out of range (-84 to 127)"},
    {"DecimalOfNoDigits", "a DECIMAL(0);", "ERROR 1:19 the precision 0 of DECIMAL is out of range (1 to 38)"},
    {"FloatOfNoBits", "a FLOAT(0);", "ERROR 1:17 the precision 0 of FLOAT is out of range (1 to 126)"},
    {"FloatPastOracles", "a FLOAT(127);", "ERROR 1:17 the precision 127 of FLOAT is out of range (1 to 126)"},
    {"TextOfNoLength", "a VARCHAR2(0);", "ERROR 1:20 the length 0 of VARCHAR2 is out of range (1 to 32767)"},
    {"TextPastPlsqls", "a VARCHAR2(32768 CHAR);", "ERROR 1:20 the length 32768 of VARCHAR2 is out of range (1 to 32767)"},
    {"CharOfNoLength", "a CHAR(0);", "ERROR 1:16 the length 0 of CHAR is out of range (1 to 32767)"},
    {"RawOfNoLength", "a RAW(0);", "ERROR 1:15 the length 0 of RAW is out of range (1 to 32767)"},
    {"InARecordsField", "TYPE r IS RECORD (f NUMBER(40));", "ERROR 1:36 the precision 40 of NUMBER is out of range (1 to 38)"},
    {"InACollectionsElement", "TYPE t IS TABLE OF VARCHAR2(0);", "ERROR 1:37 the length 0 of VARCHAR2 is out of range (1 to 32767)"},
    {"InASubtype", "SUBTYPE s IS NUMBER(0);", "ERROR 1:29 the precision 0 of NUMBER is out of range (1 to 38)"},
    // a size written as a static expression: its value, as Oracle computes it, is checked
    {"PrecisionOfAPower", "a NUMBER(2**10);", "ERROR 1:18 the precision 1024 (2**10) of NUMBER is out of range (1 to 38)"},
    {"LengthOfAProductOfNone", "a VARCHAR2(5 * 0);", "ERROR 1:20 the length 0 (5 * 0) of VARCHAR2 is out of range (1 to 32767)"},
    {"ScaleOfASum", "a NUMBER(10, 100 + 28);", "ERROR 1:22 the scale 128 (100 + 28) of NUMBER is out of range (-84 to 127)"},
    {"NegativeScaleInParentheses", "a NUMBER(5, -(80 + 5));", "ERROR 1:21 the scale -85 (-(80 + 5)) of NUMBER is out of range (-84 to 127)"},
    {"FloatOfAProduct", "a FLOAT(2 * 64);", "ERROR 1:17 the precision 128 (2 * 64) of FLOAT is out of range (1 to 126)"},
    {"LengthOfAQuotientWithItsUnit", "a VARCHAR2(70000 / 2 CHAR);", "ERROR 1:20 the length 35000 (70000 / 2) of VARCHAR2 is out of range (1 to 32767)"},
    {"LengthOfAQuotientWithinTheRange", "a VARCHAR2(40000 / 10); b CHAR(2 ** 15 - 1 BYTE); c NUMBER(2 * 19, -2 ** 2);", ""},
    // one naming a constant, or no whole number, is the converter's to compute
    {"SizeOfAConstant", "a VARCHAR2(pkg.c_len * 0); b NUMBER(c - 100);", ""},
    {"SizeOfAFraction", "a VARCHAR2(0.5);", ""},
    {"NumberOfOneDigit", "a NUMBER(1);", ""},
    {"NumberOfOraclesMost", "a NUMBER(38, 127);", ""},
    {"NumberOfOraclesLeastScale", "a NUMBER(1,-84);", ""},
    {"NumberOfAnyPrecision", "a NUMBER(*,2); b NUMBER(*);", ""},
    {"FloatAtTheEdges", "a FLOAT(1); b FLOAT(126);", ""},
    {"TextAtTheEdges", "a VARCHAR2(1); b VARCHAR2(32767 BYTE); c CHAR(32767); d NVARCHAR2(1);", ""},
    {"UnsizedTypes", "a NUMBER; b VARCHAR2(10); c DATE; d TIMESTAMP(6);", ""},
};

class TypeSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TypeSizes, OraclesRefusalsAreRefusedAtTheSize)
{
    const QString got = declarations(GetParam().declaration);
    if (GetParam().error.isEmpty())
        EXPECT_FALSE(got.startsWith(QLatin1String("ERROR"))) << got.toStdString();
    else
        EXPECT_EQ(got, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(SqlParser, TypeSizes, ::testing::ValuesIn(kSizes), [](const auto &info) { return std::string(info.param.name); });

// A CAST's type is read as a declaration's is.
TEST(TypeSizes, ACastToASizeOracleRefusesIsRefused)
{
    EXPECT_EQ(expr(QStringLiteral("CAST(x AS NUMBER(0))")), QStringLiteral("ERROR 1:25 the precision 0 of NUMBER is out of range (1 to 38)"));
    EXPECT_EQ(expr(QStringLiteral("CAST(x AS VARCHAR2(3 * 0))")), QStringLiteral("ERROR 1:27 the length 0 (3 * 0) of VARCHAR2 is out of range (1 to 32767)"));
    EXPECT_FALSE(expr(QStringLiteral("CAST(x AS FLOAT(126))")).startsWith(QLatin1String("ERROR")));
}

}  // namespace
