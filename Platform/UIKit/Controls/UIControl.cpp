/*
 * Implements the control's state flags, its ordered list of target–action entries and the tracking
 * of a single touch. The touch handlers remember one tracked touch, set the highlight through
 * setHighlighted (which calls stateDidChange for subclasses), call the begin, continue, end and
 * cancel tracking hooks, and then send control events through sendActionsForControlEvents. Each
 * entry has an id that grows by one per stored action. An entry with a weak target is skipped once
 * that target is gone, and it is removed when it has no events left. Touches that are not tracked,
 * and any touch while disabled except a cancellation, go on to UIView's handlers.
 */
#include "UIKit/Controls/UIControl.h"

#include "UIKit/Gestures/UITapGestureRecognizer.h"

#include <algorithm>

UIControl::UIControl(const CGRect& frame)
    : UIView(frame)
{
}

UIControlState UIControl::state() const
{
    // Builds the mask from the three flags. For example, a selected and disabled control gives 2|4
    // = 6, and the result is 0 (normal) only when no flag is set.
    unsigned state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return static_cast<UIControlState>(state);
}

void UIControl::setEnabled(bool enabled)
{
    // Setting the current value returns before stateDidChange, so subclasses hear only of real
    // changes.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Disabling during a touch drops both the highlight and the tracked touch. Later moves and
    // ends of that touch then fall through to UIView and send no events, and stateDidChange runs
    // once for both changes.
    if (!enabled) {
        m_highlighted = false;
        stopTracking();
    }
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment)
{
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

UIControl::ActionID UIControl::addTarget(Action action, UIControlEvents events)
{
    // An empty action or an empty event mask is not stored, and 0 is returned. Because m_nextID
    // starts at 1, no stored action ever has id 0.
    if (!action || events == 0)
        return 0;
    ActionID id = m_nextID++;
    m_actions.push_back({ id, {}, false, std::move(action), events });
    return id;
}

UIControl::ActionID UIControl::addTarget(std::weak_ptr<const void> target, Action action, UIControlEvents events)
{
    if (!action || events == 0)
        return 0;
    ActionID id = m_nextID++;
    m_actions.push_back({ id, std::move(target), true, std::move(action), events });
    return id;
}

void UIControl::removeTarget(const std::shared_ptr<const void>& target, UIControlEvents events)
{
    for (auto& entry : m_actions) {
        // A target that has expired locks to null, so a null target matches those entries. Entries
        // added without a target are never changed here.
        if (entry.hasTarget && entry.target.lock() == target)
            entry.events = static_cast<UIControlEvents>(entry.events & ~events);
    }
    // Entries whose events are now all removed are dropped. No other entry is dropped, since
    // addTarget never stores an entry with no events.
    std::erase_if(m_actions, [](const Entry& entry) { return entry.events == 0; });
}

void UIControl::removeAction(ActionID action)
{
    // An unknown id, including 0, erases nothing.
    std::erase_if(m_actions, [&](const Entry& entry) { return entry.id == action; });
}

UIControlEvents UIControl::allControlEvents() const
{
    unsigned events = 0;
    for (auto& entry : m_actions)
        events |= entry.events;
    return static_cast<UIControlEvents>(events);
}

void UIControl::sendActionsForControlEvents(UIControlEvents events, UIEvent* event)
{
    // Holds the control alive through the loop when a shared_ptr owns it, because an action may
    // release its last owner. If no shared_ptr owns it, the lock gives null and nothing is held.
    auto keep = weak_from_this().lock();
    // A copy: an action may add or remove actions, or drop the control.
    auto actions = m_actions;
    for (auto& entry : actions) {
        if (!(entry.events & events))
            continue;
        // An entry whose target is gone stays in the list until removeTarget or removeAction
        // removes it.
        if (entry.hasTarget && entry.target.expired())
            continue;
        entry.action(*this, event);
    }
}

bool UIControl::isInsideTrackingArea(CGPoint point) const
{
    // Standardising makes a negative size still give min ≤ max. For bounds (0, 0, 100, 44), x
    // counts as inside from -70 to 170 and y from -70 to 114.
    CGRect area = bounds().standardized();
    return point.x >= area.minX() - trackingMargin && point.x <= area.maxX() + trackingMargin && point.y >= area.minY() - trackingMargin
        && point.y <= area.maxY() + trackingMargin;
}

bool UIControl::preventsGestureRecognizer(const UIGestureRecognizer& recognizer) const
{
    // Only one-tap, one-finger tap recognisers are blocked; double taps, multi-finger taps and
    // pans may still begin.
    auto tap = dynamic_cast<const UITapGestureRecognizer*>(&recognizer);
    return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

void UIControl::stopTracking()
{
    m_tracking = false;
    m_touchInside = false;
    m_trackedTouch.reset();
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    auto touch = touches.anyObject();
    if (!m_enabled || !touch)
        return UIView::touchesBegan(touches, event);
    // One touch at a time: a second finger does not restart tracking.
    if (m_trackedTouch.lock())
        return;
    // shared_from_this requires the control to be owned by a shared_ptr.
    auto keep = shared_from_this();
    m_trackedTouch = touch;
    m_touchInside = true;
    // The hook's answer only decides whether continueTracking and endTracking run. The highlight
    // and touchDown happen either way.
    m_tracking = beginTracking(*touch, event);
    setHighlighted(true);
    UIControlEvents events = UIControlEventTouchDown;
    // An entry registered for both touchDown and touchDownRepeat runs once, because a single send
    // carries both bits.
    if (touch->tapCount() > 1)
        events = events | UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, event);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto touch = m_trackedTouch.lock();
    if (!m_enabled || !touch || !touches.contains(touch.get()))
        return UIView::touchesMoved(touches, event);
    auto keep = shared_from_this();
    bool wasInside = m_touchInside;
    m_touchInside = isInsideTrackingArea(touch->locationInView(this));
    setHighlighted(m_touchInside);
    // Once continueTracking returns false, tracking stays off for this touch. The highlight still
    // follows the finger, but no drag events are sent.
    if (m_tracking)
        m_tracking = continueTracking(*touch, event);
    if (!m_tracking)
        return;
    // For example, a move from inside to outside sends dragOutside|dragExit in one call.
    unsigned events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (m_touchInside && !wasInside)
        events |= UIControlEventTouchDragEnter;
    if (!m_touchInside && wasInside)
        events |= UIControlEventTouchDragExit;
    sendActionsForControlEvents(static_cast<UIControlEvents>(events), event);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto touch = m_trackedTouch.lock();
    if (!m_enabled || !touch || !touches.contains(touch.get()))
        return UIView::touchesEnded(touches, event);
    auto keep = shared_from_this();
    // The side for touch-up comes from the final location, read before stopTracking clears
    // m_touchInside. Touch-up is sent even when tracking was refused.
    bool inside = isInsideTrackingArea(touch->locationInView(this));
    bool tracking = m_tracking;
    // The reset comes before endTracking and the actions, so they see a control that is neither
    // tracking nor highlighted.
    stopTracking();
    setHighlighted(false);
    if (tracking)
        endTracking(touch.get(), event);
    if (inside)
        sendActionsForControlEvents(UIControlEventTouchUpInside, event);
    else
        sendActionsForControlEvents(UIControlEventTouchUpOutside, event);
}

void UIControl::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    auto touch = m_trackedTouch.lock();
    if (!touch || !touches.contains(touch.get()))
        return UIView::touchesCancelled(touches, event);
    auto keep = shared_from_this();
    bool tracking = m_tracking;
    stopTracking();
    setHighlighted(false);
    if (tracking)
        cancelTracking(event);
    sendActionsForControlEvents(UIControlEventTouchCancel, event);
}
