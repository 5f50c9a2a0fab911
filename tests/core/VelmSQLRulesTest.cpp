/*
 * Table-driven checks of the text rules that turn Oracle-style SQL into the form the program
 * sends. Three suites feed literal rows to a conversion function and compare the whole result
 * string, so spacing and letter case count as much as the words. The rows share nothing and can
 * run in any order. The last test differs: it flips a shared dialect flag and must put it back for
 * the tests that follow.
 */
#include "core/VelmGlobals.h"
#include "core/VelmSQLRules.h"
#include "tests/common/qtprinters.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    QString In, Expected;
};
// GoogleTest finds this overload by argument type and prints the row's name in failure messages
// instead of dumping the struct.
void PrintTo(const Case &C, std::ostream *Os) { *Os << C.name; }
// The parameter is auto because three suites with different row types share this lambda.
// GoogleTest accepts only letters, digits and underscores here, and a name must be unique within
// its suite.
const auto ByName = [](const auto &Info) { return std::string(Info.param.name); };

class PackageCallTest : public ::testing::TestWithParam<Case> {};
TEST_P(PackageCallTest, Converts) { EXPECT_EQ(PackageCallToPGName(GetParam().In), GetParam().Expected); }
// After each PKG_ the next dot becomes an underscore, however far away it is: in "PKG_X + A.B" the
// dot of A.B changes. A dot touching the prefix is passed over, so "PKG_.A.B" gives "PKG_.A_B".
// Upper-casing covers quoted literals too, but leaves non-ASCII letters alone.
INSTANTIATE_TEST_SUITE_P(Core, PackageCallTest, ::testing::Values(
    Case{"Block", "begin pkg_list.run(1); end;", "BEGIN PKG_LIST_RUN(1); END;"},
    Case{"TwoCalls", "PKG_A.B, PKG_C.D", "PKG_A_B, PKG_C_D"},
    Case{"NoDot", "pkg_x", "PKG_X"},
    Case{"DotFarAway", "PKG_X + A.B", "PKG_X + A_B"},
    Case{"DotRightAfterPrefixKept", "PKG_.A.B", "PKG_.A_B"},
    Case{"OnlyTheFirstDotAfterEachPrefix", "pkg_a.b.c", "PKG_A_B.C"},
    Case{"QualifiedProcedure", "owner.PKG_DECODE.DODECODE", "OWNER.PKG_DECODE_DODECODE"},
    Case{"LiteralsUpperCased", "pkg_a.put('text')", "PKG_A_PUT('TEXT')"},
    Case{"AsciiOnlyUpperCase", "pkg_a.b('ăș')", "PKG_A_B('ăș')"},
    Case{"PrefixAtTheEnd", "x PKG_", "X PKG_"},
    Case{"NoPackage", "select a.b from t", "SELECT A.B FROM T"}), ByName);

struct QualifyCase {
    const char *name;
    QString Prefix, Name, Expected;
};
void PrintTo(const QualifyCase &C, std::ostream *Os) { *Os << C.name; }
class QualifyTest : public ::testing::TestWithParam<QualifyCase> {};
TEST_P(QualifyTest, Qualifies)
{
    EXPECT_EQ(QualifyObjectName(GetParam().Prefix, GetParam().Name), GetParam().Expected);
}
// A name that already has a dot keeps its own owner, and a bare one gets prefix and dot, without
// doubling a dot the prefix brings. Placeholders match in any case. An empty prefix still yields
// the dot, ".SP_X".
INSTANTIATE_TEST_SUITE_P(Core, QualifyTest, ::testing::Values(
    QualifyCase{"BareName", "OWNERX", "SP_CLEARTABLE", "OWNERX.SP_CLEARTABLE"},
    QualifyCase{"PrefixWithDot", "OWNERX.", "PKG_DOC", "OWNERX.PKG_DOC"},
    QualifyCase{"AdminPlaceholder", "OWNERX", "<admin>.PKG_DOC", "ZURIZORIV.PKG_DOC"},
    QualifyCase{"AdminAnyCase", "OWNERX", "<ADMIN>.PKG_DOC", "ZURIZORIV.PKG_DOC"},
    QualifyCase{"OwnerPlaceholderBeforeName", "OWNERX", "<owner>PKG_DOC.RUN", "OWNERX.PKG_DOC.RUN"},
    QualifyCase{"OwnerPlaceholderWithItsDot", "OWNERX", "<Owner>.PKG_DOC.RUN", "OWNERX.PKG_DOC.RUN"},
    QualifyCase{"AlreadyQualified", "OWNERX", "OTHER.SP_X", "OTHER.SP_X"},
    QualifyCase{"EmptyPrefix", "", "SP_X", ".SP_X"}), ByName);

struct PlaceholderCase {
    const char *name;
    QString Template;
    bool Filtering;
    QString Filter, Expected;
};
void PrintTo(const PlaceholderCase &C, std::ostream *Os) { *Os << C.name; }
class PlaceholderTest : public ::testing::TestWithParam<PlaceholderCase> {};
TEST_P(PlaceholderTest, Resolves)
{
    const PlaceholderCase &C = GetParam();
    EXPECT_EQ(ApplySQLPlaceholders(C.Template, C.Filtering, C.Filter), C.Expected);
}
// The filter tokens bring their own leading space and keyword, so "t<where_filter>" with "a=1"
// becomes "t WHERE a=1". With filtering off or an empty filter they vanish entirely. The owner
// token goes only together with its dot.
INSTANTIATE_TEST_SUITE_P(Core, PlaceholderTest, ::testing::Values(
    PlaceholderCase{"OwnerRemoved", "select * from <owner>.t, <OWNER>.u", false, "", "select * from t, u"},
    PlaceholderCase{"OwnerWithoutDotStays", "select <owner> from dual", false, "", "select <owner> from dual"},
    PlaceholderCase{"Admin", "select * from <admin>.STRUCT", false, "", "select * from ZURIZORIV.STRUCT"},
    PlaceholderCase{"Where", "select * from t<where_filter>", true, "a=1", "select * from t WHERE a=1"},
    PlaceholderCase{"And", "select * from t where b=2<and_filter>", true, "a=1", "select * from t where b=2 AND a=1"},
    PlaceholderCase{"PkCode", "select <pk_code> from t", true, "cod", "select cod from t"},
    PlaceholderCase{"UpperCaseTokens", "t<WHERE_FILTER><And_Filter>", true, "x", "t WHERE x AND x"},
    PlaceholderCase{"FilteringWithEmptyFilter", "[<where_filter>|<and_filter>|<pk_code>]", true, "", "[||]"},
    PlaceholderCase{"NotFilteringIgnoresFilter", "[<where_filter>|<and_filter>|<pk_code>]", false, "a=1", "[||]"}),
    ByName);

TEST(VelmSQLRules, DialectSnippetsFollowIsPostgresAtTheCall)
{
    // The checks below are EXPECT, not ASSERT, so a failed one still reaches the line that
    // restores this value.
    const bool Saved = IsPostgres;
    IsPostgres = false;
    EXPECT_EQ(CurrentTimestampSql(), "SysDate");
    EXPECT_EQ(VarcharCastSuffix(), "");
    IsPostgres = true;
    EXPECT_EQ(CurrentTimestampSql(), "CURRENT_TIMESTAMP");
    EXPECT_EQ(VarcharCastSuffix(), "::varchar");
    IsPostgres = Saved;
}

}  // namespace
