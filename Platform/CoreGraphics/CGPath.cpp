/*
 * Builds paths as a flat list of MoveTo, LineTo, CurveTo and Close elements, and answers geometric
 * questions by flattening them. Quadratic curves, arcs, ellipses and rounded corners are all
 * expressed as cubic CurveTo elements. m_subpathStart remembers the most recent MoveTo, so
 * currentPoint can still answer after a Close. boundingBox and contains both go through flattened,
 * which turns each subpath into a polygon of sampled points, so their results follow its step
 * count.
 */
#include "CoreGraphics/CGPath.h"

#include <numbers>

// Compares all three slots, so unused slots must match too; builders leave them
// default-constructed, and applying transforms them in the same way on both sides.
bool CGPath::Element::operator==(const Element& other) const
{
    if (type != other.type)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!(points[i] == other.points[i]))
            return false;
    }
    return true;
}

CGPath CGPath::rect(const CGRect& rect)
{
    CGPath path;
    path.addRect(rect);
    return path;
}

CGPath CGPath::ellipse(const CGRect& rect)
{
    CGPath path;
    path.addEllipse(rect);
    return path;
}

CGPath CGPath::roundedRect(const CGRect& rect, CGFloat radius, unsigned corners)
{
    return roundedRect(rect, { radius, radius }, corners);
}

CGPath CGPath::roundedRect(const CGRect& r, CGSize radii, unsigned corners)
{
    CGRect rect = r.standardized();
    // Each radius is capped at half its side so that opposite corners cannot overlap: a 100 × 40
    // rect with radii 30 × 30 gets rx = 30 and ry = 20.
    CGFloat rx = std::clamp(radii.width, 0.0, rect.width() / 2);
    CGFloat ry = std::clamp(radii.height, 0.0, rect.height() / 2);
    // A null rect, a radius that clamps to zero, or a mask with none of the four corner bits falls
    // back to a plain rectangle.
    if (rect.isNull() || rx <= 0 || ry <= 0 || (corners & AllCorners) == 0)
        return CGPath::rect(rect);
    // Bezier circle constant: control points at 0.5523 of the radius.
    constexpr CGFloat k = 0.5522847498;
    CGPath path;
    auto rounded = [corners](unsigned corner) { return (corners & corner) != 0; };
    CGFloat x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    // Walks clockwise on screen from the top-left corner; when that corner is rounded, the walk
    // starts just past it, because its curve is drawn last.
    path.moveTo({ rounded(MinXMinY) ? x0 + rx : x0, y0 });
    if (rounded(MaxXMinY)) {
        path.addLineTo({ x1 - rx, y0 });
        // The control points sit k·r in from each tangent point along the edges; with rx = 10, the
        // first control point is at x1 - 4.48.
        path.addCurveTo({ x1 - rx + rx * k, y0 }, { x1, y0 + ry - ry * k }, { x1, y0 + ry });
    } else {
        path.addLineTo({ x1, y0 });
    }
    if (rounded(MaxXMaxY)) {
        path.addLineTo({ x1, y1 - ry });
        path.addCurveTo({ x1, y1 - ry + ry * k }, { x1 - rx + rx * k, y1 }, { x1 - rx, y1 });
    } else {
        path.addLineTo({ x1, y1 });
    }
    if (rounded(MinXMaxY)) {
        path.addLineTo({ x0 + rx, y1 });
        path.addCurveTo({ x0 + rx - rx * k, y1 }, { x0, y1 - ry + ry * k }, { x0, y1 - ry });
    } else {
        path.addLineTo({ x0, y1 });
    }
    // There is no else here: when the top-left corner is square, the Close returns to the start
    // point (x0, y0) and so draws the last edge.
    if (rounded(MinXMinY)) {
        path.addLineTo({ x0, y0 + ry });
        path.addCurveTo({ x0, y0 + ry - ry * k }, { x0 + rx - rx * k, y0 }, { x0 + rx, y0 });
    }
    path.closeSubpath();
    return path;
}

void CGPath::moveTo(CGPoint point)
{
    m_elements.push_back({ ElementType::MoveTo, { point } });
    // Remembered so that currentPoint can report where a Close returns to.
    m_subpathStart = point;
}

void CGPath::addLineTo(CGPoint point)
{
    // With no current point, a line starts a subpath at its point instead of being dropped.
    if (!currentPoint())
        return moveTo(point);
    m_elements.push_back({ ElementType::LineTo, { point } });
}

