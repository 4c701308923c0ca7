#pragma once

#include "QuartzCore/CAShapeLayer.h"
#include "UIKit/UIView.h"

#include <optional>

namespace quillhammer {

// The round colour disc with a white rim that serves as the thumb of the colour wheel and of the
// shade slider.
class ChromaHandle : public UIView {
public:
    static std::shared_ptr<ChromaHandle> make(const CGRect& frame = {}) { return std::make_shared<ChromaHandle>(frame); }
    explicit ChromaHandle(const CGRect& frame = {});

    const UIColorRef& color() const { return m_color; }
    // Takes effect at once: the disc never fades from one colour to the next.
    void setColor(UIColorRef color);
    const std::shared_ptr<CAShapeLayer>& circleLayer() const { return m_circleLayer; }

    // A value gives the disc a soft black shadow at that offset; none changes nothing.
    std::optional<CGSize> shadowOffset() const;
    void setShadowOffset(std::optional<CGSize> offset);

    // Stores the frame and re-lays the disc for it.
    void setFrame(const CGRect& frame);
    void layoutCircleLayer();
    void layoutSubviews() override;

    // The rim is a fraction of the width.
    static constexpr CGFloat rimDivisor = 8.75;

private:
    UIColorRef m_color { UIColor::black() };
    std::shared_ptr<CAShapeLayer> m_circleLayer { CAShapeLayer::make() };
};

}
