#pragma once

#include "CoreGraphics/CGGeometry.h"

// Maps a fraction of an animation's duration to a fraction of its change, along the cubic
// Bézier curve from (0, 0) to (1, 1) with the two control points given.
class CAMediaTimingFunction {
public:
    static CAMediaTimingFunction linear() { return { 0, 0, 1, 1 }; }
    static CAMediaTimingFunction easeIn() { return { 0.42, 0, 1, 1 }; }
    static CAMediaTimingFunction easeOut() { return { 0, 0, 0.58, 1 }; }
    static CAMediaTimingFunction easeInEaseOut() { return { 0.42, 0, 0.58, 1 }; }
    // What layers use when nothing else is said.
    static CAMediaTimingFunction defaultFunction() { return { 0.25, 0.1, 0.25, 1 }; }

    CAMediaTimingFunction(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y);

    double evaluate(double t) const;
    bool operator==(const CAMediaTimingFunction&) const = default;

private:
    CGFloat m_c1x, m_c1y, m_c2x, m_c2y;
};
