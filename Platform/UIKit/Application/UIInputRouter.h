#pragma once

#include "UIKit/Events/UIKey.h"
#include "UIKit/Events/UITouch.h"

#include "CoreGraphics/CGGeometry.h"

#include <memory>
#include <string>

class UIWindow;

// Turns what the window system reports into UIKit events: the mouse is one finger (a touch
// from button down to button up, kept by the view it began in), the wheel scrolls what is under
// the pointer, keys and text go to the key window's first responder. Locations are in the
// window's points. Main thread only.
class UIInputRouter {
public:
    void pointerDown(UIWindow& window, CGPoint location);
    void pointerMove(UIWindow& window, CGPoint location);
    void pointerUp(UIWindow& window, CGPoint location);
    // The finger is lost (the window lost focus or closed): its touch is cancelled.
    void pointerCancel();
    void wheel(UIWindow& window, CGPoint location, CGPoint delta);
    void keyDown(const UIKey& key);
    void keyUp(const UIKey& key);
    void text(const std::string& text);
    // Text an input method is composing (empty when it gave up): shown by a first responder
    // that edits text, until text() commits it.
    void markedText(const std::string& text);

    // The touch of the finger that is down, if any.
    UITouchRef activeTouch() const { return m_touch; }

    // Taps closer in time and place than this, in one window, count as one multiple tap.
    static constexpr double multipleTapInterval = 0.35;
    static constexpr CGFloat multipleTapDistance = 20;

private:
    void deliver(UIWindow& window, UITouchPhase phase, CGPoint location);

    UITouchRef m_touch;
    std::weak_ptr<UIWindow> m_touchWindow;
    std::weak_ptr<UIWindow> m_lastTapWindow;
    double m_lastTapTime { -1e9 };
    CGPoint m_lastTapLocation {};
    int m_lastTapCount { 0 };
};
