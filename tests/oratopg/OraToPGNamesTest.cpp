// Every name of the converter's table of Oracle's names (oratopg::OracleNames) is walked: a converted
// one is used in a function as tests/fixtures/oratopg/oracle_names.txt says, created on the server
// and called, its answer compared with Oracle's; a marked one is used as its kind is (a call, a
// procedure, a type of a variable), its conversion carries the mark naming it and a call of the
// function fails with it. All the functions are created in one script and called in one query. A
// name added to the table is tested here at once: a converted one fails until the fixture gives its
// use and Oracle's answer.
#include "oratopg/OraToPGOracleNames.h"
#include "oratopg/OraToPGTools_p.h"
#include "tests/oratopg/oratopgtest.h"

#include "platform/rtl/Files.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace oratopgtest;
using oratopg::literal;
using oratopg::TOracleName;
using oratopg::TOracleWay;

namespace {

struct TUse {
    QString Name, Expected, Code, Declarations = {};
    bool Marked = false, Refused = false;
    QString Function = {}, Oracle = {}, PG = {};
};

QList<TUse> fixtureUses()
{
    QList<TUse> uses;
    const QStringList lines = ReadTextFile(vltest::fixturesDir() + QStringLiteral("/oratopg/oracle_names.txt")).split(u'\n');
    for (const QString &l : lines) {
        if (l.trimmed().isEmpty() || l.startsWith(u'#'))
            continue;
        static const QRegularExpression bar(QStringLiteral("(?<!\\|)\\|(?!\\|)"));   // a | alone: || is Oracle's concatenation
        const QStringList f = l.split(bar);
        uses.append({f.value(0), f.value(1), f.value(2), f.value(3)});
    }
    return uses;
}

// The use of a marked name made from its kind.
TUse markedUse(const TOracleName &N)
{
    const QString n = QLatin1String(N.Name);
    switch (N.Kind) {
    case 'V':
    case 'C':
        return {n, {}, n};
    case 'A':
        return {n, {}, QStringLiteral("SELECT %1(n) INTO r FROM nums;").arg(n)};
    case 'P':
        return {n, {}, QStringLiteral("%1(NULL);").arg(n)};
    case 'T':
        return {n, {}, QStringLiteral("r := NULL;"), QStringLiteral("v %1;").arg(n)};
    case 'K':   // a member the table does not name
        return {n + QStringLiteral(".VLE_UNNAMED"), {}, QStringLiteral("%1.VLE_UNNAMED(NULL)").arg(n)};
    default:
        return {n, {}, QStringLiteral("%1(NULL)").arg(n)};
    }
}

class OraToPGNames : public ConvertedCodeTest {
protected:
    ExeFolder Exe{true};
};

TEST_F(OraToPGNames, EachConvertsWithOraclesAnswerOrIsMarked)
{
    VL_REQUIRE_PG();
    const QList<TUse> fixture = fixtureUses();
    QList<TUse> uses;
    QStringList missing;
    for (const TOracleName &n : oratopg::OracleNames()) {
        if (n.Way == TOracleWay::Marked) {
            TUse u = markedUse(n);
            u.Marked = true;
            uses << u;
            continue;
        }
        bool found = false;
        for (const TUse &f : fixture)
            if (f.Name == QLatin1String(n.Name)) {
                uses << f;
                found = true;
            }
        if (!found)
            missing << QLatin1String(n.Name);
    }
    EXPECT_TRUE(missing.isEmpty()) << "no use and Oracle's answer in the fixture for " << missing.join(u' ').toStdString();
    for (const TUse &f : fixture)
        EXPECT_TRUE(oratopg::OracleName(f.Name.toUpper())) << f.Name.toStdString() << " is not in the table";

    QStringList script;
    for (qsizetype i = 0; i < uses.size(); ++i) {
        TUse &u = uses[i];
        u.Function = QStringLiteral("F_N%1").arg(i);
        const QString code = u.Code.trimmed().endsWith(u';') ? u.Code : QStringLiteral("r := ") + u.Code + u';';
        u.Oracle = QStringLiteral("FUNCTION %1 RETURN VARCHAR2 IS\n  r VARCHAR2(4000);\n  %2\nBEGIN\n  %3\n  RETURN NVL(r, 'NULL');\nEND;\n")
                       .arg(u.Function, u.Declarations, code);
        TestConverter c;
        u.PG = Convert(c, u.Oracle);
        if (u.Marked && u.PG.startsWith(QLatin1String("PARSE"))) {
            // a form the parser program refuses, with its place: the unit is refused whole
            u.Refused = true;
            continue;
        }
        if (u.Marked) {
            EXPECT_TRUE(u.PG.contains(QStringLiteral("not converted: ") + u.Name.toUpper() + QStringLiteral(" in ") + u.Function))
                << u.Name.toStdString() << " is not marked:\n" << u.PG.toStdString();
        } else {
            EXPECT_FALSE(u.PG.contains(QLatin1String("not converted")) || u.PG.startsWith(QLatin1String("PARSE")))
                << u.Name.toStdString() << ":\n" << u.Oracle.toStdString() << u.PG.toStdString();
        }
        script << u.PG;
    }
    Conn->ExecSQL(QStringLiteral("CREATE TABLE nums (n numeric); INSERT INTO nums VALUES (1), (2), (3), (4);"
                                 "CREATE TABLE tree (id numeric, parent numeric); INSERT INTO tree VALUES (1, NULL), (2, 1);"
                                 R"(CREATE FUNCTION try_call(q text) RETURNS text AS $$
DECLARE r text;
BEGIN
  EXECUTE q INTO r;
  RETURN r;
EXCEPTION WHEN OTHERS OR ASSERT_FAILURE THEN
  RETURN 'error: ' || SQLERRM;
END $$ LANGUAGE plpgsql)"));
    try {
        Conn->ExecSQL(script.join(QStringLiteral("\n")));
    } catch (const Exception &e) {
        // which of them: each alone
        for (const TUse &u : std::as_const(uses))
            if (!u.Refused)
            try {
                Conn->ExecSQL(u.PG);
            } catch (const Exception &e1) {
                ADD_FAILURE() << u.Name.toStdString() << " not created: " << e1.Message.toStdString() << "\n" << u.PG.toStdString();
            }
        FAIL() << e.Message.toStdString();
    }
    QStringList calls;
    for (const TUse &u : std::as_const(uses))
        if (!u.Refused)
            calls << u'(' + literal(u.Function) + QStringLiteral(", ") + literal(QStringLiteral("SELECT vle_result FROM %1(NULL, NULL)").arg(u.Function)) + u')';
    auto q = Query(QStringLiteral("SELECT f, try_call(q) FROM (VALUES %1) AS c(f, q)").arg(calls.join(QStringLiteral(", "))));
    QHash<QString, QString> got;
    for (q->First(); !q->Eof(); q->Next())
        got.insert(q->Fields()->Fields(0)->AsString(), q->Fields()->Fields(1)->AsString());
    for (const TUse &u : std::as_const(uses)) {
        const QString answer = got.value(u.Function);
        if (u.Refused)
            continue;
        if (u.Marked)
            EXPECT_TRUE(answer.startsWith(QStringLiteral("error: not converted: ") + u.Name.toUpper()))
                << u.Name.toStdString() << ": " << answer.toStdString() << "\n" << u.PG.toStdString();
        else
            EXPECT_EQ(answer, u.Expected) << u.Name.toStdString() << "\n" << u.Oracle.toStdString() << u.PG.toStdString();
    }
}

// Oracle writes a table's LOB in place through a locator a query gave (of a row it locked), where
// converted code would write a copy of its text and leave the row as it was: DBMS_LOB's writes of a
// LOB the routine did not make itself mark their statement.
TEST(OraToPGNamesLob, AWriteOfALobTheRoutineDidNotMakeIsMarked)
{
    ExeFolder exe{true};
    const struct {
        const char *Declarations, *Code;
        bool Marked;
    } cases[] = {
        {"", "DBMS_LOB.CREATETEMPORARY(c, TRUE); DBMS_LOB.APPEND(c, 'x');", false},
        {"", "c := 'a' || r; DBMS_LOB.WRITEAPPEND(c, 1, 'x'); DBMS_LOB.TRIM(c, 1);", false},
        {"PROCEDURE show(p IN CLOB) IS BEGIN NULL; END;", "c := 'a'; show(c); DBMS_LOB.APPEND(c, 'x');", false},
        {"", "SELECT doc INTO c FROM docs WHERE id = 1 FOR UPDATE; DBMS_LOB.APPEND(c, 'x');", true},
        {"CURSOR k IS SELECT doc FROM docs FOR UPDATE;", "OPEN k; FETCH k INTO c; DBMS_LOB.TRIM(c, 1);", true},
        {"", "UPDATE docs SET doc = 'a' WHERE id = 1 RETURNING doc INTO c; DBMS_LOB.WRITEAPPEND(c, 1, 'x');", true},
        {"d CLOB;", "c := d; DBMS_LOB.APPEND(c, 'x');", true},
        {"FUNCTION doc_of(i NUMBER) RETURN CLOB IS BEGIN RETURN NULL; END;", "c := doc_of(1); DBMS_LOB.APPEND(c, 'x');", true},
        {"PROCEDURE get(p OUT CLOB) IS BEGIN p := NULL; END;", "get(c); DBMS_LOB.APPEND(c, 'x');", true},
        {"PROCEDURE add(p IN OUT CLOB) IS BEGIN DBMS_LOB.APPEND(p, 'x'); END;", "add(c);", true},
        {"", "FOR x IN (SELECT doc FROM docs FOR UPDATE) LOOP DBMS_LOB.APPEND(x.doc, 'y'); END LOOP;", true},
    };
    for (const auto &k : cases) {
        const QString oracle = QStringLiteral("FUNCTION F_L RETURN VARCHAR2 IS\n  r VARCHAR2(100);\n  c CLOB;\n  %1\nBEGIN\n  %2\n  RETURN r;\nEND;\n")
                                   .arg(QLatin1String(k.Declarations), QLatin1String(k.Code));
        TestConverter c;
        const QString pg = Convert(c, oracle);
        EXPECT_EQ(pg.contains(QLatin1String("not converted: DBMS_LOB.")), k.Marked) << k.Code << "\n" << pg.toStdString();
        EXPECT_FALSE(pg.contains(QLatin1String("PARSE"))) << pg.toStdString();
    }
}

}  // namespace
