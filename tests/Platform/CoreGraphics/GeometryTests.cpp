/*
 * Pins down the behaviour of CGRect and CGAffineTransform: accessors read the standardized
 * rectangle, containment is half-open, intersection, union and inset produce null or empty results
 * at the edges, transforms compose in a fixed order, and a rotated rectangle is bounded by the box
 * around its corners.
 */
#include "CoreGraphics/CGAffineTransform.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(CGRect, AccessorsWorkOnTheStandardizedRectangle)
{
    // A negative width extends the rect leftwards from x 10, so standardized it spans x 6 to 10
    // and its width reads as 4.
    CGRect r { 10, 20, -4, 6 };
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.midY(), 23);
    EXPECT_EQ(r.standardized(), (CGRect { 6, 20, 4, 6 }));
    EXPECT_EQ(r.width(), 4);
}

TEST(CGRect, ContainmentIsHalfOpen)
{
    CGRect r { 0, 0, 10, 10 };
    EXPECT_TRUE(r.contains(CGPoint { 0, 0 }));
    EXPECT_TRUE(r.contains(CGPoint { 9.99, 5 }));
    // The maximum edge is excluded: x 10 is outside, and a rect reaching 2 + 9 = 11 is not
    // contained.
    EXPECT_FALSE(r.contains(CGPoint { 10, 5 }));
    EXPECT_TRUE(r.contains(CGRect { 2, 2, 8, 8 }));
    EXPECT_FALSE(r.contains(CGRect { 2, 2, 9, 8 }));
    EXPECT_FALSE(CGRect::null().contains(CGPoint {}));
}

TEST(CGRect, UnionIntersectionAndInsetHandleNullAndEmpty)
{
    CGRect a { 0, 0, 10, 10 }, b { 5, 5, 10, 10 }, far { 20, 20, 1, 1 };
    EXPECT_EQ(a.intersection(b), (CGRect { 5, 5, 5, 5 }));
    EXPECT_TRUE(a.intersection(far).isNull());
    EXPECT_FALSE(a.intersects(far));
    EXPECT_EQ(a.unionWith(b), (CGRect { 0, 0, 15, 15 }));
    EXPECT_EQ(CGRect::null().unionWith(b), b);
    EXPECT_EQ(a.insetBy(2, 3), (CGRect { 2, 3, 6, 4 }));
    // Insetting width 10 by 6 on each side would leave −2, which gives the null rect rather than a
    // negative width.
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
    EXPECT_EQ(a.offsetBy(-1, 2), (CGRect { -1, 2, 10, 10 }));
    // integral rounds outwards: x 0.5 to 1.5 becomes 0 to 2 and y 0.2 to 1.2 becomes 0 to 2.
    EXPECT_EQ((CGRect { 0.5, 0.2, 1, 1 }).integral(), (CGRect { 0, 0, 2, 2 }));
    // Touching edges share no area but still intersect in a line, as on the platform.
    EXPECT_EQ(a.intersection({ 10, 0, 5, 5 }), (CGRect { 10, 0, 0, 5 }));
}

TEST(CGAffineTransform, ConcatenationOrderAndInverse)
{
    // The receiver applies first: (1, 1) scales to (2, 3), then moves to (12, 3).
    auto scaleThenMove = CGAffineTransform::makeScale(2, 3).concatenating(CGAffineTransform::makeTranslation(10, 0));
    EXPECT_EQ(scaleThenMove.apply(CGPoint { 1, 1 }), (CGPoint { 12, 3 }));
    // translatedBy applies the translation before the receiver.
    auto moveThenScale = CGAffineTransform::makeScale(2, 3).translatedBy(10, 0);
    // (1, 1) first moves to (11, 1), then scales to (22, 3).
    EXPECT_EQ(moveThenScale.apply(CGPoint { 1, 1 }), (CGPoint { 22, 3 }));
    auto back = scaleThenMove.inverted().apply(CGPoint { 12, 3 });
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 1, 1e-12);
    auto singular = CGAffineTransform::makeScale(0, 1);
    // A scale of 0 has no inverse, and inverted hands the transform back unchanged.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(CGAffineTransform, RotationTurnsXTowardsYAndBoundsTheRect)
{
    auto quarter = CGAffineTransform::makeRotation(std::numbers::pi / 2);
    auto p = quarter.apply(CGPoint { 1, 0 });
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    // The corners (0,0), (4,0), (0,2), (4,2) rotate to (0,0), (0,4), (−2,0), (−2,4), so the box
    // spans x −2 to 0 and y 0 to 4.
    auto box = quarter.apply(CGRect { 0, 0, 4, 2 });
    EXPECT_NEAR(box.minX(), -2, 1e-12);
    EXPECT_NEAR(box.width(), 2, 1e-12);
    EXPECT_NEAR(box.height(), 4, 1e-12);
    EXPECT_EQ(CGAffineTransform::makeScale(2, 2).apply(CGSize { 3, 4 }), (CGSize { 6, 8 }));
}
