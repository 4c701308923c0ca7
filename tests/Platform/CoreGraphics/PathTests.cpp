#include "CoreGraphics/CGPath.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(CGPath, ShapesHaveTheExpectedBoundsAndInsides)
{
    auto oval = CGPath::ellipse({ 10, 10, 20, 10 });
    auto box = oval.boundingBox();
    EXPECT_NEAR(box.minX(), 10, 1e-6);
    EXPECT_NEAR(box.maxY(), 20, 1e-6);
    EXPECT_TRUE(oval.contains({ 20, 15 }));
    EXPECT_FALSE(oval.contains({ 11, 11 }));

    auto rounded = CGPath::roundedRect({ 0, 0, 100, 50 }, 20);
    EXPECT_FALSE(rounded.contains({ 2, 2 }));
    EXPECT_TRUE(rounded.contains({ 50, 2 }));
    // Only the top corners rounded: the bottom-left corner point is inside.
    auto top = CGPath::roundedRect({ 0, 0, 100, 50 }, 20, CGPath::MinXMinY | CGPath::MaxXMinY);
    EXPECT_FALSE(top.contains({ 2, 2 }));
    EXPECT_TRUE(top.contains({ 2, 48 }));
    // A radius larger than half the side is limited to it.
    EXPECT_EQ(CGPath::roundedRect({ 0, 0, 10, 10 }, 50).boundingBox().width(), 10);
    EXPECT_TRUE(CGPath().boundingBox().isNull());
}

TEST(CGPath, ArcDirectionFollowsTheScreen)
{
    // Clockwise on screen from 0 to π/2 is the short quarter through (cos45, sin45), y down.
    CGPath clockwise;
    clockwise.addArc({ 0, 0 }, 10, 0, std::numbers::pi / 2, true);
    auto box = clockwise.boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-6);
    EXPECT_NEAR(box.minY(), 0, 1e-6);
    EXPECT_NEAR(box.maxX(), 10, 1e-6);
    // The other way round is the long three-quarter arc.
    CGPath counter;
    counter.addArc({ 0, 0 }, 10, 0, std::numbers::pi / 2, false);
    EXPECT_NEAR(counter.boundingBox().minX(), -10, 1e-2);
    EXPECT_NEAR(counter.boundingBox().minY(), -10, 1e-2);
    auto end = *counter.currentPoint();
    EXPECT_NEAR(end.x, 0, 1e-9);
    EXPECT_NEAR(end.y, 10, 1e-9);
}

TEST(CGPath, NonFiniteArcIsIgnoredAndTransformMovesPoints)
{
    CGPath path;
    path.addArc({ 0, 0 }, 10, 0, std::numeric_limits<double>::infinity(), true);
    EXPECT_TRUE(path.isEmpty());
    auto moved = CGPath::rect({ 0, 0, 1, 1 }).applying(CGAffineTransform::makeTranslation(5, 5));
    EXPECT_EQ(moved.boundingBox(), (CGRect { 5, 5, 1, 1 }));
}
