/*
 * Opens queries and runs stored procedures with the adjustments each database needs: schema names
 * are put into the SQL text, opens are traced, and rows are fetched in full before a transaction
 * or connection is given up. A query open passes through DoBeforeOpen, InternalOpen and
 * DoAfterOpen, and FOpenTransaction tells the later steps that this open began a transaction, so
 * that whichever step fails or finishes ends it once. A procedure gets its qualified name first,
 * then runs on the calling thread or on a TStoreProcThread the caller waits for, which carries
 * errors back as text.
 */
#include "core/VelmDBSQLTable.h"

#include "core/VelmCtrl32Tools.h"
#include "core/VelmDBDataModule.h"
#include "core/VelmGlobals.h"
#include "core/VelmHolder.h"
#include "core/VelmSQLConnection.h"
#include "core/VelmSQLRules.h"

#include "platform/db/FDMemTable.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

static const QString RestServerWarning = QStringLiteral("Atentie, apel din RestServer pe conexiunea principala");

static bool IsMainConnection(const TFDConnection *Connection)
{
    // The null test comes first, so that a dataset without a connection does not count as using
    // the main one while MainConnection is null too.
    return Connection && Connection == static_cast<const TFDConnection *>(MainConnection);
}

// ---- query ---------------------------------------------------------------------------------

TVelmDBSQLTable::TVelmDBSQLTable(TComponent *AOwner) : TFDQuery(AOwner)
{
    SetCachedUpdates(true);
    if (IsPostgres)
        KeepOracleSyntax = true;
}

void TVelmDBSQLTable::PrepareSqlText()
{
    QString sql = SQL();
    if (IsPostgres) {
        KeepOracleSyntax = true;
        ResourceOptions.CmdExecMode = amBlocking;
        if (ConectatLaOracle)
            sql.replace(QStringLiteral("<owner>"), AdminOf(Connection()), Qt::CaseInsensitive);
        else
            sql.remove(QStringLiteral("<owner>."), Qt::CaseInsensitive);
    } else {
        sql.replace(QStringLiteral("<owner>"), AdminOf(Connection()), Qt::CaseInsensitive);
    }
    // The result is stored in SQL() itself, so the next open finds no placeholder left and skips
    // the assignment. With admin schema ADM, "<owner>.DOC" becomes "ADM.DOC" on Oracle and plain
    // "DOC" on PostgreSQL without ConectatLaOracle.
    if (sql != SQL())
        SetSQL(sql);
}

void TVelmDBSQLTable::DoBeforeOpen()
{
    if (Profiler)
        ProfilerBegin(QStringLiteral("TVelmDBSQLTable.Open"));
    // A query placed on a data module borrows that module's connection at its first open; with any
    // other owner the connection stays unset.
    if (!Connection())
        if (auto *module = dynamic_cast<TVelmDBModule *>(Owner()))
            SetConnection(module->SQLConnection());
    if (IsRestServer && IsMainConnection(Connection()))
        TraceMessage(RestServerWarning);
    // The handler runs before the preparation, so the SQL it writes may still contain "<owner>".
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    PrepareSqlText();
    if (MsgHolderSQL)
        TraceSqlBeforeOpen(SQL());
    // Begun after the handler and the preparation, so an exception in either leaves no transaction
    // behind. The flag is set only once StartTransaction has returned.
    if (IsPostgres && Tranzactional && Connection()) {
        Connection()->StartTransaction();
        FOpenTransaction = true;
    }
    try {
        TFDQuery::DoBeforeOpen();
    } catch (...) {
        EndOpenTransaction(false);
        throw;
    }
}

void TVelmDBSQLTable::InternalOpen()
{
    try {
        TFDQuery::InternalOpen();
    } catch (...) {
        // a failed open must not leave its transaction open on the session
        EndOpenTransaction(false);
        throw;
    }
}

// Does nothing unless this open began a transaction, and clears the flag before touching the
// connection, so a second call cannot end a transaction that belongs to someone else. A failed
// rollback is raised only when a rollback was what the caller asked for.
void TVelmDBSQLTable::EndOpenTransaction(bool Commit)
{
    if (!FOpenTransaction)
        return;
    FOpenTransaction = false;
    if (Commit) {
        try {
            Connection()->Commit();
            return;
        } catch (const Exception &) {
            // the rows are here; the failed commit is rolled back and not reported
        }
    }
    try {
        Connection()->Rollback();
    } catch (const Exception &) {
        if (Commit)
            return;
        throw;
    }
}

void TVelmDBSQLTable::DoAfterOpen()
{
    if (MsgHolderSQL)
        TraceSqlAfterOpen(QString());
    // Whatever the driver reported about the columns is overridden, so that rows can be changed in
    // the cache; on PostgreSQL an empty required column no longer stops a post either.
    for (TField *f : Fields()->List()) {
        f->ReadOnly = false;
        if (IsPostgres)
            f->SetRequired(false);
    }
    TFDQuery::DoAfterOpen();
    // All rows must be here before the transaction ends, because a server cursor still being read
    // would not outlive it.
    FetchAll();
    EndOpenTransaction(true);
    if (Profiler)
        ProfilerEnd(QStringLiteral("TVelmDBSQLTable.Open"));
}

void TVelmDBSQLTable::DoBeforeRefresh()
{
    if (OnCustomizeSqlText)
        OnCustomizeSqlText(this);
    TFDQuery::DoBeforeRefresh();
}

void TVelmDBSQLTable::DoBeforeExecute() { PrepareSqlText(); }

