#pragma once

#include "UIKit/Navigation/UINavigationController.h"

#include <functional>

class UIControl;

namespace quillhammer {

// The framework's navigation controller: a transparent bar, round back and close buttons on its
// screens, the swipe back kept working with them, and the top screen's status-bar style.
class NavigationController : public UINavigationController, public UIGestureRecognizerDelegate {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class Style { light };

    static std::shared_ptr<NavigationController> make(Style style = Style::light, UIViewControllerRef rootViewController = nullptr);
    static std::shared_ptr<NavigationController> make(UIViewControllerRef rootViewController)
    {
        return make(Style::light, std::move(rootViewController));
    }
    NavigationController(Token, Style style);

    Style style() const { return m_style; }
    // Called when the close button is tapped; the owner dismisses.
    const std::function<void()>& onDismiss() const { return m_onDismiss; }
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }
    // Whether screens get a close button when the controller is presented (and its root always).
    bool isDismissEnabled() const { return m_isDismissEnabled; }
    void setDismissEnabled(bool enabled) { m_isDismissEnabled = enabled; }

    UIViewControllerRef rootViewController() const { return viewControllers().empty() ? nullptr : viewControllers().front(); }

    void backTapped();
    void dismissTapped();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void pushViewController(const UIViewControllerRef& controller, bool animated) override;
    UIViewControllerRef popViewController(bool animated) override;
    UIStatusBarStyle preferredStatusBarStyle() const override;
    UIStatusBarAnimation preferredStatusBarUpdateAnimation() const override { return UIStatusBarAnimation::fade; }

    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

    static constexpr double backButtonFadeDuration = 0.3;

private:
    void backButtonTapped(UIControl&) { backTapped(); }
    void closeButtonTapped(UIControl&) { dismissTapped(); }
    void addCloseButton(UIViewController& controller);

    Style m_style;
    std::function<void()> m_onDismiss;
    bool m_isDismissEnabled { true };
};

}
