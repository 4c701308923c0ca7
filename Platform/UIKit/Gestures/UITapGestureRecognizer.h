#pragma once

#include "UIKit/Gestures/UIGestureRecognizer.h"

class NSTimer;

// Recognises `numberOfTapsRequired` taps of `numberOfTouchesRequired` fingers: each finger lifts
// within `allowableMovement` of where it came down, and each further tap comes down within
// `maximumTapInterval` seconds (on the clock) of the last lift and near the first tap.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UITapGestureRecognizer> make(Action action = {})
    {
        return std::make_shared<UITapGestureRecognizer>(std::move(action));
    }
    explicit UITapGestureRecognizer(Action action = {});
    ~UITapGestureRecognizer() override;

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = std::max(1, taps); }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = std::max(1, touches); }

    static constexpr CGFloat allowableMovement = 10;
    static constexpr double maximumTapInterval = 0.35;
    // Further taps land within this distance of the first.
    static constexpr CGFloat allowableTapDistance = 45;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent& event) override;
    void reset() override;

private:
    void startWaitingForNextTap();
    void stopTimer();

    int m_tapsRequired { 1 };
    int m_touchesRequired { 1 };
    int m_tapsDone { 0 };
    std::size_t m_touchesDown { 0 };
    std::size_t m_mostTouchesDown { 0 };
    CGPoint m_firstTapLocation {};
    std::vector<std::pair<const UITouch*, CGPoint>> m_startLocations;
    std::shared_ptr<NSTimer> m_timer;
};
