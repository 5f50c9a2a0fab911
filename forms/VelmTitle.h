#pragma once
// The title bar's unit. Only the form palette, which the themes read and store, is here so far; the
// title bar itself comes with the title forms.
#include "platform/vcl/Graphics.h"

// The form palette: three rows of three colours, [i - 1][j - 1] for the INI key "i.j".
extern const TColor BuiltInFormsPalette[3][3];
extern TColor FormsPalette[3][3];
