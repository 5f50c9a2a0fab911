#pragma once
// Shared by every test program: where the tree is, where tests write, and the test server.
#include <QString>
#include <QStringList>
#include <ostream>

namespace vltest {

QString sourceDir();            // the checkout
QString binaryDir();            // the build tree
QString fixturesDir();          // tests/fixtures
QString outputDir(const QString &sub = {});   // build/test-output[/sub], created on demand

// Connection settings of the throwaway PostgreSQL server (scripts/pg-test-server).
struct PgEnv {
    QString socketDir, port, user, password, database, tcpHost, tcpPort;
};
// True when the server's settings are in the environment.
bool havePg();
PgEnv pgEnv();
// libpq keyword/value text for the socket (tcp=false) or the TCP listener.
QString pgConnInfo(bool tcp = false);

}  // namespace vltest

// Database tests skip on a developer's machine without a server and fail in CI (REQUIRE_PG=1).
#define VL_REQUIRE_PG()                                                              \
    do {                                                                             \
        if (!vltest::havePg()) {                                                     \
            if (qEnvironmentVariableIsSet("REQUIRE_PG"))                             \
                FAIL() << "REQUIRE_PG is set but no test server is in the environment"; \
            GTEST_SKIP() << "no test PostgreSQL server (scripts/pg-test-server)";     \
        }                                                                            \
    } while (0)

// Readable failures for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l.at(i).toStdString() << '"';
    *os << '}';
}
QT_END_NAMESPACE
