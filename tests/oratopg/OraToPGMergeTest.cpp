// MERGE as Oracle runs it: the UPDATE's WHERE, DELETE WHERE and the INSERT's WHERE, each alone and
// together, NULLs in their conditions, a source whose rows match one target row twice, and
// SQL%ROWCOUNT after it, in routines and in a script. Each case is converted through the running
// parser program, created on the test server (with orafce and the converter's runtime) and run.
//
// Oracle's answers, from its SQL reference (MERGE) and PL/SQL reference (SQL%ROWCOUNT):
// - a condition holds when it is true: a NULL one, like a false one, skips its action;
// - a matched row the UPDATE's WHERE skips is neither updated nor inserted;
// - DELETE WHERE deletes only rows the UPDATE changed, and reads their values after the update; a row
//   that meets it but is not matched by the ON condition, or whose update was skipped, stays;
// - a target row matched by two source rows cannot be updated twice: the statement fails with
//   ORA-30926 "unable to get a stable set of rows in the source tables" and changes nothing;
// - SQL%ROWCOUNT is the number of rows merged: inserted and updated, a row updated and then deleted
//   counted once (SQL*Plus reports "n rows merged" with the same count).
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct MergeCase {
    const char *name;
    QString setup;   // PostgreSQL run before the unit is created
    QString oracle;  // functions and procedures separated by "/", or a script
    std::vector<TCheck> checks;
};
void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }

const QString Stoc = QStringLiteral("CREATE TABLE Stoc (Cod numeric PRIMARY KEY, Cant numeric, Stare varchar(10));");

const MergeCase kMerges[] = {
    // row 2 is filtered (neither updated nor inserted), row 3's condition is NULL
    {"UpdateWhereSkipsAMatchedRow",
     Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'activ'), (2, 20, 'blocat'), (3, 30, NULL);"
                           "CREATE TABLE Intrari (Cod numeric, Cant numeric); INSERT INTO Intrari VALUES (1, 5), (2, 5), (3, 5), (4, 5)"),
     R"(FUNCTION F_INTRARI RETURN VARCHAR2 IS
BEGIN
  MERGE INTO Stoc s USING Intrari i ON (s.Cod = i.Cod)
  WHEN MATCHED THEN UPDATE SET s.Cant = s.Cant + i.Cant WHERE s.Stare = 'activ'
  WHEN NOT MATCHED THEN INSERT (s.Cod, s.Cant, s.Stare) VALUES (i.Cod, i.Cant, 'nou');
  RETURN 'merged ' || SQL%ROWCOUNT;
END;
)",
     {{"SELECT vle_result FROM F_INTRARI(NULL, NULL)", "merged 2"},
      {"SELECT Cod, Cant, Stare FROM Stoc ORDER BY Cod", "1 | 15 | activ; 2 | 20 | blocat; 3 | 30 | NULL; 4 | 5 | nou"}}},

    // an INSERT without its columns, whose condition skips a zero and a NULL
    {"InsertWhereAlone",
     Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'activ');"
                           "CREATE TABLE Intrari (Cod numeric, Cant numeric); INSERT INTO Intrari VALUES (1, 3), (2, 0), (3, NULL), (4, 8)"),
     R"(FUNCTION F_NOI RETURN NUMBER IS
BEGIN
  MERGE INTO Stoc s USING Intrari i ON (s.Cod = i.Cod)
  WHEN NOT MATCHED THEN INSERT VALUES (i.Cod, i.Cant, 'nou') WHERE i.Cant > 0;
  RETURN SQL%ROWCOUNT;
END;
)",
     {{"SELECT vle_result FROM F_NOI(NULL, NULL)", "1"}, {"SELECT Cod, Cant, Stare FROM Stoc ORDER BY Cod", "1 | 10 | activ; 4 | 8 | nou"}}},

    // DELETE WHERE on the values the update gave: 2 goes (5 - 5), 3 stays (NULL - 1 is NULL), 4 stays
    // (0 before, 2 after), 5 stays (0, but not matched)
    {"DeleteWhereReadsTheUpdatedValues",
     Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'a'), (2, 5, 'a'), (3, NULL, 'a'), (4, 0, 'a'), (5, 0, 'a');"
                           "CREATE TABLE Iesiri (Cod numeric, Cant numeric); INSERT INTO Iesiri VALUES (1, 4), (2, 5), (3, 1), (4, -2)"),
     R"(FUNCTION F_IESIRI RETURN NUMBER IS
BEGIN
  MERGE INTO Stoc s USING Iesiri e ON (s.Cod = e.Cod)
  WHEN MATCHED THEN UPDATE SET s.Cant = s.Cant - e.Cant DELETE WHERE Cant = 0;
  RETURN SQL%ROWCOUNT;
