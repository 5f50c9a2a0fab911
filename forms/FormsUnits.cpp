/*
 * Connects the forms to the lower tiers and lists the start and finish routines of the forms
 * units. The lower tiers call forms through function pointers, which FillFormsEntries sets and
 * EmptyFormsEntries replaces again; both are reached only through the table that FormsUnits
 * returns. Small adapters here give the form functions the signatures those pointers need.
 */
#include "forms/FormsUnits.h"

#include "core/VelmEntries.h"
#include "forms/TouchMenu.h"
#include "forms/VelmAlphaKeys.h"
#include "forms/VelmDBEditForm.h"
#include "forms/VelmFileDialogs.h"
#include "forms/VelmForms.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmTranslate.h"

#include <memory>

namespace {

TVelmLexicon *OpenLocalLexicon(const QString &Name) { return new TVelmLexicon({}, Name, true, false); }

void CloseLocalLexicon(TVelmLexicon *Lexicon)
{
    // Ownership is taken before the flush, so the lexicon is deleted even if Flush throws.
    const std::unique_ptr<TVelmLexicon> Owned(Lexicon);
    Owned->Flush(true);
}

std::optional<TColor> HiddenColor(const QString &Name, TColor Color)
{
    // An empty result tells the caller that there is no form to ask, as distinct from any colour.
    if (!HideModeForm)
        return std::nullopt;
    return HideModeForm->GetHiddenColor(Name, Color);
}

int AlphaKeys(bool Parola, bool Numeric, TWinControl *aAlignControl, QString &aDataText)
{
    return TFrmAlphaKeys::Execute(QString(), Parola, Numeric, aAlignControl, nullptr, aDataText, nullptr, QString());
}

// What the lower tiers call of the forms (core/VelmEntries.h).
void FillFormsEntries()
{
    CallVelmMessageDlg = VelmMessageDlg;
    CallShowBalloon = ShowBalloon;
    CallOpenLocalLexicon = OpenLocalLexicon;
    CallCloseLocalLexicon = CloseLocalLexicon;
    CallEditObjectTranslation = EditObjectTranslation;
    CallHiddenColor = HiddenColor;
    CallAlphaKeys = AlphaKeys;
}

// Each pointer set by FillFormsEntries gets a substitute function here rather than null, so a late
// call still has a target. An entry added there needs its counterpart here.
void EmptyFormsEntries()
{
    CallVelmMessageDlg = UnshownMessageDlg;
    CallShowBalloon = UnshownBalloon;
    CallOpenLocalLexicon = NoLocalLexicon;
    CallCloseLocalLexicon = NoLocalLexiconToClose;
    CallEditObjectTranslation = NoObjectTranslation;
    CallHiddenColor = NoHiddenColor;
    CallAlphaKeys = NoAlphaKeys;
}

}  // namespace

std::span<const TVelmUnit> FormsUnits()
{
    // Static storage keeps the returned span valid after the call. A null routine marks a unit
    // with nothing to do at that stage.
    static const TVelmUnit Units[] = {
        {"FormsEntries", FillFormsEntries, EmptyFormsEntries, -3},
        {"VelmAlphaKeys", nullptr, FinalizeVelmAlphaKeys, 7},
        {"TouchMenu", InitializeTouchMenu, FinalizeTouchMenu, 9},
        {"VelmMultiLangDlg", InitializeVelmMultiLangDlg, FinalizeVelmMultiLangDlg, 15},
        {"VelmFileDialogs", nullptr, FinalizeVelmFileDialogs, 16},
        {"VelmTranslate", InitializeVelmTranslate, FinalizeVelmTranslate, 31},
        {"VelmForms", InitializeVelmForms, FinalizeVelmForms, 34},
    };
    return Units;
}
