/*
 * Builds the fixed table of demo screens that show-controller looks up by name, each pairing a
 * name and summary with a factory that returns a DemoScreen. Most demos go through presenting,
 * which pairs a white backdrop (a caption plus a "Show again" button) with a first instance of the
 * controller to present over it. The button calls the same factory again, so each tap presents a
 * fresh controller. The navigation demo instead returns a navigation stack already two screens
 * deep, with nothing presented.
 */
#include "DemoControllers.h"

#include "MessageUI/MFMailComposeViewController.h"
#include "StoreKit/SKStoreReviewPrompt.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/SystemScreens/UIActivityViewController.h"
#include "UIKit/SystemScreens/UIAlertController.h"
#include "UIKit/SystemScreens/UIImagePickerController.h"
#include "UIKit/UILabel.h"

namespace {

// A plain screen with a caption and a button that shows the demo again.
UIViewControllerRef backdrop(const std::string& caption, std::function<void(UIViewController&)> again)
{
    auto controller = UIViewController::make();
    auto view = controller->view();
    view->setBackgroundColor(UIColor::white());
    // The label's width is the view's width minus a 24-point margin on each side, read once at
    // creation: a 390-wide view gives 342.
    auto label = UILabel::make({ 24, 120, view->bounds().width() - 48, 60 });
    label->setText(caption);
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(UIFont::systemFontOfSize(20, UIFontWeight::semibold));
    view->addSubview(label);
    auto button = UIButton::make(UIButtonType::System);
    button->setTitle("Show again", UIControlStateNormal);
    button->setFrame({ 24, 200, view->bounds().width() - 48, 44 });
    // The button sits in the controller's own view, so a strong capture would let the controller
    // keep itself alive through its button. Once the controller is gone, a tap does nothing.
    std::weak_ptr<UIViewController> weak = controller;
    button->addTarget([weak, again](UIControl&, UIEvent*) {
        if (auto strong = weak.lock())
            again(*strong);
    }, UIControlEventTouchUpInside);
    view->addSubview(button);
    return controller;
}

DemoScreen presenting(const std::string& caption, std::function<UIViewControllerRef()> make)
{
    // The factory runs here on every tap and once more below, so no controller instance is ever
    // presented twice.
    auto root = backdrop(caption, [make](UIViewController& host) { host.present(make(), true); });
    // The root is shown first and the second controller is presented over it by the caller.
    return { root, make() };
}

UIViewControllerRef filtersScreen(int depth)
{
    auto controller = UIViewController::make();
    controller->setTitle(depth == 0 ? "Library" : "Filters " + std::to_string(depth));
    auto view = controller->view();
    // Odd depths get a light grey and even depths get white, so each pushed screen differs from
    // the one beneath it.
    view->setBackgroundColor(depth % 2 ? UIColor::makeWhite(0.94, 1) : UIColor::white());
    auto button = UIButton::make(UIButtonType::System);
    button->setTitle("Push another screen", UIControlStateNormal);
    button->setFrame({ 24, 140, view->bounds().width() - 48, 44 });
    std::weak_ptr<UIViewController> weak = controller;
    button->addTarget([weak, depth](UIControl&, UIEvent*) {
        auto strong = weak.lock();
        if (!strong)
            return;
        // The push happens only while this screen sits directly in a navigation controller; each
        // push builds a new screen one level deeper.
        if (auto* navigation = dynamic_cast<UINavigationController*>(strong->parentViewController()))
            navigation->pushViewController(filtersScreen(depth + 1), true);
    }, UIControlEventTouchUpInside);
    view->addSubview(button);
    // Only pushed screens (depth 1 and up) get a Done item, which pops the whole stack back to the
    // Library root.
    if (depth > 0)
        controller->navigationItem()->setRightBarButtonItem(UIBarButtonItem::make(UIBarButtonSystemItem::done, [weak](UIBarButtonItem&) {
            if (auto strong = weak.lock())
                if (auto* navigation = dynamic_cast<UINavigationController*>(strong->parentViewController()))
                    navigation->popToRootViewController(true);
        }));
    return controller;
}

UIViewControllerRef rateAlert(UIAlertControllerStyle style)
{
    auto alert = UIAlertController::make("Do you love us?",
        "If you love our filters, please let us know. Your opinion is so meaningful to us. Thank you deeply.", style);
    alert->addAction(UIAlertAction::make("\U0001F60A", UIAlertActionStyle::defaultStyle));
    alert->addAction(UIAlertAction::make("\U0001F61E", UIAlertActionStyle::defaultStyle));
    // Only the action-sheet style adds Cancel; the alert style keeps just the two emoji actions.
    if (style == UIAlertControllerStyle::actionSheet)
        alert->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    return alert;
}

}

const std::vector<DemoController>& demoControllers()
{
    // The function-local static is built once, on the first call, so the returned reference and
    // element addresses stay valid for the whole run.
    static const std::vector<DemoController> demos {
        { "navigation", "a navigation stack two screens deep", [] {
             auto navigation = UINavigationController::make(filtersScreen(0));
             // The push is not animated, so the stack is already Library then Filters 1 when the
             // window first shows it.
             navigation->pushViewController(filtersScreen(1), false);
             return DemoScreen { navigation, nullptr };
         } },
        { "alert", "the rating alert", [] { return presenting("Rating alert", [] { return rateAlert(UIAlertControllerStyle::alert); }); } },
        { "action-sheet", "an action sheet", [] {
             return presenting("Action sheet", [] { return rateAlert(UIAlertControllerStyle::actionSheet); });
         } },
        { "share", "the share sheet for the sample movie", [] {
             return presenting("Share sheet", [] { return UIActivityViewController::make({ NSURL::fileURLWithPath(TAVIK_SAMPLE_MOVIE) }); });
         } },
        { "picker", "the movie picker on the Videos folder", [] {
             return presenting("Movie picker", [] {
                 auto picker = UIImagePickerController::make();
                 // The picker is limited to movie and video types.
                 picker->setMediaTypes({ kUTTypeMovie, kUTTypeVideo });
                 return picker;
             });
         } },
        { "mail", "the mail composer", [] {
             return presenting("Mail composer", [] {
                 auto composer = MFMailComposeViewController::make();
                 composer->setSubject("Meaningful feedback");
                 composer->setToRecipients({ "support@example.org" });
                 composer->setMessageBody("Hello,\n\nI love the filters.", false);
                 return composer;
             });
         } },
        { "review", "the review prompt", [] { return presenting("Review prompt", [] { return SKStoreReviewPrompt::make(); }); } },
    };
    return demos;
}
