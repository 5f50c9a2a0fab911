#pragma once
// What the converter's benchmarks on the test server share: the sizes and runs of their command line
// and a session in the server's database for converted code.
#include <QtGlobal>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

struct TBenchSizes {
    int Sizes[2] = {10000, 100000};
    int Runs = 3;
};

// "[small large [runs]]" of the command line; by default 10000 and 100000 rows, 3 runs each.
inline TBenchSizes BenchSizes(int argc, char **argv)
{
    TBenchSizes b;
    if (argc > 2) {
        b.Sizes[0] = std::atoi(argv[1]);
        b.Sizes[1] = std::atoi(argv[2]);
    }
    if (argc > 3)
        b.Runs = std::max(1, std::atoi(argv[3]));
    return b;
}

// A session in "vl_oratopg" on the server the PG* environment variables name (scripts/pg-test-server
// start); null, with the reason on stderr, when there is none.
inline PGconn *BenchServer()
{
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        std::fprintf(stderr, "no server: run eval \"$(scripts/pg-test-server start)\" first\n");
        return nullptr;
    }
    PGconn *c = PQconnectdb("dbname=vl_oratopg");
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    return c;
}
