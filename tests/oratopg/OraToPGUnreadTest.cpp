// What no rule of the converter reads marks the statement that holds it: a clause the parser program
// puts into the tree and no rule knows fails loudly where its statement stands, naming the element,
// instead of vanishing. One case for each family of rules, with a clause the parser program may one
// day write (put into its answer here, as the element future_clause) or a real one no rule reads;
// and what a rule reads now that the check showed it dropping.
#include "tests/oratopg/oratopgtest.h"

#include "sqlparser/SqlExchange.h"

#include "platform/vcl/TestHarness.h"

#include <QFile>
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

using namespace oratopgtest;

namespace {

struct UnreadCase {
    const char *name;
    // where the clause goes in the parser program's answer (the first element the XPath finds, in
    // each text of the unit that has one), and its text; null: the Oracle text holds the clause
    const char *xpath;
    const char *clause;
    QString setup;       // PostgreSQL run before the unit is loaded
    QString unit;        // as ConvertUnit takes it: a package, or a text of routines, views, statements
    QString loadError;   // empty: the unit loads; otherwise what its load fails with
    std::vector<TCheck> checks;
};
void PrintTo(const UnreadCase &c, std::ostream *os) { *os << c.name; }

const UnreadCase kUnread[] = {
    // queries: the SELECT raises where it stands; the path that does not reach it runs
    {"Query", "//query_specification", "SAMPLE (10)", "CREATE TABLE t (a numeric); INSERT INTO t VALUES (1), (2)",
     R"(FUNCTION F_Q(p NUMBER) RETURN NUMBER IS
  v NUMBER := 0;
BEGIN
  IF p > 0 THEN
    SELECT COUNT(*) INTO v FROM t;
  END IF;
  RETURN v;
END;
)",
     {},
     {{"SELECT vle_result FROM F_Q(NULL, 0)", "0"},
      {"SELECT vle_result FROM F_Q(NULL, 1)", "error: not converted: query_specification/future_clause in F_Q: SAMPLE (10)"}}},

    // data changes: the UPDATE raises, and the call's work before it goes with the call
    {"DataChange", "//update_statement", "LOG ERRORS", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_U(p NUMBER) IS
BEGIN
  INSERT INTO t VALUES (p);
  IF p > 1 THEN
    UPDATE t SET a = a * 10 WHERE a = p;
  END IF;
END;
)",
     {},
     {{"SELECT P_U(1)", {}},
      {"SELECT P_U(2)", "error: not converted: update_statement/future_clause in P_U: LOG ERRORS"},
      {"SELECT string_agg(a::text, ' ' ORDER BY a) FROM t", "1"}}},

    {"Merge", "//merge_statement", "LOG ERRORS", "CREATE TABLE t (id numeric, v numeric); CREATE TABLE s (id numeric, v numeric)",
     R"(FUNCTION F_M(p NUMBER) RETURN VARCHAR2 IS
BEGIN
  IF p = 1 THEN
    MERGE INTO t USING s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.v = s.v;
  END IF;
  RETURN 'gata';
END;
)",
     {},
     {{"SELECT vle_result FROM F_M(NULL, 0)", "gata"},
      {"SELECT vle_result FROM F_M(NULL, 1)", "error: not converted: merge_statement/future_clause in F_M: LOG ERRORS"}}},

    // a PL/SQL statement: the loop raises where it stands, and what stands before and after it runs
    {"PlsqlStatement", "//statement[@type='sst_forloopstmt']", "BY 2", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_L(p NUMBER) IS
BEGIN
  INSERT INTO t VALUES (0);
  IF p > 0 THEN
    FOR i IN 1 .. p LOOP
      INSERT INTO t VALUES (i);
    END LOOP;
  END IF;
  INSERT INTO t VALUES (-1);
END;
)",
     {},
     {{"SELECT P_L(0)", {}},
      {"SELECT P_L(3)", "error: not converted: statement/future_clause in P_L: BY 2"},
      {"SELECT string_agg(a::text, ' ' ORDER BY a) FROM t", "-1 0"}}},

    // declarations: the block raises as it starts. A record type's default for a field, which no rule
    // reads: its variables' fields would start NULL (Oracle's F_D(1) is 2)
    {"Declaration", "//variable_declaration_statement", "NOT NULL", {},
     R"(FUNCTION F_V(p NUMBER) RETURN NUMBER IS
  v NUMBER := 1;
BEGIN
  RETURN v + p;
END;
)",
     {},
     {{"SELECT vle_result FROM F_V(NULL, 1)", "error: not converted: variable_declaration_statement/future_clause in F_V: NOT NULL"}}},
    {"RecordFieldDefault", nullptr, nullptr, {},
     R"(FUNCTION F_D(p NUMBER) RETURN NUMBER IS
  TYPE t_rec IS RECORD (a NUMBER := 1, b NUMBER);
  r t_rec;
BEGIN
  RETURN NVL(r.a, 0) + p;
END;
)",
     {},
     {{"SELECT vle_result FROM F_D(NULL, 1)", "error: not converted: field_declaration/default_value in F_D: 1"}}},

    // a routine's, a view's and a package header's own clauses: the unit fails to load
    {"Routine", "//function_specification_statement", "PIPELINED", {},
     R"(FUNCTION F_R(p NUMBER) RETURN NUMBER IS
BEGIN
  RETURN p;
END;
)",
     "not converted: function_specification_statement/future_clause in F_R: PIPELINED",
     {}},
    {"View", "//create_view_statement", "WITH CHECK OPTION", "CREATE TABLE t (a numeric)", "CREATE OR REPLACE VIEW V_T AS SELECT a FROM t WHERE a > 0;\n",
     "not converted: create_view_statement/future_clause in view V_T: WITH CHECK OPTION", {}},
    {"PackageHeader", "//create_package_statement//variable_declaration_statement", "NOT NULL", {},
     R"(PACKAGE PK_U
CREATE OR REPLACE PACKAGE PK_U AS
  gNr NUMBER := 1;
  FUNCTION F RETURN NUMBER;
END PK_U;
--body
CREATE OR REPLACE PACKAGE BODY PK_U AS
  FUNCTION F RETURN NUMBER IS
  BEGIN
    RETURN gNr;
  END F;
END PK_U;
)",
     "not converted: variable_declaration_statement/future_clause in package PK_U: NOT NULL", {}},

    // expressions: the statement that holds one raises where it stands
    {"Expression", "//comparison_expr", "COLLATE BINARY_CI", {},
     R"(FUNCTION F_E(p VARCHAR2) RETURN NUMBER IS
BEGIN
  IF p IS NULL THEN
    RETURN 0;
  END IF;
  RETURN CASE WHEN p = 'a' THEN 1 ELSE 2 END;
END;
)",
     {},
     {{"SELECT vle_result FROM F_E(NULL, NULL)", "0"},
      {"SELECT vle_result FROM F_E(NULL, 'A')", "error: not converted: comparison_expr/future_clause in F_E: COLLATE BINARY_CI"}}},
};

