#pragma once

#include "QuillhammerComponents/Navigation/NavigationController.h"
#include "QuillhammerComponents/Navigation/Showable.h"

#include <map>

namespace quillhammer {

// Pushes, presents, pops and dismisses showables on a navigation controller, with one-shot
// callbacks when a pushed screen leaves the stack (by code, the back button or the swipe back) or
// a presented one is dismissed through it; and shows or hides the bar by its behaviour.
// Main thread only.
class Navigation : public NavigationType, public UINavigationControllerDelegate, public std::enable_shared_from_this<Navigation> {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class BarBehaviour { hiddenOnRoot, hidden, displayed };

    // Becomes the controller's delegate.
    static std::shared_ptr<Navigation> make(std::shared_ptr<NavigationController> navigationController, BarBehaviour barBehaviour);
    Navigation(Token, std::shared_ptr<NavigationController> navigationController, BarBehaviour barBehaviour);

    const std::shared_ptr<NavigationController>& navigationController() const { return m_navigationController; }
    BarBehaviour barBehaviour() const { return m_barBehaviour; }

    UIViewControllerRef showableViewController() const override { return m_navigationController; }
    bool isEmpty() const override { return m_navigationController->viewControllers().empty(); }

    using NavigationType::pop;
    using NavigationType::present;
    using NavigationType::push;
    // A navigation controller cannot be pushed: pushing one changes nothing.
    void push(const Showable& showable, bool animated, std::function<void()> onPop = {}) override;
    // Pops `showable` and everything above it, firing their pop callbacks in stack order first;
    // the root and controllers not on the stack are left alone.
    void pop(const Showable& showable, bool animated) override;
    void present(const Showable& showable, bool animated, std::function<void()> onDismiss = {}) override;
    // Dismisses the presented controller when it was presented with a dismiss callback, which
    // runs before the dismissal starts.
    void dismiss(bool animated, std::function<void()> completion = {}) override;

    void navigationControllerWillShow(UINavigationController& navigationController, UIViewController& controller, bool animated) override;
    void navigationControllerDidShow(UINavigationController& navigationController, UIViewController& controller, bool animated) override;

private:
    void updateBar();
    bool isOnStack(const UIViewController* controller) const;
    void firePop(const UIViewControllerRef& controller);

    std::map<UIViewControllerRef, std::function<void()>> m_onPops;
    std::map<UIViewControllerRef, std::function<void()>> m_onDismisses;
    std::shared_ptr<NavigationController> m_navigationController;
    BarBehaviour m_barBehaviour;
    // The controller the transition under way leaves; the platform forgets it before didShow.
    std::weak_ptr<UIViewController> m_leaving;
};

}