void CGPath::addQuadCurveTo(CGPoint control, CGPoint end)
{
    auto start = currentPoint();
    // With no current point, the curve starts at the control point.
    if (!start)
        moveTo(control);
    CGPoint p0 = start.value_or(control);
    // Degree elevation: each cubic control point lies two-thirds of the way from one end toward
    // the quadratic control. From (0,0) with control (3,0) and end (3,3), this gives c1 = (2,0)
    // and c2 = (3,1).
    CGPoint c1 { p0.x + 2.0 / 3 * (control.x - p0.x), p0.y + 2.0 / 3 * (control.y - p0.y) };
    CGPoint c2 { end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y) };
    m_elements.push_back({ ElementType::CurveTo, { c1, c2, end } });
}

void CGPath::addCurveTo(CGPoint control1, CGPoint control2, CGPoint end)
{
    // Without a current point, the curve starts at its first control point.
    if (!currentPoint())
        moveTo(control1);
    m_elements.push_back({ ElementType::CurveTo, { control1, control2, end } });
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    constexpr CGFloat twoPi = 2 * std::numbers::pi;
    // Non-finite angles or a non-finite radius add nothing, not even a move or a line.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(radius))
        return;
    radius = std::abs(radius);
    CGFloat sweep = endAngle - startAngle;
    // Clockwise sweeps are made non-negative and counterclockwise ones non-positive, each capped
    // at one full turn. Going from 0 to -π/2 clockwise gives -π/2 + 2π = 3π/2, and going from 0 to
    // π/2 counterclockwise gives -3π/2.
    if (clockwise) {
        if (sweep < 0)
            sweep = std::fmod(sweep, twoPi) + twoPi;
        sweep = std::min(sweep, twoPi);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, twoPi) - twoPi;
        sweep = std::max(sweep, -twoPi);
    }
    CGPoint start { center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle) };
    // An open subpath is joined to the arc's start by a straight line; otherwise the arc opens its
    // own subpath.
    if (currentPoint())
        addLineTo(start);
    else
        moveTo(start);
    // One cubic is used per quarter turn or less, and the 1e-9 keeps an exact π/2 from rounding up
    // to two segments. A sweep of 3π/2 gives 3 segments, and a zero sweep still gives 1.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    CGFloat step = sweep / segments;
    // The length of the control arm, as a fraction of the radius, for a cubic that matches an arc
    // of angle step; a quarter turn gives about 0.5523, and a negative step flips the arms.
    CGFloat k = 4.0 / 3.0 * std::tan(step / 4);
    CGFloat angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        CGFloat next = angle + step;
        CGFloat c0 = std::cos(angle), s0 = std::sin(angle), c1 = std::cos(next), s1 = std::sin(next);
        // The controls lie along the tangent (-sin, cos) at each end: forward from the start, and
        // backward from the end.
        m_elements.push_back({ ElementType::CurveTo,
            { { center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0) },
                { center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1) },
                { center.x + radius * c1, center.y + radius * s1 } } });
        angle = next;
    }
}

void CGPath::addRect(const CGRect& r)
{
    // After standardizing, a null rect adds nothing; otherwise the outline runs from the min
    // corner across, down, back, and then closes.
    CGRect rect = r.standardized();
    if (rect.isNull())
        return;
    moveTo({ rect.minX(), rect.minY() });
    addLineTo({ rect.maxX(), rect.minY() });
    addLineTo({ rect.maxX(), rect.maxY() });
    addLineTo({ rect.minX(), rect.maxY() });
    closeSubpath();
}

void CGPath::addEllipse(const CGRect& r)
{
    CGRect rect = r.standardized();
    if (rect.isNull())
        return;
    // Four quarter curves run from the rightmost point through max y, the left side and min y,
    // using the circle constant scaled on each axis.
    constexpr CGFloat k = 0.5522847498;
    CGFloat cx = rect.midX(), cy = rect.midY(), rx = rect.width() / 2, ry = rect.height() / 2;
    moveTo({ cx + rx, cy });
    addCurveTo({ cx + rx, cy + ry * k }, { cx + rx * k, cy + ry }, { cx, cy + ry });
    addCurveTo({ cx - rx * k, cy + ry }, { cx - rx, cy + ry * k }, { cx - rx, cy });
    addCurveTo({ cx - rx, cy - ry * k }, { cx - rx * k, cy - ry }, { cx, cy - ry });
    addCurveTo({ cx + rx * k, cy - ry }, { cx + rx, cy - ry * k }, { cx + rx, cy });
    closeSubpath();
}

void CGPath::addLines(const std::vector<CGPoint>& points)
{
    // The first point always opens a new subpath, even if one is already open; an empty list adds
    // nothing.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            moveTo(points[i]);
        else
            addLineTo(points[i]);
    }
}

void CGPath::addPath(const CGPath& other, const CGAffineTransform& transform)
{
    // Elements are copied after transforming. Each MoveTo updates m_subpathStart, so a trailing
    // Close from other resolves to other's own start.
    for (const auto& element : other.applying(transform).m_elements) {
        m_elements.push_back(element);
        if (element.type == ElementType::MoveTo)
            m_subpathStart = element.points[0];
    }
}

