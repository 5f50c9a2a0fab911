#pragma once
// Colour shades derived from one base colour, and a readable text colour for a background.
#include "platform/vcl/Graphics.h"

// Each channel c becomes c + (c + 255) / Factor, at most 255; white comes back as it is.
TColor LightenColor(TColor Color, int Factor);
// Each channel c becomes c - c / Factor, at least 0; black comes back as it is.
TColor DarkenColor(TColor Color, int Factor);
// A light colour (R + G + B above half the maximum) lightened, a dark one darkened; system colours
// come back as they are.
TColor ShadeColor(TColor Color, int LightenFactor, int DarkenFactor);
// Black on a light background, white on a dark one; black for a system colour.
TColor ContrastTextColorRGB(TColor Color);
