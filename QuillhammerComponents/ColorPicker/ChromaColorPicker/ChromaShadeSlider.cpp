/*
 * Maps the slider's value to a shade of its primary colour and keeps the track gradient, the
 * thumb's position and the thumb's colour in step with it. Dragging goes through beginTracking and
 * continueTracking, which write the value from the touch's x. setPrimaryColor, resetHandleToCenter
 * and layout work from the stored value instead. The shade reaches the delegate through
 * changeColorHue or through the reset.
 */
#include "QuillhammerComponents/ColorPicker/ChromaColorPicker/ChromaShadeSlider.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIColorUtilities.h"

#include "QuartzCore/CATransaction.h"
#include "UIKit/Gestures/UITapGestureRecognizer.h"

#include <algorithm>

namespace quillhammer {

ChromaShadeSlider::ChromaShadeSlider(Token, const CGRect& frame)
    : UIControl(frame)
{
}

std::shared_ptr<ChromaShadeSlider> ChromaShadeSlider::make(const CGRect& frame)
{
    auto slider = std::make_shared<ChromaShadeSlider>(Token {}, frame);
    // commonInit runs after make_shared because it needs shared_from_this for the double-tap
    // target.
    slider->commonInit();
    return slider;
}

void ChromaShadeSlider::commonInit()
{
    setBackgroundColor(nullptr);
    m_handleCenterX = bounds().width() / 2;

    m_trackLayer->setBackgroundColor(UIColor::blue()->cgColor());
    m_trackLayer->setMasksToBounds(true);
    m_trackLayer->setActions({ { "position", nullptr }, { "bounds", nullptr }, { "path", nullptr } });
    layer()->addSublayer(m_trackLayer);

    m_handleView->setColor(UIColor::blue());
    m_handleView->circleLayer()->setBorderWidth(3);
    // Touches pass through the thumb to the slider, whose beginTracking tests the thumb's frame.
    m_handleView->setUserInteractionEnabled(false);
    addSubview(m_handleView);

    auto doubleTap = UITapGestureRecognizer::make();
    doubleTap->setNumberOfTapsRequired(2);
    auto self = std::static_pointer_cast<ChromaShadeSlider>(shared_from_this());
    doubleTap->addTarget(self, &ChromaShadeSlider::doubleTapRecognized);
    addGestureRecognizer(doubleTap);

    layoutLayerFrames();
    // With the value still 0, this only colours the thumb and the delegate hears nothing.
    changeColorHue(currentColor());
    updateGradientTrack(m_primaryColor);
}

void ChromaShadeSlider::setPrimaryColor(UIColorRef color)
{
    m_primaryColor = std::move(color);
    changeColorHue(currentColor());
    updateGradientTrack(m_primaryColor);
}

UIColorRef ChromaShadeSlider::currentColor() const
{
    // The sign picks white or black and the magnitude is the blend amount, so a value of −0.5
    // passes 0.5 towards black.
    if (m_currentValue >= 0)
        return blendColors(m_primaryColor, UIColor::white(), m_currentValue);
    return blendColors(m_primaryColor, UIColor::black(), -m_currentValue);
}

void ChromaShadeSlider::layoutLayerFrames()
{
    CGRect bounds = this->bounds();
    m_laidOutSize = bounds.size;
    // For bounds of 200×30, the track is 170×15 at x 15, leaving half a thumb at each end, with a
    // corner radius of 7.5.
    m_trackLayer->setFrame(bounds.insetBy(handleWidth() / 2, bounds.height() / 4));
    m_trackLayer->setCornerRadius(m_trackLayer->bounds().height() / 2);
    updateGradientTrack(m_primaryColor);
    updateHandleLocation();
    layoutHandleFrame();
}

void ChromaShadeSlider::layoutHandleFrame()
{
    CGFloat side = handleWidth();
    m_handleView->setFrame({ m_handleCenterX - side / 2, bounds().height() / 2 - side / 2, side, side });
}

void ChromaShadeSlider::updateHandleLocation()
{
    CGFloat width = bounds().width(), thumb = m_handleView->bounds().width();
    // Value −1 puts the thumb's centre half a thumb from the left and 1 puts it half a thumb from
    // the right: width 200, thumb 30 and value 0.5 give 0.75 × 170 + 15 = 142.5.
    m_handleCenterX = (m_currentValue + 1) / 2 * (width - thumb) + thumb / 2;
    m_handleView->setColor(currentColor());
    layoutHandleFrame();
}

void ChromaShadeSlider::changeColorHue(const UIColorRef& color)
{
    m_handleView->setColor(color);
    // The unshaded base colour is never reported from here.
    if (m_currentValue == 0)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->shadeSliderChoseColor(*this, color);
}

void ChromaShadeSlider::updateGradientTrack(const UIColorRef& color)
{
    const auto& gradient = m_trackLayer->gradient();
    gradient->setFrame(m_trackLayer->bounds());
    gradient->setStartPoint({ 0, 0.5 });
    gradient->setEndPoint({ 1, 0.5 });
    gradient->setColors({ darkerColor(color, trackShadeAmount)->cgColor(), color->cgColor(),
        lighterColor(color, trackShadeAmount)->cgColor() });
}

void ChromaShadeSlider::resetHandleToCenter()
{
    m_handleCenterX = bounds().width() / 2;
    layoutHandleFrame();
    m_handleView->setColor(m_primaryColor);
    m_currentValue = 0;
    sendActionsForControlEvents(UIControlEventValueChanged);
    // Unlike changeColorHue, the reset tells the delegate even though the value is now 0.
    if (auto delegate = m_delegate.lock())
        delegate->shadeSliderChoseColor(*this, currentColor());
}

void ChromaShadeSlider::layoutSubviews()
{
    UIControl::layoutSubviews();
    // A slider resized by constraints follows, as one whose owner calls layoutLayerFrames.
    if (bounds().size != m_laidOutSize)
        layoutLayerFrames();
}

void ChromaShadeSlider::didMoveToSuperview()
{
    UIControl::didMoveToSuperview();
    updateGradientTrack(m_primaryColor);
}

bool ChromaShadeSlider::beginTracking(UITouch& touch, UIEvent*)
{
    // Returning false when the touch misses the thumb stops tracking, so the value never jumps to
    // a tap made elsewhere.
    return m_handleView->frame().contains(touch.locationInView(this));
}

bool ChromaShadeSlider::continueTracking(UITouch& touch, UIEvent*)
{
    CGRect track = m_trackLayer->frame();
    CGFloat x = std::clamp(touch.locationInView(this).x, track.minX(), track.maxX());
    m_handleCenterX = x;
    // This is the inverse of updateHandleLocation over the track: with the track above, x 15 gives
    // −1, x 100 gives 0 and x 185 gives 1.
    m_currentValue = 2 * ((x - handleWidth() / 2) / m_trackLayer->bounds().width() - 0.5);
    changeColorHue(currentColor());
    // Actions are turned off so the thumb follows the finger without animating.
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    layoutHandleFrame();
    CATransaction::commit();
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void ChromaShadeSlider::endTracking(UITouch*, UIEvent*)
{
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
}

void ChromaShadeSlider::doubleTapRecognized(UIGestureRecognizer& recognizer)
{
    if (m_handleView->frame().contains(recognizer.locationInView(this)))
        resetHandleToCenter();
}

}
