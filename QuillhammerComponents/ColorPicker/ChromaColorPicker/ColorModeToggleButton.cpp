/*
 * Keeps a hue gradient layer and a grey gradient layer on a round button and shows one of them
 * according to colorState. A tap flips the state and swaps which layer is shown.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ColorModeToggleButton.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

namespace quillhammer {

ColorModeToggleButton::ColorModeToggleButton(Token, const CGRect& frame)
    : UIButton(frame)
{
}

std::shared_ptr<ColorModeToggleButton> ColorModeToggleButton::make(const CGRect& frame)
{
    auto button = std::make_shared<ColorModeToggleButton>(Token {}, frame);
    button->layer()->setBackgroundColor(UIColor::clear()->cgColor());
    button->layer()->addSublayer(button->hueColorGradientLayer());
    button->layer()->addSublayer(button->grayColorGradientLayer());
    // The button flips its own state on every tap, independent of the picker.
    button->addTarget(button, &ColorModeToggleButton::toggleState, UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<CAGradientLayer> ColorModeToggleButton::makeGradient(std::vector<CGColorRef> colors)
{
    auto gradient = CAGradientLayer::make();
    // The hidden action is off as well, so switching modes swaps the discs at once.
    gradient->setActions({ { "position", nullptr }, { "bounds", nullptr }, { "colors", nullptr }, { "hidden", nullptr } });
    gradient->setStartPoint({ 0, 0 });
    gradient->setEndPoint({ 1, 1 });
    gradient->setColors(std::move(colors));
    return gradient;
}

const std::shared_ptr<CAGradientLayer>& ColorModeToggleButton::hueColorGradientLayer()
{
    if (!m_hueColorGradientLayer) {
        // The layer is made on first request, with a fixed two-stop start that the picker later
        // replaces with the hue it leaves.
        m_hueColorGradientLayer = makeGradient({ CGColor::makeRGB(250 / 255.0, 217 / 255.0, 97 / 255.0, 1),
            CGColor::makeRGB(247 / 255.0, 107 / 255.0, 28 / 255.0, 1) });
        m_hueColorGradientLayer->setFrame(bounds());
    }
    return m_hueColorGradientLayer;
}

const std::shared_ptr<CAGradientLayer>& ColorModeToggleButton::grayColorGradientLayer()
{
    if (!m_grayColorGradientLayer) {
        auto gray = UIColor::make(0.5, 0.5, 0.5, 1);
        m_grayColorGradientLayer = makeGradient({ gray->cgColor(), darkerColor(gray, 0.25)->cgColor() });
        m_grayColorGradientLayer->setFrame(bounds());
    }
    return m_grayColorGradientLayer;
}

void ColorModeToggleButton::layoutSubviews()
{
    UIButton::layoutSubviews();
    layer()->setMasksToBounds(true);
    // A corner radius of half the width turns a square button into a disc.
    layer()->setCornerRadius(bounds().width() / 2);
    layoutGradientLayer();
}

void ColorModeToggleButton::layoutGradientLayer()
{
    hueColorGradientLayer()->setFrame(bounds());
    grayColorGradientLayer()->setFrame(bounds());
    bool hue = m_colorState == ColorState::hue;
    // The visible disc is the mode a tap leads to: grey while in hue mode, and the hue gradient
    // while in grey mode.
    m_grayColorGradientLayer->setHidden(!hue);
    m_hueColorGradientLayer->setHidden(hue);
}

void ColorModeToggleButton::toggleState(UIControl&)
{
    m_colorState = m_colorState == ColorState::hue ? ColorState::grayscale : ColorState::hue;
    layoutGradientLayer();
}

}
