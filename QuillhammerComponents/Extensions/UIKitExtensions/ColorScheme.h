#pragma once

#include <cstdint>

// The colour rules of the image colour extraction, on 8-bit components.
namespace quillhammer::ColorScheme {

struct RGB {
    int r { 0 };
    int g { 0 };
    int b { 0 };
    bool operator==(const RGB&) const = default;
};

// The packed form r·1 000 000 + g·1 000 + b, and back.
double packed(RGB color);
RGB unpacked(double value);

double luminance(RGB color);
bool isDark(RGB color);
bool isBlackOrWhite(RGB color);
bool isDistinct(RGB color, RGB other);
bool isContrasting(RGB color, RGB other);
// Rebuilt from its hue and value with saturation `minimum` when less saturated than that.
RGB withMinimumSaturation(RGB color, double minimum);

}
