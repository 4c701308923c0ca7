/*
 * Builds two gallery pages that drive the Navigation wrapper from a root screen with buttons that
 * push a screen, present one, and open a local web page. The two pages start with zero or one
 * screen already pushed. NavigationDemo owns the Navigation and the status label, and forwards
 * appearance to the navigation controller as the page enters or leaves a window. Screens hold the
 * demo only weakly and do nothing once it is gone. Push and present callbacks report in the status
 * label.
 */
#include "GalleryPage.h"

#include "QuillhammerComponents/ColorPicker/ColorPalette.h"
#include "QuillhammerComponents/Navigation/Navigation.h"
#include "QuillhammerComponents/UI/Buttons/EditPanelButtons.h"
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"
#include "QuillhammerComponents/UI/Styles/TextStyleProvider.h"
#include "QuillhammerComponents/WebView/WebViewController.h"

#include "UIKit/UILabel.h"

#include <filesystem>
#include <fstream>

using namespace quillhammer;

namespace {

// A local page for the web screen, written once into the caches folder.
NSURL demoPageURL()
{
    // A function-local static, so the file is written once per run, on the first call.
    static const std::filesystem::path path = [] {
        // create_directories does nothing when the folder already exists.
        auto folder = std::filesystem::temp_directory_path() / "quillhammer-gallery";
        std::filesystem::create_directories(folder);
        auto file = folder / "navigation-demo.html";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the URL is made.
        std::ofstream(file) << "<html><head><title>A local page</title></head><body style=\"font-family: sans-serif; padding: 24px\">"
                               "<h1>A local page</h1><p>This page is a file on this computer, shown by <b>WebViewController</b> "
                               "inside a presented NavigationController.</p><p>Done closes it.</p></body></html>";
        return file;
    }();
    return NSURL::fileURLWithPath(path.string());
}

// The demo: its navigation lives as long as the page.
class NavigationDemo : public UIView {
public:
    using UIView::UIView;

    std::shared_ptr<Navigation> navigation;
    std::shared_ptr<UILabel> status;
    int depth { 0 };

    void didMoveToWindow() override
    {
        // navigation must be set before the demo joins a window.
        auto controller = navigation->navigationController();
        // Shown and hidden with the page, as a window shows its root.
        if (window() && !controller->isAppeared()) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        } else if (!window() && controller->isAppeared()) {
            controller->beginAppearanceTransition(false, false);
            controller->endAppearanceTransition();
        }
    }
};

std::shared_ptr<UIButton> button(const std::string& title, std::function<void()> action)
{
    auto made = SimpleButton::make(title, ColorPalette::Dark(), 18, UIFontWeight::semibold);
    made->setBackgroundColor(UIColor::white());
    made->layer()->setCornerRadius(12);
    // A fixed 50-point height, so every button is the same size in the column.
    made->heightAnchor().constraintEqualToConstant(50)->setActive(true);
    // The action is moved into the target closure, which keeps it for the button's life.
    made->addTarget([action = std::move(action)](UIControl&, UIEvent*) { action(); }, UIControlEventTouchUpInside);
    return made;
}

