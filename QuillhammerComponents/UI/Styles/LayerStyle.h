/*
 * Value types describing a layer's paint: a gradient, a corner rounding, and LayerStyle, which
 * bundles them with background, shadow and border. LayerStyle has no setters; changed copies come
 * from its with… operations.
 */
#pragma once

#include "QuartzCore/CALayer.h"
#include "UIKit/UIColor.h"

#include <optional>
#include <vector>

namespace quillhammer {

// A gradient with colour stops and direction; equality compares colours with UIColorEqual.
struct Gradient {
    Gradient(std::vector<UIColorRef> colors, std::vector<CGFloat> locations, CGPoint start, CGPoint end)
        : colors(std::move(colors)), locations(std::move(locations)), startPoint(start), endPoint(end)
    {
    }

    std::vector<UIColorRef> colors;
    // One stop per colour, in 0…1.
    std::vector<CGFloat> locations;
    // Unit coordinates of the layer.
    CGPoint startPoint;
    CGPoint endPoint;

    bool operator==(const Gradient& other) const;
};

struct CornerRadius {
    // Takes the mask first and the radius second, the reverse of the member order, as in
    // CornerRadius(kCALayerAllCorners, 14).
    CornerRadius(unsigned corners, CGFloat radius) : radius(radius), corners(corners) { }

    CGFloat radius;
    // A CACornerMask; kCALayerAllCorners (15) rounds all four.
    unsigned corners;

    // The defaulted comparison checks radius and corners memberwise.
    bool operator==(const CornerRadius&) const = default;
};

// How a view's layer is painted. Read-only; variants come from the with… operations.
class LayerStyle {
public:
    LayerStyle(UIColorRef backgroundColor, std::optional<Gradient> backgroundGradient, float shadowOpacity, CGSize shadowOffset,
        CGFloat shadowRadius, UIColorRef shadowColor, CornerRadius cornerRadius, CGFloat borderWidth, UIColorRef borderColor);

    const UIColorRef& backgroundColor() const { return m_backgroundColor; }
    const std::optional<Gradient>& backgroundGradient() const { return m_backgroundGradient; }
    float shadowOpacity() const { return m_shadowOpacity; }
    CGSize shadowOffset() const { return m_shadowOffset; }
    CGFloat shadowRadius() const { return m_shadowRadius; }
    const UIColorRef& shadowColor() const { return m_shadowColor; }
    const CornerRadius& cornerRadius() const { return m_cornerRadius; }
    CGFloat borderWidth() const { return m_borderWidth; }
    const UIColorRef& borderColor() const { return m_borderColor; }

    // A copy with only the background colour replaced.
    LayerStyle with(UIColorRef backgroundColor) const;
    // The four shadow fields of `shadowStyle`, everything else of this style.
    LayerStyle withShadowStyle(const LayerStyle& shadowStyle) const;
    // A copy with only the corner rounding replaced.
    LayerStyle with(const CornerRadius& cornerRadius) const;
    // A copy with the border width and colour replaced together.
    LayerStyle with(CGFloat borderWidth, UIColorRef borderColor) const;

    // Every field must match; the three colours compare by UIColorEqual and the optional gradient
    // compares by Gradient equality.
    bool operator==(const LayerStyle& other) const;

private:
    UIColorRef m_backgroundColor;
    std::optional<Gradient> m_backgroundGradient;
    // The shadow opacity is a float, unlike the CGFloat fields beside it.
    float m_shadowOpacity;
    CGSize m_shadowOffset;
    CGFloat m_shadowRadius;
    UIColorRef m_shadowColor;
    CornerRadius m_cornerRadius;
    CGFloat m_borderWidth;
    UIColorRef m_borderColor;
};

}
