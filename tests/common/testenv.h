#pragma once
// Shared by every test program: where the tree is, where tests write, and the test server.
#include "tests/common/qtprinters.h"

#include <QString>

#include <functional>
#include <vector>

namespace vltest {

QString sourceDir();            // the checkout
QString binaryDir();            // the build tree
QString fixturesDir();          // tests/fixtures
QString outputDir(const QString &sub = {});   // build/test-output[/sub], created on demand
// The CPU time this process has used, for bounding the work a step does whatever the machine's load.
double cpuSeconds();

// Connection settings of the throwaway PostgreSQL server (scripts/pg-test-server).
struct PgEnv {
    QString socketDir, port, user, password, database, tcpHost, tcpPort;
};
// True when the server's settings are in the environment.
bool havePg();
PgEnv pgEnv();
// libpq keyword/value text for the socket (tcp=false) or the TCP listener.
QString pgConnInfo(bool tcp = false);

// Sets process-wide variables back, when it goes, to what they held when it came: a test (or its
// fixture, as a member) that changes them leaves them as it found them on every path.
class TRestore {
public:
    template <class... T>
    explicit TRestore(T &...Vars)
    {
        (Undo.push_back([&Vars, Old = Vars] { Vars = Old; }), ...);
    }
    TRestore(const TRestore &) = delete;
    TRestore &operator=(const TRestore &) = delete;
    ~TRestore()
    {
        for (const std::function<void()> &Back : Undo)
            Back();
    }

private:
    std::vector<std::function<void()>> Undo;
};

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

