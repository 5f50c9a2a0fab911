#pragma once
// The message-stack window for the tests that read what was traced.
#include "controls/VelmActives.h"
#include "forms/VelmHolderWindow.h"
#include "platform/vcl/StdCtrls.h"

#include "tests/rtl/linesof.h"

// A recording window with "Debug" and "SQL" as asked, without the stopwatch line of its own show.
inline TMsgHolder *Window(bool debug = true, bool sql = true)
{
    ShowMsgHolder();
    MsgHolder->MsgLines()->Clear();
    MsgHolder->BTrace->SetChecked(debug);
    MsgHolder->SQL->SetChecked(sql);
    return MsgHolder;
}
inline QStringList Trace() { return MsgHolder ? Lines(*MsgHolder->MsgLines()) : QStringList(); }
