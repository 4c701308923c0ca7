#pragma once

#include "QuartzCore/CALayer.h"

// An axial gradient over the layer's bounds, rounded by its corner radius.
class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> make() { return std::make_shared<CAGradientLayer>(); }

    const std::vector<CGColorRef>& colors() const { return m_colors; }
    void setColors(std::vector<CGColorRef> colors) { change("colors", m_colors, std::move(colors)); }
    // One stop per colour in 0…1; empty spreads the colours evenly.
    const std::vector<CGFloat>& locations() const { return m_locations; }
    void setLocations(std::vector<CGFloat> locations)
    {
        m_locations = std::move(locations);
        noteChange();
    }
    // In unit coordinates of the bounds: (0, 0) top left, (1, 1) bottom right.
    CGPoint startPoint() const { return m_startPoint; }
    void setStartPoint(CGPoint point) { change("startPoint", m_startPoint, point); }
    CGPoint endPoint() const { return m_endPoint; }
    void setEndPoint(CGPoint point) { change("endPoint", m_endPoint, point); }

    std::optional<CAValue> valueForKey(const std::string& key) const override;
    bool setValueForKey(const std::string& key, const CAValue& value) override;
    void drawOwnContent(CGContext& context) override;
    std::shared_ptr<CALayer> copyProperties() const override { return std::make_shared<CAGradientLayer>(*this); }

private:
    std::vector<CGColorRef> m_colors;
    std::vector<CGFloat> m_locations;
    CGPoint m_startPoint { 0.5, 0 };
    CGPoint m_endPoint { 0.5, 1 };
};
