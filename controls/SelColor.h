#pragma once
// The colour a right-clicked colour control takes.
#include "platform/vcl/Graphics.h"

// Color itself while RightClickMode is set; otherwise the colour dialog's choice.
// The colour-picker form itself comes with the editors; this is the choice its callers make.
TColor PickControlColor(TColor Color);

// The colour picker preset with Color and Text: the chosen colour on OK, else Color. The picker form
// with its text comes with the editors; until then the colour dialog asks, without the text.
TColor SelectColor(TColor Color, const QString &Text);
