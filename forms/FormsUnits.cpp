#include "forms/FormsUnits.h"

#include "core/VelmEntries.h"
#include "forms/VelmFileDialogs.h"
#include "forms/VelmForms.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmPanels.h"
#include "forms/VelmTitle.h"
#include "forms/VelmTranslate.h"

#include <memory>

namespace {

TVelmLexicon *OpenLocalLexicon(const QString &Name) { return new TVelmLexicon({}, Name, true, false); }

void CloseLocalLexicon(TVelmLexicon *Lexicon)
{
    const std::unique_ptr<TVelmLexicon> Owned(Lexicon);
    Owned->Flush(true);
}

// What the lower tiers call of the forms (core/VelmEntries.h).
void FillFormsEntries()
{
    CallShowBalloon = ShowBalloon;
    CallOpenLocalLexicon = OpenLocalLexicon;
    CallCloseLocalLexicon = CloseLocalLexicon;
}

void EmptyFormsEntries()
{
    CallShowBalloon = UnshownBalloon;
    CallOpenLocalLexicon = NoLocalLexicon;
    CallCloseLocalLexicon = NoLocalLexiconToClose;
}

}  // namespace

std::span<const TVelmUnit> FormsUnits()
{
    static const TVelmUnit Units[] = {
        {"FormsEntries", FillFormsEntries, EmptyFormsEntries, -3},
        {"VelmMultiLangDlg", InitializeVelmMultiLangDlg, FinalizeVelmMultiLangDlg, 15},
        {"VelmFileDialogs", nullptr, FinalizeVelmFileDialogs, 16},
        {"VelmTranslate", InitializeVelmTranslate, FinalizeVelmTranslate, 31},
        {"VelmTitle", InitializeVelmTitle, nullptr, 32},
        {"VelmPanels", InitializeVelmPanels, nullptr, 33},
        {"VelmForms", InitializeVelmForms, FinalizeVelmForms, 34},
    };
    return Units;
}
