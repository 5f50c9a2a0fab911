// 1,000 load-edit-post cycles of one document with two details through the record-editing
// tables, against the same server calls sent through libpq directly: load (clear the work tables,
// load the record, read the three work tables), edit (lock, load again), post (the changed rows of
// the line and the document, the post procedure, the unlock, the view, load again). The document
// model of tests/fixtures/docmodel.sql lives in a database of the benchmark's own.
// Server: the PG* environment variables (scripts/pg-test-server start). Prints "post ratio X" last.
#include "core/VelmDBSQLTable.h"
#include "core/VelmDBTables.h"
#include "core/VelmGlobals.h"
#include "core/VelmRights.h"
#include "core/VelmSQLConnection.h"
#include "installer/InstallerUnits.h"
#include "dataviews/VelmDBDataView.h"

#include "platform/db/DataSource.h"
#include "platform/rtl/Files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <libpq-fe.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace {

// Never below 1: main clamps the argument, so text that atoi reads as 0 gives one cycle.
// RunLayer's final check needs a last cycle to compare with.
int kCycles = 1000;   // the first argument may ask for another number

QString Env(const char *Name) { return qEnvironmentVariable(Name); }

// Sets at most the database name and leaves the host, port, user and password to libpq, which
// takes them from the PG* variables. An empty name gives an empty connection string, so the
// default database is used. A failed connection ends the program with code 2; otherwise the caller
// owns the connection and must call PQfinish.
PGconn *Connect(const QByteArray &Database)
{
    const QByteArray Info = "dbname=" + Database;
    PGconn *C = PQconnectdb(Database.isEmpty() ? "" : Info.constData());
    if (PQstatus(C) != CONNECTION_OK) {
        fprintf(stderr, "%s", PQerrorMessage(C));
        exit(2);
    }
    return C;
}

// Sends one statement by the extended protocol, which refuses several statements in one string;
// Script is for those. Parameters go as text and the server infers their types. The pointers in
// Values point into the caller's byte arrays, which live until the call returns. Rows are fetched
// whole and thrown away, so their transfer still counts in the time.
void Exec(PGconn *C, const char *SQL, std::initializer_list<QByteArray> Params = {})
{
    std::vector<const char *> Values;
    for (const QByteArray &P : Params)
        Values.push_back(P.constData());
    PGresult *R = Params.size() ? PQexecParams(C, SQL, int(Values.size()), nullptr, Values.data(), nullptr, nullptr, 0)
                                : PQexecParams(C, SQL, 0, nullptr, nullptr, nullptr, nullptr, 0);
    const ExecStatusType St = PQresultStatus(R);
    if (St != PGRES_COMMAND_OK && St != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s: %s", SQL, PQerrorMessage(C));
        exit(2);
    }
    PQclear(R);
}

// Uses the simple protocol, so one string may hold many statements, as the fixture file does. An
// error stops the string there and becomes the returned status, so checking this one result is
// enough.
void Script(PGconn *C, const QByteArray &SQL)
{
    PGresult *R = PQexec(C, SQL.constData());
    if (PQresultStatus(R) != PGRES_COMMAND_OK && PQresultStatus(R) != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s", PQerrorMessage(C));
        exit(2);
    }
    PQclear(R);
}

// ---- the same calls by hand

void RawLoad(PGconn *C)
{
    Exec(C, "BEGIN");
    Script(C, " DO LANGUAGE plpgsql $$ \rBEGIN\rDELETE FROM TMP_DOCLIN;\rDELETE FROM TMP_DOCOBS;\rEND;\r $$; ");
    // The savepoint encloses the clearing of TMP_DOC alone. Exec exits on any error and nothing
    // rolls back to it here, so it stands for the two extra round trips that are being measured.
    Exec(C, "SAVEPOINT vl_sp_1");
    Exec(C, "CALL \"vldoc\".\"sp_cleartable\"($1)", {"TMP_DOC"});
    Exec(C, "RELEASE SAVEPOINT vl_sp_1");
    Exec(C, "CALL \"vldoc\".\"pkg_doc_sp_gotorecord\"($1)", {"1"});
    Exec(C, "COMMIT");
    // The three reads come after COMMIT, each in a transaction of its own, so the loaded rows have
    // to outlive the one that filled the work tables.
    Exec(C, "SELECT * FROM TMP_DOC");
    Exec(C, "SELECT * FROM TMP_DOCLIN");
    Exec(C, "SELECT * FROM TMP_DOCOBS");
}

