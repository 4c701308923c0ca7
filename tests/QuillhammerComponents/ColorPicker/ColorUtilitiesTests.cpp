/*
 * Checks the colour helpers against exact numbers. These cover building colours from 0xRRGGBB
 * integers, the three text forms, blending with a clamped amount and a ratio of alphas, darker and
 * lighter shades, and replacing one hue, saturation or brightness component while alpha is kept.
 */
#include "ColorExpectations.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include <gtest/gtest.h>

using namespace quillhammer;

TEST(ColorUtilities, HexadecimalConstructionAndTexts)
{
    // Each byte is divided by 255: 0x33 = 51 gives 0.2, 0x66 = 102 gives 0.4 and 0x99 = 153 gives
    // 0.6.
    expectComponents(colorFromHex(0x336699, 1), { 0.2, 0.4, 0.6, 1 });
    expectComponents(colorFromHex(0x7FFF0080, 0.5), { 1, 0, 128 / 255.0, 0.5 }); // bits above 24 are ignored

    struct Case {
        UIColorRef color;
        const char* hexCode;
        const char* hex;
        const char* rgb;
    };
    const Case cases[] = {
        { UIColor::red(), "FF0000", "#FF0000", "RGB(255, 0, 0)" },
        { UIColor::blue(), "0000FF", "#0000FF", "RGB(0, 0, 255)" },
        { UIColor::makeWhite(0.5, 1), "7F7F7F", "#7F7F7F", "RGB(128, 128, 128)" },
        { UIColor::makeWhite(0, 0.3), "000000", "#000000", "RGB(0, 0, 0)" },
        { UIColor::make(0.149, 0.157, 0.208, 1), "252835", "#252835", "RGB(38, 40, 53)" },
        // Extended components stay two digits.
        { UIColor::make(1.2, -0.1, 0.5, 1), "FF007F", "#FF007F", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hexCode);
        EXPECT_EQ(hexCode(*c.color), c.hexCode);
        EXPECT_EQ(hex(*c.color), c.hex);
        if (c.rgb)
            EXPECT_EQ(rgb(*c.color), c.rgb);
    }
    // Every integer here must survive colorFromHex and then hexCode unchanged, including values
    // one step from the 00 and FF ends.
    for (int value : { 0x000000, 0x010203, 0x336699, 0xFFA07F, 0xFEFEFE, 0xFFFFFF })
        EXPECT_EQ(std::stoi(hexCode(*colorFromHex(value)), nullptr, 16), value);
}

TEST(ColorUtilities, BlendsClampTheAmountAndDivideTheAlphas)
{
    struct Case {
        const char* name;
        UIColorRef from;
        UIColorRef to;
        CGFloat amount;
        ColorComponents expected;
    };
    // Alpha is the source alpha divided by the destination alpha: 0.5 / 1 gives 0.5, 1 / 0.5 = 2
    // is capped at 1, and a destination with alpha 0 leaves the source alpha 0.4.
    const Case cases[] = {
        { "a quarter of the way", UIColor::red(), UIColor::blue(), 0.25, { 0.75, 0, 0.25, 1 } },
        { "above 1 is 1", UIColor::red(), UIColor::blue(), 1.5, { 0, 0, 1, 1 } },
        { "below 0 is 0", UIColor::red(), UIColor::blue(), -0.2, { 1, 0, 0, 1 } },
        { "grey source", UIColor::makeWhite(0.5, 1), UIColor::white(), 0.5, { 0.75, 0.75, 0.75, 1 } },
        { "alpha is the ratio", UIColor::make(1, 0, 0, 0.5), UIColor::black(), 0.5, { 0.5, 0, 0, 0.5 } },
        { "alpha ratio above 1 stays 1", UIColor::red(), UIColor::make(0, 0, 1, 0.5), 0, { 1, 0, 0, 1 } },
        { "a transparent destination keeps the alpha", UIColor::make(0, 1, 0, 0.4), UIColor::clear(), 1, { 0, 0, 0, 0.4 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectComponents(blendColors(c.from, c.to, c.amount), c.expected);
    }
    // Darker by 0.65 takes white to 1 − 0.65 = 0.35 grey, and lighter by 0.65 takes black to 0.65.
    expectComponents(darkerColor(UIColor::white(), 0.65), { 0.35, 0.35, 0.35, 1 });
    expectComponents(lighterColor(UIColor::black(), 0.65), { 0.65, 0.65, 0.65, 1 });
    // Amounts of 1 and above reach pure black or pure white.
    expectComponents(darkerColor(colorFromHex(0x336699), 1), { 0, 0, 0, 1 });
    expectComponents(lighterColor(colorFromHex(0x336699), 2), { 1, 1, 1, 1 });
}

TEST(ColorUtilities, ReplacingOneHueSaturationOrBrightnessComponent)
{
    auto orange = UIColor::make(1, 0.5, 0, 0.8);
    // Orange (1, 0.5, 0) sits at 30°, and 30 / 360 = 1/12.
    EXPECT_NEAR(hue(*orange), 1.0 / 12, 1e-9);
    // Hue 1/3 (120°) with the same full saturation and brightness is pure green; alpha 0.8 is
    // kept.
    expectComponents(withHueComponent(*orange, 1.0 / 3), { 0, 1, 0, 0.8 });
    // The colour keeps brightness 0.8 and saturation 0.5 (minimum 0.4); hue 0.5 makes red the low
    // channel.
    expectComponents(withHueComponent(*UIColor::make(0.8, 0.4, 0.6, 1), 0.5), { 0.4, 0.8, 0.8, 1 });
    expectComponents(withSaturationComponent(*orange, 0), { 1, 1, 1, 0.8 });
    // At brightness 1, saturation 0.5 puts the lowest channel at 0.5, and the middle channel keeps
    // its place halfway, at 0.75.
    expectComponents(withSaturationComponent(*orange, 0.5), { 1, 0.75, 0.5, 0.8 });
    // Halving brightness halves every channel.
    expectComponents(withBrightnessComponent(*orange, 0.5), { 0.5, 0.25, 0, 0.8 });
    // A grey has no hue: a new saturation colours it red.
    expectComponents(withSaturationComponent(*UIColor::makeWhite(0.6, 1), 1), { 0.6, 0, 0, 1 });
}
