#pragma once

#include "UIKit/Gestures/UIPanGestureRecognizer.h"
#include "UIKit/Navigation/UINavigationBar.h"
#include "UIKit/ViewControllers/UIViewController.h"

#include <memory>
#include <optional>
#include <vector>

class UINavigationController;

// Held weakly by its navigation controller.
class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void navigationControllerWillShow(UINavigationController&, UIViewController&, bool animated) { }
    virtual void navigationControllerDidShow(UINavigationController&, UIViewController&, bool animated) { }
};

// A stack of controllers of which the top one is shown, under a navigation bar showing their
// navigation items. Pushes slide in from the right, pops back out, on the clock. An operation that
// comes while a transition runs first finishes that transition at once (with a log line), so
// the stack and the screen never disagree. Main thread only.
class UINavigationController : public UIViewController {
public:
    static std::shared_ptr<UINavigationController> make(UIViewControllerRef root = nullptr);
    UINavigationController();
    // With a bar of the caller's class (initWithNavigationBarClass:toolbarClass:).
    explicit UINavigationController(UINavigationBarRef navigationBar);
    ~UINavigationController() override;

    static constexpr double transitionDuration = 0.35;

    const std::vector<UIViewControllerRef>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<UIViewControllerRef> controllers, bool animated = false);
    virtual void pushViewController(const UIViewControllerRef& controller, bool animated);
    // Null when only the root is left (the root is never popped).
    virtual UIViewControllerRef popViewController(bool animated);
    std::vector<UIViewControllerRef> popToRootViewController(bool animated);
    // Empty when `controller` is not on the stack.
    std::vector<UIViewControllerRef> popToViewController(const UIViewController* controller, bool animated);
    UIViewControllerRef topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // What is on screen: the controller presented over this one, else the top one.
    UIViewControllerRef visibleViewController() const;

    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UINavigationControllerDelegate>& delegate) { m_delegate = delegate; }

    const UINavigationBarRef& navigationBar();
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // While a transition runs: the controller it leaves and the one it shows.
    bool isTransitioning() const { return m_transition.has_value(); }
    UIViewControllerRef transitionFromViewController() const;
    UIViewControllerRef transitionToViewController() const;

    // A pan from the left edge of the controller's view pops interactively: the top view follows
    // the finger and, on lifting, pops when it went past the middle or was flung right, else
    // goes back. Without a delegate it begins only when there is something to pop; a delegate
    // decides for itself (the root is never popped either way).
    const std::shared_ptr<UIScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const { return m_popRecognizer; }

    // The interactive pop the swipe from the left edge drives: begin, follow the finger
    // (0 = nothing moved, 1 = popped) and end, popping or going back.
    bool beginInteractivePop();
    void updateInteractivePop(double progress);
    void endInteractivePop(bool pop);
    bool isInteractivelyPopping() const { return m_transition && m_transition->interactive; }

    void loadView() override;
    void viewDidLoad() override;
    // The top controller's view fills the view; its safe area ends below a visible bar.
    void layoutContent();

private:
    struct Transition {
        unsigned id;
        UIViewControllerRef from;
        UIViewControllerRef to;
        std::vector<UIViewControllerRef> removed;
        std::vector<UIViewControllerRef> added;
        bool push;
        bool animated;
        bool interactive { false };
        bool appearance;
    };

    void handlePopGesture(UIPanGestureRecognizer& recognizer);
    void transition(UIViewControllerRef from, std::vector<UIViewControllerRef> removed, std::vector<UIViewControllerRef> added,
        bool push, bool animated);
    void finishTransition(unsigned id, bool completed);
    void finishRunningTransition();
    void updateBarItems();
    CGRect contentFrame() const;
    bool isShown() const;

    std::vector<UIViewControllerRef> m_stack;
    std::weak_ptr<UINavigationControllerDelegate> m_delegate;
    UINavigationBarRef m_navigationBar;
    bool m_navigationBarHidden { false };
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> m_popRecognizer;
    std::optional<Transition> m_transition;
    unsigned m_nextTransitionId { 1 };
};

using UINavigationControllerRef = std::shared_ptr<UINavigationController>;