// Changes one row in a transaction and savepoint of its own, five round trips in all. Update must
// take the new value as $1 and the row's key as $2.
void RawApply(PGconn *C, const char *Update, const QByteArray &Value, const QByteArray &Key)
{
    Exec(C, "BEGIN");
    Exec(C, "SAVEPOINT vl_sp_1");
    Exec(C, Update, {Value, Key});
    Exec(C, "RELEASE SAVEPOINT vl_sp_1");
    Exec(C, "COMMIT");
}

// One full cycle on document 1, with three loads: before the lock, after it and after the post.
// The order matches the loop in RunLayer; a step added to one side only would distort the ratio.
void RawCycle(PGconn *C, int I)
{
    RawLoad(C);
    Exec(C, "BEGIN");
    // 1 is the document's key and 7 the same user number that main puts in CurrentUserId, so both
    // sides lock for the same user.
    Script(C, " DO LANGUAGE plpgsql $$ \rBEGIN PERFORM LOCKDOCEDITAT( 'DOC','CODDOC',1,7); END;\r $$; ");
    Exec(C, "COMMIT");
    RawLoad(C);
    // The quantity runs from 1 to 50 and starts again: cycle 49 writes 50, cycle 50 writes 1.
    // RunLayer writes the same values to the same line, 11.
    RawApply(C, "UPDATE tmp_doclin SET cant = $1 WHERE codlin = $2", QByteArray::number(I % 50 + 1), "11");
    RawApply(C, "UPDATE tmp_doc SET partener = $1 WHERE coddoc = $2", "P" + QByteArray::number(I), "1");
    Exec(C, "BEGIN");
    Exec(C, "CALL \"vldoc\".\"pkg_doc_sp_postrecords\"($1,$2)", {"0", "0"});
    Exec(C, "COMMIT");
    Exec(C, "BEGIN");
    Script(C, " DO LANGUAGE plpgsql $$ \rBEGIN PERFORM UNLOCKDOCEDITAT('DOC',1,7); END;\r $$; ");
    Exec(C, "COMMIT");
    Exec(C, "SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc");
    RawLoad(C);
}

double RunRaw(const QByteArray &Database)
{
    PGconn *C = Connect(Database);
    Exec(C, "SET search_path TO public, vldoc, zurizoriv");
    // The work tables belong to the session, so each new connection has to make them before the
    // first load. This and the connecting stay outside the timed part.
    Exec(C, "CALL vldoc.create_vl_temps()");
    QElapsedTimer T;
    T.start();
    for (int I = 0; I < kCycles; ++I)
        RawCycle(C, I);
    const double Seconds = T.nsecsElapsed() / 1e9;
    PQfinish(C);
    return Seconds;
}

// ---- through the tables

