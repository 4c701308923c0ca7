#pragma once

#include "UIKit/UIView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1u << 0,
    UIControlStateDisabled = 1u << 1,
    UIControlStateSelected = 1u << 2,
};

inline UIControlState operator|(UIControlState a, UIControlState b)
{
    return static_cast<UIControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchDragOutside = 1u << 3,
    UIControlEventTouchDragEnter = 1u << 4,
    UIControlEventTouchDragExit = 1u << 5,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventEditingDidBegin = 1u << 16,
    UIControlEventEditingChanged = 1u << 17,
    UIControlEventEditingDidEnd = 1u << 18,
    UIControlEventEditingDidEndOnExit = 1u << 19,
    UIControlEventAllTouchEvents = 0x0FFFu,
    UIControlEventAllEditingEvents = 0xF0000u,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};

inline UIControlEvents operator|(UIControlEvents a, UIControlEvents b)
{
    return static_cast<UIControlEvents>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class UIControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class UIControlContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events sent to targets. Tracking follows the
// platform: a touch down highlights the control and sends touchDown; moving reports drags inside
// or outside the bounds grown by `trackingMargin` (entering and leaving too) and highlights only
// while inside; lifting sends touchUpInside there, else touchUpOutside; a cancelled touch sends
// touchCancel. A disabled control passes touches on up the responder chain.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl& sender, UIEvent* event)>;
    using ActionID = std::uint64_t;

    static std::shared_ptr<UIControl> make(const CGRect& frame = {}) { return std::make_shared<UIControl>(frame); }
    explicit UIControl(const CGRect& frame = {});

    // How far outside its bounds a touch still counts as inside, in points.
    static constexpr CGFloat trackingMargin = 70;

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

    // Target–action. Actions for one event run in the order they were added.
    ActionID addTarget(Action action, UIControlEvents events);
    // `target` is held weakly: its action is skipped once it is gone.
    template<typename Target, typename Sender = UIControl>
    ActionID addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Sender&), UIControlEvents events)
    {
        std::weak_ptr<Target> weakTarget = target;
        return addTarget(std::weak_ptr<const void>(target), [weakTarget, action](UIControl& sender, UIEvent*) {
            if (auto strong = weakTarget.lock())
                ((*strong).*action)(static_cast<Sender&>(sender));
        }, events);
    }
    // Removes `events` from the actions added with `target` (all events: the actions).
    void removeTarget(const std::shared_ptr<const void>& target, UIControlEvents events = UIControlEventAllEvents);
    void removeAction(ActionID action);
    // The events some action is registered for.
    UIControlEvents allControlEvents() const;
    // Runs the actions registered for any of `events`.
    void sendActionsForControlEvents(UIControlEvents events, UIEvent* event = nullptr);

    // Tracking hooks for subclasses. Returning false from begin or continue stops tracking the
    // touch; endTracking runs when the touch lifts, cancelTracking when it is cancelled.
    virtual bool beginTracking(UITouch& touch, UIEvent* event) { return true; }
    virtual bool continueTracking(UITouch& touch, UIEvent* event) { return true; }
    virtual void endTracking(UITouch* touch, UIEvent* event) { }
    virtual void cancelTracking(UIEvent* event) { }

    // Whether a recogniser of an ancestor must not begin on a touch of this control: by default
    // single taps, so that tapping a control triggers the control.
    virtual bool preventsGestureRecognizer(const UIGestureRecognizer& recognizer) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

protected:
    // A state change of enabled, selected or highlighted; subclasses refresh their look.
    virtual void stateDidChange() { }
    bool isInsideTrackingArea(CGPoint point) const;

private:
    struct Entry {
        ActionID id;
        std::weak_ptr<const void> target;
        bool hasTarget;
        Action action;
        UIControlEvents events;
    };
    ActionID addTarget(std::weak_ptr<const void> target, Action action, UIControlEvents events);
    void stopTracking();

    std::vector<Entry> m_actions;
    ActionID m_nextID { 1 };
    std::weak_ptr<UITouch> m_trackedTouch;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
    UIControlContentHorizontalAlignment m_horizontalAlignment { UIControlContentHorizontalAlignment::Center };
    UIControlContentVerticalAlignment m_verticalAlignment { UIControlContentVerticalAlignment::Center };
};

using UIControlRef = std::shared_ptr<UIControl>;
