// Hierarchical queries (START WITH / CONNECT BY) converted and run on the test server: the tree's
// order, its pseudo-columns, the bounds LEVEL and ROWNUM set, row generators and loops, with the
// answers Oracle's documented rules give; and trees of 100,000 rows (generated, a chain as deep as
// it is long, a wide one), each walked within a bound of time and temporary disk a walk whose rows
// carry their paths, as deep as they are, overruns many times.
#include "tests/oratopg/oratopgtest.h"

#include <gtest/gtest.h>

using namespace oratopgtest;

namespace {

class Hierarchy : public ConvertedCodeTest {
protected:
    ExeFolder Exe{true};

    // The Oracle text converted unmarked and created, then the checks run.
    void ConvertAndCheck(const QString &Oracle, const std::vector<TCheck> &Checks)
    {
        TestConverter c;
        const QString pg = Convert(c, Oracle);
        ASSERT_FALSE(pg.startsWith(QLatin1String("PARSE"))) << pg.toStdString();
        EXPECT_FALSE(pg.contains(QLatin1String("not converted"))) << pg.toStdString();
        CreateAndCheck(pg, Checks);
    }
};

// Noduri is two trees:  a(1) -> d(2) -> c(4), a(1) -> b(3) -> e(5);  f(6) -> g(7). Grupe gives the nodes
// but g their groups, x or y.
// Bucla links 1 -> 2 -> 3 -> 1 and 1 -> 4. Trei has three rows. Dubluri holds one row twice. Adanc is a
// chain 1 -> 2 -> ... -> 20 deeper than the walk by levels goes, and 1 -> 21.
const char *kTrees = R"(
CREATE TABLE Noduri (Id numeric, Parinte numeric, Nume varchar(10));
INSERT INTO Noduri VALUES (1, NULL, 'a'), (2, 1, 'd'), (3, 1, 'b'), (4, 2, 'c'), (5, 3, 'e'), (6, NULL, 'f'), (7, 6, 'g');
CREATE VIEW VNoduri AS SELECT * FROM Noduri;
CREATE TABLE Bucla (Id numeric, Parinte numeric);
INSERT INTO Bucla VALUES (1, 3), (2, 1), (3, 2), (4, 1);
CREATE TABLE Trei (n numeric);
INSERT INTO Trei VALUES (1), (2), (3);
CREATE TABLE Dubluri (Id numeric, Parinte numeric);
INSERT INTO Dubluri VALUES (1, NULL), (2, 1), (2, 1), (3, 2);
CREATE TABLE Adanc (Id numeric, Parinte numeric);
INSERT INTO Adanc SELECT g, nullif(g - 1, 0) FROM generate_series(1, 20) g UNION ALL SELECT 21, 1;
CREATE TABLE Grupe (Id numeric, Grupa varchar(10));
INSERT INTO Grupe VALUES (1, 'x'), (2, 'y'), (3, 'x'), (4, 'x'), (5, 'y'), (6, 'y');
)";

