/*
 * Implements the slider as three layers added to the view's layer in this order: maximum track,
 * minimum track, thumb. placeParts positions them from m_value through trackRectForBounds and
 * thumbRectForBounds, and valueAt maps a thumb origin back to a value. The tracking hooks
 * inherited from UIControl use these two to turn drags into setValue calls and valueChanged
 * events. The layers' actions stay disabled except during an animated setValue.
 */
#include "UIKit/Controls/UISlider.h"

#include "UIKit/Gestures/UIPanGestureRecognizer.h"
#include "UIKit/Gestures/UISwipeGestureRecognizer.h"

#include <algorithm>
#include <cmath>

UISlider::UISlider(const CGRect& frame)
    : UIControl(frame)
    , m_minimumTrack(CALayer::make())
    , m_maximumTrack(CALayer::make())
    , m_thumb(CALayer::make())
{
    // Both tracks get round ends, with a radius of half their 4-point height.
    for (auto& track : { m_maximumTrack, m_minimumTrack })
        track->setCornerRadius(trackHeight / 2);
    m_thumb->setCornerRadius(thumbDiameter / 2);
    m_thumb->setShadowColor(CGColor::makeGray(0, 1));
    m_thumb->setShadowOpacity(0.25);
    m_thumb->setShadowOffset({ 0, 2 });
    m_thumb->setShadowRadius(3);
    m_thumb->setBorderWidth(0.5);
    m_thumb->setBorderColor(CGColor::makeGray(0, 0.08));
    holdPartsStill(true);
    layer()->addSublayer(m_maximumTrack);
    layer()->addSublayer(m_minimumTrack);
    layer()->addSublayer(m_thumb);
    updateLayers();
}

void UISlider::setValue(float value, bool animated)
{
    // NaN or infinity leaves the value as it is.
    if (!std::isfinite(value))
        return;
    float clamped = std::clamp(value, m_minimum, m_maximum);
    // For example, in range 0–1 a value of 1.5 is stored as 1. A later 1.2 also clamps to 1 and
    // returns without a new layout.
    if (clamped == m_value)
        return;
    m_value = clamped;
    // A change without animation waits for the next layout pass. An animated one places the parts
    // at once inside the animation block, with the actions lifted only for that block.
    if (!animated) {
        setNeedsLayout();
        return;
    }
    holdPartsStill(false);
    UIView::animate(valueAnimationDuration, [this] { placeParts(); });
    holdPartsStill(true);
}

// The parts follow the finger at once; they glide only for an animated value.
void UISlider::holdPartsStill(bool still)
{
    // The null entries for position, bounds and background colour are what hold the parts still;
    // the empty map used otherwise sets no such entries.
    static const std::map<std::string, std::shared_ptr<CAAnimation>> none { { "position", nullptr }, { "bounds", nullptr },
        { "backgroundColor", nullptr } };
    for (auto& part : { m_maximumTrack, m_minimumTrack, m_thumb })
        part->setActions(still ? none : std::map<std::string, std::shared_ptr<CAAnimation>> {});
}

void UISlider::setMinimumValue(float value)
{
    if (!std::isfinite(value))
        return;
    m_minimum = value;
    // A minimum above the maximum drags the maximum up with it. For example, in range 0–1,
    // setMinimumValue(5) gives 5–5 and a value of 5, and no event is sent.
    m_maximum = std::max(m_maximum, value);
    m_value = std::clamp(m_value, m_minimum, m_maximum);
    setNeedsLayout();
}

void UISlider::setMaximumValue(float value)
{
    if (!std::isfinite(value))
        return;
    m_maximum = value;
    // This mirrors setMinimumValue: a maximum below the minimum lowers the minimum as well.
    m_minimum = std::min(m_minimum, value);
    m_value = std::clamp(m_value, m_minimum, m_maximum);
    setNeedsLayout();
}

void UISlider::setMinimumTrackTintColor(UIColorRef color)
{
    m_minimumTrackTint = std::move(color);
    updateLayers();
}

void UISlider::setMaximumTrackTintColor(UIColorRef color)
{
    m_maximumTrackTint = std::move(color);
    updateLayers();
}

void UISlider::setThumbTintColor(UIColorRef color)
{
    m_thumbTint = std::move(color);
    updateLayers();
}

// The fallback colours are read when updateLayers runs, so a change of tint must run it again.
void UISlider::tintColorDidChange() { updateLayers(); }

void UISlider::updateLayers()
{
    m_minimumTrack->setBackgroundColor((m_minimumTrackTint ? m_minimumTrackTint : tintColor())->cgColor());
    m_maximumTrack->setBackgroundColor((m_maximumTrackTint ? m_maximumTrackTint : UIColor::makeWhite(0.85, 1))->cgColor());
    m_thumb->setBackgroundColor((m_thumbTint ? m_thumbTint : UIColor::white())->cgColor());
}

