/*
 * Implements the rectangle operations. The null rectangle is marked by an infinite origin, and
 * each operation checks for it before working on the standardized form, whose size is never
 * negative. Most operations pass a null input through unchanged. Union treats null as contributing
 * nothing, intersection returns null, and containment returns false.
 */
#include "CoreGraphics/CGGeometry.h"

CGRect CGRect::null()
{
    constexpr auto inf = std::numeric_limits<CGFloat>::infinity();
    return { inf, inf, 0, 0 };
}

CGRect CGRect::infinite()
{
    // Origin −max/4 and size max/2 keep every edge, including origin + size = max/4, finite.
    constexpr auto big = std::numeric_limits<CGFloat>::max() / 2;
    return { -big / 2, -big / 2, big, big };
}

CGRect CGRect::standardized() const
{
    if (isNull())
        return *this;
    // Example: (10, 10, −4, 6) becomes (6, 10, 4, 6).
    return { minX(), minY(), width(), height() };
}

CGRect CGRect::integral() const
{
    if (isNull())
        return *this;
    CGFloat x = std::floor(minX()), y = std::floor(minY());
    // Rounds outward: (0.5, 0.2, 1, 1) becomes (0, 0, 2, 2).
    return { x, y, std::ceil(maxX()) - x, std::ceil(maxY()) - y };
}

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const
{
    if (isNull())
        return *this;
    CGRect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // Insetting past the middle gives null: a 10-wide rectangle inset by 6 would be −2 wide.
    if (r.size.width < 0 || r.size.height < 0)
        return null();
    return r;
}

CGRect CGRect::offsetBy(CGFloat dx, CGFloat dy) const
{
    if (isNull())
        return *this;
    CGRect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

CGRect CGRect::unionWith(const CGRect& other) const
{
    if (isNull())
        return other.standardized();
    if (other.isNull())
        return standardized();
    CGFloat x = std::min(minX(), other.minX()), y = std::min(minY(), other.minY());
    return { x, y, std::max(maxX(), other.maxX()) - x, std::max(maxY(), other.maxY()) - y };
}

CGRect CGRect::intersection(const CGRect& other) const
{
    if (isNull() || other.isNull())
        return null();
    CGFloat x = std::max(minX(), other.minX()), y = std::max(minY(), other.minY());
    CGFloat right = std::min(maxX(), other.maxX()), bottom = std::min(maxY(), other.maxY());
    // Touching edges give a zero-size rectangle, not null; only a gap between the rectangles gives
    // null.
    if (right < x || bottom < y)
        return null();
    return { x, y, right - x, bottom - y };
}

bool CGRect::contains(CGPoint point) const
{
    if (isNull())
        return false;
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool CGRect::contains(const CGRect& other) const
{
    if (isNull() || other.isNull())
        return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}
