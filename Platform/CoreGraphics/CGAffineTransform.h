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
};

inline constexpr CGAffineTransform CGAffineTransformIdentity {};

inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty)
{
    return { a, b, c, d, tx, ty };
}

// Sizes ignore translation.
inline CGSize CGSizeApplyAffineTransform(CGSize size, CGAffineTransform t)
{
    return { size.width * t.a + size.height * t.c, size.width * t.b + size.height * t.d };
}
