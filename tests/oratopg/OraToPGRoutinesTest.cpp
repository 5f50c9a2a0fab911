// The converter's small routines: types, padding of calls, aliases, lists and the read of a
// package variable.
#include "oratopg/OraToPGTools.h"
#include "oratopg/OraToPGTools_p.h"
#include "tests/common/testenv.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct TypeCase {
    const char *name;
    QString oracle, pg;
};
void PrintTo(const TypeCase &c, std::ostream *os) { *os << c.name; }

const TypeCase kTypes[] = {
    {"Varchar2LengthDropped", "VARCHAR2(100)", "varchar"},
    {"Varchar2WithBlanksAndChar", "VARCHAR2 (10 CHAR)", "varchar"},
    {"Clob", "CLOB", "varchar"},
    {"NVarchar2", "NVARCHAR2(5)", "varchar"},
    {"NClob", "NCLOB", "varchar"},
    {"Integer", "INTEGER", "NUMERIC"},
    {"PlsInteger", "PLS_INTEGER", "integer"},
    {"BinaryInteger", "binary_integer", "integer"},
    {"DateKeepsTheTimeOfDay", "DATE", "timestamp(0)"},
    {"NumberWithPrecisionAndScale", "NUMBER(10, 2)", "numeric"},
    {"LowerCaseNumber", "number", "numeric"},
    {"Numeric", "NUMERIC(5)", "numeric"},
    {"Blob", "BLOB", "bytea"},
    {"Raw", "RAW(16)", "bytea"},
    {"LongRaw", "LONG RAW", "bytea"},
    {"Long", "LONG", "text"},
    {"BinaryDouble", "BINARY_DOUBLE", "double precision"},
    {"RowType", "Documente%ROWTYPE", "RECORD"},
    {"RefCursor", "SYS_REFCURSOR", "REFCURSOR"},
    {"RowIdIsARowsAddress", "ROWID", "tid"},
    {"URowIdIsARowsAddress", "UROWID(4000)", "tid"},
    {"TimestampAsWritten", "timestamp(3)", "timestamp(3)"},
    {"AnchoredTypeAsWritten", "Firme.Nume%TYPE", "Firme.Nume%TYPE"},
    {"BooleanAsWritten", "BOOLEAN", "BOOLEAN"},
};

class OraTypes : public ::testing::TestWithParam<TypeCase> {};
TEST_P(OraTypes, MapToPostgreSQL) { EXPECT_EQ(OraTypeToPGType(GetParam().oracle), GetParam().pg); }
INSTANTIATE_TEST_SUITE_P(OraToPG, OraTypes, ::testing::ValuesIn(kTypes), [](const auto &info) { return std::string(info.param.name); });

