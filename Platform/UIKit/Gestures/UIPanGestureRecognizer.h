#pragma once

#include "UIKit/Gestures/UIGestureRecognizer.h"

#include <deque>

// A finger (or several) moving across the view: begins once the touches moved `hysteresis`
// points from where they came down, changes with every move, ends when they lift. Translation
// is measured from where the touches came down; velocity from the last tenth of a second of
// movement, in points per second.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UIPanGestureRecognizer> make(Action action = {})
    {
        return std::make_shared<UIPanGestureRecognizer>(std::move(action));
    }
    explicit UIPanGestureRecognizer(Action action = {});

    std::size_t minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(std::size_t count) { m_minimumTouches = std::max<std::size_t>(1, count); }
    std::size_t maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(std::size_t count) { m_maximumTouches = std::max<std::size_t>(1, count); }

    // In `view`'s coordinate system (null: the window's).
    CGPoint translationInView(const UIView* view) const;
    // Makes the translation read `translation` from here on, as the platform does.
    void setTranslation(CGPoint translation, const UIView* view);
    CGPoint velocityInView(const UIView* view) const;

    static constexpr CGFloat hysteresis = 10;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent& event) override;
    void reset() override;
    // Whether movement of `offset` (window points, at least `hysteresis` long) from the start
    // begins the pan rather than failing it; subclasses restrict which way a pan may start.
    virtual bool shouldBeginWithOffset(CGPoint offset) const;
    CGPoint startLocationInWindow() const { return m_start; }

private:
    // Vectors between window points mapped to `view`'s coordinates.
    CGPoint vectorInView(CGPoint vector, const UIView* view) const;
    void recordSample();

    std::size_t m_minimumTouches { 1 };
    std::size_t m_maximumTouches { std::size_t(-1) };
    CGPoint m_start {};
    CGPoint m_translationBase {};
    struct Sample {
        double time;
        CGPoint location;
    };
    std::deque<Sample> m_samples;
    CGPoint m_endVelocity {};
    bool m_ended { false };
    // Touches came down since the last reset.
    bool m_following { false };
};

// A pan that starts at an edge of the window (within `edgeWidth` points) and moves away from it:
// what a navigation controller's swipe back uses.
enum UIRectEdge : unsigned {
    UIRectEdgeNone = 0,
    UIRectEdgeTop = 1u << 0,
    UIRectEdgeLeft = 1u << 1,
    UIRectEdgeBottom = 1u << 2,
    UIRectEdgeRight = 1u << 3,
    UIRectEdgeAll = 15,
};

class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    static std::shared_ptr<UIScreenEdgePanGestureRecognizer> make(Action action = {})
    {
        return std::make_shared<UIScreenEdgePanGestureRecognizer>(std::move(action));
    }
    explicit UIScreenEdgePanGestureRecognizer(Action action = {})
        : UIPanGestureRecognizer(std::move(action))
    {
    }

    UIRectEdge edges() const { return m_edges; }
    void setEdges(UIRectEdge edges) { m_edges = edges; }

    static constexpr CGFloat edgeWidth = 20;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent& event) override;
    bool shouldBeginWithOffset(CGPoint offset) const override;

private:
    UIRectEdge m_edges { UIRectEdgeNone };
    UIRectEdge m_startEdges { UIRectEdgeNone };
};
