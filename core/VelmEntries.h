#pragma once
// The entries: what a lower tier calls of the tiers above it. A unit of core/ or controls/ calls a
// function variable declared here and includes nothing of the folder that provides it. The providing
// folder fills its entries from a start-up entry of its own ("<Folder>Entries"), ranked before every
// other unit, so that they are filled before any unit starts, and puts the fallbacks back when that
// entry stops, after every other unit. Each entry's fallback, named beside it, is what runs while
// its provider does not: in a program without that folder, or in a test of a lower tier alone.
#include "core/VelmCtrl32Global.h"
#include "platform/rtl/Set.h"

#include <QPoint>
#include <QString>

class TButton;
class TField;
class TVelmLexicon;

VL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
VL_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
        mbClose)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// ---- the message dialog: VelmMessageDlg (forms/VelmMultiLangDlg.h), filled by its unit while it
// runs. Fallback: before it starts and after it stops there is no dialog to show a message in; the
// message goes to the standard error instead, so an error raised at start-up or shut-down is not
// lost, and is answered 0.
using TVelmMessageDlgFn = int (*)(const QString &Msg, const QString &Caption, TMsgDlgType DlgType,
                                  TMsgDlgButtons Buttons, TMsgDlgBtn DefaultBtn, int HelpCtx);
extern TVelmMessageDlgFn CallVelmMessageDlg;
int UnshownMessageDlg(const QString &Msg, const QString &Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                      TMsgDlgBtn DefaultBtn, int HelpCtx);

// ---- the picture viewer: ShowPoza (toolforms/PozaFrm.h), filled by "ToolFormsEntries".
// Fallback: nothing is shown.
using TShowPozaFn = void (*)(const QString &FileName, const QString &Extension, const QString &Caption,
                             TField *Blob);
extern TShowPozaFn CallShowPoza;
void UnshownPicture(const QString &FileName, const QString &Extension, const QString &Caption, TField *Blob);

// ---- the balloon that points at a button: ShowBalloon (forms/VelmMultiLangDlg.h), filled by
// "FormsEntries". Fallback: nothing is shown.
using TShowBalloonFn = void (*)(int Ticks, TButton *EditBtn, const QPoint &Pos, int Width, int Height,
                                TVelmFacesKindType Face);
extern TShowBalloonFn CallShowBalloon;
void UnshownBalloon(int Ticks, TButton *EditBtn, const QPoint &Pos, int Width, int Height, TVelmFacesKindType Face);

// ---- the local lexicon of translation-edit mode (TVelmLexicon, forms/VelmTranslate.h), filled by
// "FormsEntries": opened on a lexicon file's name, and written back and freed. Fallback: none is
// opened (nil), so nothing is learned; and there is then none to close.
using TOpenLocalLexiconFn = TVelmLexicon *(*)(const QString &Name);
using TCloseLocalLexiconFn = void (*)(TVelmLexicon *Lexicon);
extern TOpenLocalLexiconFn CallOpenLocalLexicon;
extern TCloseLocalLexiconFn CallCloseLocalLexicon;
TVelmLexicon *NoLocalLexicon(const QString &Name);
void NoLocalLexiconToClose(TVelmLexicon *Lexicon);
