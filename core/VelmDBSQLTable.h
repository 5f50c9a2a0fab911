#pragma once
// The query and stored-procedure datasets through which the system reads the database and calls
// server routines; a routine can run on a worker thread while the caller waits.
#include "platform/db/FDComp.h"
#include "platform/rtl/Threads.h"

#include <functional>

class TFDMemTable;
class TParams;

using TVelmDBBindParams = std::function<void(TObject *Sender, TParams *Params)>;

// Resolves "<owner>" just before it opens or executes, traces its SQL, makes every field
// writable and fetches all rows. On PostgreSQL it drops "<owner>." (unless ConectatLaOracle) and
// can open inside a transaction of its own (Tranzactional).
class TVelmDBSQLTable : public TFDQuery {
public:
    explicit TVelmDBSQLTable(TComponent *AOwner);

    TVelmDBBindParams OnBindParams;      // kept for the dataset's users; not fired here
    TNotifyEvent OnCustomizeSqlText;     // before every open and refresh: the owner may rewrite the SQL

    bool Tranzactional = false;
    bool ConectatLaOracle = false;
    // Query text is never converted from Oracle syntax: the preparation sets this on PostgreSQL.
    bool KeepOracleSyntax = false;

    // A second cursor over this dataset's rows, with its own position and settings; made on first
    // use, owned here, freed when the dataset closes.
    TFDMemTable *Clone();

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void DoAfterClose() override;
    void DoBeforeExecute() override;
    void InternalOpen() override;

private:
    void PrepareSqlText();
    void EndOpenTransaction(bool Commit);
    bool FOpenTransaction = false;   // started by this open, not yet ended
    TFDMemTable *FClone = nullptr;
};

class TVelmDBStoredProc : public TFDStoredProc {
public:
    using TFDStoredProc::TFDStoredProc;

    // Upper case, qualified with the connection's admin schema unless it names ZURIZORIV or is
    // already qualified, and on PostgreSQL the package routine's name; prepares at once, so the
    // connection is set first.
    QString ProcName() const { return FProcName; }
    void SetProcName(const QString &Value);
    TFDConnection *SqlConnection() const { return Connection(); }
    void SetSqlConnection(TFDConnection *Value);
    bool RunOnThread() const { return FRunOnThread; }
    void SetRunOnThread(bool Value) { FRunOnThread = Value; }

    void ExecProc();
    // Runs the routine on a worker while this thread waits; a failure there is raised here as a
    // plain Exception with its message.
    void ExecProcOnThread();

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoAfterClose() override;

private:
    friend class TStoreProcThread;
    bool FRunOnThread = false;
    QString FProcName;
};

class TStoreProcThread : public TThread {
public:
    ~TStoreProcThread() override { WaitFor(); }
    TVelmDBStoredProc *aStoredProc = nullptr;   // not owned
    bool FFailed = false;
    QString FErrorMessage;                      // the failure's message, maybe empty

protected:
    void Execute() override;
};
