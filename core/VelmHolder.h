#pragma once
// The message stack: the single trace window and the routines that write to it. Every routine
// does nothing while no window records. GUI thread only.
#include "platform/rtl/DateUtils.h"
#include "forms/VelmForms.h"
#include "platform/vcl/StdCtrls.h"

#include <QString>
#include <functional>

class TStrings;

using TOnTraceMessage = std::function<void(const QString &Mesaj)>;
using TOnDblClickKMemo = std::function<void(const QString &Mesaj)>;

class TCheckBox;
class TVelmActiveCheckBox;
class TVelmActiveMemo;
class TLabel;
class TMemo;
class TPanel;
class TVelmGlassButton;
class TVelmTouchButton;
class TSplitter;
class TVelmFmtLabel;
class TVelmTitleBar;

// The window, a title form. Plain check boxes and memos stand in for the framework's active ones.
class TMsgHolder : public TVelmTitleForm {
    VL_CLASS(TMsgHolder)
    using TVelmTitleForm::TVelmTitleForm;
    ~TMsgHolder() override;

    TVelmTitleBar *TitleBar1 = nullptr;
    TVelmFmtLabel *FmtLabelInfo1 = nullptr;
    TPanel *PStart = nullptr;
    TVelmTouchButton *BPlus = nullptr;
    TVelmTouchButton *BMinus = nullptr;
    TVelmGlassButton *BComponents = nullptr;
    TPanel *Panel1 = nullptr;
    TVelmActiveCheckBox *BTrace = nullptr;
    TVelmActiveCheckBox *Beep = nullptr;
    TVelmActiveCheckBox *NoMsg = nullptr;
    TVelmActiveCheckBox *AutoSalvare = nullptr;
    TVelmActiveCheckBox *SQL = nullptr;
    TPanel *PDate = nullptr;
    TVelmTouchButton *BFind = nullptr;
    TVelmTouchButton *BFindNext = nullptr;
    TVelmTouchButton *BHide = nullptr;
    TVelmTouchButton *oBtCancel = nullptr;
    TVelmActiveMemo *MsgMemo = nullptr;
    TSplitter *SplitterPreview = nullptr;
    TPanel *Panel4 = nullptr;
    TLabel *Label2 = nullptr;
    TMemo *KMemo = nullptr;
    TPanel *Panel5 = nullptr;
    TVelmTouchButton *BClear = nullptr;
    TLabel *Label1 = nullptr;
    TMemo *Keep = nullptr;
    TSplitter *Splitter1 = nullptr;
    TLabel *Label3 = nullptr;
    TMemo *PMemo = nullptr;

    QString SearchText;
    int SelIndex = 0;   // 1-based position reached by the last search
    TOnTraceMessage OnTraceMessage;
    TOnDblClickKMemo OnDblClickKMemo;
    bool FirmaLunaDone = false;   // the company header is the last thing written
    bool SkipHolder = false;      // record nothing; fixed at creation

    // The lines of the memos.
    TStrings *MsgLines() const;
    TStrings *KLines() const;
    TStrings *PLines() const;
    TStrings *KeepLines() const;

    void ForceTraceMode();
    bool TraceMode() const;
    bool TraceModeSQL() const;
    void GetPermanentOptions();
    void SetPermanentOptions();
    void AddLine(const QString &S);
    void AddLineK(const QString &S);
    void AddLineP(const QString &S);
    void MakeNoise();
    void HideMsgHolder() { Close(); }

    // Closing, never refused: options written back, recording stops, logs saved with
    // " AutoSalvare". The window stays, hidden.
    void VelmTitleFormCloseQuery(TObject *Sender, bool &CanClose);
    void VelmTitleFormKeyDown(TObject *Sender, uint16_t &Key, TShiftState Shift);
    void VelmTitleFormShow(TObject *Sender);
    void PStartDblClick(TObject *Sender);
    void BComponentsClick(TObject *Sender);
    void BTraceClick(TObject *Sender);
    void NoMsgClick(TObject *Sender);
    void NoMsgChanging(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState, bool &AllowChange);
    void SQLClick(TObject *Sender);
    void SQLChanging(TObject *Sender, TCheckBoxState OldState, TCheckBoxState NewState, bool &AllowChange);
    void BFindClick(TObject *Sender);
    void BFindNextClick(TObject *Sender);
    void BHideClick(TObject *Sender);
    void oBtCancelClick(TObject *Sender);
    void MsgMemoDblClick(TObject *Sender);
    void KMemoDblClick(TObject *Sender);
    void BClearClick(TObject *Sender);
    void PMemoDblClick(TObject *Sender);

private:
    void SaveLogs();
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

// How the closing window reports a "Mesaje" folder it cannot create; the message dialog puts
// itself here. Without it the text goes to the debug output.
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
