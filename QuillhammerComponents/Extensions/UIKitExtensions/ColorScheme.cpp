/*
 * Colour tests and conversions on 8-bit RGB triples, used by the image colour extraction. packed
 * and unpacked turn a triple into one double key and back. luminance drives both isDark and
 * isContrasting, while isBlackOrWhite, isGrey and isDistinct compare raw components against fixed
 * margins. withMinimumSaturation goes through an HSV form to lift pale colours to a saturation
 * floor, keeping hue and value.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/ColorScheme.h"

#include <algorithm>
#include <cmath>

namespace quillhammer::ColorScheme {

double packed(RGB color)
{
    // Components of 0…255 stay below 1000, so the three fields never overlap: (12, 34, 56) packs
    // to 12034056.
    return color.r * 1000000.0 + color.g * 1000.0 + color.b;
}

RGB unpacked(double value)
{
    // Reverses packed by floor division: 12034056 gives floor(12.034056) = 12, floor(12034.056)
    // mod 1000 = 34 and 12034056 mod 1000 = 56.
    return RGB { static_cast<int>(std::fmod(std::floor(value / 1000000), 1000000)), static_cast<int>(std::fmod(std::floor(value / 1000), 1000)),
        static_cast<int>(std::fmod(value, 1000)) };
}

double luminance(RGB color)
{
    // The weights add up to 1, so the result stays within 0…255. Pure green gives about 182.4,
    // which is not dark against the 127.5 midpoint below; pure blue gives about 18.4, which is.
    return 0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b;
}

bool isDark(RGB color)
{
    return luminance(color) < 127.5;
}

bool isBlackOrWhite(RGB color)
{
    return (color.r > 232 && color.g > 232 && color.b > 232) || (color.r < 23 && color.g < 23 && color.b < 23);
}

namespace {

bool isGrey(RGB color)
{
    return std::abs(color.r - color.g) < 7.65 && std::abs(color.r - color.b) < 7.65;
}

}

bool isDistinct(RGB color, RGB other)
{
    // Two colours are distinct when any one component differs by more than 63.75, but never when
    // both are grey, so greys of different brightness do not count as distinct.
    bool apart = std::abs(color.r - other.r) > 63.75 || std::abs(color.g - other.g) > 63.75 || std::abs(color.b - other.b) > 63.75;
    return apart && !(isGrey(color) && isGrey(other));
}

bool isContrasting(RGB color, RGB other)
{
    double a = luminance(color), b = luminance(other);
    // Adding 12.75 to both luminances keeps black from dividing by zero: black against white gives
    // 267.75 / 12.75 = 21, far above 1.6.
    return (std::max(a, b) + 12.75) / (std::min(a, b) + 12.75) > 1.6;
}

RGB withMinimumSaturation(RGB color, double minimum)
{
    double r = color.r / 255.0, g = color.g / 255.0, b = color.b / 255.0;
    double value = std::max({ r, g, b });
    double lowest = std::min({ r, g, b });
    double range = value - lowest;
    // Saturation is the spread over the largest component, and zero for black.
    double saturation = value == 0 ? 0 : range / value;
    if (saturation >= minimum)
        return color;
    double hue = 0;
    // A grey has no spread and keeps hue 0, so the rebuilt colour leans to red.
    if (range > 0) {
        if (value == r)
            hue = std::fmod((g - b) / range, 6.0);
        else if (value == g)
            hue = (b - r) / range + 2;
        else
            hue = (r - g) / range + 4;
        if (hue < 0)
            hue += 6;
    }
    // A chroma of value × minimum makes the new saturation exactly minimum with value unchanged.
    // Grey (128, 128, 128) with 0.15 gives chroma 0.0753 and m 0.4267, and so (128, 109, 109).
    double chroma = value * minimum;
    double x = chroma * (1 - std::abs(std::fmod(hue, 2.0) - 1));
    double rr = 0, gg = 0, bb = 0;
    // Hue lies in 0…6 here, so its integer part picks the sextant and default covers 5.
    switch (static_cast<int>(hue) % 6) {
    case 0: rr = chroma, gg = x; break;
    case 1: rr = x, gg = chroma; break;
    case 2: gg = chroma, bb = x; break;
    case 3: gg = x, bb = chroma; break;
    case 4: rr = x, bb = chroma; break;
    default: rr = chroma, bb = x; break;
    }
    double m = value - chroma;
    auto back = [](double component) { return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255)); };
    return RGB { back(rr + m), back(gg + m), back(bb + m) };
}

}
