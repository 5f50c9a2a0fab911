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

    // NLS_UPPER, NLS_LOWER and NLS_INITCAP given NLS parameters (a linguistic sort's rules) raise
    // where they are evaluated; of one argument they answer as Oracle's of the session's sort, BINARY
    {"CaseFunctionsOfALinguisticSortRaise", "",
     R"(FUNCTION F_NLS(p NUMBER) RETURN VARCHAR2 IS
BEGIN
  IF p = 1 THEN
    RETURN NLS_UPPER('große', 'NLS_SORT = XGerman');
  ELSIF p = 2 THEN
    RETURN NLS_LOWER('NOKTASINDA', 'NLS_SORT = XTurkish');
  ELSIF p = 3 THEN
    RETURN NLS_INITCAP('ijsland', 'NLS_SORT = XDutch');
  END IF;
  RETURN NLS_UPPER('große') || ' ' || NLS_LOWER('NOKTASINDA') || ' ' || NLS_INITCAP('ijsland');
END;
)",
     {},
     {{"SELECT vle_result FROM F_NLS(NULL, 0)", "GROßE noktasinda Ijsland"},
      {"SELECT vle_result FROM F_NLS(NULL, 1)", "error: not converted: NLS_UPPER with NLS parameters in F_NLS: NLS_UPPER('große', 'NLS_SORT = XGerman')"},
      {"SELECT vle_result FROM F_NLS(NULL, 2)", "error: not converted: NLS_LOWER with NLS parameters in F_NLS"},
      {"SELECT vle_result FROM F_NLS(NULL, 3)", "error: not converted: NLS_INITCAP with NLS parameters in F_NLS"}}},

    // SQLERRM of an error number whose message the runtime does not hold (Oracle's ORA-02289 among
    // them) raises where it is evaluated, and no WHEN OTHERS handler takes it; of one it holds, it
    // answers Oracle's message
    {"SqlerrmOfANumberWithoutItsMessageRaises", "",
     R"(FUNCTION F_MESAJ(p NUMBER) RETURN VARCHAR2 IS
BEGIN
  RETURN SQLERRM(p);
EXCEPTION
  WHEN OTHERS THEN
    RETURN 'eroare';
END;
)",
     {},
     {{"SELECT vle_result FROM F_MESAJ(NULL, -1476)", "ORA-01476: divisor is equal to zero"},
      {"SELECT vle_result FROM F_MESAJ(NULL, -2289)", "error: not converted: SQLERRM(-2289)"}}},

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

    // a variable of a package the converter has not met, filled by INTO: nothing tells the type its
    // setter takes, and the statement raises; reading the variable and calling the package work
    {"IntoAVariableOfAPackageNotMetRaises", "",
     R"(FUNCTION F_PACHET(p NUMBER) RETURN NUMBER IS
BEGIN
  IF p = 1 THEN
    SELECT 7 INTO pkg_later.v FROM dual;
  END IF;
  RETURN p;
END;
)",
     {},
     {{"SELECT vle_result FROM F_PACHET(NULL, 2)", "2"},
      {"SELECT vle_result FROM F_PACHET(NULL, 1)", "error: not converted: INTO a variable of a package not converted before in F_PACHET: pkg_later.v"}}},

    // an INTO list of another number of values than its query's columns, which Oracle refuses
    // (PLS-00394, ORA-00913, ORA-00947 as it compiles; ORA-01007 as a cursor variable is fetched),
    // where PL/pgSQL would fill or drop values: the statement raises naming both numbers, whether its
    // targets are variables, a record's fields, a cursor's row or collections; a query of *, whose
    // columns the converter cannot count, runs
    {"IntoListOfAnotherWidthRaisesNamingBothCounts", "CREATE TABLE t (a numeric, b numeric); INSERT INTO t VALUES (1, 2)",
     R"(FUNCTION F_LATIME(p NUMBER) RETURN VARCHAR2 IS
  TYPE r_unu IS RECORD (a NUMBER);
  TYPE t_unu IS TABLE OF r_unu INDEX BY PLS_INTEGER;
  TYPE t_numere IS TABLE OF NUMBER;
  CURSOR c IS SELECT a, b FROM t;
  cv SYS_REFCURSOR;
  x NUMBER;
  y NUMBER;
  z NUMBER;
  rc c%ROWTYPE;
  rt t%ROWTYPE;
  l t_unu;
  n t_numere;
BEGIN
  IF p = 1 THEN
    OPEN c;
    FETCH c INTO x, y, z;
  ELSIF p = 2 THEN
    OPEN cv FOR SELECT a, b, a + b FROM t;
    FETCH cv INTO rc;
  ELSIF p = 3 THEN
    SELECT a, b INTO x FROM t;
  ELSIF p = 4 THEN
    SELECT a INTO rc FROM t;
  ELSIF p = 5 THEN
    SELECT a, b BULK COLLECT INTO l FROM t;
  ELSIF p = 6 THEN
    OPEN c;
    FETCH c BULK COLLECT INTO n;
  END IF;
  SELECT * INTO rt FROM t;
  RETURN 'done ' || rt.b;
EXCEPTION
  WHEN OTHERS THEN
    RETURN 'caught';
END;
)",
     {},
     {{"SELECT vle_result FROM F_LATIME(NULL, 0)", "done 2"},
      {"SELECT vle_result FROM F_LATIME(NULL, 1)", "error: not converted: FETCH of 2 columns into 3 values in F_LATIME: FETCH c INTO x, y, z"},
      {"SELECT vle_result FROM F_LATIME(NULL, 2)", "error: not converted: FETCH of 3 columns into 2 values in F_LATIME: FETCH cv INTO rc"},
      {"SELECT vle_result FROM F_LATIME(NULL, 3)", "error: not converted: SELECT of 2 columns into 1 value in F_LATIME: SELECT a, b INTO x"},
      {"SELECT vle_result FROM F_LATIME(NULL, 4)", "error: not converted: SELECT of 1 column into 2 values in F_LATIME: SELECT a INTO rc"},
      {"SELECT vle_result FROM F_LATIME(NULL, 5)", "error: not converted: SELECT of 2 columns into 1 value in F_LATIME: SELECT a, b BULK COLLECT INTO l"},
      {"SELECT vle_result FROM F_LATIME(NULL, 6)", "error: not converted: FETCH of 2 columns into 1 value in F_LATIME: FETCH c BULK COLLECT INTO n"}}},

    // a statement the parser program keeps as its text raises where it stands; what comes before
    // and after it still runs on the other paths
    {"KeptStatementRaisesAndTheRestRuns", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_ADAUGA(p NUMBER) IS
BEGIN
  IF p > 1 THEN
    SET TRANSACTION READ ONLY;
  END IF;
  INSERT INTO t VALUES (p);
END;
)",
     {},
     {{"SELECT P_ADAUGA(1)", {}},
      {"SELECT P_ADAUGA(2)", "error: not converted: the statement SET TRANSACTION in P_ADAUGA: SET TRANSACTION READ ONLY"},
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

    // where PostgreSQL cannot end the transaction (a block with handlers that do more than raise
    // again, whose subtransaction it cannot commit, there in a loop; a savepoint) the statement
    // raises: dropped, it would leave the work to the caller, or to the handler that takes
    // PostgreSQL's refusal. A function that commits is a procedure, whose result CALL gives.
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
  FOR i IN 1 .. p LOOP
    INSERT INTO t VALUES (i);
    COMMIT;
  END LOOP;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
END;
/
PROCEDURE P_PUNCT IS
BEGIN
  SAVEPOINT inainte;
  INSERT INTO t VALUES (3);
END;
)",
     {},
     {{"CALL F_SALVEAZA(NULL, 1)", "1"},
      {"CALL P_PROTEJAT(2)", "error: not converted: COMMIT in P_PROTEJAT"},
      {"SELECT P_PUNCT()", "error: not converted: SAVEPOINT in P_PUNCT: SAVEPOINT inainte"},
      {"SELECT a FROM t", "1"}}},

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

    // the session of autonomous transactions resolves names in the caller's search path of each call,
    // also when it changes between two calls of a routine that reads no package variable, or goes
    // back with a rolled back transaction that called one; a session that ended (its process
    // terminated) is replaced by a new one for the next call, which does its work
    {"AutonomousTransactionFollowsTheCallersSearchPath", "CREATE TABLE Note (m text)",
     R"(PROCEDURE P_NOTEAZA(p VARCHAR2) IS
  PRAGMA AUTONOMOUS_TRANSACTION;
BEGIN
  INSERT INTO Note VALUES (p);
  COMMIT;
END;
)",
     {},
     {{"SELECT P_NOTEAZA('intai')", {}},
      {"DO $$ BEGIN EXECUTE format('CREATE SCHEMA %I', current_schema() || '_alt'); "
       "EXECUTE format('CREATE TABLE %I.Note (m text)', current_schema() || '_alt'); "
       "PERFORM set_config('search_path', quote_ident(current_schema() || '_alt') || ', ' || current_setting('search_path'), false); END $$", {}},
      {"SELECT P_NOTEAZA('apoi')", {}},
      {"SELECT string_agg(m, ' ') FROM Note", "apoi"},
      {"DO $$ BEGIN PERFORM set_config('search_path', substr(current_setting('search_path'), strpos(current_setting('search_path'), ',') + 2), false); "
       "EXECUTE format('DROP SCHEMA %I CASCADE', current_schema() || '_alt'); END $$", {}},
      {"SELECT P_NOTEAZA('iar')", {}},
      {"SELECT string_agg(m, ' ' ORDER BY m) FROM Note", "iar intai"},
      {"DO $$ BEGIN EXECUTE format('CREATE SCHEMA %I', current_schema() || '_alt'); "
       "EXECUTE format('CREATE TABLE %I.Note (m text)', current_schema() || '_alt'); END $$", {}},
      {"BEGIN; SELECT set_config('search_path', quote_ident(current_schema() || '_alt') || ', ' || current_setting('search_path'), false); "
       "SELECT P_NOTEAZA('alt'); ROLLBACK", {}},
      {"SELECT P_NOTEAZA('dupa')", {}},
      {"SELECT pg_terminate_backend((vle_autonomous_memory()).worker, 5000)", "True"},
      {"SELECT P_NOTEAZA('nou')", {}},
      {"SELECT string_agg(m, ' ' ORDER BY m) FROM Note", "dupa iar intai nou"},
      {"DO $$ BEGIN EXECUTE format('DROP SCHEMA %I CASCADE', current_schema() || '_alt'); END $$", {}}}},

    // an autonomous transaction that waits for a row its caller locked would wait for ever (the
    // caller waits for it), and so would one that waits for a session waiting for its caller: it
    // fails at once as Oracle's deadlock (SQLCODE -60), naming the routine, with nothing of its work
    // done, and its session serves the next call; the statement timeout only keeps a fault from
    // hanging the test
    {"AutonomousTransactionWaitingForItsCallerIsADeadlock",
     "CREATE TABLE Stoc (Id numeric PRIMARY KEY, Cant numeric); INSERT INTO Stoc VALUES (1, 5); "
     "CREATE TABLE Rand (Id numeric PRIMARY KEY); INSERT INTO Rand VALUES (1)",
     R"(PROCEDURE P_AUTONOM(p NUMBER) IS
  PRAGMA AUTONOMOUS_TRANSACTION;
BEGIN
  UPDATE Stoc SET Cant = Cant + p WHERE Id = 1;
  COMMIT;
END;
/
FUNCTION F_AUTONOM RETURN NUMBER IS
  PRAGMA AUTONOMOUS_TRANSACTION;
  v NUMBER;
BEGIN
  UPDATE Stoc SET Cant = Cant + 10 WHERE Id = 1 RETURNING Cant INTO v;
  COMMIT;
  RETURN v;
END;
/
PROCEDURE P_APELANT IS
BEGIN
  UPDATE Stoc SET Cant = 0 WHERE Id = 1;
  P_AUTONOM(1);
END;
/
FUNCTION F_APELANT RETURN NUMBER IS
  v NUMBER;
BEGIN
  UPDATE Stoc SET Cant = 0 WHERE Id = 1;
  v := F_AUTONOM;
  RETURN v;
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLCODE;
END;
)",
     {},
     {{"SET statement_timeout = '30s'", {}},
      {"SELECT P_APELANT()", "error: deadlock detected: the autonomous transaction of P_AUTONOM waits for its caller"},
      {"SELECT Cant FROM Stoc", "5"},
      {"SELECT vle_result FROM F_APELANT(NULL, NULL)", "-60"},
      {"SELECT Cant FROM Stoc", "0"},
      {"SELECT P_AUTONOM(2)", {}},
      {"SELECT vle_result FROM F_AUTONOM(NULL, NULL)", "12"},
      {"SELECT Cant FROM Stoc", "12"},
      // through a third session: the autonomous transaction waits for it, and it for the caller
      {"SELECT dblink_connect('vle_third', format('dbname=%s port=%s host=%s', current_database(), current_setting('port'), "
       "split_part(current_setting('unix_socket_directories'), ',', 1)))",
       {}},
      {"SELECT dblink_exec('vle_third', 'BEGIN'), dblink_exec('vle_third', format('UPDATE %I.Stoc SET Cant = 100 WHERE Id = 1', current_schema()))", {}},
      {"BEGIN; UPDATE Rand SET Id = 1 WHERE Id = 1; "
       "SELECT dblink_send_query('vle_third', format('UPDATE %I.Rand SET Id = 1 WHERE Id = 1', current_schema()))",
       {}},
      {"SELECT vle_result FROM F_AUTONOM(NULL, NULL)", "error: deadlock detected: the autonomous transaction of F_AUTONOM waits for its caller"},
      {"ROLLBACK", {}},
      {"SELECT count(*) FROM dblink_get_result('vle_third') AS r(s text)", "1"},
      {"SELECT dblink_disconnect('vle_third')", {}},   // its transaction ends with it, whatever failed before
      {"SELECT Cant FROM Stoc", "12"},
      {"RESET statement_timeout", {}}}},
};

