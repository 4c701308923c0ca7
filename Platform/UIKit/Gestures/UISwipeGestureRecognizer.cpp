/*
 * Recognises a discrete swipe. The start point and time are taken when touches come down. Each
 * move checks the time limit, then tests the offset against every allowed direction. Lifting makes
 * one last check before failing.
 */
#include "UIKit/Gestures/UISwipeGestureRecognizer.h"

#include "Foundation/Clock.h"

#include <cmath>

using State = UIGestureRecognizerState;

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent&)
{
    // More fingers than required fail at once; a new finger within the limit restarts the stroke's
    // start point and clock.
    if (numberOfTouches() > m_touchesRequired) {
        setState(State::Failed);
        return;
    }
    m_start = locationInView(nullptr);
    m_startTime = Clock::seconds();
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent&)
{
    if (Clock::seconds() - m_startTime > maximumDuration) {
        setState(State::Failed);
        return;
    }
    // Until exactly the required number of touches is down, moves count only against the time
    // limit.
    if (numberOfTouches() != m_touchesRequired)
        return;
    CGPoint offset = locationInView(nullptr) - m_start;
    struct Candidate {
        UISwipeGestureRecognizerDirection direction;
        CGFloat along;
        CGFloat across;
    };
    const Candidate candidates[] = {
        { UISwipeGestureRecognizerDirectionRight, offset.x, offset.y },
        { UISwipeGestureRecognizerDirectionLeft, -offset.x, offset.y },
        { UISwipeGestureRecognizerDirectionDown, offset.y, offset.x },
        { UISwipeGestureRecognizerDirectionUp, -offset.y, offset.x },
    };
    for (auto& candidate : candidates) {
        if (!(m_direction & candidate.direction) || candidate.along < minimumDistance)
            continue;
        // Example: offset (60, -25) for a rightward swipe is 60 along and 25 across, within 30, so
        // it is recognised.
        if (std::abs(candidate.across) <= candidate.along * maximumDrift) {
            setState(State::Recognized);
            return;
        }
    }
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent& event)
{
    touchesMoved(touches, event);
    if (state() == State::Possible)
        setState(State::Failed);
}
