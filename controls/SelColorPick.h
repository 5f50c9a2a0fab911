#pragma once
// The part of the colour picker (toolforms/SelColor.h) that the controls call: a control's own colour
// asked of the picker.
#include "platform/vcl/Graphics.h"

// Color itself while RightClickMode is set; otherwise the picker's choice, RightClickMode cleared.
TColor PickControlColor(TColor Color);