TEST(OraToPG, NumericTypesAndTheirScale)
{
    struct Case {
        QString type;
        bool numeric, scale;
    } cases[] = {
        {"NUMBER(10,2)", true, true},  {"NUMBER (10, 2)", true, true}, {"number(10)", true, false}, {"NUMBER", true, false},
        {"INTEGER", true, false},      {"pls_integer", true, false},   {"BINARY_INTEGER", true, false},
        {"NUMERIC(5,2)", true, false},  // only NUMBER carries a scale here
        {"VARCHAR2(10)", false, false}, {"DATE", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        bool scale = !c.scale;
        EXPECT_EQ(IsNumericType(c.type, scale), c.numeric);
        EXPECT_EQ(scale, c.scale);
    }
}

TEST(OraToPG, CallsGetOnlyTheFillersTheirFunctionNeeds)
{
    struct Case {
        QString call;
        int args, oraParams, pgParams;
        QString kind, result;
    } cases[] = {
        {"F(a,b)", 2, 2, 3, "FUNCTION", "F(NULL,a,b)"},
        {"F(a,b)", 2, 3, 4, "FUNCTION", "F(NULL,a,b)"},           // the third keeps its declared default
        {"F(g(a,b),c)", 2, 2, 3, "FUNCTION", "F(NULL,g(a,b),c)"},  // commas of a nested call are no arguments
        {"F", 0, 0, 2, "FUNCTION", "F(NULL,NULL)"},               // result and FakeParam
        {"F()", 0, 0, 2, "FUNCTION", "F(NULL,NULL)"},
        {"P(a,b)", 2, 2, 2, "PROCEDURE", "P(a,b)"},
        {"P(x)", 1, 1, 2, "PROCEDURE", "P(x,NULL)"},              // one OUT parameter and its FakeParam
        {"P", 0, 0, 0, "PROCEDURE", "P()"},
        {"PKG_X_GETV", 0, 0, 2, "FUNCTION", "PKG_X_GETV(NULL,NULL)"},
        // counts no call can have: never more NULLs than a call takes arguments, never fewer than none
        {"P(x)", 1, INT_MIN, INT_MAX, "PROCEDURE", "P(x" + QStringLiteral(",NULL").repeated(100) + ")"},
        {"F", 0, -1, 3000000, "FUNCTION", "F(NULL" + QStringLiteral(",NULL").repeated(100) + ")"},
        {"F(a)", 1, 1, INT_MIN, "FUNCTION", "F(NULL,a)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        EXPECT_EQ(PadCallWithNulls(c.call, c.args, c.oraParams, c.pgParams, c.kind), c.result);
    }
}

TEST(OraToPG, MergeHelpersForAliases)
{
    EXPECT_EQ(AddAsKeyword(QStringLiteral("T t"), QStringLiteral("t")), QStringLiteral("T AS T"));
    EXPECT_EQ(AddAsKeyword(QStringLiteral("Tab x y"), QStringLiteral("x")), QStringLiteral("TAB AS X"));
    EXPECT_EQ(AddAsKeyword(QStringLiteral("T"), QString()), QStringLiteral("T"));
    EXPECT_EQ(AddAsKeyword(QStringLiteral("T AS t"), QStringLiteral("AS t")), QStringLiteral("T AS t"));
    // only the target column loses its alias; the value keeps its text and letter case
    EXPECT_EQ(StripSetAlias(QStringLiteral("t.a = s.a"), QStringLiteral("t")), QStringLiteral("a = s.a"));
    EXPECT_EQ(StripSetAlias(QStringLiteral("T.Obs = 'Recalculat t.x'"), QStringLiteral("t")), QStringLiteral("Obs = 'Recalculat t.x'"));
    EXPECT_EQ(StripSetAlias(QStringLiteral("t.a = CASE WHEN t.b = 1 THEN 2 END"), QStringLiteral("t")),
              QStringLiteral("a = CASE WHEN t.b = 1 THEN 2 END"));
    EXPECT_EQ(StripSetAlias(QStringLiteral("t.a = s.a"), QString()), QStringLiteral("t.a = s.a"));
    EXPECT_EQ(StripSetAlias(QStringLiteral("x = 'a=b'"), QStringLiteral("t")), QStringLiteral("x = 'a=b'"));
}

TEST(OraToPG, ListsAndTrailingCharacters)
{
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("ab\n"), u'\n'), QStringLiteral("ab"));
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("ab"), u'\n'), QStringLiteral("ab"));
    EXPECT_EQ(RemoveTrailingChar(QString(), u'\n'), QString());
    struct Case {
        QString text;
        QStringList pieces;
    } cases[] = {
        {"a,,b,", {"a", "", "b"}}, {"", {}}, {"abc", {"abc"}}, {",a", {"", "a"}}, {",", {""}},
    };
    for (const Case &c : cases) {
        TStringList l;
        l.Add(QStringLiteral("kept"));   // appended to, never cleared
        SplitByChar(c.text, u',', l);
        EXPECT_EQ(l.Text(), (QStringList{"kept"} + c.pieces).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    TXMLDocument doc;
    doc.SetXMLText(QStringLiteral("<r><a/><b/><a>x</a><c><a/></c></r>"));
    doc.SetActive(true);
    EXPECT_EQ(CountChildNodesNamed(doc.DocumentElement(), QStringLiteral("a")), 2);
    EXPECT_EQ(CountChildNodesNamed(doc.DocumentElement(), QStringLiteral("d")), 0);
    EXPECT_EQ(CountChildNodesNamed(IXMLNode(), QStringLiteral("a")), 0);
}

// Names are upper-cased without Qt's tables when they are ASCII: the answer is Qt's whatever the text,
// letters beyond ASCII (some of which grow) anywhere in it, and appended after what was there.
TEST(OraToPG, UpperCaseIsQtsWhateverTheText)
{
    const QString texts[] = {QString(), QStringLiteral(""), QStringLiteral("ABC_1$#"), QStringLiteral("v_Total.Suma"),
                             QStringLiteral("a"), QStringLiteral("z{`@["), QStringLiteral("pkg.ș_val"), QStringLiteral("ștergere"),
                             QStringLiteral("straße"), QStringLiteral("ﬁle"), QStringLiteral("ıi"), QStringLiteral("abc\u00ff")};
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        const QString upper = oratopg::ToUpper(t);
        EXPECT_EQ(upper, t.toUpper());
        EXPECT_EQ(upper.isNull(), t.toUpper().isNull());
        QString to = QStringLiteral("pkg.");
        oratopg::AppendUpper(to, t);
        EXPECT_EQ(to, QStringLiteral("pkg.") + t.toUpper());
    }
    // the text upper-cased stays as it was, though the answer was made from it
    const QString lower = QStringLiteral("name");
    const QString copy = lower;
    EXPECT_EQ(oratopg::ToUpper(copy), QStringLiteral("NAME"));
    EXPECT_EQ(lower, QStringLiteral("name"));
    // the answers kept for a string asked again are that string's: after it changes in place, grows,
    // shrinks or is given another text, and after more strings than are kept were asked for
    QString name = QString::fromLatin1("v_total");
    EXPECT_EQ(oratopg::ToUpper(name), QStringLiteral("V_TOTAL"));
    EXPECT_EQ(oratopg::ToUpper(name), QStringLiteral("V_TOTAL"));
    name[0] = u'w';
    EXPECT_EQ(oratopg::ToUpper(name), QStringLiteral("W_TOTAL"));
    name += u's';
    EXPECT_EQ(oratopg::ToUpper(name), QStringLiteral("W_TOTALS"));
    name.chop(3);
    EXPECT_EQ(oratopg::ToUpper(name), QStringLiteral("W_TOT"));
    name = QString::fromUtf8("ștergere");
    EXPECT_EQ(oratopg::ToUpper(name), QString::fromUtf8("ștergere").toUpper());
    name.replace(0, 1, u's');
    EXPECT_EQ(oratopg::ToUpper(name), QStringLiteral("STERGERE"));
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many << QStringLiteral("n%1").arg(i);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(oratopg::ToUpper(many[i]), QStringLiteral("N%1").arg(i));
    // a string taken apart from its text in place: the same characters are another text now
    QString part = QString::fromLatin1("abc.def");
    EXPECT_EQ(oratopg::ToUpper(part), QStringLiteral("ABC.DEF"));
    part.remove(0, 4);
    EXPECT_EQ(oratopg::ToUpper(part), QStringLiteral("DEF"));
}

