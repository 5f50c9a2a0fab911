#include "controls/VelmImageSource.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Every channel through Shade; a factor of 0 or a channel driven outside 0..255 leaves the colour as it was.
TColor MapChannels(TColor Color, int Factor, const std::function<double(double)> &Shade)
{
    if (Factor == 0)
        return Color;
    const TColor rgb = ColorToRGB(Color);
    TColor result = 0;
    for (int shift : {0, 8, 16}) {
        const double v = std::trunc(Shade((rgb >> shift) & 0xFF));
        if (!(v >= 0 && v <= 255))
            return Color;
        result |= TColor(v) << shift;
    }
    return result;
}

int ChannelSum(TColor Color) { return (Color & 0xFF) + ((Color >> 8) & 0xFF) + ((Color >> 16) & 0xFF); }

}  // namespace

TColor LightenColor(TColor Color, int Factor)
{
    if (Color == 0xFFFFFF)
        return Color;
    return MapChannels(Color, Factor, [Factor](double c) { return std::min(c + (c + 255) / Factor, 255.0); });
}

TColor DarkenColor(TColor Color, int Factor)
{
    if (Color == 0)
        return 0;
    return MapChannels(Color, Factor, [Factor](double c) { return std::max(c - c / Factor, 0.0); });
}

TColor ShadeColor(TColor Color, int LightenFactor, int DarkenFactor)
{
    if (Color < 0)
        return Color;
    return 2 * ChannelSum(Color) > 765 ? LightenColor(Color, LightenFactor) : DarkenColor(Color, DarkenFactor);
}

TColor ContrastTextColorRGB(TColor Color)
{
    if (Color < 0)
        return 0;
    return 2 * ChannelSum(Color) > 765 ? 0 : 0xFFFFFF;
}
