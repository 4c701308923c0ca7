/*
 * Paints the colour ring into the picker's contents, between radius − padding and that value less
 * stroke, either in hues or in a single grey.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaColorPicker.h"

#include "UIKit/UIGraphics.h"

#include <cmath>
#include <numbers>

namespace quillhammer {

// The ring: N thin quadrilaterals around the centre, each filled and stroked (the stroke closes
// the seams between neighbours), the path turned one segment counter-clockwise each time.
void ChromaColorPicker::draw(const CGRect& rect)
{
    UIControl::draw(rect);
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    constexpr double pi = std::numbers::pi;
    const CGFloat outer = m_radius - m_padding;
    const CGFloat inner = outer - m_stroke;
    const double resolution = 1;
    const double segments = ringSegments * resolution;
    const int count = int(std::ceil(segments));
    CGPoint center = bounds().center();

    context->saveGState();
    context->translateBy(center.x, center.y);
    CGPath segment;
    // Each quad spans half a segment's arc at both edges: with outer 100 and 512 segments it is
    // about 0.61 high, against an arc of 1.23.
    segment.moveTo({ inner, -pi * inner / segments / 2 });
    segment.addLineTo({ inner, pi * inner / segments / 2 });
    segment.addLineTo({ outer, pi * outer / segments / 2 });
    segment.addLineTo({ outer, -pi * outer / segments / 2 });
    segment.closeSubpath();
    bool hue = isHueMode();
    auto gray = CGColor::makeRGB(0.5, 0.5, 0.5, 1);
    // A stroke as wide as a whole segment's arc at the outer edge overlaps the neighbouring
    // segments and hides the seams.
    context->setLineWidth(2 * pi * outer / segments);
    for (int i = 0; i < count; ++i) {
        auto color = hue ? UIColor::makeHSBA(i / segments, 1, 1, 1)->cgColor() : gray;
        context->setFillColor(color);
        context->setStrokeColor(color);
        context->addPath(segment);
        context->fillPath();
        context->addPath(segment);
        context->strokePath();
        // With y pointing down, a negative turn is counter-clockwise on screen, so segment i sits
        // at angle 2πi/N with hue i/N.
        context->rotateBy(-2 * pi / segments);
    }
    context->restoreGState();
}

}
