#pragma once

#include "CoreGraphics/CGAffineTransform.h"

// A 4 × 4 matrix in the platform's row-vector convention: a point (x, y, z, 1) times the matrix.
// Rendering is flat: layers use the affine part (m11, m12, m21, m22, m41, m42).
struct CATransform3D {
    CGFloat m11 { 1 }, m12 { 0 }, m13 { 0 }, m14 { 0 };
    CGFloat m21 { 0 }, m22 { 1 }, m23 { 0 }, m24 { 0 };
    CGFloat m31 { 0 }, m32 { 0 }, m33 { 1 }, m34 { 0 };
    CGFloat m41 { 0 }, m42 { 0 }, m43 { 0 }, m44 { 1 };
    bool operator==(const CATransform3D&) const = default;

    static CATransform3D identity() { return {}; }
    static CATransform3D makeScale(CGFloat sx, CGFloat sy, CGFloat sz);
    static CATransform3D makeTranslation(CGFloat tx, CGFloat ty, CGFloat tz);
    // Rotation by `angle` about the axis (x, y, z); about z it turns +x towards +y.
    static CATransform3D makeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z);
    static CATransform3D makeAffine(const CGAffineTransform& t);

    bool isIdentity() const { return *this == CATransform3D {}; }
    bool isAffine() const;
    CGAffineTransform affine() const { return { m11, m12, m21, m22, m41, m42 }; }
    // `this` first, then `other`.
    CATransform3D concat(const CATransform3D& other) const;
    // Scale, translation and rotation applied before the receiver, as the platform's
    // CATransform3DScale/Translate/Rotate do.
    CATransform3D scaled(CGFloat sx, CGFloat sy, CGFloat sz) const { return makeScale(sx, sy, sz).concat(*this); }
    CATransform3D translated(CGFloat tx, CGFloat ty, CGFloat tz) const { return makeTranslation(tx, ty, tz).concat(*this); }
    CATransform3D rotated(CGFloat angle, CGFloat x, CGFloat y, CGFloat z) const { return makeRotation(angle, x, y, z).concat(*this); }
};

inline const CATransform3D CATransform3DIdentity {};
inline CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz) { return CATransform3D::makeScale(sx, sy, sz); }
inline CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz)
{
    return CATransform3D::makeTranslation(tx, ty, tz);
}
inline CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& t) { return CATransform3D::makeAffine(t); }
inline CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t) { return t.affine(); }
