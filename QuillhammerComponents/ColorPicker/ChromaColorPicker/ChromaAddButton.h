#pragma once

#include "QuartzCore/CAShapeLayer.h"
#include "UIKit/Controls/UIButton.h"

namespace quillhammer {

// The colour wheel's centre button: a disc of the current colour with a white plus sign.
class ChromaAddButton : public UIButton {
public:
    static std::shared_ptr<ChromaAddButton> make(const CGRect& frame = {}) { return std::make_shared<ChromaAddButton>(frame); }
    explicit ChromaAddButton(const CGRect& frame = {});

    const UIColorRef& color() const { return m_color; }
    // Fills the disc and rims it a little darker.
    void setColor(UIColorRef color);
    const std::shared_ptr<CAShapeLayer>& circleLayer() const { return m_circleLayer; }
    const std::shared_ptr<CAShapeLayer>& plusIconLayer() const { return m_plusIconLayer; }

    void layoutCircleLayer();
    void layoutPlusIconLayer();
    void layoutSubviews() override;

private:
    void createGraphics();

    UIColorRef m_color { UIColor::gray() };
    std::shared_ptr<CAShapeLayer> m_circleLayer;
    std::shared_ptr<CAShapeLayer> m_plusIconLayer;
};

}
