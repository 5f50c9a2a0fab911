#pragma once
// What the test server wrote to its own log for one session (scripts/pg-test-server keeps the log
// beside the cluster's data folder): the statements it received, the errors it reported.
#include "platform/db/FDComp.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

class ServerLog {
public:
    // Logs Session's statements from now on (log_statement = all) and follows it.
    void Start(TFDConnection &Session)
    {
        Session.ExecSQL(QStringLiteral("SET log_statement = 'all'"));
        Follow(Ask(Session, QStringLiteral("SELECT pg_backend_pid()")));
        Open(Session);
    }
    // Finds the log through Any, a superuser's session, and marks its end: what a session that
    // opens later logs is all read.
    void Open(TFDConnection &Any)
    {
        FileName = Ask(Any, QStringLiteral("SELECT current_setting('data_directory')")) + QStringLiteral("/../server.log");
        Mark();
    }
    // The session whose lines are read: its server process.
    void Follow(const QString &BackendPid) { Pid = BackendPid; }
    // Forgets what was logged so far.
    void Mark() { Offset = QFile(FileName).size(); }

    // The statements logged since the last mark, in order, with their text as sent.
    QStringList Statements()
    {
        static const QRegularExpression Stmt(QStringLiteral(R"(^(?:statement|execute [^:]*): (.*)$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
        QStringList Result;
        for (const QString &Entry : Entries(QStringLiteral("LOG")))
            if (auto M = Stmt.match(Entry); M.hasMatch())
                Result << M.captured(1);
        return Result;
    }
    // The statements since the last mark that read or write rows (SELECT, INSERT, UPDATE, DELETE,
    // CALL), without the session's own settings and transactions; then a new mark.
    QStringList Queries()
    {
        QStringList R;
        for (const QString &S : Statements())
            if (QRegularExpression(QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|CALL)\\b"),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(S)
                    .hasMatch() &&
                !S.contains(QLatin1String("pg_backend_pid")))
                R << S;
        Mark();
        return R;
    }
    // Everything the server logged since the last mark, for every session.
    QString Text() const
    {
        QFile F(FileName);
        if (!F.open(QIODevice::ReadOnly))
            return QStringLiteral("<no server log at %1>").arg(FileName);
        F.seek(Offset);
        return QString::fromUtf8(F.readAll());
    }
    // What the server logged at Level ("LOG", "ERROR", "FATAL" ...) for the session since the last
    // mark, each entry whole.
    QStringList Entries(const QString &Level)
    {
        // a log that cannot be read is no log without errors
        if (!QFile::exists(FileName))
            return {QStringLiteral("<no server log at %1>").arg(FileName)};
        static const QRegularExpression Entry(QStringLiteral(R"(^\d{4}-\d\d-\d\d [^\[]*\[(\d+)\] (\w+):  (.*)$)"));
        QStringList Result;
        QString Pending;
        bool Ours = false;
        auto Flush = [&] {
            // the entry's own trailing line break and blanks are not part of what it says
            while (!Pending.isEmpty() && Pending.back().isSpace())
                Pending.chop(1);
            if (Ours)
                Result << Pending;
            Pending.clear();
            Ours = false;
        };
        for (const QString &Line : Text().split(u'\n')) {
            if (auto M = Entry.match(Line); M.hasMatch()) {
                Flush();
                Ours = M.captured(1) == Pid && M.captured(2) == Level;
                Pending = M.captured(3);
            } else if (!Pending.isEmpty()) {
                // the server puts a tab before every further line of an entry
                Pending += u'\n' + (Line.startsWith(u'\t') ? Line.mid(1) : Line);
            }
        }
        Flush();
        return Result;
    }

    QString Pid, FileName;
    qint64 Offset = 0;

private:
    static QString Ask(TFDConnection &Session, const QString &Sql)
    {
        TFDQuery Q;
        Q.SetConnection(&Session);
        Q.SetSQL(Sql);
        Q.Open();
        return Q.Fields()->Fields(0)->AsString();
    }
};