END;
)",
     {{"SELECT vle_result FROM F_IESIRI(NULL, NULL)", "4"}, {"SELECT Cod, Cant FROM Stoc ORDER BY Cod", "1 | 6; 3 | NULL; 4 | 2; 5 | 0"}}},

    // all three conditions, from a subquery: 1 is updated and deleted (closed); 2 is closed but its
    // update is skipped, so it stays; 3 is deleted because its threshold (20, the query's own Cant)
    // is below its new quantity (25; 10 before); 4 is updated; 6 is inserted, 7 is not
    {"AllClausesTogether",
     Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'inchis'), (2, 10, 'inchis'), (3, 10, 'activ'), (4, 10, 'activ');"
                           "CREATE TABLE Praguri (Cod numeric, Cant numeric); INSERT INTO Praguri VALUES (3, 20), (4, 20);"
                           "CREATE TABLE Miscari (Cod numeric, Cant numeric, Tip varchar(1));"
                           "INSERT INTO Miscari VALUES (1, 1, 'U'), (2, 1, 'X'), (3, 15, 'U'), (4, 1, 'U'), (6, 2, 'U'), (7, 2, 'X'), (8, 2, NULL)"),
     R"(FUNCTION F_MISCARI RETURN NUMBER IS
BEGIN
  MERGE INTO Stoc s
  USING (SELECT Cod, Cant, Tip FROM Miscari WHERE Tip IS NOT NULL) m
  ON (s.Cod = m.Cod)
  WHEN MATCHED THEN
    UPDATE SET s.Cant = s.Cant + m.Cant WHERE m.Tip = 'U'
    DELETE WHERE s.Stare = 'inchis' OR EXISTS (SELECT 1 FROM Praguri p WHERE p.Cod = s.Cod AND Cant < s.Cant)
  WHEN NOT MATCHED THEN
    INSERT (Cod, Cant, Stare) VALUES (m.Cod, m.Cant, 'nou') WHERE m.Tip = 'U';
  RETURN SQL%ROWCOUNT;
END;
)",
     {{"SELECT vle_result FROM F_MISCARI(NULL, NULL)", "4"},
      {"SELECT Cod, Cant, Stare FROM Stoc ORDER BY Cod", "2 | 10 | inchis; 4 | 11 | activ; 6 | 2 | nou"}}},

    // two source rows for one target row: ORA-30926 for WHEN OTHERS and for a name given its number,
    // the statement undone; a query's value of two rows is still ORA-01427
    {"TwoSourceRowsForOneTargetRow",
     Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'a');"
                           "CREATE TABLE Intrari (Cod numeric, Cant numeric); INSERT INTO Intrari VALUES (1, 5), (1, 6), (2, 1)"),
     R"(FUNCTION F_DUBLURI RETURN VARCHAR2 IS
BEGIN
  MERGE INTO Stoc s USING Intrari i ON (s.Cod = i.Cod)
  WHEN MATCHED THEN UPDATE SET s.Cant = i.Cant
  WHEN NOT MATCHED THEN INSERT (Cod, Cant) VALUES (i.Cod, i.Cant);
  RETURN 'merged ' || SQL%ROWCOUNT;
EXCEPTION WHEN OTHERS THEN
  RETURN SQLCODE || ' ' || SQLERRM;
END;
/
FUNCTION F_DUBLURI_STERSE RETURN VARCHAR2 IS
  e_instabil EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_instabil, -30926);
BEGIN
  MERGE INTO Stoc s USING Intrari i ON (s.Cod = i.Cod)
  WHEN MATCHED THEN UPDATE SET s.Cant = i.Cant DELETE WHERE s.Cant = 5;
  RETURN 'merged';
EXCEPTION WHEN e_instabil THEN
  RETURN 'instabil ' || SQLCODE;
END;
/
FUNCTION F_DOUA_RANDURI RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT (SELECT Cant FROM Intrari WHERE Cod = 1) INTO v FROM DUAL;
  RETURN v;
EXCEPTION WHEN OTHERS THEN
  RETURN SQLCODE;
END;
)",
     {{"SELECT vle_result FROM F_DUBLURI(NULL, NULL)", "-30926 ORA-30926: unable to get a stable set of rows in the source tables"},
      {"SELECT vle_result FROM F_DUBLURI_STERSE(NULL, NULL)", "instabil -30926"},
      {"SELECT vle_result FROM F_DOUA_RANDURI(NULL, NULL)", "-1427"},
      {"SELECT Cod, Cant FROM Stoc ORDER BY Cod", "1 | 10"}}},

    // a MERGE in every pass of a FORALL: SQL%ROWCOUNT is the rows of all of them (1 updated, 2
    // skipped, 9 inserted)
    {"ForallOfMergesCountsEveryPass", Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'a'), (2, 20, 'a')"),
     R"(FUNCTION F_TOATE RETURN NUMBER IS
  TYPE t_cod IS TABLE OF NUMBER;
  l t_cod := t_cod(1, 2, 9);
