#pragma once
// The process-wide state of the core, put back to its start values around every test.
#include "controls/VelmActives.h"
#include "core/VelmGlobals.h"
#include "core/VelmDBSQLTable.h"
#include "forms/VelmHolderWindow.h"
#include "core/VelmSQLConnection.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include "tests/common/units.h"
#include "tests/db/pgfixture.h"
#include "tests/rtl/linesof.h"

#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A whole line matching a regular expression.
MATCHER_P(Rx, pattern, "matches " + QString(pattern).toStdString())
{
    return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(pattern), QRegularExpression::DotMatchesEverythingOption).match(arg).hasMatch();
}

inline void ResetCoreState()
{
    // Every message-stack window is the application's: the current one (freeing it clears MsgHolder
    // and MsgHolderCreated) and the closed ones, which stay with it, hidden. Known by class name, as
    // the window's class stands on the forms layer, which these tests need not include.
    if (Application)
        for (int i = Application->ComponentCount() - 1; i >= 0; --i)
            if (Application->Components(i)->ClassName() == QLatin1String("TMsgHolder"))
                delete Application->Components(i);
    EXPECT_EQ(MsgHolder, nullptr) << "a message-stack window that the application does not own";
    MsgHolderTrace = MsgHolderSQL = MsgHolderQuiet = BeepMsgHolder = AutoSaveMsgHolder = UseMsgHolder = false;
    MsgHolderAB = 150;
    MsgHolderW = 600;
    MsgHolderH = 200;
    MsgHolderT = 500;
    MsgHolderL = 300;
    CronoStartTime = CronoLastStep = SqlStartTime = 0;
    LastMsgLogFile.clear();
    MsgHolderBusy = false;
    ScriptMemo = nullptr;
    IsPostgres = InteractiveMode = IsRestServer = RecorderActive = TestareMode = TouchScreenMode = false;
    MainConnection = nullptr;
}

// A row of a table of text conversions, named after its case.
struct TextCase {
    const char *name;
    QString in, out;
};
inline void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Units.Start("Forms");
        ResetCoreState();
    }
    void TearDown() override
    {
        ResetCoreState();
        Units.Stop();
    }
    // A fixture that stands on more units starts them on this guard.
    vltest::TUnits Units;
};

// A test of its own schema on the PostgreSQL server, with the temporary-table procedure that the
// session set-up calls, and a session of the system (Velm) whose admin schema it is.
class PgCoreTest : public PgTest {
protected:
    void SetUp() override
    {
        Units.Start("Forms");
        ResetCoreState();
        PgTest::SetUp();
        if (!Conn)
            return;
        IsPostgres = true;
        Conn->ExecSQL("CREATE PROCEDURE create_vl_temps() LANGUAGE plpgsql AS $$ BEGIN CREATE TEMP TABLE vl_tmp(x int); END $$;");
        SetPgParams(Velm);
        Velm.SetAdmin(Schema);
        Velm.SkipGetDateSkema = true;
    }
    void TearDown() override
    {
        Velm.Close();
        PgTest::TearDown();
        ResetCoreState();
        Units.Stop();
    }
    // One value read on the given session.
    static QString Ask(TFDConnection &c, const QString &sql)
    {
        TVelmDBSQLTable q(nullptr);
        q.SetConnection(&c);
        q.SetSQL(sql);
        q.Open();
        return q.Fields()->Fields(0)->AsString();
    }
    TVelmSQLConnection Velm;
    vltest::TUnits Units;
};
