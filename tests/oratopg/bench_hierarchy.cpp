// Hierarchical queries converted and run on the test server at two sizes: the time per row of the
// row generator of DUAL (CONNECT BY LEVEL <= n), of a chain as deep as it is long (each row the
// parent of the next), of a wide, shallow tree (each row the parent of ten) and of the chain joined
// row for row to another table, each with ORDER SIBLINGS BY and without. Each query is converted as the converter converts a view's, run whole
// (its rows fetched), its rows checked (count, levels and the tree's order) and timed, the best of a
// few runs, the two sizes taking turns so that a slower spell of the machine falls on both. The last
// line gives the worst ratio of the time per row at the larger size to that at the
// smaller: a walk whose cost grows with its rows keeps it near 1, one whose rows carry their paths
// makes it about the ratio of the sizes.
//
// Server: the PG* environment variables (scripts/pg-test-server start); the database "vl_oratopg",
// which has orafce and the converter's runtime, in a schema of the benchmark's own. The tables have
// no index on the parent column.
// Usage: bench_hierarchy [small large [runs]]   (by default 10000 and 100000 rows, 3 runs each)
#include "oratopg/OraToPGTools.h"
#include "sqlparser/SqlExchange.h"

#include "core/VelmGlobals.h"
#include "installer/InstallerUnits.h"
#include "platform/rtl/Files.h"
#include "tests/oratopg/benchserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

PGconn *Server = nullptr;

// The query's result; the benchmark stops at an error.
PGresult *Exec(const QString &Sql)
{
    PGresult *r = PQexec(Server, Sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n%s", qPrintable(Sql.left(4000)), PQerrorMessage(Server));
        std::exit(1);
    }
    return r;
}

void Run(const QString &Sql) { PQclear(Exec(Sql)); }

// The SELECT of a view converted from Oracle's text.
QString Convert(const QString &Oracle)
{
    TOracleToPostGre c;
    c.SkemaOraMartor = QStringLiteral("MARTOR");
    bool ok = false;
    const QByteArray xml = ParseSqlToXml(QStringLiteral("CREATE OR REPLACE VIEW v_bench AS\n") + Oracle + QStringLiteral("\n/\n"), &ok);
    if (!ok) {
        std::fprintf(stderr, "not parsed: %s\n", xml.left(500).constData());
        std::exit(1);
    }
    c.FXmlDoc->SetXMLText(QString::fromUtf8(xml));
    c.XmlToPostgres();
    const QString pg = c.FPGOutput->Text();
    if (pg.contains(QLatin1String("not converted"))) {
        std::fprintf(stderr, "marked:\n%s\n", qPrintable(pg));
        std::exit(1);
    }
    const qsizetype as = pg.indexOf(QLatin1String(" AS "));
    return pg.mid(as + 4).trimmed().remove(QRegularExpression(QStringLiteral(";\\s*$")));
}

// A shape of tree: its Oracle query (%1 the size, also in its tables' names, %2 its ORDER SIBLINGS BY
// or nothing) and that ORDER SIBLINGS BY.
struct TShape {
    const char *Name;
    const char *Oracle;
    const char *Siblings;
};

const TShape kShapes[] = {
    {"DUAL generator", "SELECT LEVEL AS lvl FROM dual CONNECT BY LEVEL <= %1 %2", "ORDER SIBLINGS BY 1"},
    {"deep chain", "SELECT id, LEVEL AS lvl FROM h_chain_%1 START WITH parent IS NULL CONNECT BY PRIOR id = parent %2", "ORDER SIBLINGS BY name"},
    {"wide tree", "SELECT id, LEVEL AS lvl FROM h_wide_%1 START WITH parent IS NULL CONNECT BY PRIOR id = parent %2", "ORDER SIBLINGS BY id"},
    {"joined chain",
     "SELECT c.id, LEVEL AS lvl FROM h_chain_%1 c JOIN h_wide_%1 w ON w.id = c.id START WITH c.parent IS NULL CONNECT BY PRIOR c.id = c.parent %2",
     "ORDER SIBLINGS BY c.name"},
};

// The tables of the size: the chain 1 <- 2 <- ... <- N, and the tree whose row g > 1 is a child of
// (g - 2) / 10 + 1, so that the tree's order with siblings by id begins 1, 2, 12, 112, ...
void MakeTables(int N)
{
    Run(QStringLiteral("CREATE TABLE h_chain_%1 (id numeric PRIMARY KEY, parent numeric, name varchar(20));"
                       "INSERT INTO h_chain_%1 SELECT g, nullif(g - 1, 0), 'n' || lpad(g::text, 7, '0') FROM generate_series(1, %1) g;"
                       "CREATE TABLE h_wide_%1 (id numeric PRIMARY KEY, parent numeric, name varchar(20));"
                       "INSERT INTO h_wide_%1 SELECT g, CASE WHEN g > 1 THEN (g - 2) / 10 + 1 END, 'n' || g FROM generate_series(1, %1) g;"
                       "ANALYZE h_chain_%1; ANALYZE h_wide_%1;")
            .arg(N));
}

