/*
 * Presents the mail composer in a window, taps its Cancel and then its Send button with
 * synthesized touches, and checks that the delegate hears cancelled then sent and dismisses the
 * composer each time. A stub xdg-email that exits 0 is put first on PATH and DISPLAY is set, so
 * sending can succeed. A manual clock is advanced inside the run loop to move presentation and
 * dismissal along. PATH and the clock are restored at the end.
 */
#include "MessageUI/MFMailComposeViewController.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "TemporaryDirectory.h"
#include "UIKit/Application/UIEventSynthesizer.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/Navigation/UINavigationBarButton.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct DismissingDelegate final : MFMailComposeViewControllerDelegate {
    std::vector<MFMailComposeResult> results;
    void mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>& controller, MFMailComposeResult result,
        const std::optional<std::string>&) override
    {
        results.push_back(result);
        // Dismissing here is what ends the test's run loop wait, which polls isDismissed.
        controller->dismissViewControllerAnimated(true, nullptr);
    }
};

}

TEST(MailComposeScreen, CancelAndSendAreTappedInTheWindow)
{
    TemporaryDirectory folder;
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.path().c_str(), 1);
    setenv("DISPLAY", ":7", 1);
    auto script = folder.path() / "xdg-email";
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    // owner_all makes the stub executable.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    auto clock = ManualClock::install(10);
    auto window = UIWindow::make();
    UIEventSynthesizer synthesizer(window);
    auto root = UIViewController::make();
    root->view()->setFrame(window->bounds());
    window->addSubview(root->view());
    root->beginAppearanceTransition(true, false);
    root->endAppearanceTransition();
    auto delegate = std::make_shared<DismissingDelegate>();
    // Converts a view's bounds centre into window coordinates, the space tap takes.
    auto center = [](const UIView& view) { return view.convertPointToView({ view.bounds().midX(), view.bounds().midY() }, nullptr); };

    for (const char* button : { "Cancel", "Send" }) {
        SCOPED_TRACE(button);
        auto composer = MFMailComposeViewController::make();
        composer->mailComposeDelegate = delegate;
        composer->setSubject("Meaningful feedback");
        composer->setToRecipients({ "support@example.org" });
        root->present(composer, true);
        synthesizer.wait(1);
        synthesizer.wait(0);
        window->layoutIfNeeded();
        EXPECT_EQ(composer->navigationBar()->displayedTitle(), "Meaningful feedback");
        std::shared_ptr<UINavigationBarButton> target;
        for (auto& candidate : composer->navigationBar()->buttons()) {
            if (candidate->title() == button)
                target = candidate;
        }
        ASSERT_TRUE(target);
        synthesizer.tap(center(*target));
        // Each pass advances the clock by 0.1 so the dismissal can progress; the assertion fails
        // if the composer is not dismissed within the limit of 10 given to runUntil.
        ASSERT_TRUE(NSRunLoop::main()->runUntil([&] {
            clock->advance(0.1);
            return composer->isDismissed();
        }, 10));
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    // The order matches the loop: Cancel first, then Send.
    EXPECT_EQ(delegate->results, (std::vector { MFMailComposeResult::cancelled, MFMailComposeResult::sent }));
    window->close();
    Clock::setCurrent(nullptr);
    setenv("PATH", path.c_str(), 1);
}
