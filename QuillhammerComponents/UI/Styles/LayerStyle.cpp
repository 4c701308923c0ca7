/*
 * Implements equality and the copy-with-change operations for the layer value types.
 */
#include "QuillhammerComponents/UI/Styles/LayerStyle.h"

#include <algorithm>

namespace quillhammer {

namespace {

bool sameColors(const std::vector<UIColorRef>& a, const std::vector<UIColorRef>& b)
{
    // The four-iterator std::equal gives false for lists of different lengths; two empty lists are
    // equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), UIColorEqual);
}

}

bool Gradient::operator==(const Gradient& other) const
{
    // Colours are compared with UIColorEqual, while locations and points are compared exactly.
    return sameColors(colors, other.colors) && locations == other.locations && startPoint == other.startPoint
        && endPoint == other.endPoint;
}

LayerStyle::LayerStyle(UIColorRef backgroundColor, std::optional<Gradient> backgroundGradient, float shadowOpacity, CGSize shadowOffset,
    CGFloat shadowRadius, UIColorRef shadowColor, CornerRadius cornerRadius, CGFloat borderWidth, UIColorRef borderColor)
    : m_backgroundColor(std::move(backgroundColor))
    , m_backgroundGradient(std::move(backgroundGradient))
    , m_shadowOpacity(shadowOpacity)
    , m_shadowOffset(shadowOffset)
    , m_shadowRadius(shadowRadius)
    , m_shadowColor(std::move(shadowColor))
    , m_cornerRadius(cornerRadius)
    , m_borderWidth(borderWidth)
    , m_borderColor(std::move(borderColor))
{
}

// The whole style is copied and one field replaced; the receiver is never changed.
LayerStyle LayerStyle::with(UIColorRef backgroundColor) const
{
    LayerStyle copy = *this;
    copy.m_backgroundColor = std::move(backgroundColor);
    return copy;
}

LayerStyle LayerStyle::withShadowStyle(const LayerStyle& shadowStyle) const
{
    LayerStyle copy = *this;
    // Only the four shadow fields come from shadowStyle; its background, corners and border are
    // ignored.
    copy.m_shadowOpacity = shadowStyle.m_shadowOpacity;
    copy.m_shadowOffset = shadowStyle.m_shadowOffset;
    copy.m_shadowRadius = shadowStyle.m_shadowRadius;
    copy.m_shadowColor = shadowStyle.m_shadowColor;
    return copy;
}

LayerStyle LayerStyle::with(const CornerRadius& cornerRadius) const
{
    LayerStyle copy = *this;
    copy.m_cornerRadius = cornerRadius;
    return copy;
}

LayerStyle LayerStyle::with(CGFloat borderWidth, UIColorRef borderColor) const
{
    LayerStyle copy = *this;
    copy.m_borderWidth = borderWidth;
    copy.m_borderColor = std::move(borderColor);
    return copy;
}

bool LayerStyle::operator==(const LayerStyle& other) const
{
    // Floats are compared exactly, so 0.06f and a computed 0.0600001f differ.
    return UIColorEqual(m_backgroundColor, other.m_backgroundColor) && m_backgroundGradient == other.m_backgroundGradient
        && m_shadowOpacity == other.m_shadowOpacity && m_shadowOffset == other.m_shadowOffset && m_shadowRadius == other.m_shadowRadius
        && UIColorEqual(m_shadowColor, other.m_shadowColor) && m_cornerRadius == other.m_cornerRadius
        && m_borderWidth == other.m_borderWidth && UIColorEqual(m_borderColor, other.m_borderColor);
}

}