TFDMemTable *TVelmDBSQLTable::Clone()
{
    if (!FClone) {
        // Held by the smart pointer until CloneCursor succeeds: if that raises, FClone stays null
        // and the next call tries again.
        auto clone = std::make_unique<TFDMemTable>(this);
        clone->SetCachedUpdates(true);
        clone->CloneCursor(this, false, true);
        FClone = clone.release();
    }
    return FClone;
}

void TVelmDBSQLTable::DoAfterClose()
{
    // The clone reads this dataset's rows, so it goes before anything else is torn down.
    delete FClone;
    FClone = nullptr;
    Indexes()->Clear();
    IndexDefs()->Clear();
    TFDQuery::DoAfterClose();
    Disconnect();
}

// ---- stored procedure ----------------------------------------------------------------------

void TVelmDBStoredProc::SetProcName(const QString &Value)
{
    if (IsRestServer && IsMainConnection(Connection()))
        TraceMessage(RestServerWarning + QStringLiteral(" : SetProcName ") + Value);
    QString v = Value;
    if (Connection()) {
        // Example with admin schema ADM: " pkg.sp_x " becomes "PKG.SP_X" and then "ADM.PKG.SP_X";
        // a name that already starts with "ADM." is left as it is. Without a connection the name
        // is neither trimmed nor qualified.
        v = UpperCase(Trim(Value));
        const QString admin = UpperCase(AdminOf(Connection()));
        // without an admin schema there is nothing to qualify with (".NAME" would name nothing)
        if (!admin.isEmpty() && !v.contains(AdminSchemaName) && !v.startsWith(admin + u'.'))
            v = admin + u'.' + v;
    }
    if (IsPostgres)
        v = PackageCallToPGName(v);
    // Two copies are kept: FProcName is what ProcName(), the trace and the error text use, the
    // base class's name is what gets prepared.
    FProcName = v;
    SetStoredProcName(v);
    if (!Prepared())
        Prepare();
}

void TVelmDBStoredProc::SetSqlConnection(TFDConnection *Value)
{
    SetConnection(Value);
    // Without a connection there is no admin schema to qualify with, so the name stays as it was.
    if (!Connection())
        return;
    FProcName = UpperCase(FProcName);
    const QString admin = UpperCase(AdminOf(Connection()));
    if (!FProcName.contains(AdminSchemaName) && !FProcName.contains(admin))
        FProcName = admin + u'.' + FProcName;
}

void TVelmDBStoredProc::DoBeforeOpen()
{
    if (Profiler)
        ProfilerBegin(QStringLiteral("TVelmDBStoredProc.Open"));
    if (IsRestServer && IsMainConnection(Connection()))
        TraceMessage(RestServerWarning);
    TFDStoredProc::DoBeforeOpen();
    if (MsgHolderSQL) {
        QString args = QStringLiteral("(");
        for (int i = 0; i < Params()->Count(); ++i)
            args += Params()->Items(i)->Name + QStringLiteral(" = ") + Params()->Items(i)->AsString() + QStringLiteral("; ");
        TraceSqlBeforeOpen(FProcName + args + u')');
    }
}

void TVelmDBStoredProc::DoAfterOpen()
{
    QString t;
    // A function's return value is expected as the first parameter, named RESULT; it is added to
    // the trace.
    if (Params()->Count() > 0 && Params()->Items(0)->Name == u"RESULT")
        t = Params()->Items(0)->Name + QStringLiteral(" = ") + Params()->Items(0)->AsString();
    if (MsgHolderSQL)
        TraceSqlAfterOpen(t);
    TFDStoredProc::DoAfterOpen();
    FetchAll();
    if (Profiler)
        ProfilerEnd(QStringLiteral("TVelmDBStoredProc.Open"));
}

void TVelmDBStoredProc::DoAfterClose()
{
    TFDStoredProc::DoAfterClose();
    Disconnect();
}

void TVelmDBStoredProc::ExecProc()
{
    static const QString key = QStringLiteral("TVelmDBStoredProc.Execproc");
    if (Profiler)
        ProfilerBegin(key);
    if (FRunOnThread)
        ExecProcOnThread();
    else
        TFDStoredProc::ExecProc();
    if (Profiler)
        ProfilerEnd(key);
}

void TVelmDBStoredProc::ExecProcOnThread()
{
    bool failed;
    QString message;
    {
        // The inner block ends the worker before the outcome is judged; flag and message are
        // copied out first because they die with the thread object.
        TStoreProcThread thread;
        thread.aStoredProc = this;
        thread.Start();
        thread.WaitFor();
        thread.Terminate();
        thread.aStoredProc = nullptr;
        failed = thread.FFailed;
        message = thread.FErrorMessage;
    }
    if (!failed)
        return;
    // a failure without a message still must not pass for success
    if (message.isEmpty())
        message = QStringLiteral("Apelul procedurii %1 a esuat.").arg(FProcName);
    throw Exception(message);
}

// No exception may leave a thread's function, so each kind is turned into the flag and, where
// there is one, a message. The last handler has no text to give, and ExecProcOnThread then
// supplies its own.
void TStoreProcThread::Execute()
{
    if (!aStoredProc)
        return;
    try {
        // The base class's version is named on purpose: TVelmDBStoredProc::ExecProc would see
        // FRunOnThread and start another worker from this one.
        aStoredProc->TFDStoredProc::ExecProc();
    } catch (const Exception &e) {
        FFailed = true;
        FErrorMessage = e.Message;
    } catch (const std::exception &e) {
        FFailed = true;
        FErrorMessage = QString::fromLocal8Bit(e.what());
    } catch (...) {
        FFailed = true;
    }
}
