#pragma once
// Views on the document model of tests/fixtures/docmodel.sql: a data module on the system's session
// holding a view definition, and the statements the server received from that session, read from
// the test server's own log.
#include "core/VelmDBDataModule.h"
#include "dataviews/VelmDBDataView.h"
#include "tests/core/docmodel.h"

#include <QFile>
#include <QRegularExpression>

// The statements one session sent, as the server logged them (log_statement = all).
class ServerLog {
public:
    // Starts logging the session's statements from now on.
    void Start(TFDConnection &Session)
    {
        Session.ExecSQL(QStringLiteral("SET log_statement = 'all'"));
        TFDQuery Q;
        Q.SetConnection(&Session);
        Q.SetSQL(QStringLiteral("SELECT pg_backend_pid(), current_setting('data_directory')"));
        Q.Open();
        Pid = Q.Fields()->Fields(0)->AsString();
        // the test server writes its log beside its data folder (scripts/pg-test-server)
        FileName = Q.Fields()->Fields(1)->AsString() + QStringLiteral("/../server.log");
        Mark();
    }
    // Forgets what was logged so far.
    void Mark() { Offset = QFile(FileName).size(); }
    // The statements logged since the last mark, in order, with their text as sent.
    QStringList Statements()
    {
        QFile F(FileName);
        if (!F.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no server log at %1>").arg(FileName)};
        F.seek(Offset);
        const QString Text = QString::fromUtf8(F.readAll());
        static const QRegularExpression Entry(QStringLiteral(R"(^\d{4}-\d\d-\d\d [^\[]*\[(\d+)\] (\w+):  (.*)$)"));
        static const QRegularExpression Stmt(QStringLiteral(R"(^(?:statement|execute [^:]*): (.*)$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
        QStringList Result;
        QString Pending;
        bool Ours = false;
        auto Flush = [&] {
            // the statement's own trailing line break and blanks are not part of what it says
            while (!Pending.isEmpty() && Pending.back().isSpace())
                Pending.chop(1);
            if (Ours)
                if (auto M = Stmt.match(Pending); M.hasMatch())
                    Result << M.captured(1);
            Pending.clear();
            Ours = false;
        };
        for (const QString &Line : Text.split(u'\n')) {
            if (auto M = Entry.match(Line); M.hasMatch()) {
                Flush();
                Ours = M.captured(1) == Pid && M.captured(2) == QLatin1String("LOG");
                Pending = M.captured(3);
            } else if (!Pending.isEmpty()) {
                // the server puts a tab before every further line of a statement
                Pending += u'\n' + (Line.startsWith(u'\t') ? Line.mid(1) : Line);
            }
        }
        Flush();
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

    QString Pid, FileName;
    qint64 Offset = 0;
};

// A module "DM" on the system's session with one view definition "ViewDoc" over vldoc.doc.
class ViewTest : public DocModelTest {
protected:
    void SetUp() override
    {
        DocModelTest::SetUp();
        if (!vltest::havePg())
            return;
        Module = new TVelmDBModule(nullptr, &Velm);
        Module->SetName(QStringLiteral("DM"));
        Info = new TVelmDBDataViewInfo(Module);
        Info->SetName(QStringLiteral("ViewDoc"));
        Log.Start(Velm);
    }
    void TearDown() override
    {
        if (Application)
            Application->Tag = 0;
        Views.clear();
        delete Module;
        Module = nullptr;
        DocModelTest::TearDown();
    }
    // A view of the definition, owned by the test.
    TDataSet *View(int Ident = 1)
    {
        TDataSet *V = Info->GetView(Ident);
        if (V && !Info->Detailed)
            Views.emplace_back(V);
        return V;
    }
    static QStringList Column(TDataSet *D, int Field = 0)
    {
        QStringList L;
        for (D->First(); !D->Eof(); D->Next())
            L << D->Fields()->Fields(Field)->AsString();
        return L;
    }
    void SetSQL(const QString &Text)
    {
        TVelmDBSQLProperty P;
        P.SetText(Text);
        Info->SetSQL(&P);
    }

    TVelmDBModule *Module = nullptr;
    TVelmDBDataViewInfo *Info = nullptr;
    ServerLog Log;
    std::vector<std::unique_ptr<TDataSet>> Views;
};
