/*
 * Checks the review prompt from request to submission. A request presents one SKStoreReviewPrompt
 * over the window's root controller, and a second request while it shows does nothing. Submit does
 * nothing until a star is tapped, then dismisses the prompt and records the rating.
 */
#include "StoreKit/SKStoreReviewController.h"
#include "StoreKit/SKStoreReviewPrompt.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/SystemScreens/SystemScreenButton.h"

#include <gtest/gtest.h>

TEST(ReviewPrompt, ARequestShowsThePromptInTheKeyWindowWhereStarsAreTapped)
{
    auto clock = ManualClock::install(10);
    auto window = UIWindow::make();
    UIEventSynthesizer synthesizer(window);
    auto root = UIViewController::make();
    root->view()->setFrame(window->bounds());
    window->addSubview(root->view());
    // Completes the root controller's appearance before the request presents over it.
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();

    // Clears any request observer that another test left installed.
    SKStoreReviewController::setRequestObserver(nullptr);
    SKStoreReviewController::requestReview();
    // Runs the main run loop until the prompt is presented, with a limit of 5.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return root->presentedViewController() != nullptr; }, 5));
    auto prompt = std::dynamic_pointer_cast<SKStoreReviewPrompt>(root->presentedViewController());
    ASSERT_TRUE(prompt);
    SKStoreReviewController::requestReview();
    synthesizer.wait(1);
    EXPECT_EQ(root->presentedViewController(), prompt) << "one prompt at a time";
    // Lays out the window so the buttons have frames before their centres are taken.
    window->layoutIfNeeded();

    // A nullptr target converts to window coordinates, where the synthesizer's taps land.
    auto center = [](const UIView& view) { return view.convertPointToView({ view.bounds().midX(), view.bounds().midY() }, nullptr); };
    std::shared_ptr<SystemScreenButton> submit;
    for (auto& button : prompt->actionButtons()) {
        if (button->title() == "Submit")
            submit = button;
    }
    ASSERT_TRUE(submit);
    synthesizer.tap(center(*submit));
    EXPECT_EQ(root->presentedViewController(), prompt) << "nothing to submit before a star is tapped";
    // Index 3 is the fourth star, hence a rating of 4.
    synthesizer.tap(center(*prompt->starButtons()[3]));
    EXPECT_EQ(prompt->rating(), 4);
    synthesizer.tap(center(*submit));
    // The waits give the dismissal time to finish before the checks.
    synthesizer.wait(1);
    synthesizer.wait(0);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(SKStoreReviewPrompt::lastSubmittedRating(), 4);
    window->close();
    Clock::setCurrent(nullptr);
}
