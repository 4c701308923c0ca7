/*
 * Builds rotations, composes, inverts and applies 2-D affine transforms under the row-vector
 * convention, where (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty). Composition puts the
 * receiver's matrix on the left, so the result applies this transform first and then the other.
 * Inversion and rectangle mapping both use the same six-component layout.
 */
#include "CoreGraphics/CGAffineTransform.h"

CGAffineTransform CGAffineTransform::makeRotation(CGFloat angle)
{
    CGFloat cosine = std::cos(angle), sine = std::sin(angle);
    // Positive angles turn +x towards +y: rotating (1, 0) by π/2 gives (0·1, 1·1) = (0, 1).
    return { cosine, sine, -sine, cosine, 0, 0 };
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& o) const
{
    return {
        a * o.a + b * o.c,
        a * o.b + b * o.d,
        c * o.a + d * o.c,
        c * o.b + d * o.d,
        tx * o.a + ty * o.c + o.tx,
        tx * o.b + ty * o.d + o.ty,
    };
}

CGAffineTransform CGAffineTransform::inverted() const
{
    CGFloat determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant))
        return *this;
    // Example: makeScale(2, 4) has determinant 8, giving ia = 4/8 = 0.5 and id = 2/8 = 0.25.
    CGFloat ia = d / determinant, ib = -b / determinant, ic = -c / determinant, id = a / determinant;
    // The inverse sends the old translation back to the origin: applying it to (tx, ty) gives
    // tx·ia + ty·ic minus the same sum, which is 0.
    return { ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id) };
}

CGRect CGAffineTransform::apply(const CGRect& r) const
{
    if (r.isNull())
        return r;
    // All four corners are needed because a rotation can make any of them the extreme; turning (0,
    // 0, 2, 1) by π/2 gives corners spanning x −1…0 and y 0…2, so the box is (−1, 0, 1, 2).
    CGPoint corners[] = { apply(CGPoint { r.minX(), r.minY() }), apply(CGPoint { r.maxX(), r.minY() }),
        apply(CGPoint { r.minX(), r.maxY() }), apply(CGPoint { r.maxX(), r.maxY() }) };
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return { minX, minY, maxX - minX, maxY - minY };
}
