/*
 * Tests NavigationController and its neighbours on the NavigationTest window and manual clock. A
 * pushed screen gets a custom back icon button that fades in, and the swipe-back gesture is
 * refused on the root. A presented controller's close button only calls onDismiss, and the status
 * bar style follows the top screen. The light bar is transparent, RootViewController holds one
 * content child at a time, bundle images load, and a web screen loads a local file and dismisses
 * through its done button.
 */
#include "NavigationFixture.h"

#include "QuillhammerComponents/ColorPicker/ColorProvider.h"
#include "QuillhammerComponents/Navigation/BundleImage.h"
#include "QuillhammerComponents/Navigation/LightNavigationBar.h"
#include "QuillhammerComponents/Navigation/RootViewController.h"
#include "QuillhammerComponents/UI/Buttons/IconButton.h"
#include "QuillhammerComponents/WebView/WebViewController.h"

#include "UIKit/Navigation/UINavigationBarButton.h"

#include <filesystem>
#include <fstream>

using namespace quillhammer;

namespace {

// Empty subclass so these tests group under their own name while using the shared fixture.
class NavigationControllers : public NavigationTest { };

IconButton* iconButton(const UIBarButtonItemRef& item)
{
    // dynamic_cast yields null when the custom view is not an IconButton, so a null item or the
    // wrong kind of view both give nullptr.
    return item ? dynamic_cast<IconButton*>(item->customView().get()) : nullptr;
}

// A screen with its own status-bar style.
class StyledScreen : public UIViewController {
public:
    // The style given here is returned unchanged by preferredStatusBarStyle, so a test can tell
    // which screen's style the controller reports.
    explicit StyledScreen(UIStatusBarStyle style) : m_style(style) { }
    UIStatusBarStyle preferredStatusBarStyle() const override { return m_style; }

private:
    UIStatusBarStyle m_style;
};

}

TEST_F(NavigationControllers, BackButtonFadesInOnPushAndTheRootRefusesTheSwipe)
{
    auto controller = NavigationController::make(screen("Root"));
    install(controller);
    auto& swipe = *controller->interactivePopGestureRecognizer();
    // The controller is the swipe gesture's delegate, so it is the one that decides whether the
    // swipe starts.
    EXPECT_EQ(swipe.delegate().get(), static_cast<UIGestureRecognizerDelegate*>(controller.get()));
    // With only the root on the stack the swipe is refused, because there is nothing to go back
    // to.
    EXPECT_FALSE(controller->gestureRecognizerShouldBegin(swipe));
    EXPECT_EQ(controller->rootViewController()->navigationItem()->leftBarButtonItem(), nullptr);

    auto second = screen("Second");
    controller->pushViewController(second, true);
    auto* back = iconButton(second->navigationItem()->leftBarButtonItem());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->intrinsicContentSize(), (CGSize { 48, 48 }));
    EXPECT_FALSE(back->translatesAutoresizingMaskIntoConstraints());
    // Right after the animated push the back button's presentation opacity is 0, so the fade
    // starts from invisible.
    EXPECT_EQ(back->layer()->presentationLayer()->opacity(), 0);
    settle(0.15);
    // After 0.15 s of manual clock the opacity is halfway, within 0.01. By 0.35 s the model alpha
    // is 1.
    EXPECT_NEAR(back->layer()->presentationLayer()->opacity(), 0.5, 0.01);
    settle(0.2);
    EXPECT_EQ(back->alpha(), 1);
    // With two screens on the stack the swipe may begin.
    EXPECT_TRUE(controller->gestureRecognizerShouldBegin(swipe));
    // The bar shows the custom button instead of the platform's back button.
    EXPECT_FALSE(controller->navigationBar()->displayedBackTitle().has_value());
}

TEST_F(NavigationControllers, CloseButtonWhenPresentedCallsOnDismissOnly)
{
    // The same steps run once with dismiss enabled and once with it disabled.
    for (bool enabled : { true, false }) {
        SCOPED_TRACE(enabled);
        auto host = screen("Host");
        install(host);
        auto controller = NavigationController::make(screen("Root"));
        controller->setDismissEnabled(enabled);
        int dismissals = 0;
        controller->setOnDismiss([&] { ++dismissals; });
        host->present(controller, true);
        settle();
        auto second = screen("Second");
        // Pushing a second screen checks that the close button also appears on screens that are
        // not the root.
        controller->pushViewController(second, false);
        settle();
        auto rootClose = controller->rootViewController()->navigationItem()->rightBarButtonItem();
        auto secondClose = second->navigationItem()->rightBarButtonItem();
        // When dismiss is disabled, neither screen has a right item, and the tap part is skipped.
        if (!enabled) {
            EXPECT_EQ(rootClose, nullptr);
            EXPECT_EQ(secondClose, nullptr);
            continue;
        }
        ASSERT_NE(iconButton(rootClose), nullptr);
        ASSERT_NE(iconButton(secondClose), nullptr);
        EXPECT_TRUE(iconButton(secondClose)->tintColor()->isEqual(*Colors::textSecondary()));
        // The synthesizer taps the close button's centre in window coordinates, as a real touch
        // would arrive.
        synthesizer->tap(centerOf(secondClose));
        settle();
        EXPECT_EQ(dismissals, 1);
        // Nothing else: the controller is still presented and its stack unchanged.
        EXPECT_EQ(host->presentedViewController(), controller);
        // After the tap, only the counter changed: the controller is still presented and both
        // screens remain, so dismissing is left to the onDismiss closure.
        EXPECT_EQ(controller->viewControllers().size(), 2u);
    }
}

