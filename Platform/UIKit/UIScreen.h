#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <memory>

// The screen the application draws for. Headless, it is a phone of 390 × 844 points at scale 2
// unless a host (the desktop window, a test) sets other values.
class UIScreen {
public:
    static std::shared_ptr<UIScreen> main();

    CGRect bounds() const { return m_bounds; }
    CGFloat scale() const { return m_scale; }
    CGRect nativeBounds() const { return { 0, 0, m_bounds.width() * m_scale, m_bounds.height() * m_scale }; }

    void setBounds(const CGRect& bounds) { m_bounds = bounds; }
    // Scales outside 1…4 are ignored.
    void setScale(CGFloat scale);

private:
    CGRect m_bounds { 0, 0, 390, 844 };
    CGFloat m_scale { 2 };
};
