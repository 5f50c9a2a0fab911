#pragma once
// The process-wide state of the core, put back to its start values around every test.
#include "VelmGlobals.h"
#include "VelmHolder.h"

#include "../rtl/linesof.h"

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
    delete MsgHolder;   // clears MsgHolder and MsgHolderCreated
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
    IsPostgres = InteractiveMode = IsRestServer = RecorderActive = TestareMode = false;
    MainConnection = nullptr;
}

// A recording window with "Debug" and "SQL" as asked.
inline TMsgHolder *Window(bool debug = true, bool sql = true)
{
    ShowMsgHolder();
    MsgHolder->SetDebug(debug);
    MsgHolder->SetSQL(sql);
    return MsgHolder;
}
inline QStringList Trace() { return MsgHolder ? Lines(*MsgHolder->MsgLines()) : QStringList(); }

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeForms();
        ResetCoreState();
    }
    void TearDown() override { ResetCoreState(); }
};
