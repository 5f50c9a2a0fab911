// Opens a 1,000,000-row, 5-column query through TFDQuery and reads every field, and runs the
// same query through raw libpq reading every cell. Each run is a child process, so their peak
// memory (VmHWM) does not mix; each side runs five times and its best time counts.
// Server: the PG* environment variables (scripts/pg-test-server start).
#include "platform/db/FDComp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both sides run this same text. The columns come back as int4, numeric, text, date and int8 with
// no NULLs, so five different conversions are timed. For g = 8 the row is 8, 10.00, 'name 8',
// 2000-01-09, 1.
const char *kSQL =
    "SELECT g AS id, (g * 1.25)::numeric(12,2) AS amount, 'name ' || g AS name,"
    " DATE '2000-01-01' + (g % 3650) AS day, (g % 7)::int8 AS kind FROM generate_series(1, 1000000) g";

// Crosses the pipe from child to parent as raw bytes, so it must stay plain data: a string or
// pointer member would mean nothing in the other process.
struct Run {
    double seconds = 0;
    long hwmKb = 0;
    // Gives the reads a result that is used. runRaw adds first bytes and lengths while runLayer
    // adds values, so their sums are not comparable.
    long long check = 0;
};

// Gives the peak resident memory of the calling process, or 0 when the file can't be opened or has
// no such line. atol skips the blanks before the number and stops at the unit.
long vmHwmKb()
{
    FILE *f = fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atol(line + 6);
    if (f)
        fclose(f);
    return kb;
}

long long runRaw()
{
    // An empty connection string makes libpq take its settings from the PG* variables, the ones
    // runLayer passes on by hand.
    PGconn *c = PQconnectdb("");
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "%s", PQerrorMessage(c));
        exit(2);
    }
    PGresult *r = PQexec(c, kSQL);
    long long check = 0;
    const int rows = PQntuples(r), cols = PQnfields(r);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            check += PQgetisnull(r, i, j) ? 0 : PQgetvalue(r, i, j)[0] + PQgetlength(r, i, j);
    PQclear(r);
    PQfinish(c);
    return check;
}

long long runLayer()
{
    TFDConnection conn;
    auto env = [](const char *n) { return qEnvironmentVariable(n); };
    conn.Params()->SetText(QStringLiteral("DriverID=PG"));
    conn.Params()->SetValues(QStringLiteral("Server"), env("PGHOST"));
    conn.Params()->SetValues(QStringLiteral("Port"), env("PGPORT"));
    conn.Params()->SetValues(QStringLiteral("Database"), env("PGDATABASE"));
    conn.Params()->SetValues(QStringLiteral("User_Name"), env("PGUSER"));
    conn.Params()->SetValues(QStringLiteral("Password"), env("PGPASSWORD"));
    TFDQuery q;
    q.SetConnection(&conn);
    q.SetSQL(QString::fromLatin1(kSQL));
    q.Open();
    // Looked up once, so the loop times the field reads and not a search by name for every row.
    TField *id = q.FieldByName(QStringLiteral("id")), *amount = q.FieldByName(QStringLiteral("amount")),
           *name = q.FieldByName(QStringLiteral("name")), *day = q.FieldByName(QStringLiteral("day")),
           *kind = q.FieldByName(QStringLiteral("kind"));
    long long check = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        check += id->AsInteger();
        check += amount->AsBCD().size();
        check += name->AsString().size();
        check += int64_t(day->AsDateTime());
        check += kind->AsLargeInt();
    }
    return check;
}

// Forks, runs body in the child and waits for its Run. The clock starts after the fork, so process
// creation is not counted, but connecting and querying are.
Run inChild(long long (*body)())
{
    int fd[2];
    if (pipe(fd) != 0)
        exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        QElapsedTimer t;
        t.start();
        Run r;
        r.check = body();
        r.seconds = t.nsecsElapsed() / 1e9;
        // Taken after the time, so that reading /proc is not part of it.
        r.hwmKb = vmHwmKb();
        if (write(fd[1], &r, sizeof r) != sizeof r)
            _exit(2);
        // _exit leaves out the exit handlers and the flush of stdio buffers inherited from the
        // parent, which could print the parent's pending lines twice.
        _exit(0);
    }
    // With this end left open, read would wait forever for a child that died before writing.
    close(fd[1]);
    Run r;
    if (read(fd[0], &r, sizeof r) != sizeof r) {
        fprintf(stderr, "child failed\n");
        exit(2);
    }
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        fprintf(stderr, "no server: run eval \"$(scripts/pg-test-server start)\" first\n");
        return 2;
    }
    // 1e9 seconds is longer than a real run, so the first run replaces it.
    Run raw{1e9, 0, 0}, layer{1e9, 0, 0};
    for (int i = 0; i < 5; ++i) {
        const Run a = inChild(runRaw), b = inChild(runLayer);
        printf("run %d: libpq %.3f s %ld kB, TFDQuery %.3f s %ld kB\n", i + 1, a.seconds, a.hwmKb, b.seconds, b.hwmKb);
        if (a.seconds < raw.seconds)
            raw = a;
        if (b.seconds < layer.seconds)
            layer = b;
        raw.hwmKb = std::max(raw.hwmKb, a.hwmKb);
        layer.hwmKb = std::max(layer.hwmKb, b.hwmKb);
    }
    printf("libpq: %.3f s, peak %ld kB; TFDQuery: %.3f s, peak %ld kB (1,000,000 rows x 5 columns)\n", raw.seconds,
           raw.hwmKb, layer.seconds, layer.hwmKb);
    // Above 1 means TFDQuery was slower or used more memory: 1.5 s against 1.2 s gives 1.250.
    printf("fetch ratio %.3f memory ratio %.3f\n", layer.seconds / raw.seconds, double(layer.hwmKb) / raw.hwmKb);
    return 0;
}
