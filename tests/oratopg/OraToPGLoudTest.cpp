// What the converter does not convert fails loudly on the server, naming the construct and the
// unit, and is never created or run as if it were right; COMMIT and ROLLBACK end the transaction
// where PostgreSQL can, and an autonomous transaction commits whatever its caller does.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

struct TLoudCheck {
    // null Expected: the statements are run; "error: TEXT": they raise an error holding TEXT
    QString Sql, Expected;
};

struct LoudCase {
    const char *name;
    QString setup;       // PostgreSQL run before the unit is loaded
    QString oracle;      // a script: routines separated by "/", views, statements
    QString loadError;   // empty: the unit loads; otherwise the error its load fails with
    std::vector<TLoudCheck> checks;
};
void PrintTo(const LoudCase &c, std::ostream *os) { *os << c.name; }

const LoudCase kLoud[] = {
    // the other paths of the routine run; the one through the expression raises, and no WHEN
    // OTHERS handler of the routine takes it for its own error
    {"ExpressionRaisesWhereItIsEvaluated", "CREATE TABLE t (d timestamp(0)); INSERT INTO t VALUES ('2024-01-05')",
     R"(FUNCTION F_LUNA(p NUMBER) RETURN VARCHAR2 IS
  v VARCHAR2(20) := '-';
BEGIN
  IF p = 1 THEN
    SELECT TO_CHAR(MAX(d), 'Month', 'NLS_DATE_LANGUAGE=ROMANIAN') INTO v FROM t;
  END IF;
  RETURN TRIM(v);
EXCEPTION
  WHEN OTHERS THEN
    RETURN 'eroare';
END;
)",
     {},
     {{"SELECT vle_result FROM F_LUNA(NULL, 2)", "-"},
      {"SELECT vle_result FROM F_LUNA(NULL, 1)", "error: not converted: TO_CHAR in another language in F_LUNA: TO_CHAR("}}},

    // a clause that is not converted makes its statement wrong as a whole: the statement raises
    // (and what the routine did before it goes with it); a cursor over such a query raises when read
    {"ClauseFailsItsWholeStatement", "CREATE TABLE t (a numeric); INSERT INTO t VALUES (1)",
     R"(PROCEDURE P_BLOCHEAZA(p NUMBER) IS
  v NUMBER;
  CURSOR c IS SELECT a FROM t FOR UPDATE WAIT 3;
BEGIN
  UPDATE t SET a = a + 1;
  IF p = 1 THEN
    SELECT a INTO v FROM t FOR UPDATE WAIT 5;
  ELSIF p = 2 THEN
    OPEN c;
    FETCH c INTO v;
    CLOSE c;
  END IF;
END;
)",
     {},
     {{"SELECT P_BLOCHEAZA(0)", {}},
      {"SELECT P_BLOCHEAZA(1)", "error: not converted: lock wait time in P_BLOCHEAZA: WAIT 5"},
      {"SELECT P_BLOCHEAZA(2)", "error: not converted: lock wait time in P_BLOCHEAZA: WAIT 3"},
      {"SELECT a FROM t", "2"}}},

    // a statement the parser program keeps as its text raises where it stands; what comes before
    // and after it still runs on the other paths
    {"KeptStatementRaisesAndTheRestRuns", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_ADAUGA(p NUMBER) IS
BEGIN
  IF p > 1 THEN
    LOCK TABLE t IN EXCLUSIVE MODE;
  END IF;
  INSERT INTO t VALUES (p);
END;
)",
     {},
     {{"SELECT P_ADAUGA(1)", {}},
      {"SELECT P_ADAUGA(2)", "error: not converted: the statement LOCK in P_ADAUGA: LOCK TABLE t IN EXCLUSIVE MODE"},
      {"SELECT a FROM t", "1"}}},

    // a declaration that is not converted raises as its block starts
    {"DeclarationRaisesAsItsBlockStarts", "",
     R"(FUNCTION F_MATRICE(p NUMBER) RETURN NUMBER IS
BEGIN
  IF p = 1 THEN
    DECLARE
      TYPE t_linie IS TABLE OF NUMBER;
      TYPE t_matrice IS VARRAY(2) OF t_linie;
    BEGIN
      RETURN 1;
    END;
  END IF;
  RETURN 2;
END;
)",
     {},
     {{"SELECT vle_result FROM F_MATRICE(NULL, 2)", "2"},
      {"SELECT vle_result FROM F_MATRICE(NULL, 1)", "error: not converted: collection type in F_MATRICE: TYPE t_matrice IS VARRAY(2)"}}},

    // a view, a trigger and a script's own statement are not loaded as if they were right: the load
    // fails, naming what stopped it, and nothing of them is made
    {"ViewFailsToLoad", "CREATE TABLE t (a numeric, d timestamp(0))",
     "CREATE OR REPLACE VIEW V_ULTIMA AS SELECT SUM(a) KEEP (DENSE_RANK LAST ORDER BY d) s FROM t",
     "not converted: KEEP of an aggregate other than MAX and MIN in view V_ULTIMA",
     {{"SELECT count(*) FROM pg_class WHERE relname = 'v_ultima'", "0"}}},
    {"TriggerFailsToLoad", "CREATE TABLE t (a numeric)",
     "CREATE OR REPLACE TRIGGER TRG_T BEFORE INSERT ON t FOR EACH ROW\nBEGIN\n  :NEW.a := 1;\nEND;\n/\n",
     "not converted: CREATE TRIGGER: CREATE OR REPLACE TRIGGER TRG_T BEFORE INSERT ON t",
     {{"SELECT count(*) FROM pg_trigger WHERE tgname = 'trg_t'", "0"}}},
    {"ScriptStatementFailsToLoad", "CREATE TABLE t (a numeric, d timestamp(0)); CREATE TABLE u (s numeric); INSERT INTO t VALUES (1, now())",
     "INSERT INTO u (s) SELECT SUM(a) KEEP (DENSE_RANK FIRST ORDER BY d) FROM t;",
     "not converted: KEEP of an aggregate other than MAX and MIN: SUM(a)KEEP",
     {{"SELECT count(*) FROM u", "0"}}},

    // a procedure that ends its transaction is a procedure, which CALL runs: what it committed
    // stays when it fails after; the procedures of the unit call it with CALL and take its OUT
    // parameters back
    {"ProcedureCommits", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_LOT(p NUMBER) IS
BEGIN
  INSERT INTO t VALUES (p);
  COMMIT;
  INSERT INTO t VALUES (p + 1);
  IF p > 5 THEN
    RAISE_APPLICATION_ERROR(-20001, 'Lot prea mare');
  END IF;
  COMMIT;
END;
/
PROCEDURE P_NUMARA(pN OUT NUMBER) IS
BEGIN
  INSERT INTO t VALUES (100);
  ROLLBACK;
  SELECT COUNT(*) INTO pN FROM t;
END;
/
PROCEDURE P_APEL IS
  n NUMBER;
BEGIN
  P_NUMARA(n);
  P_LOT(n * 10);
END;
)",
     {},
     {{"CALL P_LOT(1)", {}},
      {"CALL P_LOT(7)", "error: Lot prea mare"},
      {"SELECT a FROM t ORDER BY a", "1; 2; 7"},
      {"CALL P_APEL()", "error: Lot prea mare"},
      {"SELECT a FROM t ORDER BY a", "1; 2; 7; 30"}}},

    // where PostgreSQL cannot end the transaction (a function; a block with handlers, whose
    // subtransaction it cannot commit; a savepoint) the statement raises: dropped, it would leave
    // the work to the caller, or to the handler that takes PostgreSQL's refusal
    {"TransactionEndsThatCannotBeConverted", "CREATE TABLE t (a numeric)",
     R"(FUNCTION F_SALVEAZA(p NUMBER) RETURN NUMBER IS
BEGIN
  INSERT INTO t VALUES (p);
  COMMIT;
  RETURN p;
END;
/
PROCEDURE P_PROTEJAT(p NUMBER) IS
BEGIN
  BEGIN
    INSERT INTO t VALUES (p);
    COMMIT;
  EXCEPTION
    WHEN OTHERS THEN
      ROLLBACK;
  END;
END;
/
PROCEDURE P_PUNCT IS
BEGIN
  SAVEPOINT inainte;
  INSERT INTO t VALUES (3);
END;
)",
     {},
     {{"SELECT vle_result FROM F_SALVEAZA(NULL, 1)", "error: not converted: COMMIT in F_SALVEAZA"},
      {"CALL P_PROTEJAT(2)", "error: not converted: COMMIT in P_PROTEJAT"},
      {"SELECT P_PUNCT()", "error: not converted: SAVEPOINT in P_PUNCT: SAVEPOINT inainte"},
      {"SELECT count(*) FROM t", "0"}}},

    // an autonomous transaction commits in a session of its own whatever its caller does after; it
    // reads the caller's package variables, its COMMIT at its end (where PostgreSQL could not
    // commit, in a block with handlers) needs nothing, and a function's result comes back
    {"AutonomousTransactionStaysWhenTheCallerRollsBack",
     "CREATE TABLE Numere (n numeric); INSERT INTO Numere VALUES (0); CREATE TABLE Jurnal (an numeric, n numeric)",
     R"(FUNCTION F_NUMAR_NOU RETURN NUMBER IS
  PRAGMA AUTONOMOUS_TRANSACTION;
  v NUMBER;
BEGIN
  UPDATE Numere SET n = n + 1 RETURNING n INTO v;
  INSERT INTO Jurnal VALUES (PKG_GLOBALS.GetAnLucru, v);
  COMMIT;
  RETURN v;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    RAISE;
END;
/
PROCEDURE P_DOCUMENT IS
  v NUMBER;
BEGIN
  v := F_NUMAR_NOU;
  RAISE_APPLICATION_ERROR(-20002, 'Document respins: ' || v);
END;
)",
     {},
     {{"BEGIN; SELECT set_config('PKG_GLOBALS.ANLUCRU', '2027', false); SELECT vle_result FROM F_NUMAR_NOU(NULL, NULL); ROLLBACK", {}},
      {"SELECT set_config('PKG_GLOBALS.ANLUCRU', '2028', false)", {}},
      {"SELECT P_DOCUMENT()", "error: Document respins: 2"},
      {"SELECT an, n FROM Jurnal ORDER BY n", "2027 | 1; 2028 | 2"},
      {"SELECT n FROM Numere", "2"}}},
};

