/*
 * Counts taps as rounds of touches coming down and all lifting again. touchesBegan and
 * touchesEnded track how many fingers are down and the most down at once. touchesMoved fails any
 * finger that strays from where it landed. Between taps, a one-shot timer fails the gesture if no
 * new tap arrives, and reset clears the counters and the timer for the next gesture.
 */
#include "UIKit/Gestures/UITapGestureRecognizer.h"

#include "Foundation/NSTimer.h"

#include <cmath>

namespace {

CGFloat distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}

UITapGestureRecognizer::UITapGestureRecognizer(Action action)
    : UIGestureRecognizer(std::move(action))
{
}

UITapGestureRecognizer::~UITapGestureRecognizer() { stopTimer(); }

void UITapGestureRecognizer::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent&)
{
    // A touch coming down is the awaited next tap, so the pending failure timer is cancelled.
    stopTimer();
    for (auto& touch : touches) {
        CGPoint location = touch->locationInView(nullptr);
        if (m_tapsDone == 0 && m_touchesDown == 0)
            m_firstTapLocation = location;
        // A further tap far from the first is another gesture.
        if (m_tapsDone > 0 && distance(location, m_firstTapLocation) > allowableTapDistance) {
            setState(UIGestureRecognizerState::Failed);
            return;
        }
        m_startLocations.emplace_back(touch.get(), location);
    }
    m_touchesDown += touches.count();
    m_mostTouchesDown = std::max(m_mostTouchesDown, m_touchesDown);
    // More fingers at once than required fails here; too few is only checked once all of them have
    // lifted.
    if (m_touchesDown > static_cast<std::size_t>(m_touchesRequired))
        setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent&)
{
    for (auto& touch : touches) {
        for (auto& [start, location] : m_startLocations) {
            if (start == touch.get() && distance(touch->locationInView(nullptr), location) > allowableMovement) {
                setState(UIGestureRecognizerState::Failed);
                return;
            }
        }
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent& event)
{
    // Running the move check on the lifting touches fails a finger that lifts more than
    // allowableMovement from where it landed.
    touchesMoved(touches, event);
    if (state() != UIGestureRecognizerState::Possible)
        return;
    m_touchesDown -= std::min(m_touchesDown, touches.count());
    if (m_touchesDown > 0)
        return;
    // Example: with two touches required, a tap where only one finger came down fails here.
    if (m_mostTouchesDown != static_cast<std::size_t>(m_touchesRequired)) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    ++m_tapsDone;
    m_mostTouchesDown = 0;
    m_startLocations.clear();
    if (m_tapsDone >= m_tapsRequired) {
        setState(UIGestureRecognizerState::Recognized);
        return;
    }
    startWaitingForNextTap();
}

void UITapGestureRecognizer::startWaitingForNextTap()
{
    // A weak reference keeps the timer from holding the recognizer alive; if the recognizer is
    // gone or its state has changed, the callback does nothing.
    std::weak_ptr<UIGestureRecognizer> weakSelf = weak_from_this();
    m_timer = NSTimer::scheduledTimer(maximumTapInterval, false, [weakSelf](NSTimer&) {
        auto self = std::static_pointer_cast<UITapGestureRecognizer>(weakSelf.lock());
        if (!self || self->state() != UIGestureRecognizerState::Possible)
            return;
        self->m_timer.reset();
        self->setState(UIGestureRecognizerState::Failed);
    });
}

void UITapGestureRecognizer::reset()
{
    stopTimer();
    m_tapsDone = 0;
    m_touchesDown = 0;
    m_mostTouchesDown = 0;
    m_startLocations.clear();
    UIGestureRecognizer::reset();
}
