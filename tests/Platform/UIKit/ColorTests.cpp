/*
 * Checks how UIColor keeps and converts colours. A grey made by makeWhite keeps two components and
 * still answers RGB queries, while an RGB colour refuses getWhite. Hue, saturation and brightness
 * round-trip through getHue and makeHSBA. Named colours compare through UIColorEqual, which looks
 * at the colour space as well as the values.
 */
#include "UIKit/UIColor.h"

#include <gtest/gtest.h>

TEST(UIColor, GreyColoursHaveTwoComponentsAndRGBFour)
{
    auto grey = UIColor::makeWhite(0.5, 0.25);
    EXPECT_EQ(grey->cgColor()->numberOfComponents(), 2u);
    CGFloat white = 0, alpha = 0;
    EXPECT_TRUE(grey->getWhite(&white, &alpha));
    EXPECT_EQ(white, 0.5);
    EXPECT_EQ(alpha, 0.25);
    CGFloat r, g, b, a;
    // A grey answers getRed with its white level in every channel, so 0.5 grey gives r = b = 0.5.
    EXPECT_TRUE(grey->getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 0.5);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(UIColor::red()->cgColor()->numberOfComponents(), 4u);
    EXPECT_FALSE(UIColor::red()->getWhite(&white, &alpha));
    auto ci = UIColor::makeWhite(0.2, 1)->ciColor();
    EXPECT_EQ(ci.green, 0.2);
}

TEST(UIColor, HueRoundTripsThroughHSB)
{
    struct Case {
        CGFloat r, g, b, hue, saturation, brightness;
    };
    // Each row is r, g, b and then the expected hue, saturation and brightness, with hue as a
    // fraction of a turn. For example, (0.3, 0, 0.3) sits at 5/6 with brightness 0.3 taken from
    // its largest channel, and the grey row has hue and saturation 0.
    Case cases[] = {
        { 1, 0, 0, 0, 1, 1 },
        { 0, 0, 1, 2.0 / 3, 1, 1 },
        { 0.5, 1, 0.5, 1.0 / 3, 0.5, 1 },
        { 0.3, 0, 0.3, 5.0 / 6, 1, 0.3 },
        { 0.5, 0.5, 0.5, 0, 0, 0.5 },
    };
    for (const auto& c : cases) {
        CGFloat h, s, v, a;
        UIColor::make(c.r, c.g, c.b, 1)->getHue(&h, &s, &v, &a);
        EXPECT_NEAR(h, c.hue, 1e-9);
        EXPECT_NEAR(s, c.saturation, 1e-9);
        EXPECT_NEAR(v, c.brightness, 1e-9);
        CGFloat r, g, b;
        // Outputs that are not needed, here alpha, are passed as null pointers.
        UIColor::makeHSBA(h, s, v, 1)->getRed(&r, &g, &b, nullptr);
        EXPECT_NEAR(r, c.r, 1e-9);
        EXPECT_NEAR(g, c.g, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
    }
    // Hue 1 is red again.
    CGFloat r, g;
    UIColor::makeHSBA(1, 1, 1, 1)->getRed(&r, &g, nullptr, nullptr);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 0);
}

TEST(UIColor, NamedColoursAndEquality)
{
    CGFloat white;
    UIColor::lightGray()->getWhite(&white, nullptr);
    EXPECT_NEAR(white, 2.0 / 3, 1e-12);
    EXPECT_EQ(UIColor::clear()->alpha(), 0);
    CGFloat r, g, b;
    UIColor::groupTableViewBackground()->getRed(&r, &g, &b, nullptr);
    EXPECT_NEAR(b, 244.0 / 255, 1e-12);
    EXPECT_TRUE(UIColorEqual(UIColor::black(), UIColor::makeWhite(0, 1)));
    // A grey and the same-looking RGB colour are different colours, as on the platform.
    EXPECT_FALSE(UIColorEqual(UIColor::black(), UIColor::make(0, 0, 0, 1)));
    EXPECT_TRUE(UIColorEqual(nullptr, nullptr));
    EXPECT_EQ(UIColor::red()->withAlphaComponent(0.3)->alpha(), 0.3);
}