class Loud : public ConvertedCodeTest, public ::testing::WithParamInterface<LoudCase> {
protected:
    ExeFolder Exe{true};
};

TEST_P(Loud, FailsLoudlyOrEndsTheTransactionAsOracle)
{
    VL_REQUIRE_PG();
    const LoudCase &lc = GetParam();
    if (!lc.setup.isEmpty())
        Conn->ExecSQL(lc.setup);
    TestConverter c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");   // the schema of the function table's package getters
    const QString pg = Convert(c, lc.oracle);
    ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
    try {
        Conn->ExecSQL(pg);
        EXPECT_TRUE(lc.loadError.isEmpty()) << "loaded, though it should fail with " << lc.loadError.toStdString() << "\n" << pg.toStdString();
    } catch (const Exception &e) {
        EXPECT_FALSE(lc.loadError.isEmpty()) << "not loaded: " << e.Message.toStdString() << "\n" << pg.toStdString();
        EXPECT_TRUE(e.Message.contains(lc.loadError)) << e.Message.toStdString();
    }
    for (const TLoudCheck &check : lc.checks) {
        SCOPED_TRACE(check.Sql.toStdString());
        const bool error = check.Expected.startsWith(QLatin1String("error: "));
        try {
            if (check.Expected.isNull())
                Conn->ExecSQL(check.Sql);
            else if (error)
                ADD_FAILURE() << "no error, but: " << Rows(check.Sql).toStdString();
            else
                EXPECT_EQ(Rows(check.Sql), check.Expected) << pg.toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(error && e.Message.contains(check.Expected.mid(7))) << e.Message.toStdString() << "\n" << pg.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OraToPG, Loud, ::testing::ValuesIn(kLoud), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
