/*
 * Keeps a touch's current and previous locations in window coordinates and converts them only when
 * asked for a view. UITouchSet is a vector that holds each touch once, compared by address, in the
 * order inserted.
 */
#include "UIKit/Events/UITouch.h"

#include "UIKit/Application/UIWindow.h"

#include <algorithm>

CGPoint UITouch::convertFromWindow(CGPoint point, const UIView* view) const
{
    // A null view means the window's coordinates, so the point comes back unchanged.
    if (!view)
        return point;
    auto window = m_window.lock();
    // A view that left the window measures from the root of its own tree.
    const UIView* reference = window && view->isDescendantOfView(window.get()) ? window.get() : nullptr;
    // The reference is also null when the window is gone.
    return view->convertPointFromView(point, reference);
}

CGPoint UITouch::locationInView(const UIView* view) const { return convertFromWindow(m_location, view); }

CGPoint UITouch::previousLocationInView(const UIView* view) const { return convertFromWindow(m_previousLocation, view); }

void UITouch::moveTo(CGPoint locationInWindow, double timestamp)
{
    m_previousLocation = m_location;
    m_location = locationInWindow;
    m_timestamp = timestamp;
}

void UITouch::placeAt(CGPoint locationInWindow, double timestamp)
{
    // Both get the same point, so a touch that just came down reports no movement between its
    // previous and current location.
    m_previousLocation = m_location = locationInWindow;
    m_timestamp = timestamp;
}

void UITouch::setView(const std::shared_ptr<UIView>& view) { m_view = view; }

void UITouch::removeGestureRecognizer(const UIGestureRecognizer* recognizer)
{
    std::erase_if(m_gestureRecognizers, [&](const auto& r) { return r.get() == recognizer; });
}

UITouchSet::UITouchSet(std::initializer_list<UITouchRef> touches)
{
    for (auto& touch : touches)
        insert(touch);
}

bool UITouchSet::contains(const UITouch* touch) const
{
    return std::any_of(m_touches.begin(), m_touches.end(), [&](const auto& t) { return t.get() == touch; });
}

void UITouchSet::insert(const UITouchRef& touch)
{
    // Null touches and touches already present are skipped; the check is a linear scan.
    if (touch && !contains(touch.get()))
        m_touches.push_back(touch);
}

void UITouchSet::erase(const UITouch* touch)
{
    std::erase_if(m_touches, [&](const auto& t) { return t.get() == touch; });
}