void CGPath::closeSubpath()
{
    // A Close on an empty path is ignored, so a path never begins with Close; repeated closes each
    // add an element.
    if (!currentPoint())
        return;
    m_elements.push_back({ ElementType::Close, {} });
}

std::optional<CGPoint> CGPath::currentPoint() const
{
    if (m_elements.empty())
        return std::nullopt;
    const auto& last = m_elements.back();
    switch (last.type) {
    case ElementType::MoveTo:
    case ElementType::LineTo:
        return last.points[0];
    case ElementType::CurveTo:
        return last.points[2];
    case ElementType::Close:
        // After a Close, the current point is the start of the subpath just closed.
        return m_subpathStart;
    }
    // Reached only for a value outside the four enumerators.
    return std::nullopt;
}

std::vector<std::vector<CGPoint>> CGPath::flattened(CGFloat tolerance) const
{
    std::vector<std::vector<CGPoint>> polygons;
    CGPoint current, start;
    for (const auto& element : m_elements) {
        switch (element.type) {
        case ElementType::MoveTo:
            polygons.push_back({ element.points[0] });
            current = start = element.points[0];
            break;
        case ElementType::LineTo:
            // This happens only when no MoveTo came first. A line after a Close keeps extending
            // the last polygon, starting from the subpath's start.
            if (polygons.empty())
                polygons.push_back({ current });
            polygons.back().push_back(element.points[0]);
            current = element.points[0];
            break;
        case ElementType::CurveTo: {
            if (polygons.empty())
                polygons.push_back({ current });
            const CGPoint& c1 = element.points[0];
            const CGPoint& c2 = element.points[1];
            const CGPoint& end = element.points[2];
            CGFloat length = std::hypot(c1.x - current.x, c1.y - current.y) + std::hypot(c2.x - c1.x, c2.y - c1.y)
                + std::hypot(end.x - c2.x, end.y - c2.y);
            // The step count grows with the square root of the control-polygon length over the
            // tolerance, clamped to 2..256; a length of 40 at tolerance 0.1 gives sqrt(400) = 20
            // steps. The tolerance is floored at 1e-3.
            int steps = std::clamp(static_cast<int>(std::sqrt(length / std::max(tolerance, 1e-3))), 2, 256);
            for (int i = 1; i <= steps; ++i) {
                // Samples t = 1/steps through 1, so the start point is not repeated and the last
                // sample equals end.
                CGFloat t = static_cast<CGFloat>(i) / steps, u = 1 - t;
                polygons.back().push_back({
                    u * u * u * current.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * end.x,
                    u * u * u * current.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * end.y,
                });
            }
            current = end;
            break;
        }
        case ElementType::Close:
            // Close adds no point; contains treats every polygon as closed anyway.
            current = start;
            break;
        }
    }
    return polygons;
}

CGRect CGPath::boundingBox() const
{
    // Starts from the null rect, so an empty path returns null; each flattened point is unioned in
    // as a zero-size rect.
    CGRect box = CGRect::null();
    for (const auto& polygon : flattened()) {
        for (const auto& p : polygon)
            box = box.unionWith({ p.x, p.y, 0, 0 });
    }
    return box;
}

bool CGPath::contains(CGPoint point, bool evenOdd) const
{
    // Casts a ray toward +x from the point. For the square (0,0)-(10,0)-(10,10)-(0,10) and the
    // point (5,5), only the edge at x = 10 crosses to the right, giving crossings 1 and winding
    // +1, so the point is inside.
    int winding = 0, crossings = 0;
    for (const auto& polygon : flattened()) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const CGPoint& a = polygon[i];
            // Wraps the last point to the first, so each polygon is closed whether or not its
            // subpath had a Close.
            const CGPoint& b = polygon[(i + 1) % polygon.size()];
            // The half-open test counts a vertex lying on the ray's line once and skips horizontal
            // edges, so the division below never has a zero denominator.
            if ((a.y <= point.y) == (b.y <= point.y))
                continue;
            CGFloat x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > point.x) {
                ++crossings;
                winding += b.y > a.y ? 1 : -1;
            }
        }
    }
    return evenOdd ? (crossings % 2) == 1 : winding != 0;
}

// Transforms all three slots of every element, including the unused ones, and also the stored
// subpath start so that currentPoint stays consistent.
CGPath CGPath::applying(const CGAffineTransform& t) const
{
    CGPath result = *this;
    for (auto& element : result.m_elements) {
        for (auto& p : element.points)
            p = t.apply(p);
    }
    result.m_subpathStart = t.apply(m_subpathStart);
    return result;
}
