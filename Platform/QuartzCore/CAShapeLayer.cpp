/*
 * Keeps a shape layer's path, colours, line width and stroke range, and exposes them both through
 * typed setters and through the string-keyed valueForKey/setValueForKey pair that animations use,
 * falling back to CALayer for any other key. Drawing fills the path first and then strokes it, so
 * the stroke sits over the fill. When only part of the stroke is wanted, a local helper flattens
 * the path into polylines, measures their total length and cuts out the requested span.
 */
#include "QuartzCore/CAShapeLayer.h"

#include <cmath>

void CAShapeLayer::setPath(std::optional<CGPath> path)
{
    // The old value is captured before the move. An absent path is reported as an empty CGPath,
    // since CAValue has no empty alternative.
    CAValue oldValue = m_path.value_or(CGPath {});
    m_path = std::move(path);
    didChangeValue("path", std::move(oldValue));
}

std::optional<CAValue> CAShapeLayer::valueForKey(const std::string& key) const
{
    if (key == "path") return m_path.value_or(CGPath {});
    if (key == "fillColor") return m_fillColor;
    if (key == "strokeColor") return m_strokeColor;
    if (key == "lineWidth") return m_lineWidth;
    if (key == "strokeStart") return m_strokeStart;
    if (key == "strokeEnd") return m_strokeEnd;
    return CALayer::valueForKey(key);
}

bool CAShapeLayer::setValueForKey(const std::string& key, const CAValue& value)
{
    if (key == "path") {
        auto path = std::get_if<CGPath>(&value);
        if (!path)
            return false;
        // An empty path is stored as no path, which drawOwnContent skips in the same way.
        m_path = path->isEmpty() ? std::nullopt : std::optional<CGPath>(*path);
        return true;
    }
    auto color = std::get_if<CGColorRef>(&value);
    auto number = std::get_if<double>(&value);
    // A known key paired with the wrong kind of value falls through to CALayer. Width and stroke
    // range are clamped exactly as their typed setters clamp them.
    if (key == "fillColor" && color) return m_fillColor = *color, true;
    if (key == "strokeColor" && color) return m_strokeColor = *color, true;
    if (key == "lineWidth" && number) return m_lineWidth = std::max(0.0, *number), true;
    if (key == "strokeStart" && number) return m_strokeStart = std::clamp(*number, 0.0, 1.0), true;
    if (key == "strokeEnd" && number) return m_strokeEnd = std::clamp(*number, 0.0, 1.0), true;
    return CALayer::setValueForKey(key, value);
}

namespace {

// The part of a path between fractions `from` and `to` of its length, as polylines.
CGPath trimmed(const CGPath& path, CGFloat from, CGFloat to)
{
    auto polygons = path.flattened();
    // Closed subpaths end where they began.
    std::size_t polygonIndex = 0;
    for (const auto& element : path.elements()) {
        // Each MoveTo after the first starts the next subpath. This relies on flattened() yielding
        // one polygon per subpath, in the same order.
        if (element.type == CGPath::ElementType::MoveTo && &element != &path.elements().front())
            ++polygonIndex;
        if (element.type == CGPath::ElementType::Close && polygonIndex < polygons.size() && !polygons[polygonIndex].empty())
            polygons[polygonIndex].push_back(polygons[polygonIndex].front());
    }
    CGFloat total = 0;
    for (const auto& polygon : polygons)
        for (std::size_t i = 1; i < polygon.size(); ++i)
            total += std::hypot(polygon[i].x - polygon[i - 1].x, polygon[i].y - polygon[i - 1].y);
    CGPath result;
    if (total <= 0)
        return result;
    // The fractions become distances along the summed length of every subpath. For a total of 100
    // with from 0.25 and to 0.75, the span runs from 25 to 75.
    CGFloat start = from * total, end = to * total, walked = 0;
    for (const auto& polygon : polygons) {
        bool drawing = false;
        for (std::size_t i = 1; i < polygon.size(); ++i) {
            CGPoint a = polygon[i - 1], b = polygon[i];
            CGFloat length = std::hypot(b.x - a.x, b.y - a.y);
            CGFloat segmentStart = walked, segmentEnd = walked + length;
            walked = segmentEnd;
            // Segments wholly outside the span are skipped, as are zero-length ones, which would
            // divide by zero in `at`. `walked` has already advanced, so later segments keep their
            // positions.
            if (length == 0 || segmentEnd <= start || segmentStart >= end)
                continue;
            auto at = [&](CGFloat distance) {
                CGFloat t = std::clamp((distance - segmentStart) / length, 0.0, 1.0);
                return CGPoint { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
            };
            // Each polygon opens its own subpath at its first point inside the span, so separate
            // subpaths are never joined. For example, a segment from (0,0) to (100,0) with the
            // span 25…75 gives moveTo (25,0) and then lineTo (75,0).
            if (!drawing) {
                result.moveTo(at(std::max(start, segmentStart)));
                drawing = true;
            }
            result.addLineTo(at(std::min(end, segmentEnd)));
        }
    }
    return result;
}

}

void CAShapeLayer::drawOwnContent(CGContext& context)
{
    if (!m_path || m_path->isEmpty())
        return;
    if (m_fillColor && m_fillColor->alpha() > 0) {
        context.beginPath();
        context.addPath(*m_path);
        context.setFillColor(m_fillColor);
        context.fillPath(m_fillRule == CAShapeLayerFillRule::EvenOdd);
    }
    // No stroke is drawn for an absent or clear colour, a zero width, or a range such as start 0.6
    // with end 0.4.
    if (m_strokeColor && m_strokeColor->alpha() > 0 && m_lineWidth > 0 && m_strokeEnd > m_strokeStart) {
        context.beginPath();
        // The full range strokes the original path and keeps its curves; a partial range strokes
        // the trimmed polylines instead.
        if (m_strokeStart <= 0 && m_strokeEnd >= 1)
            context.addPath(*m_path);
        else
            context.addPath(trimmed(*m_path, m_strokeStart, m_strokeEnd));
        context.setStrokeColor(m_strokeColor);
        context.setLineWidth(m_lineWidth);
        context.setLineCap(m_lineCap);
        context.setLineJoin(m_lineJoin);
        context.strokePath();
    }
}