CGRect UISlider::trackRectForBounds(const CGRect& bounds) const
{
    // The track takes the full width and is centred vertically. With a bounds height of 31 and
    // minY 0, the track's y is 13.5.
    return { bounds.minX(), bounds.minY() + (bounds.height() - trackHeight) / 2, bounds.width(), trackHeight };
}

CGRect UISlider::thumbRectForBounds(const CGRect& bounds, const CGRect& track, float value) const
{
    float span = m_maximum - m_minimum;
    // An empty span (minimum equals maximum) puts the thumb at the left end instead of dividing by
    // zero. For a track 228 wide, the travel is 200, and a value of 0.25 in 0–1 puts the thumb at
    // minX + 50.
    double fraction = span > 0 ? (value - m_minimum) / span : 0;
    CGFloat travel = std::max<CGFloat>(0, track.width() - thumbDiameter);
    return { track.minX() + travel * fraction, bounds.minY() + (bounds.height() - thumbDiameter) / 2, thumbDiameter, thumbDiameter };
}

void UISlider::layoutSubviews()
{
    UIControl::layoutSubviews();
    placeParts();
}

void UISlider::placeParts()
{
    CGRect track = trackRectForBounds(bounds());
    CGRect thumb = thumbRectForBounds(bounds(), track, m_value);
    // The tracks meet at the thumb's centre. In the example above, with the thumb at minX + 50,
    // they meet at minX + 64.
    CGFloat split = thumb.midX();
    m_minimumTrack->setFrame({ track.minX(), track.minY(), std::max<CGFloat>(0, split - track.minX()), track.height() });
    m_maximumTrack->setFrame({ split, track.minY(), std::max<CGFloat>(0, track.maxX() - split), track.height() });
    m_thumb->setFrame(thumb);
}

float UISlider::valueAt(CGFloat thumbOriginX) const
{
    CGRect track = trackRectForBounds(bounds());
    CGFloat travel = track.width() - thumbDiameter;
    // Unlike thumbRectForBounds, the travel is not clamped, so a track no wider than the thumb
    // maps every position to the minimum.
    if (travel <= 0)
        return m_minimum;
    // This is the inverse of thumbRectForBounds. In range 0–1, an origin 50 into a travel of 200
    // gives 0.25, and dragging past either end stops at the limit.
    double fraction = std::clamp((thumbOriginX - track.minX()) / travel, 0.0, 1.0);
    return static_cast<float>(m_minimum + fraction * (m_maximum - m_minimum));
}

bool UISlider::beginTracking(UITouch& touch, UIEvent*)
{
    CGRect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), m_value);
    CGPoint point = touch.locationInView(this);
    CGRect grab { thumb.minX() - thumbTouchMargin, thumb.minY() - thumbTouchMargin, thumb.width() + 2 * thumbTouchMargin,
        thumb.height() + 2 * thumbTouchMargin };
    // A refused touch still makes UIControl highlight the slider and send touchDown, but no drag
    // events follow and endTracking is not called.
    if (!grab.contains(point))
        return false;
    // Keeps the same point of the thumb under the finger, so the thumb does not jump when grabbed
    // off-centre.
    m_grabOffset = point.x - thumb.minX();
    m_valueAtBegin = m_value;
    return true;
}

bool UISlider::continueTracking(UITouch& touch, UIEvent* event)
{
    float old = m_value;
    // layoutIfNeeded applies at once the layout that setValue requested, so the thumb follows
    // within this move. A move that leaves the value unchanged, such as dragging past an end,
    // sends nothing.
    setValue(valueAt(touch.locationInView(this).x - m_grabOffset));
    layoutIfNeeded();
    if (m_continuous && m_value != old)
        sendActionsForControlEvents(UIControlEventValueChanged, event);
    return true;
}

void UISlider::endTracking(UITouch* touch, UIEvent* event)
{
    float old = m_value;
    // With a null touch the value stays as it was.
    if (touch)
        setValue(valueAt(touch->locationInView(this).x - m_grabOffset));
    // A continuous slider has already reported the earlier steps, so only this last step counts. A
    // non-continuous one compares with the value at the start, so dragging away and back sends
    // nothing.
    bool changed = m_continuous ? m_value != old : m_value != m_valueAtBegin;
    if (changed)
        sendActionsForControlEvents(UIControlEventValueChanged, event);
}

bool UISlider::preventsGestureRecognizer(const UIGestureRecognizer& recognizer) const
{
    // While the thumb is dragged, every recogniser is blocked, not only single taps.
    if (isTracking())
        return true;
    return UIControl::preventsGestureRecognizer(recognizer);
}
