#pragma once
// The message-stack window: a title form that the trace routines (core/VelmHolder.h) write to, as
// their sink, while it exists.
#include "core/VelmHolder.h"
#include "forms/VelmForms.h"
#include "platform/vcl/StdCtrls.h"

#include <QString>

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

using TOnDblClickKMemo = std::function<void(const QString &Mesaj)>;

// The window, a title form. Plain check boxes and memos stand in for the framework's active ones.
class TMsgHolder : public TVelmTitleForm, public TVelmTraceSink {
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
    TOnDblClickKMemo OnDblClickKMemo;

    // The lines of the memos.
    TStrings *MsgLines() const;
    TStrings *KLines() const;
    TStrings *PLines() const;
    TStrings *KeepLines() const;

    void ForceTraceMode();
    bool TraceMode() const override;
    bool TraceModeSQL() const override;
    void GetPermanentOptions();
    void SetPermanentOptions();
    void AddLine(const QString &S) override;
    void AddLineK(const QString &S);
    void AddLineP(const QString &S) override;
    void MakeNoise() override;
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
    void ArrangeSideColumn();
    int FKMemoWanted = 0, FKeepWanted = 0;   // the lists' heights as designed, or as the splitter left them
};

extern TMsgHolder *MsgHolder;   // the current window; not owned here

// Shows the window (once: nothing while one records) and makes it the trace routines' sink.
void ShowMsgHolder(const TOnDblClickKMemo &Handler = {});
// A new window in place of the current one, with the last logs it saved read back.
void ReopenMsgHolder();
