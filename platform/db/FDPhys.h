#pragma once
// The driver interface under the connection: one class per server kind, chosen by "DriverID".
#include "platform/rtl/Exceptions.h"
#include "platform/db/Params.h"

#include <QStringList>
#include <functional>
#include <memory>

// Errors raised by the layer itself ("[FireDAC][Phys][Ora] ...": a library that cannot be loaded,
// a connection that is not open...).
class EFDException : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
    QString ClassName() const override { return QStringLiteral("EFDException"); }
};

// An error reported by the server. Message keeps the driver's prefix, which the system's error
// handler takes apart: "[FireDAC][Phys][Ora] ORA-00001: ..." or
// "[FireDAC][Phys][PG][libpq] ERROR:  ...".
class EFDDBEngineException : public EFDException {
public:
    EFDDBEngineException(const QString &msg, int code, const QString &sqlState = {},
                         const QString &constraint = {}, const QString &serverText = {})
        : EFDException(msg), ErrorCode(code), SQLState(sqlState), ConstraintName(constraint),
          ServerMessage(serverText)
    {
    }
    QString ClassName() const override { return QStringLiteral("EFDDBEngineException"); }
    int ErrorCode;            // the ORA number; 0 on PostgreSQL
    QString SQLState;         // the SQLSTATE on PostgreSQL ("23505")
    QString ConstraintName;   // the violated constraint, when the server names one
    QString ServerMessage;    // the server's primary text, without prefixes
};

struct TFDColumnInfo {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int Precision = 0;
    int Scale = 0;
    bool ReadOnly = false;    // not a column of a table (an expression)
    bool Required = false;    // NOT NULL; only when the driver knows it without asking
};

class IFDPhysConnection;

// A command's result: the columns, the rows as received (read lazily) and the rows affected.
struct TFDPhysResult {
    QList<TFDColumnInfo> Columns;
    std::shared_ptr<TRowSource> Rows;
    int64_t RowsAffected = 0;
    // Fills Required of Columns from the server's catalogue (a server call), when the driver can.
    // It asks through the connection given, as the one that ran the command may be gone.
    std::function<void(IFDPhysConnection &Connection, QList<TFDColumnInfo> &Columns)> ResolveRequired;
};

// One parameter of a server routine as the catalogue describes it.
struct TFDProcParamInfo {
    QString Name;
    TParamType ParamType = ptInput;
    TFieldType DataType = ftUnknown;
    unsigned ServerType = 0;
};

struct TFDProcInfo {
    QString Schema, Name;             // as the server spells them
    bool IsFunction = true;           // called with SELECT; a procedure is called with CALL
    bool ReturnsSet = false;
    QList<TFDProcParamInfo> Params;   // the result first, as "RESULT", when there is one
};

class IFDPhysConnection {
public:
    virtual ~IFDPhysConnection() = default;
    // Params: "Server", "Port", "Database", "User_Name", "Password", "ApplicationName",
    // "CharacterSet" and any the driver knows.
    virtual void Open(const QHash<QString, QString> &Params) = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;

    // Runs one command; Params (may be null) are bound by name to its ":NAME" places.
    virtual std::unique_ptr<TFDPhysResult> Execute(const QString &SQL, const TParams *Params) = 0;
    // Runs exactly one statement, as a dataset's query must: a text that holds a second statement
    // is refused by the server instead of run. Direct commands go through Execute, which keeps
    // their scripts. A driver whose server runs one statement per call anyway needs no override.
    virtual std::unique_ptr<TFDPhysResult> ExecuteStatement(const QString &SQL, const TParams *Params)
    {
        return Execute(SQL, Params);
    }

    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    virtual TFDProcInfo DescribeProc(const QString &Name) = 0;
    // Runs a routine; OUT, INOUT and RESULT values are written back into Params. With OpenCursor
    // the rows of the routine (its set or the cursor it returns) come back as the result.
    virtual std::unique_ptr<TFDPhysResult> ExecProc(const TFDProcInfo &Proc, TParams &Params, bool OpenCursor) = 0;

    // Messages the server sent beside the results (notices, warnings), oldest first.
    QStringList Notices;
};

using TFDPhysDriverFactory = std::function<std::unique_ptr<IFDPhysConnection>()>;
// "PG", "Ora", "Script" are built in; a test may put a scripted driver in place of another.
void FDRegisterDriver(const QString &DriverID, TFDPhysDriverFactory Factory);
void FDUnregisterDriver(const QString &DriverID);
std::unique_ptr<IFDPhysConnection> FDCreatePhysConnection(const QString &DriverID);

// The ":NAME" places of a command, names in order of first appearance (a name used twice is one
// parameter). Strings, quoted names, comments, dollar quotes, "::" casts and ":=" are skipped.
struct TFDParsedSQL {
    QStringList Names;
    QString Text;   // the command with each place replaced by Marker(index into Names)
};
TFDParsedSQL FDParseParams(const QString &SQL, const std::function<QString(int index)> &Marker = {});