class Unread : public ConvertedCodeTest, public ::testing::WithParamInterface<UnreadCase> {
protected:
    TTestHarness Harness;
    ExchangeFolder Folder;
    ExeFolder Exe{true};
};

// The parser program's answer to each exchange of the unit, with the case's clause put in.
void answer(const QString &Folder, const QString &Id, const UnreadCase &Case)
{
    ASSERT_TRUE(ServeExchange(Folder, Id));
    if (!Case.xpath)
        return;
    QFile f(Folder + Id + QStringLiteral(".XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray xml = f.readAll();
    pugi::xml_document tree;
    ASSERT_TRUE(tree.load_buffer(xml.constData(), size_t(xml.size())));
    const pugi::xpath_node place = tree.select_node(Case.xpath);
    if (!place)
        return;
    place.node().append_child("future_clause").append_child("value").text().set(Case.clause);
    std::ostringstream text;
    tree.save(text, "", pugi::format_raw);
    f.resize(0);
    f.write(QByteArray::fromStdString(text.str()));
}

TEST_P(Unread, MarksItsStatement)
{
    VL_REQUIRE_PG();
    const UnreadCase &uc = GetParam();
    if (!uc.setup.isEmpty())
        Conn->ExecSQL(uc.setup);
    const QString folder = Folder.Path();
    FakeParser parser(folder, [&](TWindowListener::TRequest &R) { answer(folder, QString::number(R.Message.LParam), uc); });
    TestConverter c;
    const QString pg = ConvertUnit(c, uc.unit, Harness.MessageBoxes);
    EXPECT_FALSE(c.FUnread.isEmpty());
    EXPECT_TRUE(pg.contains(QLatin1String("/* not converted ("))) << pg.toStdString();
    try {
        Conn->ExecSQL(pg);
        EXPECT_TRUE(uc.loadError.isEmpty()) << "loaded, though it should fail with " << uc.loadError.toStdString() << "\n" << pg.toStdString();
    } catch (const Exception &e) {
        EXPECT_FALSE(uc.loadError.isEmpty()) << "not loaded: " << e.Message.toStdString() << "\n" << pg.toStdString();
        EXPECT_TRUE(e.Message.contains(uc.loadError)) << e.Message.toStdString();
        return;
    }
    RunChecks(uc.checks, pg);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, Unread, ::testing::ValuesIn(kUnread), [](const auto &info) { return std::string(info.param.name); });

// A cursor's defaults for its parameters, which PostgreSQL's cursors have none of: an OPEN or a FOR
// loop that leaves the last arguments out gives them, as Oracle takes them for what is left out.
class CursorDefaults : public ConvertedCodeTest {
protected:
    ExeFolder Exe{true};
};

TEST_F(CursorDefaults, StandForTheArgumentsLeftOut)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE t (a numeric, b varchar(10)); INSERT INTO t VALUES (1, 'x'), (3, 'x'), (200, 'x'), (2, 'y')"));
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(FUNCTION F_C(p NUMBER) RETURN VARCHAR2 IS
  CURSOR k(lo NUMBER, tag VARCHAR2 DEFAULT 'x', hi NUMBER DEFAULT 100) IS SELECT COUNT(*) n FROM t WHERE a BETWEEN lo AND hi AND b = tag;
  v NUMBER;
  r VARCHAR2(100);
BEGIN
  OPEN k(p);
  FETCH k INTO v;
  CLOSE k;
  r := v;
  OPEN k(p, 'y');
  FETCH k INTO v;
  CLOSE k;
  r := r || ' ' || v;
  FOR x IN k(p, 'x', 500) LOOP
    r := r || ' ' || x.n;
  END LOOP;
  FOR x IN k(p) LOOP
    r := r || ' ' || x.n;
  END LOOP;
  RETURN r;
END;
)"));
    EXPECT_TRUE(c.FUnread.isEmpty()) << c.FUnread.join(u' ').toStdString();
    CreateAndCheck(pg, {{QStringLiteral("SELECT vle_result FROM F_C(NULL, 0)"), QStringLiteral("2 1 3 2")},
                        {QStringLiteral("SELECT vle_result FROM F_C(NULL, 2)"), QStringLiteral("1 1 2 1")}});
}

}  // namespace