// A procedure that commits in a block with handlers, as Oracle code most often writes it: handlers
// that only roll back and raise again (a row they log goes with the rollback of the failed call, as
// in Oracle) are left to PostgreSQL's rollback of the call, wherever the COMMIT stands; others keep
// their meaning where the block's own statements commit, the block split there; the rest stays
// marked. Each case: what the procedure commits when it ends well, and when it fails.
const LoudCase kCommitShapes[] = {
    {"RollbackAndRaise", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_SALVEAZA(p NUMBER) IS
BEGIN
  INSERT INTO t VALUES (p);
  INSERT INTO t VALUES (10 / p);
  COMMIT;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    RAISE;
END;
)",
     {},
     {{"CALL P_SALVEAZA(5)", {}}, {"CALL P_SALVEAZA(0)", "error: division by zero"}, {"SELECT string_agg(trim_scale(round(a, 2))::text, ' ' ORDER BY a) FROM t", "2 5"}}},

    // the log is undone with the call, as Oracle undoes it when the error reaches the caller
    {"RollbackLogAndRaise", "CREATE TABLE t (a numeric); CREATE TABLE Jurnal (m text)",
     R"(PROCEDURE P_SALVEAZA(p NUMBER) IS
  v VARCHAR2(200);
BEGIN
  INSERT INTO t VALUES (p);
  COMMIT;
  INSERT INTO t VALUES (10 / p);
  COMMIT;
EXCEPTION
  WHEN ZERO_DIVIDE THEN
    ROLLBACK;
    v := SQLERRM;
    INSERT INTO Jurnal VALUES (v);
    RAISE;
  WHEN OTHERS THEN
    RAISE;
END;
)",
     {},
     {{"CALL P_SALVEAZA(5)", {}},
      {"CALL P_SALVEAZA(0)", "error: division by zero"},
      {"SELECT string_agg(trim_scale(round(a, 2))::text, ' ' ORDER BY a) FROM t", "0 2 5"},
      {"SELECT count(*) FROM Jurnal", "0"}}},

    // a COMMIT in a loop: every pass before the failing one stays committed
    {"CommitInALoopRollbackAndRaise", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_LOT(p NUMBER) IS
BEGIN
  FOR i IN 1 .. 4 LOOP
    INSERT INTO t VALUES (10 / (i - p));
    IF MOD(i, 2) = 0 THEN
      COMMIT;
    END IF;
  END LOOP;
  COMMIT;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    RAISE;
END;
)",
     {},
     {{"CALL P_LOT(4)", "error: division by zero"}, {"SELECT string_agg(trim_scale(round(a, 2))::text, ' ' ORDER BY a) FROM t", "-5 -3.33"}}},

    // a handler that logs through an autonomous transaction keeps its log: the block is split at its
    // COMMIT, each part with the handler
    {"AutonomousLogStays", "CREATE TABLE t (a numeric); CREATE TABLE Jurnal (m text)",
     R"(PROCEDURE P_JURNAL(pText VARCHAR2) IS
  PRAGMA AUTONOMOUS_TRANSACTION;
BEGIN
  INSERT INTO Jurnal VALUES (pText);
  COMMIT;
END;
/
PROCEDURE P_SALVEAZA(p NUMBER) IS
BEGIN
  INSERT INTO t VALUES (p);
  INSERT INTO t VALUES (10 / p);
  COMMIT;
  INSERT INTO t VALUES (p + 100);
  COMMIT;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    P_JURNAL('P_SALVEAZA ' || p || ': ' || SQLERRM);
    RAISE;
END;
)",
     {},
     {{"CALL P_SALVEAZA(5)", {}},
      {"CALL P_SALVEAZA(0)", "error: division by zero"},
      {"SELECT string_agg(trim_scale(round(a, 2))::text, ' ' ORDER BY a) FROM t", "2 5 105"},
      {"SELECT string_agg(m, '; ') FROM Jurnal", "P_SALVEAZA 0: ORA-01476: divisor is equal to zero"}}},

    // a handler that takes the error and goes on: the work before the COMMIT stays, the work after
    // it is rolled back, and the procedure goes on after the block as Oracle's does
    {"HandlerGoesOn", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_SALVEAZA(p NUMBER, pStare OUT VARCHAR2) IS
BEGIN
  pStare := 'inceput';
  BEGIN
    INSERT INTO t VALUES (p);
    COMMIT;
    INSERT INTO t VALUES (p + 1);
    INSERT INTO t VALUES (10 / (p - 7));
    COMMIT;
    pStare := 'salvat';
  EXCEPTION
    WHEN ZERO_DIVIDE THEN
      ROLLBACK;
      pStare := 'respins ' || SQLCODE;
  END;
  INSERT INTO t VALUES (p + 2);
  COMMIT;
  pStare := pStare || ', gata';
END;
)",
     {},
     {{"CALL P_SALVEAZA(1, NULL)", "salvat, gata"},
      {"CALL P_SALVEAZA(7, NULL)", "respins -1476, gata"},
      {"SELECT string_agg(trim_scale(round(a, 2))::text, ' ' ORDER BY a) FROM t", "-1.67 1 2 3 7 9"}}},

    // where the meaning cannot be kept the COMMIT stays marked and fails loudly: a handler that goes
    // on, or calls a routine (which might log in a session of its own) before it raises again, the
    // COMMIT in a loop; a function that commits is a procedure, its handlers that roll back and raise
    // again left to PostgreSQL's rollback of the failed call
    {"StaysMarked", "CREATE TABLE t (a numeric)",
     R"(PROCEDURE P_LOT(p NUMBER) IS
BEGIN
  FOR i IN 1 .. p LOOP
    INSERT INTO t VALUES (i);
    COMMIT;
  END LOOP;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    INSERT INTO t VALUES (-1);
END;
/
PROCEDURE P_JURNAL(pText VARCHAR2) IS
BEGIN
  INSERT INTO t VALUES (-2);
END;
/
PROCEDURE P_LOT_JURNAL(p NUMBER) IS
BEGIN
  FOR i IN 1 .. p LOOP
    INSERT INTO t VALUES (i);
    IF i = p THEN
      COMMIT;
    END IF;
  END LOOP;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    P_JURNAL(SQLERRM);
    RAISE;
END;
/
FUNCTION F_SALVEAZA(p NUMBER) RETURN NUMBER IS
BEGIN
  INSERT INTO t VALUES (p);
  COMMIT;
  RETURN p;
EXCEPTION
  WHEN OTHERS THEN
    ROLLBACK;
    RAISE;
END;
)",
     {},
     {{"CALL P_LOT(2)", "error: not converted: COMMIT in P_LOT"},
      {"CALL P_LOT_JURNAL(2)", "error: not converted: COMMIT in P_LOT_JURNAL"},
      {"CALL F_SALVEAZA(NULL, 1)", "1"},   // a procedure, whose handlers only roll back and raise again
      {"SELECT a FROM t", "1"}}},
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
INSTANTIATE_TEST_SUITE_P(CommitShapes, Loud, ::testing::ValuesIn(kCommitShapes), [](const auto &info) { return std::string(info.param.name); });

}  // namespace
