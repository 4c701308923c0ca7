#pragma once

#include "QuartzCore/CAGradientLayer.h"
#include "UIKit/Controls/UIButton.h"

namespace quillhammer {

// The colour wheel's small round switch between the hue ring and a grey ring. It shows the mode
// a tap switches to: a grey disc while in hue mode, a warm (or the last hue's) disc in grey mode.
class ColorModeToggleButton : public UIButton {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class ColorState { hue, grayscale };

    static std::shared_ptr<ColorModeToggleButton> make(const CGRect& frame = {});
    ColorModeToggleButton(Token, const CGRect& frame);

    ColorState colorState() const { return m_colorState; }
    void setColorState(ColorState state) { m_colorState = state; }
    // Made on first use.
    const std::shared_ptr<CAGradientLayer>& hueColorGradientLayer();
    const std::shared_ptr<CAGradientLayer>& grayColorGradientLayer();

    void layoutSubviews() override;
    void layoutGradientLayer();
    void toggleState(UIControl& sender);

private:
    static std::shared_ptr<CAGradientLayer> makeGradient(std::vector<CGColorRef> colors);

    ColorState m_colorState { ColorState::hue };
    std::shared_ptr<CAGradientLayer> m_hueColorGradientLayer;
    std::shared_ptr<CAGradientLayer> m_grayColorGradientLayer;
};

}
