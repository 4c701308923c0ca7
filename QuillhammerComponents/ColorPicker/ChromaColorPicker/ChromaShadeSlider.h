#pragma once

#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaHandle.h"
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaSliderTrackLayer.h"

#include "UIKit/Controls/UIControl.h"

namespace quillhammer {

class ChromaShadeSlider;

class ChromaShadeSliderDelegate {
public:
    virtual ~ChromaShadeSliderDelegate() = default;
    virtual void shadeSliderChoseColor(ChromaShadeSlider& slider, const UIColorRef& color) = 0;
};

// A horizontal control whose value in −1…1 takes a base colour towards black (left half) or
// white (right half); 0 is the base colour. Dragging the thumb (a touch must start on it) sends
// valueChanged at every step and editingDidEnd at the end; a double tap on the thumb returns it
// to the middle. The delegate hears of every shade chosen, except the base colour itself while
// dragging.
class ChromaShadeSlider : public UIControl {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<ChromaShadeSlider> make(const CGRect& frame = {});
    ChromaShadeSlider(Token, const CGRect& frame);

    CGFloat currentValue() const { return m_currentValue; }
    // The owner calls updateHandleLocation() afterwards.
    void setCurrentValue(CGFloat value) { m_currentValue = value; }
    const std::shared_ptr<ChromaSliderTrackLayer>& trackLayer() const { return m_trackLayer; }
    const std::shared_ptr<ChromaHandle>& handleView() const { return m_handleView; }
    CGFloat handleCenterX() const { return m_handleCenterX; }
    void setHandleCenterX(CGFloat x) { m_handleCenterX = x; }
    std::shared_ptr<ChromaShadeSliderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ChromaShadeSliderDelegate>& delegate) { m_delegate = delegate; }
    const UIColorRef& primaryColor() const { return m_primaryColor; }
    void setPrimaryColor(UIColorRef color);

    // The thumb is a square as high as the slider.
    CGFloat handleWidth() const { return bounds().height(); }
    // The shade of the primary colour for the current value.
    UIColorRef currentColor() const;

    void layoutLayerFrames();
    void layoutHandleFrame();
    void updateHandleLocation();
    void changeColorHue(const UIColorRef& color);
    void updateGradientTrack(const UIColorRef& color);
    void resetHandleToCenter();

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    bool beginTracking(UITouch& touch, UIEvent* event) override;
    bool continueTracking(UITouch& touch, UIEvent* event) override;
    void endTracking(UITouch* touch, UIEvent* event) override;
    void doubleTapRecognized(UIGestureRecognizer& recognizer);

    // How far the track's ends go towards black and white.
    static constexpr CGFloat trackShadeAmount = 0.65;

private:
    void commonInit();

    CGFloat m_currentValue { 0 };
    std::shared_ptr<ChromaSliderTrackLayer> m_trackLayer { ChromaSliderTrackLayer::make() };
    std::shared_ptr<ChromaHandle> m_handleView { ChromaHandle::make() };
    CGFloat m_handleCenterX { 0 };
    std::weak_ptr<ChromaShadeSliderDelegate> m_delegate;
    UIColorRef m_primaryColor { UIColor::gray() };
    CGSize m_laidOutSize {};
};

}
