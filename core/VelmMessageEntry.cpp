#include "core/VelmMessageEntry.h"

int SilentMessageDlg(const QString &, const QString &, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int) { return 0; }

TVelmMessageDlgFn CallVelmMessageDlg = SilentMessageDlg;
