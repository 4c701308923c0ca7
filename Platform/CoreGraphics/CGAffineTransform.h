#pragma once

#include "CoreGraphics/CGGeometry.h"

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty), the platform's row-vector convention.
struct CGAffineTransform {
    CGFloat a { 1 };
    CGFloat b { 0 };
    CGFloat c { 0 };
    CGFloat d { 1 };
    CGFloat tx { 0 };
    CGFloat ty { 0 };
    bool operator==(const CGAffineTransform&) const = default;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform makeTranslation(CGFloat x, CGFloat y) { return { 1, 0, 0, 1, x, y }; }
    static CGAffineTransform makeScale(CGFloat sx, CGFloat sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static CGAffineTransform makeRotation(CGFloat angle);

    bool isIdentity() const { return *this == CGAffineTransform {}; }
    // `this` first, then `other`.
    CGAffineTransform concatenating(const CGAffineTransform& other) const;
    // Returns the receiver unchanged when it cannot be inverted, as the platform does.
    CGAffineTransform inverted() const;
    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const { return makeTranslation(x, y).concatenating(*this); }
    CGAffineTransform scaledBy(CGFloat sx, CGFloat sy) const { return makeScale(sx, sy).concatenating(*this); }
    CGAffineTransform rotated(CGFloat angle) const { return makeRotation(angle).concatenating(*this); }

    CGPoint apply(CGPoint p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // Sizes ignore translation.
    CGSize apply(CGSize s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }
    // The bounding box of the transformed corners.
    CGRect apply(const CGRect& r) const;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity {};

inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty)
{
    return { a, b, c, d, tx, ty };
}

inline CGSize CGSizeApplyAffineTransform(CGSize size, CGAffineTransform t) { return t.apply(size); }
inline CGPoint CGPointApplyAffineTransform(CGPoint point, CGAffineTransform t) { return t.apply(point); }
inline CGRect CGRectApplyAffineTransform(const CGRect& rect, CGAffineTransform t) { return t.apply(rect); }
