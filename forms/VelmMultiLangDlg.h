#pragma once
// The framework's message box and its process-wide state. GUI thread only.
#include "platform/rtl/Set.h"

#include <QString>

class TStringList;
class TMessageForm;

VL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
VL_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
        mbClose)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows Msg ("#" a line break; "<UNIC" key "UNIC>" makes the answer rememberable) and returns the
// modal result, or 0 when nothing was shown (interactive mode off, an empty text, the application
// closing itself, a quiet one-button message under test). An empty Caption takes the title of
// DlgType; a negative HelpCtx hides "Nu mai afisa acest mesaj".
int VelmMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   TMsgDlgBtn DefaultBtn, int HelpCtx);

extern TStringList *RememberedAnswers;   // sorted keys, the answer as the item's object
extern bool LastAnswerRemembered;        // the last shown dialog stored its answer
extern QString DialogTitles[5];          // by TMsgDlgType; filled from the dialog texts
extern QString MsgUserName;              // shown in the header
extern TMessageForm *CurrentMessageForm; // the form whose auto-close timer runs
extern int MsgAutoCloseTicks;            // 100 ms units; 0 counts as 300
extern bool UnattendedAnswers;
extern bool MsgAutoClose;
extern int MsgTextMargin;                // pixels around the measured text
extern int MsgMinClientWidth;

// Unit initialisation and finalisation.
void InitializeVelmMultiLangDlg();
void FinalizeVelmMultiLangDlg();
