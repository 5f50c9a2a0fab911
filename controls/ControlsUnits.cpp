/*
 * Builds the constant table of control units, pairing each name with its start-up function, an
 * optional shut-down function and an order number, for the program's start-up list.
 */
#include "controls/ControlsUnits.h"

#include "controls/VelmActives.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmPanels.h"
#include "controls/VelmTabCtrl32.h"
#include "controls/VelmTitle.h"

std::span<const TVelmUnit> ControlsUnits()
{
    // Static because the returned span only points at the table and would dangle if the table died
    // with the call.
    static const TVelmUnit Units[] = {
        {"VelmColors", InitializeVelmColors, FinalizeVelmColors, 2},
        {"VelmButtons", RegisterVelmButtons, FinalizeVelmButtons, 3},
        {"VelmActives", InitializeVelmActives, nullptr, 4},
        {"VelmTabCtrl32", InitializeVelmTabCtrl32, nullptr, 5},
        {"VelmDBActives", InitializeVelmDBActives, nullptr, 6},
        {"VelmImageSource", InitializeVelmImageSource, FinalizeVelmImageSource, 14},
        {"VelmTitle", InitializeVelmTitle, nullptr, 32},
        {"VelmPanels", InitializeVelmPanels, nullptr, 33},
    };
    return Units;
}
