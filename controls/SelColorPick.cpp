/*
 * Gets a control's new colour from the picker.
 */
#include "controls/SelColorPick.h"

#include "controls/VelmColors.h"
#include "core/VelmEntries.h"

TColor PickControlColor(TColor Color)
{
    if (RightClickMode)
        return Color;
    // Runs on return and on an exception alike, so the flag never stays set.
    struct Clear {
        ~Clear() { RightClickMode = false; }
    } Guard;
    return CallSelectColor(Color, {});
}
