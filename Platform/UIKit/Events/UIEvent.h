#pragma once

#include "UIKit/Events/UIKey.h"
#include "UIKit/Events/UITouch.h"

#include <memory>

class UIGestureRecognizer;
class UIView;
class UIWindow;

enum class UIEventType { Touches, Presses, Scroll };
enum class UIPressPhase { Began, Ended };

// One event of the application: a change of touches, a key, or a wheel scroll. For touches the
// event carries every touch on the screen; the set of a touchesBegan/... call names the ones
// that changed.
class UIEvent {
public:
    explicit UIEvent(UIEventType type = UIEventType::Touches, double timestamp = 0)
        : m_type(type), m_timestamp(timestamp)
    {
    }

    UIEventType type() const { return m_type; }
    double timestamp() const { return m_timestamp; }
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }

    const UITouchSet& allTouches() const { return m_touches; }
    UITouchSet touchesForView(const UIView* view) const;
    UITouchSet touchesForWindow(const UIWindow* window) const;
    UITouchSet touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const;
    void addTouch(const UITouchRef& touch) { m_touches.insert(touch); }
    void removeTouch(const UITouch* touch) { m_touches.erase(touch); }

    // A press event: a key going down or up, or typed text (then the key is empty).
    const UIKey& key() const { return m_key; }
    void setKey(UIKey key) { m_key = std::move(key); }
    UIPressPhase pressPhase() const { return m_pressPhase; }
    void setPressPhase(UIPressPhase phase) { m_pressPhase = phase; }
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

    // A scroll event: where the pointer is, in its window's coordinates, and the window.
    CGPoint scrollLocation() const { return m_scrollLocation; }
    CGPoint scrollDelta() const { return m_scrollDelta; }
    void setScroll(CGPoint locationInWindow, CGPoint delta)
    {
        m_scrollLocation = locationInWindow;
        m_scrollDelta = delta;
    }

private:
    UIEventType m_type;
    double m_timestamp;
    UITouchSet m_touches;
    UIKey m_key;
    UIPressPhase m_pressPhase { UIPressPhase::Began };
    std::string m_text;
    CGPoint m_scrollLocation {};
    CGPoint m_scrollDelta {};
};
