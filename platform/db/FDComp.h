#pragma once
// The connection, query and stored-procedure components over the drivers of FDPhys.h.
#include "platform/rtl/Classes.h"
#include "platform/db/FDDataSet.h"
#include "platform/db/Params.h"

#include <QHash>
#include <QStringList>
#include <memory>

class IFDPhysConnection;
struct TFDPhysResult;
struct TFDProcInfo;
class TFDRdbmsDataSet;

enum TFDStanAsyncMode { amBlocking, amNonBlocking, amCancelDialog, amAsync };

struct TFDResourceOptions {
    TFDStanAsyncMode CmdExecMode = amBlocking;   // every command runs blocking here
    bool AutoConnect = true;                     // a command on a closed connection opens it
};

class TFDConnection : public TComponent {
    VL_CLASS(TFDConnection)
    explicit TFDConnection(TComponent *AOwner = nullptr);
    ~TFDConnection() override;

    // "Name=Value" lines; names are compared without regard to case.
    TStringList *Params() { return &FParams; }
    QStringList ParamsList() const;   // the lines of Params, for streaming
    void SetParamsList(const QStringList &Value);
    QString DriverName() const { return FParams.Values(QStringLiteral("DriverID")); }
    void SetDriverName(const QString &Value) { FParams.SetValues(QStringLiteral("DriverID"), Value); }
    QString ConnectionName;
    bool LoginPrompt = false;
    TFDResourceOptions ResourceOptions;

    bool Connected() const;
    virtual void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // A command that returns no rows; the result is the number of rows affected.
    int ExecSQL(const QString &SQL);
    int ExecSQL(const QString &SQL, const TParams &Params);

    // Outside StartTransaction every command commits by itself. Nested calls use savepoints.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Messages the server sent beside results (notices), oldest first.
    QStringList Notices() const;
    void ClearNotices();

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    int DataSetCount() const { return int(FDataSets.size()); }
    TFDRdbmsDataSet *DataSets(int i) const { return FDataSets.at(i); }

    // The driver connection, opened on demand (AutoConnect).
    IFDPhysConnection *Phys();

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TFDRdbmsDataSet;
    TStringList FParams;
    std::unique_ptr<IFDPhysConnection> FPhys;
    QList<TFDRdbmsDataSet *> FDataSets;
};

// What the query and the stored procedure share: a connection, parameters, preparation,
// execution without rows and the open of a result.
class TFDRdbmsDataSet : public TFDDataSet {
    VL_CLASS(TFDRdbmsDataSet)
    explicit TFDRdbmsDataSet(TComponent *AOwner = nullptr);
    ~TFDRdbmsDataSet() override;

    TFDConnection *Connection() const { return FConnection; }
    void SetConnection(TFDConnection *Value);
    TParams *Params() { return &FParams; }
    TParam *ParamByName(const QString &Name) const { return FParams.ParamByName(Name); }
    TFDResourceOptions ResourceOptions;

    void Prepare();
    void Unprepare();
    bool Prepared() const { return FPrepared; }
    // All rows are fetched when the dataset opens; kept for callers that ask for it.
    void FetchAll() {}
    // Closes and unprepares; nothing of the command stays on the server.
    void Disconnect(bool AbortJob = false);
    int64_t RowsAffected() const { return FRowsAffected; }

    TDataSetNotifyEvent BeforeExecute, AfterExecute;

protected:
    virtual void DoBeforeExecute();
    virtual void DoAfterExecute();
    virtual void InternalPrepare() {}
    virtual void InternalUnprepare() {}
    // Runs the command; Open says rows are wanted.
    virtual std::unique_ptr<TFDPhysResult> RunCommand(bool Open) = 0;
    void Execute();   // before-execute, run, after-execute

    void InternalOpen() override;
    void InternalClose() override;
    void CreateFields() override;
    void ResolveRequired() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    IFDPhysConnection *Phys() const;

    // Cached updates written as INSERT, UPDATE and DELETE with parameters to
    // UpdateOptions.UpdateTableName, within a transaction of their own (when none is open) and a
    // savepoint per row.
    void ApplyChange(int RowId, TFDUpdateRequest Request) override;
    void ApplyBegin() override;
    void ApplyEnd(bool Commit) override;
    void RowSavepoint(int Step) override;
    bool LogsChanges() const override { return true; }
    void InternalPost() override;
    void InternalDelete() override;

    TParams FParams;
    bool FPrepared = false;
    int64_t FRowsAffected = 0;

private:
    // The key fields of the update table: UpdateOptions.KeyFields, the fields marked pfInKey, or
    // the table's primary key as the server knows it.
    QList<TField *> UpdateKeyFields();
    // Writes one change at once when cached updates are off.
    void ApplyNow(int RowId, TFDUpdateRequest Request);

    TFDConnection *FConnection = nullptr;
    std::unique_ptr<TFDPhysResult> FResult;   // columns of the open result
    bool FOwnApplyTransaction = false;
    QString FKeyTable;
    QStringList FKeyNames;
};

class TFDQuery : public TFDRdbmsDataSet {
    VL_CLASS(TFDQuery)
    using TFDRdbmsDataSet::TFDRdbmsDataSet;

    QString SQL() const { return FSQL; }
    // A new text closes the query and rebuilds Params from its ":NAME" places, keeping the
    // values of names that stay.
    void SetSQL(const QString &Text);
    bool ParamCheck = true;

    void ExecSQL() { Execute(); }

protected:
    std::unique_ptr<TFDPhysResult> RunCommand(bool Open) override;

private:
    QString FSQL;
};

class TFDStoredProc : public TFDRdbmsDataSet {
    VL_CLASS(TFDStoredProc)
    explicit TFDStoredProc(TComponent *AOwner = nullptr);
    ~TFDStoredProc() override;

    // "proc", "PKG.PROC", "schema.proc" or "schema.pkg.proc"; PostgreSQL also finds "PKG.PROC"
    // as the function pkg_proc. A new name unprepares.
    QString StoredProcName() const { return FStoredProcName; }
    void SetStoredProcName(const QString &Value);

    void ExecProc() { Execute(); }

protected:
    // Discovers the parameters from the server's catalogue: on PostgreSQL a function's result
    // is parameter 0, "RESULT". Values already set are kept when the routine stays the same.
    void InternalPrepare() override;
    void InternalUnprepare() override;
    std::unique_ptr<TFDPhysResult> RunCommand(bool Open) override;

private:
    QString FStoredProcName;
    QString FPreparedName;
    std::unique_ptr<TFDProcInfo> FProc;
};
