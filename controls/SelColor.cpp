#include "controls/SelColor.h"

#include "controls/VelmColors.h"

TColor PickControlColor(TColor Color) { return RightClickMode ? Color : ExecuteColorDialog(Color); }