BEGIN
  FORALL k IN 1 .. l.COUNT
    MERGE INTO Stoc s USING (SELECT l(k) AS Cod FROM DUAL) n ON (s.Cod = n.Cod)
    WHEN MATCHED THEN UPDATE SET s.Cant = s.Cant + 1 WHERE s.Cod < 2
    WHEN NOT MATCHED THEN INSERT (Cod, Cant) VALUES (n.Cod, 0);
  RETURN SQL%ROWCOUNT;
END;
)",
     {{"SELECT vle_result FROM F_TOATE(NULL, NULL)", "2"}, {"SELECT Cod, Cant FROM Stoc ORDER BY Cod", "1 | 11; 2 | 20; 9 | 0"}}},

    // a target named by its table, from DUAL, given a text for a number column; a row set to NULL is
    // deleted
    {"TargetNamedByItsTable", Stoc,
     R"(PROCEDURE P_SETEAZA(pCod NUMBER, pCant VARCHAR2) IS
BEGIN
  MERGE INTO Stoc USING DUAL ON (Stoc.Cod = pCod)
  WHEN MATCHED THEN UPDATE SET Stoc.Cant = pCant DELETE WHERE Stoc.Cant IS NULL
  WHEN NOT MATCHED THEN INSERT (Stoc.Cod, Stoc.Cant) VALUES (pCod, pCant);
END;
)",
     {{"SELECT P_SETEAZA(1, '12.5'); SELECT P_SETEAZA(2, '7'); SELECT P_SETEAZA(3, '4'); SELECT P_SETEAZA(3, NULL); SELECT P_SETEAZA(1, '13')", {}},
      {"SELECT Cod, Cant FROM Stoc ORDER BY Cod", "1 | 13; 2 | 7"}}},

    // a script's MERGE is a statement of its own, its conditions kept: 1 goes (0 after the update),
    // 3 is skipped, 4 is not inserted
    {"InAScript", Stoc + QStringLiteral("INSERT INTO Stoc VALUES (1, 10, 'activ'), (2, 0, 'activ'), (3, 5, 'blocat')"),
     R"(MERGE INTO Stoc s
USING (SELECT 1 AS Cod, -10 AS Cant FROM DUAL UNION ALL SELECT 2, 3 FROM DUAL UNION ALL SELECT 3, 1 FROM DUAL
       UNION ALL SELECT 4, 0 FROM DUAL) d
ON (s.Cod = d.Cod)
WHEN MATCHED THEN UPDATE SET s.Cant = s.Cant + d.Cant WHERE s.Stare = 'activ' DELETE WHERE s.Cant <= 0
WHEN NOT MATCHED THEN INSERT (Cod, Cant, Stare) VALUES (d.Cod, d.Cant, 'nou') WHERE d.Cant > 0;
)",
     {{"SELECT Cod, Cant, Stare FROM Stoc ORDER BY Cod", "2 | 3 | activ; 3 | 5 | blocat"}}},
};

class Merges : public ConvertedCodeTest, public ::testing::WithParamInterface<MergeCase> {
protected:
    ExeFolder Exe{true};
};

TEST_P(Merges, AnswerAsOracle)
{
    VL_REQUIRE_PG();
    const MergeCase &mc = GetParam();
    Conn->ExecSQL(mc.setup);
    TestConverter c;
    const QString pg = Convert(c, mc.oracle);
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
    CreateAndCheck(pg, mc.checks);
}

INSTANTIATE_TEST_SUITE_P(OraToPG, Merges, ::testing::ValuesIn(kMerges), [](const auto &info) { return std::string(info.param.name); });

// A script's MERGE that holds what is not converted fails to load, though it would change no row.
class MergeMarked : public ConvertedCodeTest {
protected:
    ExeFolder Exe{true};
};

TEST_F(MergeMarked, InAScriptFailsToLoad)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral("CREATE TABLE Luni (Nr numeric, Nume varchar(20)); CREATE TABLE Date (Nr numeric, d timestamp(0))"));
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral("MERGE INTO Luni l USING Date x ON (l.Nr = x.Nr)\n"
                                                 "WHEN MATCHED THEN UPDATE SET l.Nume = TO_CHAR(x.d, 'Month', 'NLS_DATE_LANGUAGE=ROMANIAN');\n"));
    try {
        Conn->ExecSQL(pg);
        ADD_FAILURE() << "loaded\n" << pg.toStdString();
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.contains(QLatin1String("not converted: TO_CHAR in another language"))) << e.Message.toStdString();
    }
}

}  // namespace
