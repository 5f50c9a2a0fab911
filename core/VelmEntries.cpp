#include "core/VelmEntries.h"

#include <cstdio>

int UnshownMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn, int)
{
    const QString line = Caption.isEmpty() ? Msg : Caption + QStringLiteral(": ") + Msg;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return 0;
}

TVelmMessageDlgFn CallVelmMessageDlg = UnshownMessageDlg;

void UnshownPicture(const QString &, const QString &, const QString &, TField *) {}
TShowPozaFn CallShowPoza = UnshownPicture;

void UnshownBalloon(int, TButton *, const QPoint &, int, int, TVelmFacesKindType) {}
TShowBalloonFn CallShowBalloon = UnshownBalloon;

TVelmLexicon *NoLocalLexicon(const QString &) { return nullptr; }
void NoLocalLexiconToClose(TVelmLexicon *) {}
TOpenLocalLexiconFn CallOpenLocalLexicon = NoLocalLexicon;
TCloseLocalLexiconFn CallCloseLocalLexicon = NoLocalLexiconToClose;
