#pragma once

#include "UIKit/UIColor.h"

#include <string>

namespace quillhammer {

struct ColorComponents {
    CGFloat red { 0 };
    CGFloat green { 0 };
    CGFloat blue { 0 };
    CGFloat alpha { 1 };
    bool operator==(const ColorComponents&) const = default;
};

// The colour of a 24-bit 0xRRGGBB value.
UIColorRef colorFromHex(int hex, CGFloat alpha = 1);

// A linear blend of the RGB components, `amount` clamped to 0…1 (1 is `destinationColor`). The
// alpha is the ratio of the two alphas, kept within 0…1; a fully transparent destination keeps
// the source's alpha instead of dividing by zero.
UIColorRef blendColors(const UIColorRef& color, const UIColorRef& destinationColor, CGFloat amount);
UIColorRef darkerColor(const UIColorRef& color, CGFloat amount);
UIColorRef lighterColor(const UIColorRef& color, CGFloat amount);

ColorComponents components(const UIColor& color);
CGFloat hue(const UIColor& color);
UIColorRef withHueComponent(const UIColor& color, CGFloat hue);
UIColorRef withSaturationComponent(const UIColor& color, CGFloat saturation);
UIColorRef withBrightnessComponent(const UIColor& color, CGFloat brightness);

// Six upper-case hexadecimal digits, no prefix ("FF0000"); a grey repeats its white value.
std::string hexCode(const UIColor& color);
// "#" and six upper-case digits.
std::string hex(const UIColor& color);
// "RGB(255, 0, 0)".
std::string rgb(const UIColor& color);

}
