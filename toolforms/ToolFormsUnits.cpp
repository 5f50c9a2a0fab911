#include "toolforms/ToolFormsUnits.h"

#include "core/VelmEntries.h"
#include "toolforms/FindText.h"
#include "toolforms/PozaFrm.h"

namespace {

// What the lower tiers call of the tool forms (core/VelmEntries.h).
void FillToolFormsEntries() { CallShowPoza = ShowPoza; }

void EmptyToolFormsEntries() { CallShowPoza = UnshownPicture; }

}  // namespace

std::span<const TVelmUnit> ToolFormsUnits()
{
    static const TVelmUnit Units[] = {
        {"ToolFormsEntries", FillToolFormsEntries, EmptyToolFormsEntries, -1},
        {"PozaFrm", InitializePozaFrm, nullptr, 35},
        {"FindText", nullptr, FinalizeFindText, 36},
    };
    return Units;
}
