/*
 * Gives a test a live PostgreSQL connection and an empty schema of its own. SetUp connects with
 * the test environment's parameters, creates the schema and puts it first on the search path, so
 * unqualified names land there; Query then makes queries on that connection. Without a server
 * SetUp returns early and Conn stays null, so a test must check for the server before using
 * either.
 */
#pragma once
// A connection to the test server and a schema of the test's own, dropped at the end, so that
// test programs can share the server.
#include "platform/db/FDComp.h"
#include "tests/common/testenv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

inline void SetPgParams(TFDConnection &c, bool tcp = false)
{
    const vltest::PgEnv e = vltest::pgEnv();
    c.Params()->Clear();
    c.Params()->Add(QStringLiteral("DriverID=PG"));
    c.Params()->SetValues(QStringLiteral("Server"), tcp ? e.tcpHost : e.socketDir);
    c.Params()->SetValues(QStringLiteral("Port"), tcp ? e.tcpPort : e.port);
    c.Params()->SetValues(QStringLiteral("DataBase"), e.database);
    c.Params()->SetValues(QStringLiteral("User_Name"), e.user);
    c.Params()->SetValues(QStringLiteral("Password"), e.password);
}

class PgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vltest::havePg())
            return;
        Conn = std::make_unique<TFDConnection>();
        SetPgParams(*Conn);
        Conn->Open();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates programs running at once, and qrand32, a plain counter, the
        // tests within one. Cutting the test name to 30 characters keeps the whole below
        // PostgreSQL's 63-byte limit.
        Schema = QStringLiteral("t_%1_%2_%3")
                     .arg(QString::fromLatin1(info->name()).toLower().left(30))
                     .arg(QCoreApplication::applicationPid())
                     .arg(qrand32());
        Conn->ExecSQL(QStringLiteral("CREATE SCHEMA %1; SET search_path TO %1, public").arg(Schema));
    }
    void TearDown() override
    {
        if (Conn && !Schema.isEmpty()) {
            // A test may end inside a failed transaction, where PostgreSQL refuses the DROP until
            // a rollback.
            Conn->Rollback();
            Conn->ExecSQL(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(Schema));
        }
    }
    static int qrand32() { static int n = 0; return ++n; }

    // A query on Conn, opened on SQL.
    std::unique_ptr<TFDQuery> Query(const QString &SQL, bool open = true)
    {
        auto q = std::make_unique<TFDQuery>();
        q->SetConnection(Conn.get());
        q->SetSQL(SQL);
        if (open)
            q->Open();
        return q;
    }

    std::unique_ptr<TFDConnection> Conn;
    QString Schema;
};