// How the answers follow from Oracle's rules: each root, then its children's trees, depth first,
// siblings in ORDER SIBLINGS BY's order; START WITH absent makes every row a root; a CONNECT BY
// condition decides which rows are children (LEVEL is the child's level, which ends the walk where
// it fails; ROWNUM the number the child would take), WHERE only which rows of the walk come;
// CONNECT_BY_ISLEAF is 1 for a row without children in the walk; ROWNUM numbers the rows WHERE lets
// through in the tree's order, before ORDER BY, and in CONNECT BY is the number the child would take
// (a root always comes); a row whose PRIOR values are an
// ancestor's closes a loop: ORA-01436, or with NOCYCLE that child is left out and CONNECT_BY_ISCYCLE
// is 1 on its parent; a CONNECT BY without PRIOR generates rows (each row the child of every row),
// with no loop to tell, as one whose PRIOR operand is new at every row. Over a join, Oracle joins the
// tables first (in FROM, or by the conditions of WHERE that name two of them), walks the join's rows,
// and then lets through the rows the rest of WHERE keeps: a row of the tree whose parent WHERE
// leaves out keeps its level.
TEST_F(Hierarchy, WalksAsOracleDoes)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QString::fromUtf8(kTrees));
    ConvertAndCheck(QStringLiteral(R"(
CREATE OR REPLACE VIEW V_ARBORE AS
SELECT Nume, LEVEL AS Nivel, CONNECT_BY_ISLEAF AS Frunza, CONNECT_BY_ROOT Nume AS Radacina,
       SYS_CONNECT_BY_PATH(Nume, '/') AS Cale, SYS_CONNECT_BY_PATH(Id, '-') AS Ids
  FROM Noduri START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_DESC AS
SELECT Nume FROM VNoduri START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Nume DESC
/
CREATE OR REPLACE VIEW V_TOATE AS
SELECT Nume || LEVEL AS x FROM Noduri CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_DOUA AS
SELECT Nume, LEVEL AS Nivel, CONNECT_BY_ISLEAF AS Frunza
  FROM Noduri START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte AND LEVEL <= 2 ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_MOD AS
SELECT Nume FROM Noduri START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte AND MOD(LEVEL, 3) <> 0 ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_WHERE AS
SELECT Nume, LEVEL AS Nivel FROM Noduri WHERE Nume <> 'b' START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_TAIE AS
SELECT Nume FROM Noduri START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte AND Nume <> 'b' ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_BUCLA AS
SELECT Id FROM Bucla START WITH Id = 1 CONNECT BY PRIOR Id = Parinte
/
CREATE OR REPLACE VIEW V_NOCYCLE AS
SELECT Id, LEVEL AS Nivel, CONNECT_BY_ISCYCLE AS Ciclu
  FROM Bucla START WITH Id = 1 CONNECT BY NOCYCLE PRIOR Id = Parinte ORDER SIBLINGS BY Id
/
CREATE OR REPLACE VIEW V_NOCYCLE_Q AS
SELECT Id, CONNECT_BY_ISCYCLE AS Ciclu, SYS_CONNECT_BY_PATH(Id, '/') AS Cale
  FROM (SELECT Id, Parinte FROM Bucla) b START WITH Id = 1 CONNECT BY NOCYCLE PRIOR Id = Parinte ORDER SIBLINGS BY Id
/
CREATE OR REPLACE VIEW V_BUCLA_NIVEL AS
SELECT Id FROM Bucla START WITH Id = 1 CONNECT BY PRIOR Id = Parinte AND LEVEL <= Id + 5
/
CREATE OR REPLACE VIEW V_NOCYCLE_NIVEL AS
SELECT Id, LEVEL AS Nivel, CONNECT_BY_ISCYCLE AS Ciclu
  FROM Bucla START WITH Id = 1 CONNECT BY NOCYCLE PRIOR Id = Parinte AND LEVEL <= Id + 5 ORDER SIBLINGS BY Id
/
CREATE OR REPLACE VIEW V_GENERATOR AS
SELECT COUNT(*) AS c FROM Trei CONNECT BY LEVEL <= 3
/
CREATE OR REPLACE VIEW V_ALEATOR AS
SELECT n, LEVEL AS Nivel FROM Trei CONNECT BY LEVEL <= 2 AND PRIOR n = n AND PRIOR DBMS_RANDOM.VALUE IS NOT NULL
/
CREATE OR REPLACE VIEW V_ALEATOR_N AS
SELECT n, LEVEL AS Nivel FROM Trei CONNECT BY LEVEL <= n AND PRIOR n = n AND PRIOR DBMS_RANDOM.VALUE IS NOT NULL
/
CREATE OR REPLACE VIEW V_ROWNUM AS
SELECT LEVEL AS Nivel FROM dual CONNECT BY ROWNUM <= 4
/
CREATE OR REPLACE VIEW V_DUBLURI AS
SELECT Id, LEVEL AS Nivel FROM Dubluri START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte
/
CREATE OR REPLACE VIEW V_ADANC AS
SELECT Id, LEVEL AS Nivel, CONNECT_BY_ISLEAF AS Frunza, CONNECT_BY_ROOT Id AS Radacina, SYS_CONNECT_BY_PATH(Id, '/') AS Cale
  FROM Adanc START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Id DESC
/
CREATE OR REPLACE VIEW V_JOIN AS
SELECT n.Nume, g.Grupa, LEVEL AS Nivel
  FROM Noduri n JOIN Grupe g ON g.Id = n.Id START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte ORDER SIBLINGS BY n.Nume
/
CREATE OR REPLACE VIEW V_JOIN_WHERE AS
SELECT Nume, Grupa, LEVEL AS Nivel
  FROM Noduri n, Grupe g WHERE g.Id = n.Id AND g.Grupa = 'x'
 START WITH Parinte IS NULL CONNECT BY PRIOR n.Id = Parinte ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_JOIN_ON AS
SELECT n.Nume, LEVEL AS Nivel
  FROM Noduri n JOIN Grupe g ON g.Id = n.Id AND g.Grupa = 'x' START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte
/
CREATE OR REPLACE VIEW V_JOIN_ARBORE AS
SELECT n.Nume, CONNECT_BY_ISLEAF AS Frunza, CONNECT_BY_ROOT g.Grupa AS Radacina, SYS_CONNECT_BY_PATH(g.Grupa, '/') AS Cale
  FROM Noduri n JOIN Grupe g ON g.Id = n.Id START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte ORDER SIBLINGS BY n.Nume
/
CREATE OR REPLACE VIEW V_JOIN_NIVEL AS
SELECT n.Nume, LEVEL AS Nivel
  FROM Noduri n JOIN Grupe g ON g.Id = n.Id START WITH n.Parinte IS NULL
CONNECT BY PRIOR n.Id = n.Parinte AND LEVEL <= g.Id - 1 ORDER SIBLINGS BY n.Nume
/
CREATE OR REPLACE VIEW V_JOIN_BUCLA AS
SELECT b.Id FROM Bucla b JOIN Grupe g ON g.Id = b.Id START WITH b.Id = 1 CONNECT BY PRIOR b.Id = b.Parinte AND LEVEL <= b.Id + 5
/
CREATE OR REPLACE VIEW V_JOIN_NOCYCLE AS
SELECT b.Id, LEVEL AS Nivel FROM Bucla b JOIN Grupe g ON g.Id = b.Id
 START WITH b.Id = 1 CONNECT BY NOCYCLE PRIOR b.Id = b.Parinte AND LEVEL <= b.Id + 5 ORDER SIBLINGS BY b.Id
/
CREATE OR REPLACE VIEW V_ROWNUM_NIVEL AS
SELECT ROWNUM AS Nr, LEVEL AS Nivel FROM dual CONNECT BY LEVEL <= 5 AND ROWNUM <= 3
/
CREATE OR REPLACE VIEW V_ROWNUM_LUNI AS
SELECT TO_CHAR(ADD_MONTHS(DATE '2024-01-31', ROWNUM - 1), 'YYYY-MM-DD') AS Luna FROM dual CONNECT BY ROWNUM <= 3
/
CREATE OR REPLACE VIEW V_ROWNUM_WHERE AS
SELECT ROWNUM AS Nr, Nume FROM Noduri WHERE Nume <> 'b' START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_ROWNUM_CAP AS
SELECT Nume FROM Noduri WHERE Nume <> 'b' START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte AND ROWNUM <= 3 ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_ROWNUM_ORDER AS
SELECT LEVEL AS Nivel FROM dual WHERE ROWNUM <= 3 CONNECT BY LEVEL <= 5 ORDER BY Nivel DESC
/
CREATE OR REPLACE VIEW V_ROWNUM_JOIN AS
SELECT ROWNUM AS Nr, n.Nume FROM Noduri n JOIN Grupe g ON g.Id = n.Id WHERE g.Grupa = 'x'
 START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte AND ROWNUM <= 3 ORDER SIBLINGS BY n.Nume
/
CREATE OR REPLACE FUNCTION F_JOIN(p VARCHAR2) RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM Noduri n JOIN Grupe g ON g.Id = n.Id WHERE g.Grupa = p START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_NIVELURI(p NUMBER) RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM dual CONNECT BY LEVEL <= p;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_SUB(p NUMBER) RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM dual CONNECT BY LEVEL < p;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_BUCLA RETURN VARCHAR2 IS
  v NUMBER;
BEGIN
  FOR r IN (SELECT Id FROM Bucla START WITH Id = 1 CONNECT BY PRIOR Id = Parinte) LOOP
    v := r.Id;
  END LOOP;
  RETURN 'no error';
EXCEPTION
  WHEN OTHERS THEN
    RETURN SQLCODE || ' ' || SQLERRM;
END;
/
CREATE OR REPLACE FUNCTION F_BUCLA_NUMITA RETURN VARCHAR2 IS
  e_bucla EXCEPTION;
  PRAGMA EXCEPTION_INIT(e_bucla, -1436);
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM Bucla START WITH Id = 1 CONNECT BY PRIOR Id = Parinte;
  RETURN 'no error';
EXCEPTION
  WHEN e_bucla THEN
    RETURN 'loop';
END;
/
)"),
                    {{"SELECT * FROM V_ARBORE",
                      "a | 1 | 0 | a | /a | -1; b | 2 | 0 | a | /a/b | -1-3; e | 3 | 1 | a | /a/b/e | -1-3-5; d | 2 | 0 | a | /a/d | -1-2; "
                      "c | 3 | 1 | a | /a/d/c | -1-2-4; f | 1 | 0 | f | /f | -6; g | 2 | 1 | f | /f/g | -6-7"},
                     {"SELECT string_agg(Nume, ' ') FROM V_DESC", "f g a d c b e"},
                     {"SELECT string_agg(x, ' ') FROM V_TOATE", "a1 b2 e3 d2 c3 b1 e2 c1 d1 c2 e1 f1 g2 g1"},
                     {"SELECT * FROM V_DOUA", "a | 1 | 0; b | 2 | 1; d | 2 | 1; f | 1 | 0; g | 2 | 1"},
                     {"SELECT string_agg(Nume, ' ') FROM V_MOD", "a b d f g"},
                     {"SELECT * FROM V_WHERE", "a | 1; e | 3; d | 2; c | 3; f | 1; g | 2"},
                     {"SELECT string_agg(Nume, ' ') FROM V_TAIE", "a d c f g"},
                     {"SELECT * FROM V_BUCLA", "error: ORA-01436: CONNECT BY loop in user data"},
                     {"SELECT * FROM V_NOCYCLE", "1 | 1 | 0; 2 | 2 | 0; 3 | 3 | 1; 4 | 2 | 0"},
                     {"SELECT * FROM V_NOCYCLE_Q", "1 | 0 | /1; 2 | 0 | /1/2; 3 | 1 | /1/2/3; 4 | 0 | /1/4"},
                     // LEVEL beside the rows' own columns: the same answers
                     {"SELECT * FROM V_BUCLA_NIVEL", "error: ORA-01436: CONNECT BY loop in user data"},
                     {"SELECT * FROM V_NOCYCLE_NIVEL", "1 | 1 | 0; 2 | 2 | 0; 3 | 3 | 1; 4 | 2 | 0"},
                     {"SELECT * FROM V_GENERATOR", "39"},
                     {"SELECT n, count(*), sum(Nivel) FROM V_ALEATOR GROUP BY n ORDER BY n", "1 | 2 | 3; 2 | 2 | 3; 3 | 2 | 3"},
                     {"SELECT n, count(*), sum(Nivel) FROM V_ALEATOR_N GROUP BY n ORDER BY n", "1 | 1 | 1; 2 | 2 | 3; 3 | 3 | 6"},
                     {"SELECT string_agg(Nivel::text, ' ') FROM V_ROWNUM", "1 2 3 4"},
                     {"SELECT * FROM V_DUBLURI", "1 | 1; 2 | 2; 3 | 3; 2 | 2; 3 | 3"},
                     {"SELECT string_agg(Id || ':' || Nivel || ':' || Frunza || ':' || Radacina, ' '), max(Cale) FILTER (WHERE Id = 20) FROM V_ADANC",
                      "1:1:0:1 21:2:1:1 2:2:0:1 3:3:0:1 4:4:0:1 5:5:0:1 6:6:0:1 7:7:0:1 8:8:0:1 9:9:0:1 10:10:0:1 11:11:0:1 12:12:0:1 "
                      "13:13:0:1 14:14:0:1 15:15:0:1 16:16:0:1 17:17:0:1 18:18:0:1 19:19:0:1 20:20:1:1 | "
                      "/1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/18/19/20"},
                     // the roots come whatever LEVEL's bound, a NULL one included
                     {"SELECT (SELECT vle_result FROM F_NIVELURI(NULL, 4)), (SELECT vle_result FROM F_NIVELURI(NULL, 0)), "
                      "(SELECT vle_result FROM F_NIVELURI(NULL, 2.5)), (SELECT vle_result FROM F_NIVELURI(NULL, NULL)), "
                      "(SELECT vle_result FROM F_SUB(NULL, 3.5)), (SELECT vle_result FROM F_SUB(NULL, 3))",
                      "4 | 1 | 2 | 1 | 3 | 2"},
                     {"SELECT * FROM V_JOIN", "a | x | 1; b | x | 2; e | y | 3; d | y | 2; c | x | 3; f | y | 1"},
                     {"SELECT * FROM V_JOIN_WHERE", "a | x | 1; b | x | 2; c | x | 3"},
                     {"SELECT * FROM V_JOIN_ON", "a | 1; b | 2"},
                     {"SELECT * FROM V_JOIN_ARBORE", "a | 0 | x | /x; b | 0 | x | /x/x; e | 1 | x | /x/x/y; d | 0 | x | /x/y; c | 1 | x | /x/y/x; f | 1 | y | /y"},
                     {"SELECT * FROM V_JOIN_NIVEL", "a | 1; b | 2; e | 3; f | 1"},
                     {"SELECT (SELECT vle_result FROM F_JOIN(NULL, 'y')), (SELECT vle_result FROM F_JOIN(NULL, 'x'))", "3 | 3"},
                     {"SELECT * FROM V_JOIN_BUCLA", "error: ORA-01436: CONNECT BY loop in user data"},
                     {"SELECT * FROM V_JOIN_NOCYCLE", "1 | 1; 2 | 2; 3 | 3; 4 | 2"},
                     {"SELECT * FROM V_ROWNUM_NIVEL", "1 | 1; 2 | 2; 3 | 3"},
                     {"SELECT string_agg(Luna, ' ') FROM V_ROWNUM_LUNI", "2024-01-31 2024-02-29 2024-03-31"},
                     {"SELECT * FROM V_ROWNUM_WHERE", "1 | a; 2 | e; 3 | d; 4 | c; 5 | f; 6 | g"},
                     {"SELECT string_agg(Nume, ' ') FROM V_ROWNUM_CAP", "a e d f"},
                     {"SELECT string_agg(Nivel::text, ' ') FROM V_ROWNUM_ORDER", "3 2 1"},
                     {"SELECT * FROM V_ROWNUM_JOIN", "1 | a; 2 | b; 3 | c"},
                     {"SELECT vle_result FROM F_BUCLA(NULL, NULL)", "-1436 ORA-01436: CONNECT BY loop in user data"},
                     {"SELECT vle_result FROM F_BUCLA_NUMITA(NULL, NULL)", "loop"}});
}

