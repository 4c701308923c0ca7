/*
 * Declares a layer that draws one optional path, filled and then stroked, with typed accessors for
 * its paint and stroke settings. Setters for keyed properties go through `change` with the
 * property's key, while line cap, line join and fill rule only call noteChange. Those last three
 * are also absent from the keyed lookup in the .cpp. Width and stroke range are clamped on every
 * way in, so stored values stay within range.
 */
#pragma once

#include "QuartzCore/CALayer.h"

// NonZero is the default. EvenOdd is passed to fillPath as true.
enum class CAShapeLayerFillRule { NonZero, EvenOdd };

// A layer that fills and strokes a path in its own coordinates.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> make() { return std::make_shared<CAShapeLayer>(); }

    const std::optional<CGPath>& path() const { return m_path; }
    void setPath(std::optional<CGPath> path);
    // Opaque black unless set; null fills nothing.
    const CGColorRef& fillColor() const { return m_fillColor; }
    void setFillColor(CGColorRef color) { change("fillColor", m_fillColor, std::move(color)); }
    // None unless set.
    const CGColorRef& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(CGColorRef color) { change("strokeColor", m_strokeColor, std::move(color)); }
    CGFloat lineWidth() const { return m_lineWidth; }
    // A negative width is clamped to 0, which disables stroking in drawOwnContent.
    void setLineWidth(CGFloat width) { change("lineWidth", m_lineWidth, std::max(0.0, width)); }
    // The part of the path's length that is stroked, 0…1.
    CGFloat strokeStart() const { return m_strokeStart; }
    // Start and end are clamped separately, so start may end up beyond end, and in that case
    // nothing is stroked.
    void setStrokeStart(CGFloat value) { change("strokeStart", m_strokeStart, std::clamp(value, 0.0, 1.0)); }
    CGFloat strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(CGFloat value) { change("strokeEnd", m_strokeEnd, std::clamp(value, 0.0, 1.0)); }
    CGLineCap lineCap() const { return m_lineCap; }
    void setLineCap(CGLineCap cap)
    {
        m_lineCap = cap;
        noteChange();
    }
    CGLineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(CGLineJoin join)
    {
        m_lineJoin = join;
        noteChange();
    }
    CAShapeLayerFillRule fillRule() const { return m_fillRule; }
    void setFillRule(CAShapeLayerFillRule rule)
    {
        m_fillRule = rule;
        noteChange();
    }

    std::optional<CAValue> valueForKey(const std::string& key) const override;
    bool setValueForKey(const std::string& key, const CAValue& value) override;
    void drawOwnContent(CGContext& context) override;
    // The copy constructor duplicates every field, including the path and the colour references.
    std::shared_ptr<CALayer> copyProperties() const override { return std::make_shared<CAShapeLayer>(*this); }

private:
    std::optional<CGPath> m_path;
    CGColorRef m_fillColor { CGColor::makeGray(0, 1) };
    CGColorRef m_strokeColor;
    CGFloat m_lineWidth { 1 };
    CGFloat m_strokeStart { 0 };
    CGFloat m_strokeEnd { 1 };
    CGLineCap m_lineCap { CGLineCap::Butt };
    CGLineJoin m_lineJoin { CGLineJoin::Miter };
    CAShapeLayerFillRule m_fillRule { CAShapeLayerFillRule::NonZero };
};