// Whether the rows are the tree's: N of them; the generator's and the chain's levels 1 .. N in
// order (the chain's ids too); each of the wide tree's rows at the level its id gives, its first rows
// 1, 2, 12, 112 when siblings come in the order of their ids.
bool Right(const TShape &S, PGresult *R, int N, bool Siblings)
{
    if (PQntuples(R) != N)
        return false;
    const int lvl = PQnfields(R) - 1;
    if (qstrcmp(S.Name, "wide tree") != 0) {
        for (int i = 0; i < N; ++i)
            if (std::atoi(PQgetvalue(R, i, lvl)) != i + 1 || (lvl > 0 && std::atoi(PQgetvalue(R, i, 0)) != i + 1))
                return false;
        return true;
    }
    for (int i = 0; i < N; ++i) {
        int level = 1;
        for (long g = std::atol(PQgetvalue(R, i, 0)); g > 1; g = (g - 2) / 10 + 1)
            ++level;
        if (std::atoi(PQgetvalue(R, i, lvl)) != level)
            return false;
    }
    return !Siblings || (std::atoi(PQgetvalue(R, 1, 0)) == 2 && std::atoi(PQgetvalue(R, 2, 0)) == 12 && std::atoi(PQgetvalue(R, 3, 0)) == 112);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Server = BenchServer();
    if (!Server)
        return 2;
    const TBenchSizes args = BenchSizes(argc, argv);
    const int(&sizes)[2] = args.Sizes;
    QTemporaryDir tmp;
    OverrideExeDir(tmp.path());   // no function table file
    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("OraToPGTools"));
    const QString schema = QStringLiteral("bench_hierarchy_%1").arg(QCoreApplication::applicationPid());
    Run(QStringLiteral("SET client_min_messages = warning; CREATE SCHEMA %1; SET search_path TO %1, public, oracle, pg_catalog").arg(schema));
    Run(ReadTextFile(QStringLiteral(VL_SOURCE_DIR "/oratopg/OraToPGRuntime.sql")));

    double perRow[std::size(kShapes)][2][2] = {};   // shape, with siblings, size: microseconds per row
    MakeTables(sizes[0]);
    MakeTables(sizes[1]);
    for (size_t k = 0; k < std::size(kShapes); ++k)
        for (int sib = 0; sib < 2; ++sib) {
            const TShape &shape = kShapes[k];
            QString pg[2];
            double best[2] = {-1, -1};
            for (int s = 0; s < 2; ++s)
                pg[s] = Convert(QString::fromUtf8(shape.Oracle)
                                    .replace(QLatin1String("%1"), QString::number(sizes[s]))
                                    .replace(QLatin1String("%2"), sib ? QString::fromUtf8(shape.Siblings) : QString()));
            for (int r = 0; r < args.Runs; ++r)
                for (int s = 0; s < 2; ++s) {
                    QElapsedTimer t;
                    t.start();
                    PGresult *rows = Exec(pg[s]);
                    const double sec = t.nsecsElapsed() / 1e9;
                    const bool right = Right(shape, rows, sizes[s], sib);
                    PQclear(rows);
                    if (!right) {
                        std::printf("%s%s at %d: not the rows of the tree\n%s\n", shape.Name, sib ? " with siblings' order" : "", sizes[s],
                                    qPrintable(pg[s]));
                        return 1;
                    }
                    best[s] = best[s] < 0 ? sec : std::min(best[s], sec);
                }
            for (int s = 0; s < 2; ++s)
                perRow[k][sib][s] = best[s] * 1e6 / sizes[s];
        }
    Run(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    PQfinish(Server);

    double worst = 0;
    for (size_t k = 0; k < std::size(kShapes); ++k)
        for (int sib = 0; sib < 2; ++sib) {
            const double ratio = perRow[k][sib][1] / perRow[k][sib][0];
            std::printf("%-16s %-22s N=%-7d %7.2f us/row  N=%-7d %7.2f us/row  ratio %.2f\n", kShapes[k].Name,
                        sib ? kShapes[k].Siblings : "", sizes[0], perRow[k][sib][0], sizes[1], perRow[k][sib][1], ratio);
            worst = std::max(worst, ratio);
        }
    std::printf("hierarchy ratio %.2f\n", worst);
    return 0;
}
