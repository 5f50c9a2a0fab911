#pragma once
// A scripted driver for tests: it records every command it is given and answers from a script
// (exact text or a pattern -> rows, parameter values, or an error). Installed in place of a
// driver ("Ora", "PG") it also speaks that driver's error texts, so a whole road written for
// that server can run against it.
#include "platform/db/FDPhys.h"

#include <QMutex>
#include <QRegularExpression>

struct TFDScriptRule {
    QString Text;                  // exact command text (trimmed), or a routine's name
    QRegularExpression Pattern;    // used instead of Text when valid and not empty

    QStringList Columns;
    QList<TFieldType> Types;       // guessed from the values where not given
    QList<QList<QVariant>> Rows;
    int64_t RowsAffected = 0;
    QMap<int, QVariant> ParamValues;        // routine parameters set by position after a call
    QList<TFDProcParamInfo> ProcParams;     // what Prepare discovers for a routine
    bool IsFunction = false;
    QString ErrorText;                      // when set the command fails with it
    int ErrorCode = 0;                      // the ORA number or 0

    TFDScriptRule &Returns(const QStringList &columns, const QList<QList<QVariant>> &rows,
                           const QList<TFieldType> &types = {});
    TFDScriptRule &Affects(int64_t rows) { RowsAffected = rows; return *this; }
    TFDScriptRule &Fails(const QString &text, int code = 0);
    TFDScriptRule &SetsParam(int index, const QVariant &value);
    TFDScriptRule &Describes(const QList<TFDProcParamInfo> &params, bool isFunction = false);
};

class TFDScript {
public:
    ~TFDScript();

    // Rules are tried in the order they were added.
    TFDScriptRule &On(const QString &text);
    TFDScriptRule &OnPattern(const QString &regex);   // case-insensitive, matched anywhere

    // Every command in order: command texts as given, "CALL name(value, ...)" for routines,
    // "CONNECT", "START TRANSACTION", "COMMIT" and "ROLLBACK".
    QStringList Log() const;
    void ClearLog();
    QHash<QString, QString> LastConnectParams() const;

    // Connections of DriverID are served by this script from now until Uninstall or destruction.
    void Install(const QString &DriverID = QStringLiteral("Script"));
    void Uninstall();
    QString DriverID() const { return FDriverID; }

    // for the driver
    const TFDScriptRule *Match(const QString &text) const;
    void Record(const QString &line, const QHash<QString, QString> *connectParams = nullptr);
    [[noreturn]] void Raise(const TFDScriptRule &rule) const;

private:
    mutable QMutex FLock;
    std::vector<std::unique_ptr<TFDScriptRule>> FRules;
    QStringList FLog;
    QHash<QString, QString> FConnectParams;
    QString FDriverID;
};
