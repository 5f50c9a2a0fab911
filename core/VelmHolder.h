#pragma once
// The message stack: the routines that write to its window and the remembered state that outlives
// it. Every routine does nothing while no window records. GUI thread only. Every layer traces, so
// the routines write to a sink: the window (forms/VelmHolderWindow.h) installs itself as the sink
// while it exists.
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <functional>

class TStrings;

using TOnTraceMessage = std::function<void(const QString &Mesaj)>;

// What the trace routines write to: the message-stack window's lines and options. The window sets
// TraceSink to itself when it is shown and clears it when it goes.
class TVelmTraceSink {
public:
    virtual bool TraceMode() const = 0;      // the "Debug" option
    virtual bool TraceModeSQL() const = 0;   // the "SQL" option
    virtual void AddLine(const QString &S) = 0;
    virtual void AddLineP(const QString &S) = 0;
    virtual void MakeNoise() = 0;

    TOnTraceMessage OnTraceMessage;
    bool FirmaLunaDone = false;   // the company header is the last thing written
    bool SkipHolder = false;      // record nothing; fixed at creation

protected:
    ~TVelmTraceSink() = default;
};

extern TVelmTraceSink *TraceSink;      // the current window; not owned here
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
// A line the operator is to read whatever the window's options ("Debug" on or off): what a step did
// otherwise than the operator may expect, which no box stops for.
void TraceNotice(const QString &Text);
void StartCrono(const QString &Text);
void CronoStep(const QString &Text, const QString &Extra = {});
void TraceSqlBeforeOpen(const QString &Text);
void TraceSqlAfterOpen(const QString &Text);
void TraceAccessDenied(const QString &Text, const QString &Extra = {});
void TraceSessionHeader(const QString &Firma, const QString &Detail);
void TraceDialogMessage(const QString &Caption, const QString &Text);

// Removes the formatting markers from a trace's extra text (changed in place, also returned).
QString StripTraceMarkers(QString &Extra);
// The text with the password of "PASSWORD '...'" and "IDENTIFIED BY ..." shown as "***".
QString MaskPasswords(const QString &Text);
