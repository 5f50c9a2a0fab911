/*
 * Gives each replaceable dialog, picture, translation, color and search entry a default, so it can
 * be called before anything else is assigned to it. Apart from the message default, which writes
 * to stderr, the defaults do nothing and return a neutral answer.
 */
#include "core/VelmEntries.h"

#include "platform/vcl/Controls.h"

#include <cstdio>

// Returns 0, which matches no button's result, so a caller testing for a particular answer does
// not take the message as confirmed.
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

// Callers can get a null lexicon from this default and must allow for it.
TVelmLexicon *NoLocalLexicon(const QString &) { return nullptr; }
void NoLocalLexiconToClose(TVelmLexicon *) {}
TOpenLocalLexiconFn CallOpenLocalLexicon = NoLocalLexicon;
TCloseLocalLexiconFn CallCloseLocalLexicon = NoLocalLexiconToClose;

void NoObjectTranslation(TObject *) {}
TEditObjectTranslationFn CallEditObjectTranslation = NoObjectTranslation;

std::optional<TColor> NoHiddenColor(const QString &, TColor) { return std::nullopt; }
THiddenColorFn CallHiddenColor = NoHiddenColor;

TColor UnpickedColor(TColor Color, const QString &) { return Color; }
TSelectColorFn CallSelectColor = UnpickedColor;

// Answers as a cancelled dialog would and leaves the caller's string unchanged.
int NoAlphaKeys(bool, bool, TWinControl *, QString &) { return mrCancel; }
int NoDBAlphaKeys(bool, TWinControl *, TDataSource *, const QString &, QString &, bool) { return 0; }
TAlphaKeysFn CallAlphaKeys = NoAlphaKeys;
TDBAlphaKeysFn CallDBAlphaKeys = NoDBAlphaKeys;

void NoTreeSearch(TWinControl *, TTreeView *, const QString &) {}
void NoTreeSearchNext(TWinControl *, TTreeView *) {}
TFindTreeTextFn CallFindTreeText = NoTreeSearch;
TFindTreeNextFn CallFindTreeNext = NoTreeSearchNext;
