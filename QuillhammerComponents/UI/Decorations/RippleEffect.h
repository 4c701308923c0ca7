#pragma once

#include "QuartzCore/CAShapeLayer.h"
#include "UIKit/UIView.h"

#include <memory>
#include <vector>

namespace quillhammer {

// Three dark discs that grow from the centre of a view while fading, one after another, for
// ever, to draw the eye to it. They sit where the view's centre was at creation.
class RippleEffect {
public:
    explicit RippleEffect(std::shared_ptr<UIView> onView);

    // Removes the discs; calling it again does nothing.
    void deactivate();

    const std::vector<std::shared_ptr<CAShapeLayer>>& circles() const { return m_circles; }
    const std::shared_ptr<UIView>& view() const { return m_view; }
    bool isHidden() const { return m_isHidden; }

    static constexpr const char* animationKey = "ripple_effect";
    static constexpr CGFloat diameter = 75;

private:
    std::vector<std::shared_ptr<CAShapeLayer>> m_circles;
    std::shared_ptr<UIView> m_view;
    bool m_isHidden { false };
};

}
