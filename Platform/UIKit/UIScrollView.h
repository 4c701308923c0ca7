#pragma once

#include "UIKit/UIScrollViewDelegate.h"
#include "UIKit/UIView.h"

#include <memory>

class NSTimer;
class UIPanGestureRecognizer;

// A view whose bounds origin is the content offset. Constraints between the scroll view's edges and
// views inside it place those views in the content and give the content size. Its pan gesture
// recogniser drags the content (begin, move, end with a release velocity); the mouse wheel over
// it scrolls it as a short drag that ends when the wheel rests. Animated offsets and deceleration
// run on the clock.
class UIScrollView : public UIView {
public:
    static std::shared_ptr<UIScrollView> make(const CGRect& frame = {}) { return std::make_shared<UIScrollView>(frame); }
    explicit UIScrollView(const CGRect& frame = {});
    ~UIScrollView() override;

    // Setting the offset stops an animation or deceleration under way.
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Animated: eases to the offset over `scrollAnimationDuration`, then tells the delegate
    // scrollViewDidEndScrollingAnimation. Nothing happens when the offset is already there.
    void setContentOffset(CGPoint offset, bool animated);
    static constexpr double scrollAnimationDuration = 0.3;

    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size);
    // Constraints between the scroll view and views inside it place them in the content, whose
    // size they give.
    bool laysOutContentArea() const override { return true; }
    void contentAreaSizeWasSolved(CGSize size) override;
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const UIEdgeInsets& insets);
    // The offsets at which the content, with its insets, meets the bounds' edges.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { m_delegate = delegate; }

    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // Fraction of its speed the content keeps per millisecond while it decelerates.
    CGFloat decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(CGFloat rate);
    static constexpr CGFloat decelerationRateNormal = 0.998;
    static constexpr CGFloat decelerationRateFast = 0.99;

    bool isTracking() const { return m_dragging; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerating; }

    // A drag. `translation` is the finger's movement since the last call: the content follows it,
    // along the axes it can scroll, at half speed beyond its ends (none without bounces).
    // `velocity` is the content offset's, in points per millisecond.
    void beginDragging();
    void dragBy(CGPoint translation);
    void endDragging(CGPoint velocity);

    // The recogniser that drags the content; installed when the view first enters a window.
    std::shared_ptr<UIPanGestureRecognizer> panGestureRecognizer();
    // A wheel session ends once no wheel event came for this long (seconds on the clock).
    static constexpr double wheelRestInterval = 0.15;

    void scrollWheel(CGPoint delta, UIEvent* event) override;
    void didMoveToWindow() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

private:
    enum class Motion { None, Animating, Decelerating };

    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    CGPoint clampedOffset(CGPoint offset) const;
    void moveContentTo(CGPoint offset);
    void startMotion(Motion motion, CGPoint target);
    void stopMotion();
    void step();
    void handlePan(UIPanGestureRecognizer& pan);
    void endWheelSession();

    CGSize m_contentSize {};
    UIEdgeInsets m_contentInset {};
    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    bool m_showsHorizontalIndicator { true };
    bool m_showsVerticalIndicator { true };
    bool m_bounces { true };
    bool m_alwaysBounceHorizontal { false };
    bool m_alwaysBounceVertical { false };
    bool m_scrollEnabled { true };
    CGFloat m_decelerationRate { decelerationRateNormal };
    bool m_dragging { false };

    Motion m_motion { Motion::None };
    CGPoint m_motionStart {};
    CGPoint m_motionTarget {};
    double m_motionStartTime { 0 };
    std::shared_ptr<NSTimer> m_timer;
    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    CGPoint m_panTranslation {};
    bool m_wheelSession { false };
    std::shared_ptr<NSTimer> m_wheelTimer;
};

using UIScrollViewRef = std::shared_ptr<UIScrollView>;