TEST_F(NavigationControllers, StatusBarStyleIsTheTopScreens)
{
    auto controller = NavigationController::make();
    // With no screens, the controller reports the default style and a fade update animation.
    EXPECT_EQ(controller->preferredStatusBarStyle(), UIStatusBarStyle::defaultStyle);
    EXPECT_EQ(controller->preferredStatusBarUpdateAnimation(), UIStatusBarAnimation::fade);
    controller->setViewControllers({ std::make_shared<StyledScreen>(UIStatusBarStyle::darkContent) });
    install(controller);
    // The style comes from the top screen: darkContent with one screen, lightContent after the
    // push.
    EXPECT_EQ(controller->preferredStatusBarStyle(), UIStatusBarStyle::darkContent);
    controller->pushViewController(std::make_shared<StyledScreen>(UIStatusBarStyle::lightContent), false);
    EXPECT_EQ(controller->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);

    auto container = RootViewController::make();
    container->setContentViewController(controller);
    // The container passes status bar appearance on to its content controller.
    EXPECT_EQ(container->statusBarAppearanceController(), controller);
}

TEST_F(NavigationControllers, LightBarIsTransparentWithoutHairline)
{
    auto controller = NavigationController::make(screen("Root"));
    auto bar = std::dynamic_pointer_cast<LightNavigationBar>(controller->navigationBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_TRUE(bar->barTintColor()->isEqual(*UIColor::clear()));
    EXPECT_TRUE(bar->tintColor()->isEqual(*Colors::textSecondary()));
    ASSERT_NE(bar->backgroundImage(), nullptr);
    // The background image exists but has no CGImage. Together with the clear bar tint this draws
    // no bar background.
    EXPECT_EQ(bar->backgroundImage()->cgImage(), nullptr);
    ASSERT_NE(bar->shadowImage(), nullptr);
    // The shadow image is also present but empty, so no hairline is drawn under the bar.
    EXPECT_EQ(bar->shadowImage()->cgImage(), nullptr);
}

TEST_F(NavigationControllers, ReplacingTheRootContentKeepsOneChild)
{
    auto container = RootViewController::make();
    install(container);
    auto first = screen("First");
    auto second = screen("Second");
    container->setContentViewController(first);
    container->setContentViewController(second);
    // Setting the same controller a second time must not add a duplicate child or view.
    container->setContentViewController(second);
    EXPECT_EQ(container->childViewControllers(), std::vector<UIViewControllerRef> { second });
    EXPECT_EQ(container->view()->subviews().size(), 1u);
    EXPECT_EQ(container->view()->subviews().front(), second->view());
    // The replaced screen is detached from the container.
    EXPECT_EQ(first->parentViewController(), nullptr);
    EXPECT_EQ(container->childForStatusBarStyle(), second);
    window->layoutIfNeeded();
    // After layout, the content view fills the container's bounds.
    EXPECT_EQ(second->view()->frame(), container->view()->bounds());
    // Passing nullptr removes the child and its view, leaving the container empty.
    container->setContentViewController(nullptr);
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_TRUE(container->view()->subviews().empty());
}

TEST_F(NavigationControllers, BundleImagesComeFromTheFramework)
{
    for (const char* name : { "back", "close", "heart-icon" }) {
        SCOPED_TRACE(name);
        // Each name must resolve to an image with a positive width from the component's own
        // bundle.
        auto image = fromCurrentBundle(name);
        ASSERT_NE(image, nullptr);
        EXPECT_GT(image->size().width, 0);
    }
    // An unknown name ends the process with a message containing that name.
    EXPECT_DEATH(BundleImage("no-such-image"), "no-such-image");
}

TEST_F(NavigationControllers, WebScreenShowsALocalPageAndItsDoneDismisses)
{
    // The folder name includes the process id so parallel test processes do not share a page.
    auto folder = std::filesystem::temp_directory_path() / ("web-screen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto page = folder / "page.html";
    std::ofstream(page) << "<html><head><title>Local page</title></head><body><h1>Hello</h1></body></html>";

    auto host = screen("Host");
    install(host);
    auto web = WebViewController::make(NSURL::fileURLWithPath(page.string()));
    // The request with its 60-second timeout already exists right after make, before the screen is
    // presented.
    ASSERT_TRUE(web->webView()->request().has_value());
    EXPECT_EQ(web->webView()->request()->timeoutInterval(), 60);
    auto modal = UINavigationController::make(web);
    host->present(modal, true);
    settle();
    // Waits up to 5 seconds for the local page to finish loading, so the title can be read.
    NSRunLoop::main()->runUntil([&] { return !web->webView()->isLoading(); }, 5);
    EXPECT_EQ(web->webView()->title(), "Local page");
    EXPECT_EQ(web->webView()->superview(), web->view());
    // The web view is a direct subview of the controller's view and fills its bounds.
    EXPECT_EQ(web->webView()->frame(), web->view()->bounds());
    auto done = web->navigationItem()->rightBarButtonItem();
    ASSERT_EQ(done, web->doneButton());
    EXPECT_EQ(done->systemItem(), UIBarButtonSystemItem::done);

    auto buttons = modal->navigationBar()->buttons();
    // The bar's button view for the done item is found by matching its item, since done uses a
    // system item rather than a custom view.
    auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& button) { return button->item() == done; });
    ASSERT_NE(found, buttons.end());
    synthesizer->tap((*found)->convertPointToView((*found)->bounds().center(), nullptr));
    settle();
    // Tapping done dismisses the whole modal navigation controller from the host.
    EXPECT_EQ(host->presentedViewController(), nullptr);
    std::filesystem::remove_all(folder);
}
