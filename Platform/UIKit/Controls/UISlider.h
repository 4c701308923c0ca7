#pragma once

#include "UIKit/Controls/UIControl.h"

// A thumb on a track choosing a value between minimumValue and maximumValue. Dragging the thumb
// (a touch that lands on it; touches elsewhere on the track do nothing) moves the value and sends
// valueChanged with every change, or once at the end when not continuous. While it drags the
// thumb, recognisers of the views around it (a scroll view's pan) do not begin.
class UISlider : public UIControl {
public:
    static std::shared_ptr<UISlider> make(const CGRect& frame = {}) { return std::make_shared<UISlider>(frame); }
    explicit UISlider(const CGRect& frame = {});

    float value() const { return m_value; }
    // Clamped to the range; sends no event, as on the platform. The value changes at once; when
    // `animated` the thumb and tracks glide to it over valueAnimationDuration on the clock.
    void setValue(float value, bool animated = false);
    static constexpr double valueAnimationDuration = 0.25;
    float minimumValue() const { return m_minimum; }
    void setMinimumValue(float value);
    float maximumValue() const { return m_maximum; }
    void setMaximumValue(float value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    // Null: the tint colour (minimum track), light grey (maximum track), white (thumb).
    UIColorRef minimumTrackTintColor() const { return m_minimumTrackTint; }
    void setMinimumTrackTintColor(UIColorRef color);
    UIColorRef maximumTrackTintColor() const { return m_maximumTrackTint; }
    void setMaximumTrackTintColor(UIColorRef color);
    UIColorRef thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(UIColorRef color);

    CGRect trackRectForBounds(const CGRect& bounds) const;
    CGRect thumbRectForBounds(const CGRect& bounds, const CGRect& track, float value) const;

    CGSize intrinsicContentSize() const override { return { noIntrinsicMetric, intrinsicHeight }; }
    CGSize sizeThatFits(CGSize size) const override { return { size.width, intrinsicHeight }; }
    void layoutSubviews() override;
    void tintColorDidChange() override;

    bool beginTracking(UITouch& touch, UIEvent* event) override;
    bool continueTracking(UITouch& touch, UIEvent* event) override;
    void endTracking(UITouch* touch, UIEvent* event) override;
    bool preventsGestureRecognizer(const UIGestureRecognizer& recognizer) const override;

    static constexpr CGFloat thumbDiameter = 28;
    static constexpr CGFloat trackHeight = 4;
    static constexpr CGFloat intrinsicHeight = 31;
    // A touch this close to the thumb grabs it.
    static constexpr CGFloat thumbTouchMargin = 10;

private:
    void updateLayers();
    void placeParts();
    void holdPartsStill(bool still);
    float valueAt(CGFloat thumbOriginX) const;

    float m_value { 0 };
    float m_minimum { 0 };
    float m_maximum { 1 };
    bool m_continuous { true };
    UIColorRef m_minimumTrackTint;
    UIColorRef m_maximumTrackTint;
    UIColorRef m_thumbTint;
    CALayerRef m_minimumTrack;
    CALayerRef m_maximumTrack;
    CALayerRef m_thumb;
    // Where the finger holds the thumb, from the thumb's left edge.
    CGFloat m_grabOffset { 0 };
    float m_valueAtBegin { 0 };
};

using UISliderRef = std::shared_ptr<UISlider>;
