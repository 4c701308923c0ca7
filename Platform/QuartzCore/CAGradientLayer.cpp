/*
 * Key-value access to the gradient's colors and end points, falling back to CALayer for other
 * keys, and drawing of the gradient clipped to the layer's rounded shape.
 */
#include "QuartzCore/CAGradientLayer.h"

std::optional<CAValue> CAGradientLayer::valueForKey(const std::string& key) const
{
    if (key == "colors") return m_colors;
    if (key == "startPoint") return m_startPoint;
    if (key == "endPoint") return m_endPoint;
    return CALayer::valueForKey(key);
}

bool CAGradientLayer::setValueForKey(const std::string& key, const CAValue& value)
{
    if (key == "colors") {
        auto colors = std::get_if<std::vector<CGColorRef>>(&value);
        // A non-colour value for "colors" is refused with false and never reaches CALayer.
        return colors && (m_colors = *colors, true);
    }
    auto point = std::get_if<CGPoint>(&value);
    // A non-point value for these keys falls through to CALayer's handling.
    if (key == "startPoint" && point) return m_startPoint = *point, true;
    if (key == "endPoint" && point) return m_endPoint = *point, true;
    return CALayer::setValueForKey(key, value);
}

void CAGradientLayer::drawOwnContent(CGContext& context)
{
    if (m_colors.empty())
        return;
    CGRect b = bounds();
    // Saving the graphics state keeps the clip from leaking into later drawing.
    context.saveGState();
    context.beginPath();
    context.addPath(CGPath::roundedRect(b, cornerRadius(), maskedCorners()));
    context.clip();
    // Unit points map onto the bounds: bounds (0, 0, 100, 200) with start (0.5, 0) give (50, 0).
    CGPoint start { b.minX() + m_startPoint.x * b.width(), b.minY() + m_startPoint.y * b.height() };
    CGPoint end { b.minX() + m_endPoint.x * b.width(), b.minY() + m_endPoint.y * b.height() };
    context.drawLinearGradient(m_colors, m_locations, start, end);
    context.restoreGState();
}
