/*
 * Conversions and derived colours on UIColor. Blends, and the lighter and darker variants built on
 * them, mix RGB components read through components. The with…Component functions round-trip
 * through hue, saturation and brightness. Of the three text forms, hex and hexCode truncate each
 * component through byteOf, while rgb rounds.
 */
#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillhammer {

namespace {

// Extended components (outside 0…1) would print as more than two digits.
int byteOf(CGFloat component)
{
    // Truncation rather than rounding: 0.5 gives 127.5 and so 127, and 0.999 gives 254.
    return static_cast<int>(std::trunc(std::clamp(component, 0.0, 1.0) * 255));
}

}

UIColorRef colorFromHex(int hex, CGFloat alpha)
{
    // Bits above the low 24 are masked away; 0x336699 gives 0x33/255, 0x66/255 and 0x99/255.
    return UIColor::make(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

UIColorRef blendColors(const UIColorRef& color, const UIColorRef& destinationColor, CGFloat amount)
{
    // A NaN amount counts as 0 and returns the source colours; 0.25 mixes a quarter of the
    // destination into three quarters of the source.
    CGFloat a = std::clamp(std::isnan(amount) ? 0.0 : amount, 0.0, 1.0);
    auto from = components(*color), to = components(*destinationColor);
    auto mix = [a](CGFloat source, CGFloat destination) { return a * destination + (1 - a) * source; };
    // A source alpha of 0.5 over an opaque destination gives 0.5. An opaque source over 0.5 gives
    // 2, which is capped at 1 below.
    CGFloat alpha = to.alpha == 0 ? from.alpha : std::abs(from.alpha / to.alpha);
    return UIColor::make(mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), std::min(alpha, 1.0));
}

UIColorRef darkerColor(const UIColorRef& color, CGFloat amount)
{
    // Amount 0.2 gives 80 % of the colour and 20 % of black; lighterColor does the same towards
    // white.
    return blendColors(color, UIColor::black(), amount);
}

UIColorRef lighterColor(const UIColorRef& color, CGFloat amount)
{
    return blendColors(color, UIColor::white(), amount);
}

ColorComponents components(const UIColor& color)
{
    ColorComponents result;
    color.getRed(&result.red, &result.green, &result.blue, &result.alpha);
    return result;
}

CGFloat hue(const UIColor& color)
{
    CGFloat h = 0;
    // Only the hue is asked for; the other outputs are passed as null.
    color.getHue(&h, nullptr, nullptr, nullptr);
    return h;
}

namespace {

struct HSBA {
    CGFloat hue, saturation, brightness, alpha;
};

HSBA hsba(const UIColor& color)
{
    HSBA v {};
    // All four values are read together so that each with…Component function can replace one and
    // keep the other three.
    color.getHue(&v.hue, &v.saturation, &v.brightness, &v.alpha);
    return v;
}

}

UIColorRef withHueComponent(const UIColor& color, CGFloat hue)
{
    auto v = hsba(color);
    return UIColor::makeHSBA(hue, v.saturation, v.brightness, v.alpha);
}

UIColorRef withSaturationComponent(const UIColor& color, CGFloat saturation)
{
    auto v = hsba(color);
    return UIColor::makeHSBA(v.hue, saturation, v.brightness, v.alpha);
}

UIColorRef withBrightnessComponent(const UIColor& color, CGFloat brightness)
{
    auto v = hsba(color);
    return UIColor::makeHSBA(v.hue, v.saturation, brightness, v.alpha);
}

std::string hexCode(const UIColor& color)
{
    // Reads the colour's own component list rather than converting it, so a grey stored as white
    // and alpha has only two values.
    const auto& values = color.cgColor()->components();
    // More than three values are taken as red, green, blue and alpha. Otherwise the first value is
    // the white level and fills all three, so grey 0.5 prints "7F7F7F".
    bool rgb = values.size() > 3;
    int red = byteOf(values[0]);
    int green = byteOf(rgb ? values[1] : values[0]);
    int blue = byteOf(rgb ? values[2] : values[0]);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", red, green, blue);
    return text;
}

std::string hex(const UIColor& color)
{
    auto c = components(color);
    char text[16];
    // byteOf keeps each part within 0…255, so the shifted bytes do not overlap; pure red gives
    // "#FF0000".
    std::snprintf(text, sizeof text, "#%06X", (byteOf(c.red) << 16) | (byteOf(c.green) << 8) | byteOf(c.blue));
    return text;
}

std::string rgb(const UIColor& color)
{
    CIColor c = color.ciColor();
    char text[64];
    // %.0f rounds the scaled components, so a component of 0.5 can come out one higher than the
    // byte that hex prints.
    std::snprintf(text, sizeof text, "RGB(%.0f, %.0f, %.0f)", c.red * 255, c.green * 255, c.blue * 255);
    return text;
}

}
