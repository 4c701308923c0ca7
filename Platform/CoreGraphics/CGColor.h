#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <memory>
#include <vector>

// A colour in a grey space (white, alpha) or an RGB space (red, green, blue, alpha).
// Components are stored as given: extended values outside 0…1 survive, drawing clamps them.
class CGColor {
public:
    enum class Model { Gray, RGB };

    static std::shared_ptr<CGColor> makeGray(CGFloat white, CGFloat alpha);
    static std::shared_ptr<CGColor> makeRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

    Model model() const { return m_model; }
    std::size_t numberOfComponents() const { return m_components.size(); }
    const std::vector<CGFloat>& components() const { return m_components; }
    CGFloat alpha() const { return m_components.back(); }

    CGFloat red() const { return m_components[0]; }
    CGFloat green() const { return m_model == Model::Gray ? m_components[0] : m_components[1]; }
    CGFloat blue() const { return m_model == Model::Gray ? m_components[0] : m_components[2]; }

    std::shared_ptr<CGColor> copyWithAlpha(CGFloat alpha) const;
    bool operator==(const CGColor&) const = default;

private:
    Model m_model { Model::RGB };
    std::vector<CGFloat> m_components;
};

using CGColorRef = std::shared_ptr<CGColor>;

// Two colour references are equal when both are absent or both hold equal colours.
bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b);
