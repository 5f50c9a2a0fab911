#pragma once
// The message stack: the single trace window and the routines that write to it. Every routine
// does nothing while no window records. GUI thread only.
#include "DateUtils.h"
#include "Forms.h"

#include <QString>
#include <functional>
#include <memory>

class TStrings;
class TStringList;

using TOnTraceMessage = std::function<void(const QString &Mesaj)>;
using TOnDblClickKMemo = std::function<void(const QString &Mesaj)>;

// The window's lines and boxes are kept here; its memos and check boxes show and set them.
class TMsgHolder : public TForm {
    VL_CLASS(TMsgHolder)
    explicit TMsgHolder(TComponent *AOwner);
    ~TMsgHolder() override;

    // What the memos show: MsgMemo (trace lines), KMemo (constants), PMemo (access denied) and
    // Keep (the filter lines of "Sterge textul").
    TStrings *MsgLines() const;
    TStrings *KLines() const;
    TStrings *PLines() const;
    TStrings *KeepLines() const;

    // The five boxes. Setting "Debug", "SQL" or "NoMsg" stores the state in its remembered value,
    // as their click handlers do; " Beep" and " AutoSalvare" are remembered only on close.
    void SetDebug(bool Value);   // read with TraceMode
    void SetSQL(bool Value);     // read with TraceModeSQL
    bool NoMsg() const { return FNoMsg; }
    void SetNoMsg(bool Value);
    bool Beep() const { return FBeep; }
    void SetBeep(bool Value) { FBeep = Value; }
    bool AutoSalvare() const { return FAutoSalvare; }
    void SetAutoSalvare(bool Value) { FAutoSalvare = Value; }

    QString PDateCaption;   // the window's creation date and time; names its log files

    // The closing steps, never refused: options written back, recording stops, logs saved with
    // " AutoSalvare". The window stays, hidden.
    bool CloseQuery() override;

    void ForceTraceMode();
    bool TraceMode() const { return FDebug; }
    bool TraceModeSQL() const { return FSQL; }
    void GetPermanentOptions();
    void SetPermanentOptions();
    void AddLine(const QString &S);
    void AddLineK(const QString &S);
    void AddLineP(const QString &S);
    void MakeNoise();
    void HideMsgHolder() { Close(); }

    TOnTraceMessage OnTraceMessage;
    TOnDblClickKMemo OnDblClickKMemo;

    QString SearchText;
    int SelIndex = 0;
    bool FirmaLunaDone = false;   // the company header is the last thing written
    bool SkipHolder = false;      // record nothing; fixed at creation

private:
    void SaveLogs();
    std::unique_ptr<TStringList> FMsgLines, FKLines, FPLines, FKeepLines;
    bool FDebug = false, FSQL = false, FNoMsg = false, FBeep = false, FAutoSalvare = false;
};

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

// How the closing window reports a "Mesaje" folder it cannot create; the message dialog, which
// lives above this unit, puts itself here. Until then the text goes to the debug output.
extern std::function<void(const QString &Text)> MsgHolderInfoMessage;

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
