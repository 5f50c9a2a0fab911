#pragma once
// The message stack: the routines that write to its window and the remembered state that outlives
// it. Every routine does nothing while no window records. GUI thread only. Every layer traces, so
// this header names the window's class without declaring it: the class stands on the forms layer
// (core/VelmHolderWindow.h).
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <functional>

class TMsgHolder;
class TStrings;

using TOnTraceMessage = std::function<void(const QString &Mesaj)>;
using TOnDblClickKMemo = std::function<void(const QString &Mesaj)>;

extern TMsgHolder *MsgHolder;          // the current window; not owned here
extern bool MsgHolderCreated;          // a window exists and records
extern bool MsgHolderTrace;            // remembered options, all off at start
extern bool MsgHolderSQL;
extern bool MsgHolderQuiet;
extern bool BeepMsgHolder;
extern bool AutoSaveMsgHolder;
extern bool UseMsgHolder;
extern int MsgHolderAB;                // 150
extern int MsgHolderW;                 // 600
extern int MsgHolderH;                 // 200
extern int MsgHolderT;                 // 500
extern int MsgHolderL;                 // 300
extern TDateTime CronoStartTime;       // time of day; 0: the stopwatch is stopped
extern TDateTime CronoLastStep;
extern TDateTime SqlStartTime;
extern QString LastMsgLogFile;         // the last main log written by a closing window
extern bool MsgHolderBusy;
extern TStrings *ScriptMemo;           // the lines that receive test-script lines

void TraceMessage(const QString &Text, const QString &Extra = {});
void StartCrono(const QString &Text);
void CronoStep(const QString &Text, const QString &Extra = {});
void TraceSqlBeforeOpen(const QString &Text);
void TraceSqlAfterOpen(const QString &Text);
void TraceAccessDenied(const QString &Text, const QString &Extra = {});
void TraceSessionHeader(const QString &Firma, const QString &Detail);
void TraceDialogMessage(const QString &Caption, const QString &Text);
void ShowMsgHolder(const TOnDblClickKMemo &Handler = {});
void ReopenMsgHolder();

// Removes the formatting markers from a trace's extra text (changed in place, also returned).
QString StripTraceMarkers(QString &Extra);
// The text with the password of "PASSWORD '...'" and "IDENTIFIED BY ..." shown as "***".
QString MaskPasswords(const QString &Text);
