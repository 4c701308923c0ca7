/*
 * Filters the event's touches by the view, window or recogniser they are attached to, comparing by
 * pointer. Each filter returns a new set, which is empty when nothing matches.
 */
#include "UIKit/Events/UIEvent.h"

#include <algorithm>

UITouchSet UIEvent::touchesForView(const UIView* view) const
{
    UITouchSet result;
    for (auto& touch : m_touches) {
        // A null view matches the touches whose view is null.
        if (touch->view().get() == view)
            result.insert(touch);
    }
    return result;
}

UITouchSet UIEvent::touchesForWindow(const UIWindow* window) const
{
    UITouchSet result;
    for (auto& touch : m_touches) {
        if (touch->window().get() == window)
            result.insert(touch);
    }
    return result;
}

UITouchSet UIEvent::touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const
{
    UITouchSet result;
    for (auto& touch : m_touches) {
        auto& recognizers = touch->gestureRecognizers();
        // A touch is included if any one of its recognisers is the given one.
        if (std::any_of(recognizers.begin(), recognizers.end(), [&](const auto& r) { return r.get() == recognizer; }))
            result.insert(touch);
    }
    return result;
}
