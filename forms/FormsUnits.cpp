#include "forms/FormsUnits.h"

#include "forms/VelmFileDialogs.h"
#include "forms/VelmForms.h"
#include "forms/VelmMultiLangDlg.h"
#include "forms/VelmPanels.h"
#include "forms/VelmTitle.h"
#include "forms/VelmTranslate.h"

std::span<const TVelmUnit> FormsUnits()
{
    static const TVelmUnit Units[] = {
        {"VelmMultiLangDlg", InitializeVelmMultiLangDlg, FinalizeVelmMultiLangDlg, 15},
        {"VelmFileDialogs", nullptr, FinalizeVelmFileDialogs, 16},
        {"VelmTranslate", InitializeVelmTranslate, FinalizeVelmTranslate, 31},
        {"VelmTitle", InitializeVelmTitle, nullptr, 32},
        {"VelmPanels", InitializeVelmPanels, nullptr, 33},
        {"VelmForms", InitializeVelmForms, FinalizeVelmForms, 34},
    };
    return Units;
}
