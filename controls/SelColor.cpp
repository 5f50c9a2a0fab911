/*
 * Answers colour requests with the colour dialog, or with the given colour unchanged.
 */
#include "controls/SelColor.h"

#include "controls/VelmColors.h"

TColor PickControlColor(TColor Color) { return RightClickMode ? Color : ExecuteColorDialog(Color); }

TColor SelectColor(TColor Color, const QString &) { return ExecuteColorDialog(Color); }
