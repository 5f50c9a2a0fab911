#include "core/VelmMessageEntry.h"

#include <cstdio>

int UnshownMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int)
{
    const QString line = Caption.isEmpty() ? Msg : Caption + QStringLiteral(": ") + Msg;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return 0;
}

TVelmMessageDlgFn CallVelmMessageDlg = UnshownMessageDlg;
