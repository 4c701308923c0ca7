/*
 * Tracks one or more moving touches as a continuous pan, plus a screen-edge variant that may only
 * start from chosen window edges. The touch callbacks record timestamped window locations in a
 * short sample queue. The state moves from Possible to Began or Failed once the touches travel
 * hysteresis points, and an end velocity is frozen when the last touch lifts. Translation and
 * velocity stay in window coordinates and are mapped into a view only when queried, through
 * vectorInView. The edge subclass picks its start edges in touchesBegan and then narrows
 * shouldBeginWithOffset.
 */
#include "UIKit/Gestures/UIPanGestureRecognizer.h"

#include "Foundation/Clock.h"
#include "UIKit/Application/UIWindow.h"

#include <cmath>

using State = UIGestureRecognizerState;

namespace {

constexpr double velocityWindow = 0.1;

}

UIPanGestureRecognizer::UIPanGestureRecognizer(Action action)
    : UIGestureRecognizer(std::move(action))
{
}

// Converting both the vector's origin and its tip, then subtracting, cancels the view's position,
// so only its scale and rotation change the result; a null view leaves the vector in window
// points.
CGPoint UIPanGestureRecognizer::vectorInView(CGPoint vector, const UIView* view) const
{
    if (!view)
        return vector;
    auto window = view->window();
    const UIView* reference = window.get();
    CGPoint origin = view->convertPointFromView({ 0, 0 }, reference);
    CGPoint end = view->convertPointFromView(vector, reference);
    return end - origin;
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const
{
    // Until touches have come down there is no start point, so the translation reads zero.
    if (!m_following)
        return {};
    CGPoint current = locationInView(nullptr);
    return vectorInView(current - m_start, view) + m_translationBase;
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view)
{
    // Moving the start to the current location makes translationInView return exactly translation
    // now, with later movement added on top.
    m_start = locationInView(nullptr);
    m_translationBase = translation;
    (void)view;
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const
{
    // After the lift the frozen end velocity is returned, so the value is the same however late it
    // is read.
    if (m_ended)
        return vectorInView(m_endVelocity, view);
    if (m_samples.size() < 2)
        return {};
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    double elapsed = last.time - first.time;
    if (elapsed <= 0)
        return {};
    CGPoint moved = last.location - first.location;
    return vectorInView({ moved.x / elapsed, moved.y / elapsed }, view);
}

void UIPanGestureRecognizer::recordSample()
{
    double now = Clock::seconds();
    m_samples.push_back({ now, locationInView(nullptr) });
    // Keeps at least two samples and drops the oldest only while the next one is itself a full
    // window old, so the span covers at least velocityWindow: samples at 0, 0.05 and 0.12 with now
    // at 0.2 leave 0.05, 0.12 and 0.2.
    while (m_samples.size() > 2 && now - m_samples[1].time >= velocityWindow)
        m_samples.pop_front();
}

bool UIPanGestureRecognizer::shouldBeginWithOffset(CGPoint offset) const
{
    return std::hypot(offset.x, offset.y) >= hysteresis;
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent&)
{
    // Touches beyond the maximum are ignored rather than failing the pan, and they add no sample.
    if (numberOfTouches() > m_maximumTouches) {
        for (auto& touch : touches)
            ignoreTouch(*touch);
        return;
    }
    // Only the first touches of a gesture set the start and clear old samples; later fingers just
    // add a sample.
    if (state() == State::Possible) {
        m_start = locationInView(nullptr);
        m_samples.clear();
        m_following = true;
    }
    recordSample();
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent&)
{
    // Sampling comes before the state check, so velocity also covers the move that begins the pan.
    recordSample();
    if (state() == State::Possible) {
        CGPoint offset = locationInView(nullptr) - m_start;
        // Waits, without failing, until enough touches are down and they have moved hysteresis
        // points: an offset of (6, 8) is 10 long, so it decides the pan.
        if (numberOfTouches() < m_minimumTouches || std::hypot(offset.x, offset.y) < hysteresis)
            return;
        // Moved far enough, but not in a way this pan accepts.
        setState(shouldBeginWithOffset(offset) ? State::Began : State::Failed);
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent&)
{
    // The lifting touches no longer count for the location.
    if (numberOfTouches() > touches.count())
        return;
    if (state() == State::Possible) {
        setState(State::Failed);
        return;
    }
    // Speed as the finger left the glass; none once it rested a while.
    m_endVelocity = velocityInView(nullptr);
    if (!m_samples.empty() && Clock::seconds() - m_samples.back().time >= velocityWindow)
        m_endVelocity = {};
    m_ended = true;
    setState(State::Ended);
}

void UIPanGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent& event)
{
    m_endVelocity = {};
    UIGestureRecognizer::touchesCancelled(touches, event);
}

void UIPanGestureRecognizer::reset()
{
    m_samples.clear();
    m_translationBase = {};
    m_endVelocity = {};
    m_ended = false;
    m_following = false;
    UIGestureRecognizer::reset();
}

void UIScreenEdgePanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent& event)
{
    UIPanGestureRecognizer::touchesBegan(touches, event);
    // Only touches that start the gesture are tested; a later finger, or a pan that already began
    // or failed, keeps the edges found before.
    if (state() != State::Possible || numberOfTouches() != touches.count())
        return;
    m_startEdges = UIRectEdgeNone;
    auto touch = touches.anyObject();
    auto window = touch ? touch->window() : nullptr;
    if (!window) {
        setState(State::Failed);
        return;
    }
    CGPoint point = touch->locationInView(nullptr);
    CGRect bounds = window->bounds();
    unsigned near = UIRectEdgeNone;
    // Each test checks the distance to one edge against edgeWidth: in a window 320 wide, a touch
    // at x = 310 is 10 from the right edge and marks it.
    if (point.x - bounds.minX() <= edgeWidth)
        near |= UIRectEdgeLeft;
    if (bounds.maxX() - point.x <= edgeWidth)
        near |= UIRectEdgeRight;
    if (point.y - bounds.minY() <= edgeWidth)
        near |= UIRectEdgeTop;
    if (bounds.maxY() - point.y <= edgeWidth)
        near |= UIRectEdgeBottom;
    m_startEdges = static_cast<UIRectEdge>(near & m_edges);
    // Edges default to none, so the pan fails on every touch until setEdges names at least one.
    if (m_startEdges == UIRectEdgeNone)
        setState(State::Failed);
}

bool UIScreenEdgePanGestureRecognizer::shouldBeginWithOffset(CGPoint offset) const
{
    if (!UIPanGestureRecognizer::shouldBeginWithOffset(offset))
        return false;
    // Away from the edge it started at, more than along it.
    if ((m_startEdges & UIRectEdgeLeft) && offset.x > std::abs(offset.y))
        return true;
    if ((m_startEdges & UIRectEdgeRight) && -offset.x > std::abs(offset.y))
        return true;
    if ((m_startEdges & UIRectEdgeTop) && offset.y > std::abs(offset.x))
        return true;
    if ((m_startEdges & UIRectEdgeBottom) && -offset.y > std::abs(offset.x))
        return true;
    // For a left-edge start, offset (12, -5) is 13 long and 12 exceeds 5, so it begins; (5, 12) is
    // long enough but runs mostly along the edge, so it reaches here and the pan fails.
    return false;
}
