#pragma once

#include "UIKit/Gestures/UIGestureRecognizer.h"

enum UISwipeGestureRecognizerDirection : unsigned {
    UISwipeGestureRecognizerDirectionRight = 1u << 0,
    UISwipeGestureRecognizerDirectionLeft = 1u << 1,
    UISwipeGestureRecognizerDirectionUp = 1u << 2,
    UISwipeGestureRecognizerDirectionDown = 1u << 3,
};

// A quick stroke in one of `direction`'s directions: the touches travel `minimumDistance`
// points, mostly along that direction, within `maximumDuration` seconds of coming down.
// Discrete: it is recognised as soon as the stroke is long enough.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UISwipeGestureRecognizer> make(Action action = {})
    {
        return std::make_shared<UISwipeGestureRecognizer>(std::move(action));
    }
    explicit UISwipeGestureRecognizer(Action action = {})
        : UIGestureRecognizer(std::move(action))
    {
    }

    // Right by default, as on the platform.
    UISwipeGestureRecognizerDirection direction() const { return m_direction; }
    void setDirection(UISwipeGestureRecognizerDirection direction) { m_direction = direction; }
    std::size_t numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(std::size_t count) { m_touchesRequired = std::max<std::size_t>(1, count); }

    static constexpr CGFloat minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;
    // The stroke's sideways drift may be at most this fraction of its length.
    static constexpr CGFloat maximumDrift = 0.5;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent& event) override;

private:
    UISwipeGestureRecognizerDirection m_direction { UISwipeGestureRecognizerDirectionRight };
    std::size_t m_touchesRequired { 1 };
    CGPoint m_start {};
    double m_startTime { 0 };
};