UIViewControllerRef demoScreen(const std::weak_ptr<NavigationDemo>& weakDemo, int depth)
{
    auto screen = UIViewController::make();
    screen->setTitle(depth == 0 ? "Navigation" : "Screen " + std::to_string(depth));
    auto& view = screen->view();
    // Odd depths get a pale blue background and even depths a pale warm one, so each pushed screen
    // differs from the one under it.
    view->setBackgroundColor(depth % 2 ? UIColor::make(0.93, 0.96, 1, 1) : UIColor::make(1, 0.97, 0.93, 1));
    auto column = UIStackView::make();
    column->setAxis(UILayoutConstraintAxis::Vertical);
    column->setSpacing(14);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto explanation = UILabel::make();
    explanation->setNumberOfLines(0);
    // Page width less 48 matches the 24-point margins on each side set below.
    explanation->setPreferredMaxLayoutWidth(GalleryPageBuilder::pageSize.width - 48);
    explanation->setText(depth == 0 ? "Push a screen: the bar slides in and a round back button fades in. Swipe from the left edge or "
                                      "tap it to go back; the bar hides when the root comes back."
                                    : "Swipe from the left edge to go back: the pop callback fires once, after the transition.");
    setTextStyle(*explanation, TextStyles::body());
    column->addArrangedSubview(explanation);
    // Each push builds the next screen only when tapped, one level deeper.
    auto push = [weakDemo, depth] {
        auto demo = weakDemo.lock();
        if (!demo)
            return;
        demo->navigation->push(demoScreen(weakDemo, depth + 1), true, [weakDemo, depth] {
            if (auto demo = weakDemo.lock())
                demo->status->setText("Pop callback: Screen " + std::to_string(depth + 1) + " left");
        });
    };
    column->addArrangedSubview(button("Push a screen", push));
    column->addArrangedSubview(button("Present a screen", [weakDemo, depth] {
        auto demo = weakDemo.lock();
        if (!demo)
            return;
        // Presented screens start at depth + 10, so presenting from the root shows "Screen 10",
        // unlike the pushed screens.
        auto presented = NavigationController::make(demoScreen(weakDemo, depth + 10));
        std::weak_ptr<Navigation> weakNavigation = demo->navigation;
        // The closure holds the navigation weakly and dismisses through it.
        presented->setOnDismiss([weakNavigation] {
            if (auto navigation = weakNavigation.lock())
                navigation->dismiss(true);
        });
        demo->navigation->present(presented, true, [weakDemo] {
            if (auto demo = weakDemo.lock())
                demo->status->setText("Dismiss callback: the presented screen left");
        });
    }));
    column->addArrangedSubview(button("Open a web page", [weakDemo] {
        auto demo = weakDemo.lock();
        if (!demo)
            return;
        // The page's own Done closes it: no close button over it.
        auto modal = NavigationController::make(WebViewController::make(demoPageURL()));
        modal->setDismissEnabled(false);
        demo->navigation->present(modal, true);
    }));
    if (depth == 0) {
        auto demo = weakDemo.lock();
        // In UIKit a view has one superview, so the status label is added only on the root screen;
        // the demo exists here because navigationPage passes it in.
        column->addArrangedSubview(demo->status);
    }
    view->addSubview(column);
    // The column has no bottom constraint, so its height comes from its content.
    NSLayoutConstraint::activateConstraints({
        column->topAnchor().constraintEqualTo(view->safeAreaLayoutGuide()->topAnchor(), 20),
        column->leadingAnchor().constraintEqualTo(view->leadingAnchor(), 24),
        column->trailingAnchor().constraintEqualTo(view->trailingAnchor(), -24),
    });
    return screen;
}

// The demo under the gallery's own way back; `depth` screens pushed already, for pictures.
std::shared_ptr<UIView> navigationPage(int depth)
{
    auto demo = std::make_shared<NavigationDemo>(CGRect { { 0, 0 }, GalleryPageBuilder::pageSize });
    demo->setBackgroundColor(UIColor::white());
    demo->status = UILabel::make();
    demo->status->setNumberOfLines(0);
    demo->status->setPreferredMaxLayoutWidth(GalleryPageBuilder::pageSize.width - 48);
    setTextStyle(*demo->status, TextStyles::caption1().secondary());
    demo->status->setText("Callbacks show here.");
    auto controller = NavigationController::make();
    // Shown as a root, not presented: nothing to close.
    controller->setDismissEnabled(false);
    demo->navigation = Navigation::make(controller, Navigation::BarBehaviour::hiddenOnRoot);
    controller->setViewControllers({ demoScreen(demo, 0) });
    // Starting 52 points down leaves the top strip free for the gallery's way back: 844 − 52 = 792
    // points high.
    controller->view()->setFrame({ 0, 52, 390, 844 - 52 });
    demo->addSubview(controller->view());
    for (int level = 1; level <= depth; ++level)
        demo->navigation->push(demoScreen(demo, level), false);
    return demo;
}

}

std::vector<GalleryPage> navigationPages()
{
    // Depth 0 shows the root screen, and depth 1 opens with one screen pushed.
    return {
        { "navigation", "Navigation", [] { return navigationPage(0); } },
        { "navigation-pushed", "Navigation: pushed screen", [] { return navigationPage(1); } },
    };
}
