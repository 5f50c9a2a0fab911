#include "controls/ControlsUnits.h"

#include "controls/TouchMenu.h"
#include "controls/VelmActives.h"
#include "controls/VelmAlphaKeys.h"
#include "controls/VelmButtons.h"
#include "controls/VelmColors.h"
#include "controls/VelmDBActives.h"
#include "controls/VelmDBAlphaKeys.h"
#include "controls/VelmImageSource.h"
#include "controls/VelmTabCtrl32.h"

std::span<const TVelmUnit> ControlsUnits()
{
    static const TVelmUnit Units[] = {
        {"VelmColors", InitializeVelmColors, FinalizeVelmColors, 2},
        {"VelmButtons", RegisterVelmButtons, FinalizeVelmButtons, 3},
        {"VelmActives", InitializeVelmActives, nullptr, 4},
        {"VelmTabCtrl32", InitializeVelmTabCtrl32, nullptr, 5},
        {"VelmDBActives", InitializeVelmDBActives, nullptr, 6},
        {"VelmAlphaKeys", nullptr, FinalizeVelmAlphaKeys, 7},
        {"VelmDBAlphaKeys", nullptr, FinalizeVelmDBAlphaKeys, 8},
        {"TouchMenu", InitializeTouchMenu, FinalizeTouchMenu, 9},
        {"VelmImageSource", InitializeVelmImageSource, FinalizeVelmImageSource, 14},
    };
    return Units;
}
