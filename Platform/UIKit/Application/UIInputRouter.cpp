/*
 * Treats the mouse as one touch. pointerDown creates the touch, attaches its view and recognisers
 * through the window, and sends it. Moves, release and cancel send later phases through deliver,
 * which drops the active touch on end or cancel and records each ended tap for tap counting. Keys,
 * text and wheel input become single events stamped with the current clock time.
 */
#include "UIKit/Application/UIInputRouter.h"

#include "Foundation/Clock.h"
#include "Foundation/NSThread.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Events/UIEvent.h"
#include "UIKit/Text/UITextInput.h"
#include "UIKit/UIApplication.h"

#include <cmath>

void UIInputRouter::pointerDown(UIWindow& window, CGPoint location)
{
    NSThread::assertMainThread();
    // A second button while the first is down is the same finger.
    if (m_touch)
        return;
    double now = Clock::seconds();
    auto touch = std::make_shared<UITouch>();
    double sinceLastTap = now - m_lastTapTime;
    // The tap count goes on only when the last tap ended in this window, no more than
    // multipleTapInterval earlier and not in the future, and within multipleTapDistance. Example:
    // a tap ended at (100, 100) at 1.0 s; a press at (105, 110) at 1.2 s is 11.2 points away, so
    // its tapCount is 2. The starting time of -1e9 makes the first press count 1.
    bool continuesTaps = m_lastTapWindow.lock().get() == &window && sinceLastTap >= 0 && sinceLastTap <= multipleTapInterval
        && std::hypot(location.x - m_lastTapLocation.x, location.y - m_lastTapLocation.y) <= multipleTapDistance;
    touch->setTapCount(continuesTaps ? m_lastTapCount + 1 : 1);
    touch->placeAt(location, now);
    touch->setPhase(UITouchPhase::Began);
    auto strongWindow = std::static_pointer_cast<UIWindow>(window.shared_from_this());
    touch->setWindow(strongWindow);
    m_touch = touch;
    m_touchWindow = strongWindow;
    UIEvent event(UIEventType::Touches, now);
    event.addTouch(touch);
    // The view and recognisers are attached before sending, so the Began event already reaches
    // them.
    window.attachNewTouch(touch, event);
    UIApplication::sharedApplication()->sendEvent(event);
}

void UIInputRouter::deliver(UIWindow& window, UITouchPhase phase, CGPoint location)
{
    auto touch = m_touch;
    if (!touch)
        return;
    double now = Clock::seconds();
    // A cancel keeps the last location and only updates the time.
    if (phase != UITouchPhase::Cancelled)
        touch->moveTo(location, now);
    else
        touch->setTimestamp(now);
    touch->setPhase(phase);
    // Cleared before sending, so handlers of the end see no active touch and a press during them
    // can start a new one.
    if (phase == UITouchPhase::Ended || phase == UITouchPhase::Cancelled)
        m_touch.reset();
    if (phase == UITouchPhase::Ended) {
        m_lastTapWindow = std::static_pointer_cast<UIWindow>(window.shared_from_this());
        m_lastTapTime = now;
        m_lastTapLocation = location;
        m_lastTapCount = touch->tapCount();
    }
    UIEvent event(UIEventType::Touches, now);
    event.addTouch(touch);
    UIApplication::sharedApplication()->sendEvent(event);
}

void UIInputRouter::pointerMove(UIWindow& window, CGPoint location)
{
    // A move to the touch's current point is dropped.
    if (!m_touch || m_touch->location() == location)
        return;
    deliver(window, UITouchPhase::Moved, location);
}

void UIInputRouter::pointerUp(UIWindow& window, CGPoint location)
{
    if (!m_touch)
        return;
    // Views see the final position as a move first, so the end never jumps.
    if (m_touch->location() != location)
        deliver(window, UITouchPhase::Moved, location);
    deliver(window, UITouchPhase::Ended, location);
}

void UIInputRouter::pointerCancel()
{
    if (!m_touch)
        return;
    // If the window is gone, the touch is dropped without any event.
    auto window = m_touchWindow.lock();
    if (!window) {
        m_touch.reset();
        return;
    }
    deliver(*window, UITouchPhase::Cancelled, m_touch->location());
}

void UIInputRouter::wheel(UIWindow& window, CGPoint location, CGPoint delta)
{
    UIEvent event(UIEventType::Scroll, Clock::seconds());
    event.setScroll(location, delta);
    // Scrolls go to the given window directly, not through the application.
    window.sendEvent(event);
}

void UIInputRouter::keyDown(const UIKey& key)
{
    UIEvent event(UIEventType::Presses, Clock::seconds());
    event.setKey(key);
    event.setPressPhase(UIPressPhase::Began);
    UIApplication::sharedApplication()->sendEvent(event);
}

void UIInputRouter::keyUp(const UIKey& key)
{
    UIEvent event(UIEventType::Presses, Clock::seconds());
    event.setKey(key);
    event.setPressPhase(UIPressPhase::Ended);
    UIApplication::sharedApplication()->sendEvent(event);
}

void UIInputRouter::text(const std::string& text)
{
    if (text.empty())
        return;
    UIEvent event(UIEventType::Presses, Clock::seconds());
    event.setText(text);
    UIApplication::sharedApplication()->sendEvent(event);
}

void UIInputRouter::markedText(const std::string& text)
{
    auto input = std::dynamic_pointer_cast<UITextInput>(UIResponder::currentFirstResponder());
    if (!input)
        return;
    // An empty composition takes the composed text away; the commit comes as text().
    input->setMarkedText(text);
}
