#pragma once
// The message dialog as the core reaches it. The dialog is a form, and forms stand on the core, so
// the core calls it through an entry that the dialog's unit fills when it starts, and includes
// nothing of the forms layer for it.
#include "platform/rtl/Set.h"

#include <QString>

VL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
VL_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
        mbClose)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

using TVelmMessageDlgFn = int (*)(const QString &Msg, const QString &Caption, TMsgDlgType DlgType,
                                  TMsgDlgButtons Buttons, TMsgDlgBtn DefaultBtn, int HelpCtx);

// VelmMessageDlg (forms/VelmMultiLangDlg.h) while its unit runs. Before it starts and after it
// stops there is no dialog to show a message in: it goes to the standard error instead, so an error
// raised at start-up or shut-down is not lost, and is answered 0.
extern TVelmMessageDlgFn CallVelmMessageDlg;
int UnshownMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                      TMsgDlgBtn DefaultBtn, int HelpCtx);
