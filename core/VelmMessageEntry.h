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
// stops, a message is neither traced nor shown and is answered 0, as the dialog answers one it
// keeps silent.
extern TVelmMessageDlgFn CallVelmMessageDlg;
int SilentMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                     TMsgDlgBtn DefaultBtn, int HelpCtx);
