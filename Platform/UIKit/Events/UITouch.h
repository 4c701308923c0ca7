#pragma once

#include "CoreGraphics/CGGeometry.h"

#include <initializer_list>
#include <memory>
#include <vector>

class UIView;
class UIWindow;
class UIGestureRecognizer;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen (here: the mouse with its button down). The application makes a touch
// when the finger comes down and keeps it until it lifts: the touch stays with the view it began
// in, wherever it moves. Locations are kept in the window's coordinates.
class UITouch {
public:
    UITouchPhase phase() const { return m_phase; }
    // In the window's coordinates.
    CGPoint location() const { return m_location; }
    // In `view`'s coordinates; null means the window's.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
    // The view the touch began in (null once that view left the window); its window.
    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    std::shared_ptr<UIWindow> window() const { return m_window.lock(); }
    // 1 for a single tap, 2 for the second tap of a double tap, ...
    int tapCount() const { return m_tapCount; }
    // Clock seconds of the touch's last change.
    double timestamp() const { return m_timestamp; }
    // The recognisers the touch is delivered to, found along the view's ancestors when it began.
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Set by the event dispatch (UIApplication) and by tests that drive a recogniser directly.
    void setPhase(UITouchPhase phase) { m_phase = phase; }
    // Where the touch comes down (its previous location too).
    void placeAt(CGPoint locationInWindow, double timestamp);
    // Moves the touch: the old location becomes the previous one.
    void moveTo(CGPoint locationInWindow, double timestamp);
    void setView(const std::shared_ptr<UIView>& view);
    void setWindow(const std::shared_ptr<UIWindow>& window) { m_window = window; }
    void setTapCount(int count) { m_tapCount = count; }
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }
    void setGestureRecognizers(std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers)
    {
        m_gestureRecognizers = std::move(recognizers);
    }
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    // Whether the touch still goes to its view (false once a recogniser cancelled it there).
    bool isDeliveredToView() const { return m_deliveredToView; }
    void setDeliveredToView(bool delivered) { m_deliveredToView = delivered; }

private:
    CGPoint convertFromWindow(CGPoint point, const UIView* view) const;

    UITouchPhase m_phase { UITouchPhase::Began };
    CGPoint m_location {};
    CGPoint m_previousLocation {};
    std::weak_ptr<UIView> m_view;
    std::weak_ptr<UIWindow> m_window;
    int m_tapCount { 1 };
    double m_timestamp { 0 };
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    bool m_deliveredToView { true };
};

using UITouchRef = std::shared_ptr<UITouch>;

// A set of touches, in the order they began.
class UITouchSet {
public:
    UITouchSet() = default;
    UITouchSet(std::initializer_list<UITouchRef> touches);

    // The first touch, or null.
    UITouchRef anyObject() const { return m_touches.empty() ? nullptr : m_touches.front(); }
    std::size_t count() const { return m_touches.size(); }
    bool empty() const { return m_touches.empty(); }
    bool contains(const UITouch* touch) const;
    void insert(const UITouchRef& touch);
    void erase(const UITouch* touch);
    auto begin() const { return m_touches.begin(); }
    auto end() const { return m_touches.end(); }

private:
    std::vector<UITouchRef> m_touches;
};
