/*
 * Implements UIColor as a holder of one CGColorRef. Every factory ends in make(CGColorRef): grey
 * colours go through CGColor::makeGray, RGB ones through makeRGB, and makeHSBA first converts its
 * arguments to RGB. The readers query the stored CGColor, and getHue recomputes HSB from RGB on
 * each call. setFill and setStroke hand the colour to the current graphics context, if one exists.
 */
#include "UIKit/UIColor.h"

#include "UIKit/UIGraphics.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UIColor> UIColor::make(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return make(CGColor::makeRGB(red, green, blue, alpha));
}

std::shared_ptr<UIColor> UIColor::makeWhite(CGFloat white, CGFloat alpha)
{
    return make(CGColor::makeGray(white, alpha));
}

std::shared_ptr<UIColor> UIColor::makeHSBA(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha)
{
    // Non-finite hues become 0. Taking the fractional part also wraps negative hues, so -0.25
    // becomes 0.75.
    CGFloat h = std::isfinite(hue) ? hue - std::floor(hue) : 0;
    // A hue of exactly 1 is red, like 0; fmod-style wrapping keeps it in [0, 1).
    CGFloat s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(brightness, 0.0, 1.0);
    // The hue selects one of six 60-degree sectors (i), and f is the position within that sector.
    // For example, hue 0.5 with s=1 and v=1 gives sector 3, i=3 and f=0, so p=0 and q=1, which
    // yields (0, 1, 1), cyan.
    CGFloat sector = h * 6;
    // The % 6 keeps i in the range 0 to 5 should h*6 round up to exactly 6.
    int i = static_cast<int>(std::floor(sector)) % 6;
    CGFloat f = sector - std::floor(sector);
    CGFloat p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // These defaults are sector 0, running from red toward yellow.
    CGFloat r = v, g = t, b = p;
    switch (i) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
    }
    return make(r, g, b, alpha);
}

std::shared_ptr<UIColor> UIColor::make(const CGColorRef& color)
{
    auto result = std::make_shared<UIColor>();
    // A null CGColorRef becomes transparent black, so the readers below, which dereference
    // m_color, have an object to read.
    result->m_color = color ? color : CGColor::makeGray(0, 0);
    return result;
}

std::shared_ptr<UIColor> UIColor::make(const CIColor& c) { return make(c.red, c.green, c.blue, c.alpha); }

std::shared_ptr<UIColor> UIColor::clear() { return makeWhite(0, 0); }
std::shared_ptr<UIColor> UIColor::black() { return makeWhite(0, 1); }
std::shared_ptr<UIColor> UIColor::white() { return makeWhite(1, 1); }
std::shared_ptr<UIColor> UIColor::gray() { return makeWhite(0.5, 1); }
std::shared_ptr<UIColor> UIColor::darkGray() { return makeWhite(1.0 / 3, 1); }
std::shared_ptr<UIColor> UIColor::lightGray() { return makeWhite(2.0 / 3, 1); }
std::shared_ptr<UIColor> UIColor::red() { return make(1, 0, 0, 1); }
std::shared_ptr<UIColor> UIColor::green() { return make(0, 1, 0, 1); }
std::shared_ptr<UIColor> UIColor::blue() { return make(0, 0, 1, 1); }
std::shared_ptr<UIColor> UIColor::cyan() { return make(0, 1, 1, 1); }
std::shared_ptr<UIColor> UIColor::yellow() { return make(1, 1, 0, 1); }
std::shared_ptr<UIColor> UIColor::magenta() { return make(1, 0, 1, 1); }
std::shared_ptr<UIColor> UIColor::orange() { return make(1, 0.5, 0, 1); }
std::shared_ptr<UIColor> UIColor::purple() { return make(0.5, 0, 0.5, 1); }
std::shared_ptr<UIColor> UIColor::brown() { return make(0.6, 0.4, 0.2, 1); }
std::shared_ptr<UIColor> UIColor::groupTableViewBackground() { return make(239.0 / 255, 239.0 / 255, 244.0 / 255, 1); }
std::shared_ptr<UIColor> UIColor::systemBlue() { return make(0, 122.0 / 255, 1, 1); }

CIColor UIColor::ciColor() const
{
    return { m_color->red(), m_color->green(), m_color->blue(), m_color->alpha() };
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    if (red)
        *red = m_color->red();
    if (green)
        *green = m_color->green();
    if (blue)
        *blue = m_color->blue();
    if (alpha)
        *alpha = m_color->alpha();
    return true;
}

bool UIColor::getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const
{
    CGFloat r = m_color->red(), g = m_color->green(), b = m_color->blue();
    // Converts RGB to hue, saturation and value. For (1, 0.5, 0): red is the maximum, delta is 1,
    // and h = 0.5/6 ≈ 0.083 (30°), with saturation 1 and brightness 1.
    CGFloat maximum = std::max({ r, g, b }), minimum = std::min({ r, g, b }), delta = maximum - minimum;
    CGFloat h = 0;
    // Greys have delta 0, so they keep hue 0.
    if (delta > 0) {
        if (maximum == r)
            h = std::fmod((g - b) / delta, 6.0);
        else if (maximum == g)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        h /= 6;
        // A negative hue only arises when red is the maximum and g < b. For (1, 0, 0.5): -0.5/6 ≈
        // -0.083, which becomes ≈ 0.917.
        if (h < 0)
            h += 1;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = maximum > 0 ? delta / maximum : 0;
    if (brightness)
        *brightness = maximum;
    if (alpha)
        *alpha = m_color->alpha();
    return true;
}

bool UIColor::getWhite(CGFloat* white, CGFloat* alpha) const
{
    // RGB colours return false and leave the outputs untouched. For greys, the white level is read
    // through red().
    if (m_color->model() != CGColor::Model::Gray)
        return false;
    if (white)
        *white = m_color->red();
    if (alpha)
        *alpha = m_color->alpha();
    return true;
}

// Builds a new colour; this one is unchanged.
std::shared_ptr<UIColor> UIColor::withAlphaComponent(CGFloat alpha) const { return make(m_color->copyWithAlpha(alpha)); }

bool UIColorEqual(const UIColorRef& a, const UIColorRef& b)
{
    // Two nulls count as equal; one null against a colour does not.
    if (!a || !b)
        return !a && !b;
    return a->isEqual(*b);
}

void UIColor::setFill() const
{
    if (auto context = UIGraphicsGetCurrentContext())
        context->setFillColor(m_color);
}

void UIColor::setStroke() const
{
    if (auto context = UIGraphicsGetCurrentContext())
        context->setStrokeColor(m_color);
}

void UIColor::set() const
{
    setFill();
    setStroke();
}
