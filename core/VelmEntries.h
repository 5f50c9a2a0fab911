#pragma once
// The entries: what a lower tier calls of the tiers above it. A unit of core/ or controls/ calls a
// function variable declared here and includes nothing of the folder that provides it. The providing
// folder fills its entries from a start-up entry of its own ("<Folder>Entries"), ranked before every
// other unit, so that they are filled before any unit starts, and puts the fallbacks back when that
// entry stops, after every other unit. Each entry's fallback, named beside it, is what runs while
// its provider does not: in a program without that folder, or in a test of a lower tier alone.
#include "core/VelmCtrl32Global.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/Graphics.h"

#include <QPoint>
#include <QString>
#include <optional>

class TButton;
class TDataSource;
class TField;
class TObject;
class TTreeView;
class TVelmLexicon;
class TWinControl;

VL_ENUM(TMsgDlgType, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
VL_ENUM(TMsgDlgBtn, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
        mbClose)
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// ---- the message dialog: VelmMessageDlg (forms/VelmMultiLangDlg.h), filled by "FormsEntries".
// Fallback: there is no dialog to show a message in; the message goes to the standard error instead,
// so an error raised at start-up or shut-down is not lost, and is answered 0. The dialog itself
// answers so while its own unit does not run.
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

// ---- the translation editor of translation-edit mode: EditObjectTranslation (forms/VelmTranslate.h),
// for the control the operator right-clicked, filled by "FormsEntries". Fallback: nothing is edited.
using TEditObjectTranslationFn = void (*)(TObject *Obj);
extern TEditObjectTranslationFn CallEditObjectTranslation;
void NoObjectTranslation(TObject *Obj);

// ---- hide mode's marking colours: the colour of the control of that name in the hide-mode form's
// list (GetHiddenColor of HideModeForm, forms/VelmDBEditForm.h), which toggles it, or none while no
// form is in hide mode; filled by "FormsEntries". Fallback: none.
using THiddenColorFn = std::optional<TColor> (*)(const QString &Name, TColor Color);
extern THiddenColorFn CallHiddenColor;
std::optional<TColor> NoHiddenColor(const QString &Name, TColor Color);

// ---- the colour picker: SelectColor (toolforms/SelColor.h), filled by "ToolFormsEntries".
// Fallback: no picker, the colour stays as it is.
using TSelectColorFn = TColor (*)(TColor Color, const QString &Text);
extern TSelectColorFn CallSelectColor;
TColor UnpickedColor(TColor Color, const QString &Text);

// ---- the touch keypads: the pad that types into aAlignControl (TFrmAlphaKeys::Execute,
// forms/VelmAlphaKeys.h, filled by "FormsEntries") and the data-aware pad on a field
// (TFrmDBAlphaKeys::ExecuteDB, dataviews/VelmDBAlphaKeys.h, filled by "DataViewsEntries"). Both
// answer the pad's modal result; aDataText is the text, changed on mrOk. Fallbacks: no pad shows,
// mrCancel and 0, the text untouched.
using TAlphaKeysFn = int (*)(bool Parola, bool Numeric, TWinControl *aAlignControl, QString &aDataText);
using TDBAlphaKeysFn = int (*)(bool Parola, TWinControl *aAlignControl, TDataSource *aDataSource,
                               const QString &aDataField, QString &aDataText, bool CereOra);
extern TAlphaKeysFn CallAlphaKeys;
extern TDBAlphaKeysFn CallDBAlphaKeys;
int NoAlphaKeys(bool Parola, bool Numeric, TWinControl *aAlignControl, QString &aDataText);
int NoDBAlphaKeys(bool Parola, TWinControl *aAlignControl, TDataSource *aDataSource, const QString &aDataField,
                  QString &aDataText, bool CereOra);

// ---- the tree search: the find dialog on a tree and its next match (TFrmFindText::ExecuteTree and
// FindTreeNext, toolforms/FindText.h), filled by "ToolFormsEntries". Fallbacks: nothing is searched.
using TFindTreeTextFn = void (*)(TWinControl *ParentFrm, TTreeView *aTree, const QString &DefText);
using TFindTreeNextFn = void (*)(TWinControl *ParentFrm, TTreeView *aTree);
extern TFindTreeTextFn CallFindTreeText;
extern TFindTreeNextFn CallFindTreeNext;
void NoTreeSearch(TWinControl *ParentFrm, TTreeView *aTree, const QString &DefText);
void NoTreeSearchNext(TWinControl *ParentFrm, TTreeView *aTree);