// What no walk here tells stays marked, naming why, and fails where it runs: a hierarchy over a join
// that no rule tells apart from the rest of WHERE (a join by Oracle's outer-join sign, a join of a
// query, a condition whose columns are named without their tables, which may join the tables or
// filter the tree); ROWNUM in CONNECT BY where WHERE reads the tree's LEVEL (the walk would have to
// number the rows by what it gives them), or beside LEVEL in one condition.
TEST_F(Hierarchy, WhatNoWalkTellsStaysMarked)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QString::fromUtf8(kTrees));
    TestConverter c;
    const QString pg = Convert(c, QStringLiteral(R"(CREATE OR REPLACE FUNCTION F_PLUS RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM Noduri n, Grupe g WHERE g.Id(+) = n.Id START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_QUERY RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM Noduri n JOIN (SELECT Id, Grupa FROM Grupe) g ON g.Id = n.Id START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_BARE RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM Noduri n, Grupe g WHERE Nume = Grupa START WITH n.Parinte IS NULL CONNECT BY PRIOR n.Id = n.Parinte;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_ROWNUM_WHERE RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM dual WHERE LEVEL > 1 CONNECT BY ROWNUM <= 4;
  RETURN v;
END;
/
CREATE OR REPLACE FUNCTION F_ROWNUM_LEVEL RETURN NUMBER IS
  v NUMBER;
BEGIN
  SELECT COUNT(*) INTO v FROM dual CONNECT BY ROWNUM < LEVEL + 3;
  RETURN v;
END;
)"));
    const QString rownum = QStringLiteral("ROWNUM in CONNECT BY beside LEVEL or the rows' values, or with a WHERE that reads the tree");
    const QString walk = QStringLiteral("START WITH n.Parinte IS NULL CONNECT BY prior n.Id = n.Parinte");
    CreateAndCheck(pg, {{"SELECT vle_result FROM F_PLUS(NULL, NULL)", "error: not converted: hierarchical query over a join by an outer-join sign in F_PLUS: " + walk},
                        {"SELECT vle_result FROM F_QUERY(NULL, NULL)", "error: not converted: hierarchical query over a join of a query in F_QUERY: " + walk},
                        {"SELECT vle_result FROM F_BARE(NULL, NULL)",
                         "error: not converted: hierarchical query over a join whose WHERE names columns without their tables in F_BARE: " + walk},
                        {"SELECT vle_result FROM F_ROWNUM_WHERE(NULL, NULL)", "error: not converted: " + rownum + " in F_ROWNUM_WHERE: ROWNUM"},
                        {"SELECT vle_result FROM F_ROWNUM_LEVEL(NULL, NULL)", "error: not converted: " + rownum + " in F_ROWNUM_LEVEL: ROWNUM"}});
}

