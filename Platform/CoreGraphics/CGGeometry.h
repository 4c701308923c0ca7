/*
 * Defines point, size and rectangle value types with double components, plus C-style constructors
 * and zero constants. Rectangles keep their origin and size exactly as given, and the accessors
 * derive extents from them, so a negative size reaches left or up from the origin. The other
 * rectangle operations are implemented out of line on top of these accessors.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

using CGFloat = double;

struct CGPoint {
    CGFloat x { 0 };
    CGFloat y { 0 };
    bool operator==(const CGPoint&) const = default;
    CGPoint operator+(CGPoint other) const { return { x + other.x, y + other.y }; }
    CGPoint operator-(CGPoint other) const { return { x - other.x, y - other.y }; }
};

struct CGSize {
    CGFloat width { 0 };
    CGFloat height { 0 };
    bool operator==(const CGSize&) const = default;
};

// A rectangle may have a negative size; the min/max accessors and the operations work on its
// standardized form. The null rectangle (infinite origin) is the result of an empty intersection.
struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint origin, CGSize size) : origin(origin), size(size) { }
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin { x, y }, size { width, height } { }
    bool operator==(const CGRect&) const = default;

    static CGRect null();
    static CGRect infinite();

    // For (10, 0, −4, 1), minX is 6 and maxX is 10.
    CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
    CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
    // The midpoint needs no standardizing: for (10, 0, −4, 1) both forms give 8.
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
    CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return std::abs(size.width); }
    CGFloat height() const { return std::abs(size.height); }
    CGPoint center() const { return { midX(), midY() }; }

    // Only the origin marks null, so a rectangle with an infinite size is not null.
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // A zero width or height is enough, so a 0 × 5 rectangle is empty but not null.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    CGRect standardized() const;
    CGRect integral() const;
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const;
    CGRect unionWith(const CGRect& other) const;
    CGRect intersection(const CGRect& other) const;
    // Touching rectangles meet in a zero-size rectangle, which is empty, so they do not count as
    // intersecting.
    bool intersects(const CGRect& other) const { return !intersection(other).isEmpty(); }
    // Half-open: a point on the max edge is outside, as on the platform.
    bool contains(CGPoint point) const;
    // Edges may coincide, so a rectangle that is not null contains itself.
    bool contains(const CGRect& other) const;
};

inline constexpr CGPoint CGPointZero {};
inline constexpr CGSize CGSizeZero {};
// CGRectZero is empty but not null.
inline constexpr CGRect CGRectZero {};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return { x, y }; }
inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return { width, height }; }
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return { x, y, width, height }; }
