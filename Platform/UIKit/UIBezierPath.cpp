/*
 * Builds UIBezierPath objects from CGPath shapes and replays a path into whatever context
 * UIGraphicsGetCurrentContext returns. fill and addClip use the path's fill rule. stroke applies
 * the path's own width, cap and join between a save and a restore of the graphics state. With no
 * current context, all three return without drawing.
 */
#include "UIKit/UIBezierPath.h"

#include "UIKit/UIGraphics.h"

std::shared_ptr<UIBezierPath> UIBezierPath::makeRect(const CGRect& rect) { return make(CGPath::rect(rect)); }
std::shared_ptr<UIBezierPath> UIBezierPath::makeOval(const CGRect& rect) { return make(CGPath::ellipse(rect)); }

std::shared_ptr<UIBezierPath> UIBezierPath::makeRoundedRect(const CGRect& rect, CGFloat cornerRadius)
{
    return make(CGPath::roundedRect(rect, cornerRadius));
}

// Masking drops any bit above the four corners. For example, corners 0x13 becomes 3, which rounds
// only the top-left and top-right corners.
std::shared_ptr<UIBezierPath> UIBezierPath::makeRoundedRect(const CGRect& rect, unsigned corners, CGSize cornerRadii)
{
    // UIRectCorner and the layer corner mask share their bits.
    return make(CGPath::roundedRect(rect, cornerRadii, corners & UIRectCornerAllCorners));
}

std::shared_ptr<UIBezierPath> UIBezierPath::makeArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    // The path starts empty, so the arc is its only content.
    auto path = make();
    path->addArc(center, radius, startAngle, endAngle, clockwise);
    return path;
}

std::shared_ptr<UIBezierPath> UIBezierPath::make(const CGPath& cgPath)
{
    auto path = std::make_shared<UIBezierPath>();
    // Only the geometry is taken from cgPath. Width, cap, join and fill rule keep their defaults:
    // 1, butt, miter and nonzero.
    path->m_path = cgPath;
    return path;
}

void UIBezierPath::fill() const
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // Clearing the context's path first keeps any path left there from being filled along with
    // this one.
    context->beginPath();
    context->addPath(m_path);
    context->fillPath(m_usesEvenOddFillRule);
}

void UIBezierPath::stroke() const
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // Saving first means the line settings below do not stay on the context after the stroke.
    context->saveGState();
    context->setLineWidth(m_lineWidth);
    context->setLineCap(m_lineCap);
    context->setLineJoin(m_lineJoin);
    context->beginPath();
    context->addPath(m_path);
    context->strokePath();
    context->restoreGState();
}

void UIBezierPath::addClip() const
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    context->beginPath();
    context->addPath(m_path);
    // No save or restore here: the narrowed clip is meant to stay on the context until the caller
    // restores its state.
    context->clip(m_usesEvenOddFillRule);
}
