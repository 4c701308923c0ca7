#pragma once

#include <cmath>

// Minimal geometry for the media kits; the view layer grows this file.
using CGFloat = double;

struct CGPoint {
    CGFloat x { 0 };
    CGFloat y { 0 };
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width { 0 };
    CGFloat height { 0 };
    bool operator==(const CGSize&) const = default;
};

inline constexpr CGSize CGSizeZero {};

inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return { width, height }; }
