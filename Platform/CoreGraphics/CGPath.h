#pragma once

#include "CoreGraphics/CGAffineTransform.h"

#include <optional>
#include <vector>

// A path of subpaths made of lines and cubic curves, in the coordinates of whoever draws it
// (y grows downwards). A plain value: copies are independent.
class CGPath {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Close };
    struct Element {
        ElementType type;
        CGPoint points[3] {}; // MoveTo/LineTo use [0]; CurveTo: control 1, control 2, end
        bool operator==(const Element& other) const;
    };

    // Corner flags as in CACornerMask: min x/min y = top left in y-down coordinates.
    enum Corner : unsigned { MinXMinY = 1, MaxXMinY = 2, MinXMaxY = 4, MaxXMaxY = 8, AllCorners = 15 };

    static CGPath rect(const CGRect& rect);
    static CGPath ellipse(const CGRect& rect);
    static CGPath roundedRect(const CGRect& rect, CGFloat radius, unsigned corners = AllCorners);
    static CGPath roundedRect(const CGRect& rect, CGSize radii, unsigned corners);

    void moveTo(CGPoint point);
    void addLineTo(CGPoint point);
    void addQuadCurveTo(CGPoint control, CGPoint end);
    void addCurveTo(CGPoint control1, CGPoint control2, CGPoint end);
    // An arc on the circle around `center`; angles in radians, 0 along +x, growing towards +y
    // (clockwise on screen). `clockwise` chooses the direction on screen. Joins the current
    // point with a line, or starts a subpath when there is none.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addRect(const CGRect& rect);
    void addEllipse(const CGRect& rect);
    void addLines(const std::vector<CGPoint>& points);
    void addPath(const CGPath& other, const CGAffineTransform& transform = {});
    void closeSubpath();

    bool isEmpty() const { return m_elements.empty(); }
    const std::vector<Element>& elements() const { return m_elements; }
    std::optional<CGPoint> currentPoint() const;
    // The smallest rectangle holding every point of the path (curves flattened); null when empty.
    CGRect boundingBox() const;
    bool contains(CGPoint point, bool evenOdd = false) const;
    CGPath applying(const CGAffineTransform& transform) const;
    // The path as polygons, curves split into short lines.
    std::vector<std::vector<CGPoint>> flattened(CGFloat tolerance = 0.1) const;

    bool operator==(const CGPath&) const = default;

private:
    std::vector<Element> m_elements;
    CGPoint m_subpathStart;
};
