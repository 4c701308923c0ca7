/*
 * Builds 4 × 4 transforms in row-vector form: scale sits on the diagonal, translation in the
 * fourth row, and rotation uses the axis-angle formula. concat multiplies the receiver by its
 * argument, which applies the receiver first.
 */
#include "QuartzCore/CATransform3D.h"

CATransform3D CATransform3D::makeScale(CGFloat sx, CGFloat sy, CGFloat sz)
{
    CATransform3D t;
    t.m11 = sx, t.m22 = sy, t.m33 = sz;
    return t;
}

CATransform3D CATransform3D::makeTranslation(CGFloat tx, CGFloat ty, CGFloat tz)
{
    CATransform3D t;
    t.m41 = tx, t.m42 = ty, t.m43 = tz;
    return t;
}

CATransform3D CATransform3D::makeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    CGFloat length = std::sqrt(x * x + y * y + z * z);
    // A zero-length or non-finite axis gives the identity.
    if (length == 0 || !std::isfinite(length))
        return {};
    x /= length, y /= length, z /= length;
    CGFloat c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    CATransform3D t;
    // About the z axis by π/2, c = 0 and s = 1, which gives m12 = 1 and m21 = −1. The point
    // (1,0,0) therefore maps to (0,1,0).
    t.m11 = c + x * x * k, t.m12 = x * y * k + z * s, t.m13 = x * z * k - y * s;
    t.m21 = x * y * k - z * s, t.m22 = c + y * y * k, t.m23 = y * z * k + x * s;
    t.m31 = x * z * k + y * s, t.m32 = y * z * k - x * s, t.m33 = c + z * z * k;
    return t;
}

CATransform3D CATransform3D::makeAffine(const CGAffineTransform& a)
{
    CATransform3D t;
    t.m11 = a.a, t.m12 = a.b, t.m21 = a.c, t.m22 = a.d, t.m41 = a.tx, t.m42 = a.ty;
    return t;
}

bool CATransform3D::isAffine() const
{
    // True only when every entry outside the 2D linear part and the x/y translation holds its
    // identity value.
    return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 && m43 == 0 && m44 == 1;
}

CATransform3D CATransform3D::concat(const CATransform3D& b) const
{
    const CGFloat a[4][4] = { { m11, m12, m13, m14 }, { m21, m22, m23, m24 }, { m31, m32, m33, m34 }, { m41, m42, m43, m44 } };
    const CGFloat o[4][4] = { { b.m11, b.m12, b.m13, b.m14 }, { b.m21, b.m22, b.m23, b.m24 }, { b.m31, b.m32, b.m33, b.m34 },
        { b.m41, b.m42, b.m43, b.m44 } };
    CGFloat r[4][4] {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * o[k][j];
    return { r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3], r[2][0], r[2][1], r[2][2], r[2][3],
        r[3][0], r[3][1], r[3][2], r[3][3] };
}
