/*
 * Defines UIEdgeInsets, a top, left, bottom and right inset value, along with its zero constant, a
 * maker function and the function that insets a rectangle.
 */
#pragma once

#include "CoreGraphics/CGGeometry.h"

struct UIEdgeInsets {
    CGFloat top { 0 };
    CGFloat left { 0 };
    CGFloat bottom { 0 };
    CGFloat right { 0 };
    bool operator==(const UIEdgeInsets&) const = default;
};

inline constexpr UIEdgeInsets UIEdgeInsetsZero {};

inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) { return { top, left, bottom, right }; }

// The rectangle shrunk by the insets (grown by negative ones); null when nothing is left.
inline CGRect UIEdgeInsetsInsetRect(const CGRect& rect, const UIEdgeInsets& insets)
{
    // Standardizing first insets a rectangle with negative width from its true minimum corner. For
    // example, {0,0,100,50} with every inset 10 gives {10,10,80,30}.
    CGRect r = rect.standardized();
    CGRect result { r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.left - insets.right,
        r.size.height - insets.top - insets.bottom };
    // Zero width or height is kept; only a negative result becomes null.
    if (result.size.width < 0 || result.size.height < 0)
        return CGRect::null();
    return result;
}
