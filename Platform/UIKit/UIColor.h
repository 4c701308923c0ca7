#pragma once

#include "CoreGraphics/CGColor.h"

#include <memory>

struct CIColor {
    CGFloat red { 0 };
    CGFloat green { 0 };
    CGFloat blue { 0 };
    CGFloat alpha { 1 };
};

// An immutable colour, grey (white, alpha) or RGB. Hue, saturation and brightness are derived.
class UIColor {
public:
    static std::shared_ptr<UIColor> make(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> makeWhite(CGFloat white, CGFloat alpha);
    static std::shared_ptr<UIColor> makeHSBA(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha);
    static std::shared_ptr<UIColor> make(const CGColorRef& color);
    static std::shared_ptr<UIColor> make(const CIColor& color);

    static std::shared_ptr<UIColor> clear();
    static std::shared_ptr<UIColor> black();
    static std::shared_ptr<UIColor> white();
    static std::shared_ptr<UIColor> gray();
    static std::shared_ptr<UIColor> darkGray();
    static std::shared_ptr<UIColor> lightGray();
    static std::shared_ptr<UIColor> red();
    static std::shared_ptr<UIColor> green();
    static std::shared_ptr<UIColor> blue();
    static std::shared_ptr<UIColor> cyan();
    static std::shared_ptr<UIColor> yellow();
    static std::shared_ptr<UIColor> magenta();
    static std::shared_ptr<UIColor> orange();
    static std::shared_ptr<UIColor> purple();
    static std::shared_ptr<UIColor> brown();
    static std::shared_ptr<UIColor> groupTableViewBackground();
    // The default tint of controls.
    static std::shared_ptr<UIColor> systemBlue();

    CGColorRef cgColor() const { return m_color; }
    CIColor ciColor() const;

    // False only for colours without RGB components, which this platform does not make.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    bool getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const;
    // False for RGB colours, as on the platform.
    bool getWhite(CGFloat* white, CGFloat* alpha) const;
    CGFloat alpha() const { return m_color->alpha(); }

    std::shared_ptr<UIColor> withAlphaComponent(CGFloat alpha) const;
    // Make this the fill or stroke colour (or both) of the current graphics context.
    void setFill() const;
    void setStroke() const;
    void set() const;
    bool isEqual(const UIColor& other) const { return *m_color == *other.m_color; }

private:
    CGColorRef m_color;
};

using UIColorRef = std::shared_ptr<UIColor>;

// Equality of two optional colours by value (shared_ptr's == compares addresses).
bool UIColorEqual(const UIColorRef& a, const UIColorRef& b);
