/*
 * Scrolls by moving the view's bounds origin (the content offset) between limits set by the
 * content size and insets. A pan gesture and the mouse wheel both go through beginDragging, dragBy
 * and endDragging. Releasing a drag, or calling setContentOffset with animation, starts a
 * repeating timer whose step eases or decelerates the offset toward a target. Every offset change
 * here goes through moveContentTo, which also tells the delegate. A wheel session and a pan
 * exclude each other, and starting a drag or setting an offset stops any running motion without
 * its end callback.
 */
#include "UIKit/UIScrollView.h"

#include "Foundation/Clock.h"
#include "Foundation/NSTimer.h"
#include "QuartzCore/CADisplayLink.h"
#include "UIKit/Gestures/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Deceleration ends when the content is this close to where it comes to rest.
constexpr double restDistance = 0.5;

bool finite(CGPoint point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// Cubic ease-out: at progress 0.5 it returns 1 - 0.125 = 0.875 of the way.
double easeOut(double progress) { return 1 - std::pow(1 - progress, 3); }

}

UIScrollView::UIScrollView(const CGRect& frame)
    : UIView(frame)
{
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView()
{
    // Each timer's callback holds the view only weakly, so it is invalidated here to stop it
    // firing for a dead view.
    if (m_timer)
        m_timer->invalidate();
    if (m_wheelTimer)
        m_wheelTimer->invalidate();
}

std::shared_ptr<UIPanGestureRecognizer> UIScrollView::panGestureRecognizer()
{
    // Created once, either on first request or when the view enters a window. The target captures
    // the view weakly, so the recognizer the view owns does not keep it alive.
    if (m_pan)
        return m_pan;
    m_pan = UIPanGestureRecognizer::make();
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    m_pan->addTarget([weakSelf](UIGestureRecognizer& recognizer) {
        if (auto self = std::static_pointer_cast<UIScrollView>(weakSelf.lock()))
            self->handlePan(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(m_pan);
    return m_pan;
}

void UIScrollView::didMoveToWindow()
{
    if (window())
        panGestureRecognizer();
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    if (&recognizer != m_pan.get())
        return UIView::gestureRecognizerShouldBegin(recognizer);
    // No pan begins during a wheel session, so the wheel and a finger never drive the same drag.
    if (!m_scrollEnabled || m_wheelSession)
        return false;
    bool horizontal = scrollsHorizontally();
    bool vertical = scrollsVertically();
    if (horizontal && vertical)
        return true;
    // A scroll view that moves along one axis leaves strokes along the other to what is inside
    // or around it (a carousel inside a list).
    CGPoint direction = m_pan->translationInView(nullptr);
    // On a horizontal-only view a stroke begins when it is at least as wide as it is tall: a
    // translation of (10, 4) begins, (4, 10) does not, and a tie begins.
    if (horizontal)
        return std::abs(direction.x) >= std::abs(direction.y);
    if (vertical)
        return std::abs(direction.y) >= std::abs(direction.x);
    return false;
}

void UIScrollView::handlePan(UIPanGestureRecognizer& pan)
{
    // keep holds the view alive through delegate callbacks that might drop the last outside
    // reference.
    auto keep = shared_from_this();
    switch (pan.state()) {
    case UIGestureRecognizerState::Began:
        beginDragging();
        // Reset before falling through, so the first delta is the whole translation since the
        // gesture began.
        m_panTranslation = {};
        [[fallthrough]];
    case UIGestureRecognizerState::Changed: {
        CGPoint translation = pan.translationInView(this);
        dragBy(translation - m_panTranslation);
        m_panTranslation = translation;
        return;
    }
    case UIGestureRecognizerState::Ended: {
        CGPoint velocity = pan.velocityInView(this);
        // The content offset moves against the finger; the delegate measures per millisecond.
        endDragging({ -velocity.x / 1000, -velocity.y / 1000 });
        return;
    }
    case UIGestureRecognizerState::Cancelled:
        endDragging({});
        return;
    default: return;
    }
}

void UIScrollView::scrollWheel(CGPoint delta, UIEvent* event)
{
    bool horizontal = scrollsHorizontally() && maximumContentOffset().x > minimumContentOffset().x;
    bool vertical = scrollsVertically() && maximumContentOffset().y > minimumContentOffset().y;
    // A plain wheel turns a sideways-only view.
    if (horizontal && !vertical && delta.x == 0)
        delta = { delta.y, 0 };
    if (!horizontal)
        delta.x = 0;
    if (!vertical)
        delta.y = 0;
    // Wheel input on an axis that cannot move, or input that arrives during a finger drag, is
    // passed on to UIView::scrollWheel.
    if (!m_scrollEnabled || (delta.x == 0 && delta.y == 0) || (m_dragging && !m_wheelSession))
        return UIView::scrollWheel(delta, event);
    auto keep = shared_from_this();
    if (!m_wheelSession) {
        beginDragging();
        m_wheelSession = m_dragging;
        // beginDragging leaves m_dragging false when scrolling is disabled, and then no session
        // starts.
        if (!m_wheelSession)
            return;
    }
    // The wheel stops at the ends: no bounce.
    CGPoint offset = contentOffset();
    CGPoint target = clampedOffset({ offset.x - delta.x, offset.y - delta.y });
    // dragBy is given the gap to the clamped target, so a wheel delta of 30 with only 10 left
    // moves the content 10.
    dragBy(offset - target);
    // Each wheel event restarts the rest timer. The session ends like a drag released with no
    // velocity once wheelRestInterval passes without input.
    if (m_wheelTimer)
        m_wheelTimer->invalidate();
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    m_wheelTimer = NSTimer::scheduledTimer(wheelRestInterval, false, [weakSelf](NSTimer&) {
        if (auto self = std::static_pointer_cast<UIScrollView>(weakSelf.lock()))
            self->endWheelSession();
    });
}

void UIScrollView::endWheelSession()
{
    if (!m_wheelSession)
        return;
    m_wheelSession = false;
    m_wheelTimer.reset();
    endDragging({});
}

void UIScrollView::setContentSize(CGSize size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    // Negative sizes become zero; non-finite sizes are ignored entirely.
    m_contentSize = { std::max<CGFloat>(size.width, 0), std::max<CGFloat>(size.height, 0) };
}

void UIScrollView::contentAreaSizeWasSolved(CGSize size)
{
    if (size != m_contentSize)
        setContentSize(size);
}

void UIScrollView::setContentInset(const UIEdgeInsets& insets)
{
    if (std::isfinite(insets.top) && std::isfinite(insets.left) && std::isfinite(insets.bottom) && std::isfinite(insets.right))
        m_contentInset = insets;
}

void UIScrollView::setDecelerationRate(CGFloat rate)
{
    // The rate must lie strictly between 0 and 1 for the logarithm in endDragging and the power in
    // step: 1 would never slow the content, and 0 would give it no reach.
    if (rate > 0 && rate < 1)
        m_decelerationRate = rate;
}

CGPoint UIScrollView::minimumContentOffset() const { return { -m_contentInset.left, -m_contentInset.top }; }

CGPoint UIScrollView::maximumContentOffset() const
{
    CGSize size = bounds().size;
    CGPoint minimum = minimumContentOffset();
    // With content 1000 tall, a bottom inset of 20 and bounds 600 tall, the maximum y is 420.
    // Content shorter than the bounds yields the minimum, so the range does not invert.
    return { std::max(minimum.x, m_contentSize.width + m_contentInset.right - size.width),
        std::max(minimum.y, m_contentSize.height + m_contentInset.bottom - size.height) };
}

bool UIScrollView::scrollsHorizontally() const
{
    // alwaysBounceHorizontal lets the view drag sideways with nothing to scroll, where dragBy only
    // rubber-bands the content.
    return m_alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool UIScrollView::scrollsVertically() const { return m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y; }

CGPoint UIScrollView::clampedOffset(CGPoint offset) const
{
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    return { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
}

void UIScrollView::moveContentTo(CGPoint offset)
{
    // An unchanged offset returns early, so the delegate hears of real moves only.
    if (offset == contentOffset())
        return;
    auto keep = shared_from_this();
    setBounds({ offset, bounds().size });
    setNeedsLayout();
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    if (!finite(offset))
        return;
    stopMotion();
    moveContentTo(offset);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    if (!animated)
        return setContentOffset(offset);
    if (!finite(offset))
        return;
    stopMotion();
    // Returning before startMotion when the view is already at the offset means no
    // scrollViewDidEndScrollingAnimation is sent.
    if (offset == contentOffset())
        return;
    startMotion(Motion::Animating, offset);
}

void UIScrollView::startMotion(Motion motion, CGPoint target)
{
    m_motion = motion;
    m_motionStart = contentOffset();
    m_motionTarget = target;
    // The start offset and time are captured once, and each step recomputes the position from the
    // elapsed time, so a late timer firing skips ahead instead of slowing the motion.
    m_motionStartTime = Clock::seconds();
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    // A step each refresh of the display.
    m_timer = NSTimer::scheduledTimer(1.0 / CADisplayLink::displayRefreshRate(), true, [weakSelf](NSTimer& timer) {
        auto self = std::static_pointer_cast<UIScrollView>(weakSelf.lock());
        // Once the view is gone, the timer invalidates itself from inside its own callback.
        if (!self) {
            timer.invalidate();
            return;
        }
        self->step();
    });
}

void UIScrollView::stopMotion()
{
    m_motion = Motion::None;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

void UIScrollView::step()
{
    auto keep = shared_from_this();
    double elapsed = Clock::seconds() - m_motionStartTime;
    CGPoint delta { m_motionTarget.x - m_motionStart.x, m_motionTarget.y - m_motionStart.y };
    double fraction = 1;
    if (m_motion == Motion::Animating) {
        double progress = std::clamp(elapsed / scrollAnimationDuration, 0.0, 1.0);
        fraction = progress >= 1 ? 1 : easeOut(progress);
    } else if (m_motion == Motion::Decelerating) {
        // The content keeps `rate` of its speed per millisecond, so the distance still to go shrinks alike.
        double remaining = std::pow(m_decelerationRate, elapsed * 1000);
        // With rate 0.998, after 100 ms 0.998^100 ≈ 0.82 of the distance remains, so the fraction
        // is about 0.18. Once the remaining length falls under restDistance, the motion snaps to
        // the target.
        double distance = std::hypot(delta.x, delta.y) * remaining;
        fraction = distance < restDistance ? 1 : 1 - remaining;
    } else {
        return;
    }
    // The kind of motion is saved here because stopMotion resets m_motion before the delegate is
    // told which one ended.
    Motion motion = m_motion;
    if (fraction >= 1) {
        stopMotion();
        moveContentTo(m_motionTarget);
        auto delegate = m_delegate.lock();
        if (!delegate)
            return;
        if (motion == Motion::Animating)
            delegate->scrollViewDidEndScrollingAnimation(*this);
        else
            delegate->scrollViewDidEndDecelerating(*this);
        return;
    }
    moveContentTo({ m_motionStart.x + delta.x * fraction, m_motionStart.y + delta.y * fraction });
}

void UIScrollView::beginDragging()
{
    // Calling again while already dragging does nothing. A running animation or deceleration is
    // stopped without its end callback.
    if (!m_scrollEnabled || m_dragging)
        return;
    stopMotion();
    m_dragging = true;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDragging(*this);
}

void UIScrollView::dragBy(CGPoint translation)
{
    if (!m_dragging || !finite(translation))
        return;
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    // With low 0 and current 0, a finger moving 40 down wants -40 and gets -20. From -20, a
    // further 10 wants -30 and gets -25, so every step past the end counts half.
    auto follow = [&](CGFloat current, CGFloat move, CGFloat low, CGFloat high) {
        CGFloat wanted = current - move;
        if (!m_bounces)
            return std::clamp(wanted, low, high);
        // Beyond an end the content resists: half the finger's movement.
        if (wanted < low)
            return std::min(current, low) - (std::min(current, low) - wanted) / 2;
        if (wanted > high)
            return std::max(current, high) + (wanted - std::max(current, high)) / 2;
        return wanted;
    };
    CGPoint offset = contentOffset();
    // An axis that cannot scroll keeps its offset.
    if (scrollsHorizontally())
        offset.x = follow(offset.x, translation.x, minimum.x, maximum.x);
    if (scrollsVertically())
        offset.y = follow(offset.y, translation.y, minimum.y, maximum.y);
    moveContentTo(offset);
}

void UIScrollView::endDragging(CGPoint velocity)
{
    if (!m_dragging)
        return;
    auto keep = shared_from_this();
    m_dragging = false;
    if (!finite(velocity))
        velocity = {};
    if (!scrollsHorizontally())
        velocity.x = 0;
    if (!scrollsVertically())
        velocity.y = 0;
    // Where the content would come to rest: speed v losing (1 - rate) per millisecond covers -v / ln(rate).
    double reach = -1 / std::log(m_decelerationRate);
    CGPoint offset = contentOffset();
    CGPoint target = clampedOffset({ offset.x + velocity.x * reach, offset.y + velocity.y * reach });
    auto delegate = m_delegate.lock();
    if (delegate) {
        delegate->scrollViewWillEndDragging(*this, velocity, target);
        // The target is checked again after the delegate call: a non-finite target falls back to
        // the clamped current offset, and any other target is clamped.
        target = finite(target) ? clampedOffset(target) : clampedOffset(offset);
    }
    // Less than restDistance of travel means no deceleration. A content pulled 25 past the top and
    // released with no velocity still has its clamped target 25 away, so it decelerates back to
    // the edge.
    bool willDecelerate = std::hypot(target.x - offset.x, target.y - offset.y) >= restDistance;
    if (willDecelerate)
        startMotion(Motion::Decelerating, target);
    else if (target != offset)
        moveContentTo(target);
    if (delegate)
        delegate->scrollViewDidEndDragging(*this, willDecelerate);
    // Checked again because scrollViewDidEndDragging may have stopped the motion, for example by
    // setting the offset.
    if (willDecelerate && m_motion == Motion::Decelerating && delegate)
        delegate->scrollViewWillBeginDecelerating(*this);
}