// A variable set to NULL is told from one never set, which reads its initial value, by a mark that
// only a variable with an initial value needs.
TEST(OraToPG, PackageVariableReadFallsBackToItsInitialValueInItsType)
{
    EXPECT_EQ(PackageVariableRead(QStringLiteral("PKG"), QStringLiteral("Cota"), QStringLiteral("NUMBER(5,2)"), QStringLiteral("19")),
              QStringLiteral("(CASE current_setting('PKG.Cota', true) WHEN E'\\x01' THEN NULL ELSE "
                             "COALESCE(NULLIF(current_setting('PKG.Cota', true), '')::numeric, (19)::numeric(5,2)) END)"));
    EXPECT_EQ(PackageVariableValue(QStringLiteral("(x)::varchar"), QStringLiteral("19")), QStringLiteral("coalesce((x)::varchar, E'\\x01')"));
    EXPECT_EQ(PackageVariableValue(QStringLiteral("(x)::varchar"), QStringLiteral("NULL")), QStringLiteral("(x)::varchar"));
    EXPECT_EQ(PackageVariableValue(QStringLiteral("(x)::varchar"), QString()), QStringLiteral("(x)::varchar"));
    // a writer that does not know the initial value marks NULL, which a reader of a variable without
    // one takes for NULL
    EXPECT_EQ(PackageVariableValue(QStringLiteral("(x)::varchar"), QString(), false), QStringLiteral("coalesce((x)::varchar, E'\\x01')"));
    EXPECT_EQ(PackageVariableRead(QStringLiteral("PKG"), QStringLiteral("Nume"), QStringLiteral("VARCHAR2(30)"), QString()),
              QStringLiteral("COALESCE(NULLIF(NULLIF(current_setting('PKG.Nume', true), ''), E'\\x01'), NULL)"));
    EXPECT_EQ(PackageVariableRead(QStringLiteral("PKG"), QStringLiteral("Zi"), QStringLiteral("DATE"), QStringLiteral("NULL")),
              QStringLiteral("COALESCE(NULLIF(NULLIF(current_setting('PKG.Zi', true), ''), E'\\x01')::timestamp(0), NULL)"));
}

}  // namespace