double RunLayer(const QString &Database)
{
    TVelmSQLConnection Conn;
    Conn.Params()->SetText(QStringLiteral("DriverID=PG"));
    Conn.Params()->SetValues(QStringLiteral("Server"), Env("PGHOST"));
    Conn.Params()->SetValues(QStringLiteral("Port"), Env("PGPORT"));
    Conn.Params()->SetValues(QStringLiteral("Database"), Database);
    Conn.Params()->SetValues(QStringLiteral("User_Name"), Env("PGUSER"));
    Conn.Params()->SetValues(QStringLiteral("Password"), Env("PGPASSWORD"));
    Conn.SetAdmin(QStringLiteral("VLDOC"));
    Conn.SkipGetDateSkema = true;
    Conn.Open();
    MainConnection = &Conn;

    TVelmDBDataViewInfo Info;
    Info.SetSQLConnection(&Conn);
    Info.GetViewClosed = true;
    auto *View = new TVelmDBSQLTable(&Info);
    View->SetConnection(&Conn);
    // The same query that RawCycle sends after the unlock.
    View->SetSQL(QStringLiteral("SELECT coddoc, nrdoc FROM vldoc.doc ORDER BY coddoc"));
    Info.Package = QStringLiteral("PKG_DOC");
    TVelmDBMasterTable Master;
    Info.SetTable(&Master);
    auto *Props = new TVelmDBDataViewProps(View);
    Master.SetConnection(&Conn);
    Master.SetTableName(QStringLiteral("TMP_DOC"));
    Master.SetCurrentView(Props);
    TDataSource Source;
    Source.SetDataSet(&Master);
    TVelmDBDetailTable Lines, Remarks;
    for (auto [D, Table] : {std::pair{&Lines, "TMP_DOCLIN"}, std::pair{&Remarks, "TMP_DOCOBS"}}) {
        D->SetTableName(QString::fromLatin1(Table));
        D->SetMasterSource(&Source);
        D->SetMasterFields(QStringLiteral("coddoc"));
        D->SetIndexFieldNames(QStringLiteral("coddoc"));
        D->SetMasterTable(&Master);
    }
    // The view opens first because the master follows its current record. Nothing moves the view,
    // so that is the row with the lowest coddoc.
    View->Open();
    Master.Open();
    // The fields are looked up once, before the timer starts, and these pointers are used in every
    // cycle, so the tables must stay open until the check below.
    TField *Partener = Master.FieldByName(QStringLiteral("partener"));
    TField *Cant = Lines.FieldByName(QStringLiteral("cant"));

    QElapsedTimer T;
    T.start();
    for (int I = 0; I < kCycles; ++I) {
        Master.NetRefresh();
        Master.NetEdit();
        Partener->SetAsString(QStringLiteral("P%1").arg(I));
        Lines.Locate(QStringLiteral("codlin"), 11);
        Lines.Edit();
        Cant->SetAsInteger(I % 50 + 1);
        // The line is posted before the document, as RawCycle updates tmp_doclin before tmp_doc;
        // NetPost then does the rest of the posting.
        Lines.Post();
        Master.NetPost();
    }
    const double Seconds = T.nsecsElapsed() / 1e9;
    // NetPost ends by loading the record again, so the field shows what came back from the server.
    // After 1,000 cycles it must read P999.
    if (Partener->AsString() != QStringLiteral("P%1").arg(kCycles - 1)) {
        fprintf(stderr, "the last post did not reach the server\n");
        exit(2);
    }
    Master.Close();
    // The master lets go of the view while both still exist, and the global pointer is cleared
    // because Conn is destroyed on return.
    Master.SetCurrentView(nullptr);
    MainConnection = nullptr;
    return Seconds;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        fprintf(stderr, "no server: run eval \"$(scripts/pg-test-server start)\" first\n");
        return 2;
    }
    if (argc > 1)
        kCycles = std::max(1, atoi(argv[1]));
    IsPostgres = true;
    CurrentUserId = 7;
    SetVelmUnits(VLInstallerUnits());
    StartVelmUnit(VelmUnit("VelmDBTables"));
    // The process number keeps benchmarks running at the same time apart; the DROP below removes a
    // database left under a reused number.
    const QByteArray Database = "vl_bench_record_" + QByteArray::number(QCoreApplication::applicationPid());
    PGconn *Admin = Connect({});
    Script(Admin, "DROP DATABASE IF EXISTS " + Database);
    Script(Admin, "CREATE DATABASE " + Database);
    {
        PGconn *C = Connect(Database);
        Script(C, ReadTextFile(QStringLiteral(VL_SOURCE_DIR "/tests/fixtures/docmodel.sql")).toUtf8());
        PQfinish(C);
    }
    double Raw = 1e9, Layer = 1e9;
    for (int Run = 1; Run <= 5; ++Run) {
        // The initialisers run in order, so the libpq run has closed its connection before the
        // tables start.
        const double R = RunRaw(Database), L = RunLayer(QString::fromLatin1(Database));
        printf("run %d: libpq %.3f s, tables %.3f s (%d cycles)\n", Run, R, L, kCycles);
        // The fastest of the five runs counts on each side, which damps disturbance from other
        // load. The two minimums may come from different runs.
        Raw = std::min(Raw, R);
        Layer = std::min(Layer, L);
    }
    // PostgreSQL cannot drop the database a session is connected to, so Admin stays on the default
    // one. FORCE ends sessions still open on the benchmark's database.
    Script(Admin, "DROP DATABASE " + Database + " WITH (FORCE)");
    PQfinish(Admin);
    StopVelmUnits();
    printf("libpq: %.3f s; tables: %.3f s for %d load-edit-post cycles\n", Raw, Layer, kCycles);
    printf("post ratio %.3f\n", Layer / Raw);
    return 0;
}
