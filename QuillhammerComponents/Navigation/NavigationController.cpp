/*
 * Puts the framework's buttons on screens as they enter the stack. Every screen above the root
 * gets a back button that fades in. The root gets a close button each time the controller appears,
 * and pushed screens get one when the controller is itself presented. The close button only
 * reports through onDismiss. This controller acts as the swipe-back gesture's delegate so that the
 * swipe starts only when there is a screen to go back to.
 */
#include "QuillhammerComponents/Navigation/NavigationController.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Navigation/LightNavigationBar.h"
#include "QuillhammerComponents/UI/Buttons/IconButton.h"

#include "UIKit/Navigation/UIBarButtonItem.h"

namespace quillhammer {

std::shared_ptr<NavigationController> NavigationController::make(Style style, UIViewControllerRef rootViewController)
{
    auto controller = std::make_shared<NavigationController>(Token {}, style);
    // A null root leaves the stack empty.
    if (rootViewController)
        controller->setViewControllers({ std::move(rootViewController) }, false);
    return controller;
}

NavigationController::NavigationController(Token, Style style)
    : UINavigationController(LightNavigationBar::make())
    , m_style(style)
{
}

void NavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    interactivePopGestureRecognizer()->setDelegate(self<NavigationController>());
}

bool NavigationController::gestureRecognizerShouldBegin(UIGestureRecognizer&)
{
    // With only the root on the stack, the swipe would have nothing to pop, so it is refused.
    return viewControllers().size() > 1;
}

void NavigationController::viewWillAppear(bool animated)
{
    UINavigationController::viewWillAppear(animated);
    // The close button is set again on each appearance; addCloseButton does nothing while
    // dismissal is disabled.
    if (auto root = rootViewController())
        addCloseButton(*root);
    setNeedsStatusBarAppearanceUpdate();
}

void NavigationController::pushViewController(const UIViewControllerRef& controller, bool animated)
{
    UINavigationController::pushViewController(controller, animated);
    // The platform refuses some pushes; only a controller now on top gets buttons.
    if (!controller || topViewController() != controller)
        return;
    if (viewControllers().size() > 1) {
        auto back = IconButton::make(IconButton::Kind::back(), IconButton::Size::big());
        back->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The button starts invisible and fades in over backButtonFadeDuration, which is 0.3 s.
        back->setAlpha(0);
        back->addTarget(self<NavigationController>(), &NavigationController::backButtonTapped, UIControlEventTouchUpInside);
        controller->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::make(back));
        UIView::animate(backButtonFadeDuration, [&] { back->setAlpha(1); });
    }
    // Pushed screens get a close button only when this controller is itself presented.
    if (presentingViewController())
        addCloseButton(*controller);
    setNeedsStatusBarAppearanceUpdate();
}

UIViewControllerRef NavigationController::popViewController(bool animated)
{
    auto popped = UINavigationController::popViewController(animated);
    // The status-bar style follows whichever screen is now on top.
    setNeedsStatusBarAppearanceUpdate();
    return popped;
}

void NavigationController::addCloseButton(UIViewController& controller)
{
    if (!m_isDismissEnabled)
        return;
    auto close = IconButton::make(IconButton::Kind::close(), IconButton::Size::big());
    close->setTranslatesAutoresizingMaskIntoConstraints(false);
    close->setTintColor(Colors::textSecondary());
    close->addTarget(self<NavigationController>(), &NavigationController::closeButtonTapped, UIControlEventTouchUpInside);
    controller.navigationItem()->setRightBarButtonItem(UIBarButtonItem::make(close));
}

void NavigationController::backTapped()
{
    popViewController(true);
}

void NavigationController::dismissTapped()
{
    // Tapping close with no onDismiss set does nothing.
    if (m_onDismiss)
        m_onDismiss();
}

UIStatusBarStyle NavigationController::preferredStatusBarStyle() const
{
    auto top = topViewController();
    // An empty stack falls back to the default style.
    return top ? top->preferredStatusBarStyle() : UIStatusBarStyle::defaultStyle;
}

}
