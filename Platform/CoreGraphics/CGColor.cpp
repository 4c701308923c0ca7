/*
 * Makes grey and RGB colours, copies a colour with a new alpha, and compares colour references;
 * alpha is always the last stored component, which copyWithAlpha relies on.
 */
#include "CoreGraphics/CGColor.h"

std::shared_ptr<CGColor> CGColor::makeGray(CGFloat white, CGFloat alpha)
{
    auto color = std::make_shared<CGColor>();
    color->m_model = Model::Gray;
    color->m_components = { white, alpha };
    return color;
}

std::shared_ptr<CGColor> CGColor::makeRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    auto color = std::make_shared<CGColor>();
    color->m_model = Model::RGB;
    color->m_components = { red, green, blue, alpha };
    return color;
}

std::shared_ptr<CGColor> CGColor::copyWithAlpha(CGFloat alpha) const
{
    auto color = std::make_shared<CGColor>(*this);
    color->m_components.back() = alpha;
    return color;
}

bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b)
{
    // Exactly one absent reference compares unequal; two absent ones are equal.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}
