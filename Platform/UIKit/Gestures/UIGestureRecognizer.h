#pragma once

#include "UIKit/Events/UIEvent.h"
#include "UIKit/Events/UITouch.h"

#include "CoreGraphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIView;
class UIGestureRecognizer;

// Possible -> Failed, or Possible -> Ended (Recognized) for discrete gestures; Possible -> Began
// -> Changed... -> Ended or Cancelled for continuous ones. A recogniser in a final state goes back
// to Possible once none of its touches is down any more.
enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// Held weakly by its recogniser. Every answer defaults to the platform's.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
    virtual bool gestureRecognizerShouldRequireFailureOf(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
    virtual bool gestureRecognizerShouldBeRequiredToFailBy(UIGestureRecognizer&, UIGestureRecognizer&) { return false; }
};

// Recognises a gesture from the touches of its view (and of the view's subviews), which it sees
// before the views do. When it recognises, recognisers sharing its touches that may not
// recognise with it fail (or are cancelled), its actions run and, with cancelsTouchesInView,
// the views get touchesCancelled for its touches. Subclasses read touches in the touches...
// hooks and move the state with setState. Main thread only.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    explicit UIGestureRecognizer(Action action = {});
    virtual ~UIGestureRecognizer();
    UIGestureRecognizer(const UIGestureRecognizer&) = delete;
    UIGestureRecognizer& operator=(const UIGestureRecognizer&) = delete;

    // Actions run, in the order added, each time the state becomes Began, Changed, Ended
    // (Recognized) or Cancelled.
    void addTarget(Action action);
    // `target` is held weakly; the action is skipped once it is gone.
    template<typename Target, typename Recognizer = UIGestureRecognizer>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*action)(Recognizer&))
    {
        addTarget([weakTarget = std::weak_ptr<Target>(target), action](UIGestureRecognizer& recognizer) {
            if (auto strong = weakTarget.lock())
                ((*strong).*action)(static_cast<Recognizer&>(recognizer));
        });
    }
    void removeAllTargets() { m_actions.clear(); }

    UIGestureRecognizerState state() const { return m_state; }
    std::shared_ptr<UIView> view() const { return m_view.lock(); }

    // Disabling cancels a gesture in progress (or fails a possible one); a disabled recogniser
    // takes no touches.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }

    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { m_delegate = delegate; }

    // This recogniser recognises only once `other` has failed; its recognition waits until then
    // and fails when `other` recognises. `other` is held weakly.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

    // The centroid of the recogniser's touches (the last ones, once they lifted), in `view`'s
    // coordinates; null means the window's.
    virtual CGPoint locationInView(const UIView* view) const;
    std::size_t numberOfTouches() const { return m_touches.count(); }
    CGPoint locationOfTouch(std::size_t index, const UIView* view) const;

    // Whether this recogniser, recognising, keeps `other` from recognising, and the reverse.
    virtual bool canPreventGestureRecognizer(const UIGestureRecognizer& other) const { return true; }
    virtual bool canBePreventedByGestureRecognizer(const UIGestureRecognizer& other) const { return true; }

    // For the event dispatch (UIWindow): touches reach the recogniser here.
    void handleTouches(UITouchPhase phase, const UITouchSet& touches, UIEvent& event);
    bool hasActiveTouches() const { return !m_touches.empty(); }
    void setView(const std::shared_ptr<UIView>& view);
    // Ends whatever the recogniser was doing: Failed from Possible, Cancelled once begun.
    void cancel();

protected:
    virtual void touchesBegan(const UITouchSet& touches, UIEvent& event) { }
    virtual void touchesMoved(const UITouchSet& touches, UIEvent& event) { }
    virtual void touchesEnded(const UITouchSet& touches, UIEvent& event) { }
    // By default the gesture fails (or, once begun, is cancelled).
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent& event);
    // Back to Possible. Subclasses forget their gesture and call this.
    virtual void reset();
    // Moves the state machine; transitions the platform does not allow are ignored.
    void setState(UIGestureRecognizerState state);
    // Stops following a touch the gesture has no use for.
    void ignoreTouch(const UITouch& touch);
    const UITouchSet& trackedTouches() const { return m_touches; }

private:
    friend class UIGestureArbiter;

    void enterState(UIGestureRecognizerState state);
    void sendActions();
    bool isPreventedByRecognized() const;
    bool shouldBegin();
    void preventOthers();
    void cancelTouchesInView();
    // Resolves a recognition waiting on others: true when it is no longer waiting.
    bool resolveWaiting();
    std::vector<std::shared_ptr<UIGestureRecognizer>> failureRequirements() const;
    void resetIfFinished();
    bool isSimultaneousWith(UIGestureRecognizer& other);
    std::vector<std::shared_ptr<UIGestureRecognizer>> peers() const;

    std::vector<Action> m_actions;
    UIGestureRecognizerState m_state { UIGestureRecognizerState::Possible };
    std::optional<UIGestureRecognizerState> m_waitingState;
    std::weak_ptr<UIView> m_view;
    std::weak_ptr<UIGestureRecognizerDelegate> m_delegate;
    std::vector<std::weak_ptr<UIGestureRecognizer>> m_requiredToFail;
    UITouchSet m_touches;
    // Touches seen during the gesture; locations are read from them after they lift.
    UITouchSet m_lastTouches;
    // The recogniser took part in the gesture under way (it saw touches since its last reset).
    bool m_involved { false };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    UIEvent* m_currentEvent { nullptr };
};

using UIGestureRecognizerRef = std::shared_ptr<UIGestureRecognizer>;