// Trees of 100,000 rows: the rows DUAL generates, a chain as deep as it is long and a tree ten
// wide (neither with an index on its parent column), each walked in its tree's order. A walk whose
// rows carry their paths needs minutes and gigabytes of temporary files at this size, its cost
// growing with the square of the depth; these run each within a minute and a gigabyte, many times
// what a walk whose cost grows with its rows needs on a loaded machine.
TEST_F(Hierarchy, HundredThousandRowsWithinBounds)
{
    VL_REQUIRE_PG();
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE Lant (Id numeric PRIMARY KEY, Parinte numeric, Nume varchar(20));"
        "INSERT INTO Lant SELECT g, nullif(g - 1, 0), 'n' || lpad(g::text, 7, '0') FROM generate_series(1, 100000) g;"
        "CREATE TABLE Lat (Id numeric PRIMARY KEY, Parinte numeric);"
        "INSERT INTO Lat SELECT g, CASE WHEN g > 1 THEN (g - 2) / 10 + 1 END FROM generate_series(1, 100000) g;"
        "ANALYZE Lant; ANALYZE Lat;"
        "SET statement_timeout = '60s'; SET temp_file_limit = '1GB'"));
    // the k-th row of each in the tree's order: the chain's k-th, the wide tree's first ones 1, 2, 12, ...
    ConvertAndCheck(QStringLiteral(R"(
CREATE OR REPLACE VIEW V_GEN AS SELECT LEVEL AS Nivel FROM dual CONNECT BY LEVEL <= 100000
/
CREATE OR REPLACE VIEW V_LANT AS
SELECT Id, LEVEL AS Nivel, CONNECT_BY_ISLEAF AS Frunza
  FROM Lant START WITH Parinte IS NULL CONNECT BY PRIOR Id = Parinte ORDER SIBLINGS BY Nume
/
CREATE OR REPLACE VIEW V_LAT AS
SELECT Id, LEVEL AS Nivel, CONNECT_BY_ROOT Id AS Radacina
  FROM Lat START WITH Parinte IS NULL CONNECT BY NOCYCLE PRIOR Id = Parinte ORDER SIBLINGS BY Id
/
)"),
                    {{"SELECT count(*), sum(Nivel), max(Nivel) FILTER (WHERE k = 54321) FROM (SELECT Nivel, row_number() OVER () AS k FROM V_GEN) x",
                      "100000 | 5000050000 | 54321"},
                     {"SELECT count(*), max(Nivel), sum(Frunza), max(Id) FILTER (WHERE k = 54321) FROM (SELECT v.*, row_number() OVER () AS k FROM V_LANT v) x",
                      "100000 | 100000 | 1 | 54321"},
                     {"SELECT count(*), max(Nivel), count(DISTINCT Radacina), string_agg(Id::text, ',' ORDER BY k) FILTER (WHERE k <= 7) "
                      "FROM (SELECT v.*, row_number() OVER () AS k FROM V_LAT v) x",
                      "100000 | 6 | 1 | 1,2,12,112,1112,11112,11113"}});
}

}  // namespace
