/*
 * Declares UIBezierPath, a shared, mutable holder of one CGPath value and the settings used to
 * draw it, plus the UIRectCorner bit flags. The building methods forward to the CGPath. Width, cap
 * and join matter only to stroke, while the even-odd flag governs fill, addClip and contains.
 * Factories return shared pointers, and the UIBezierPathRef alias names that pointer type.
 */
#pragma once

#include "CoreGraphics/CGContext.h"
#include "CoreGraphics/CGPath.h"

#include <memory>

// These are bit flags meant to be OR-ed together: AllCorners is 1|2|4|8.
enum UIRectCorner : unsigned {
    UIRectCornerTopLeft = 1,
    UIRectCornerTopRight = 2,
    UIRectCornerBottomLeft = 4,
    UIRectCornerBottomRight = 8,
    UIRectCornerAllCorners = 15,
};

// A path with the line settings to draw it into the current graphics context.
class UIBezierPath {
public:
    static std::shared_ptr<UIBezierPath> make() { return std::make_shared<UIBezierPath>(); }
    static std::shared_ptr<UIBezierPath> makeRect(const CGRect& rect);
    static std::shared_ptr<UIBezierPath> makeOval(const CGRect& rect);
    static std::shared_ptr<UIBezierPath> makeRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    static std::shared_ptr<UIBezierPath> makeRoundedRect(const CGRect& rect, unsigned corners, CGSize cornerRadii);
    // Angles in radians from +x; clockwise as seen on screen.
    static std::shared_ptr<UIBezierPath> makeArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    static std::shared_ptr<UIBezierPath> make(const CGPath& path);

    void moveTo(CGPoint point) { m_path.moveTo(point); }
    void addLineTo(CGPoint point) { m_path.addLineTo(point); }
    // The end point comes first here, but CGPath takes the two control points first and the end
    // last, so the arguments are reordered.
    void addCurveTo(CGPoint end, CGPoint control1, CGPoint control2) { m_path.addCurveTo(control1, control2, end); }
    // Reordered in the same way: control point first for CGPath.
    void addQuadCurveTo(CGPoint end, CGPoint control) { m_path.addQuadCurveTo(control, end); }
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
    {
        m_path.addArc(center, radius, startAngle, endAngle, clockwise);
    }
    // Adds the other path's subpaths to this one. The other path's line settings are not taken.
    void append(const UIBezierPath& other) { m_path.addPath(other.m_path); }
    void close() { m_path.closeSubpath(); }
    // Replaces the geometry with a transformed copy. The line width is not scaled with it.
    void apply(const CGAffineTransform& transform) { m_path = m_path.applying(transform); }

    const CGPath& cgPath() const { return m_path; }
    CGRect bounds() const { return m_path.boundingBox(); }
    bool isEmpty() const { return m_path.isEmpty(); }
    // The result depends on the fill rule. A point inside both of two nested rectangles drawn in
    // the same direction is inside under nonzero but outside under even-odd.
    bool contains(CGPoint point) const { return m_path.contains(point, m_usesEvenOddFillRule); }

    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width) { m_lineWidth = width; }
    CGLineCap lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(CGLineCap cap) { m_lineCap = cap; }
    CGLineJoin lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(CGLineJoin join) { m_lineJoin = join; }
    bool usesEvenOddFillRule() const { return m_usesEvenOddFillRule; }
    void setUsesEvenOddFillRule(bool value) { m_usesEvenOddFillRule = value; }

    // With the current context's fill or stroke colour; nothing without a context.
    void fill() const;
    // Uses the line settings below, not the ones already on the context.
    void stroke() const;
    // Clips the current context to the path.
    void addClip() const;

private:
    CGPath m_path;
    CGFloat m_lineWidth { 1 };
    CGLineCap m_lineCap { CGLineCap::Butt };
    CGLineJoin m_lineJoin { CGLineJoin::Miter };
    // False means the nonzero winding rule.
    bool m_usesEvenOddFillRule { false };
};

using UIBezierPathRef = std::shared_ptr<UIBezierPath>;
