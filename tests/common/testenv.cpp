/*
 * Gives tests their folders, server settings and CPU time. Folders start from compiled-in paths;
 * server settings are read from the environment at each call.
 */
#include "tests/common/testenv.h"

#include <QDir>

#include <ctime>

namespace vltest {

QString sourceDir() { return QStringLiteral(VL_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(VL_BINARY_DIR); }
QString fixturesDir() { return sourceDir() + QStringLiteral("/tests/fixtures"); }

QString outputDir(const QString &sub)
{
    QString dir = qEnvironmentVariable("VL_TEST_OUTPUT", binaryDir() + QStringLiteral("/test-output"));
    if (!sub.isEmpty())
        dir += QLatin1Char('/') + sub;
    QDir().mkpath(dir);
    return dir;
}

// PGHOST is required because pgEnv has no fallback for it.
bool havePg() { return !qEnvironmentVariableIsEmpty("PGHOST") && !qEnvironmentVariableIsEmpty("VL_PG_TCP_PORT"); }

PgEnv pgEnv()
{
    PgEnv e;
    e.socketDir = qEnvironmentVariable("PGHOST");
    e.port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    e.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    e.password = qEnvironmentVariable("PGPASSWORD");
    e.database = qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"));
    e.tcpHost = qEnvironmentVariable("VL_PG_TCP_HOST", QStringLiteral("127.0.0.1"));
    // With neither port variable set, both ports become 5432.
    e.tcpPort = qEnvironmentVariable("VL_PG_TCP_PORT", e.port);
    return e;
}

QString pgConnInfo(bool tcp)
{
    const PgEnv e = pgEnv();
    // One call fills all five places in a single pass, so a password containing "%5" is not
    // expanded again.
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
        .arg(tcp ? e.tcpHost : e.socketDir, tcp ? e.tcpPort : e.port, e.user, e.password, e.database);
}

double cpuSeconds()
{
    timespec t{};
    // Counts the time of all the process's threads; sleeping adds nothing.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace vltest
