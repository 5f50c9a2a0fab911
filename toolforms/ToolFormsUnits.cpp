#include "toolforms/ToolFormsUnits.h"

#include "toolforms/FindText.h"
#include "toolforms/PozaFrm.h"

std::span<const TVelmUnit> ToolFormsUnits()
{
    static const TVelmUnit Units[] = {
        {"PozaFrm", InitializePozaFrm, nullptr, 35},
        {"FindText", nullptr, FinalizeFindText, 36},
    };
    return Units;
}
