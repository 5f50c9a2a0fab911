/*
 * Connects the tool forms to the entry points that lower tiers call, so those tiers need no
 * include of the forms, and lists the start and finish steps of this directory for the program's
 * start-up list.
 */
#include "toolforms/ToolFormsUnits.h"

#include "core/VelmEntries.h"
#include "toolforms/FindText.h"
#include "toolforms/PozaFrm.h"
#include "toolforms/SelColor.h"

namespace {

// What the lower tiers call of the tool forms (core/VelmEntries.h).
void FillToolFormsEntries()
{
    CallShowPoza = ShowPoza;
    CallSelectColor = SelectColor;
    CallFindTreeText = TFrmFindText::ExecuteTree;
    CallFindTreeNext = TFrmFindText::FindTreeNext;
}

void EmptyToolFormsEntries()
{
    // Substitutes keep the entry points callable after the forms are gone.
    CallShowPoza = UnshownPicture;
    CallSelectColor = UnpickedColor;
    CallFindTreeText = NoTreeSearch;
    CallFindTreeNext = NoTreeSearchNext;
}

}  // namespace

std::span<const TVelmUnit> ToolFormsUnits()
{
    // Static, because the returned span only points at the array and would otherwise outlive it.
    static const TVelmUnit Units[] = {
        {"ToolFormsEntries", FillToolFormsEntries, EmptyToolFormsEntries, -1},
        {"PozaFrm", InitializePozaFrm, nullptr, 35},
        {"FindText", nullptr, FinalizeFindText, 36},
    };
    return Units;
}
