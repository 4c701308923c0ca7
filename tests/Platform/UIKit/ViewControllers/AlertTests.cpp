/*
 * Tests alerts and action sheets presented over a white root controller in the shared controller
 * fixture. Each test builds an alert with three actions whose handlers log their titles and record
 * whether the alert was still presented when they ran. The tests then drive the alert by taps,
 * keys or rendering. settle advances the manual clock and drains the run loop, so presentations,
 * dismissals and handlers finish before the checks.
 */
#include "ControllerFixture.h"

#include "UIKit/SystemScreens/SystemScreenButton.h"
#include "UIKit/SystemScreens/UIAlertController.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

namespace {

class AlertTest : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because it creates the window and clock this setup relies
        // on.
        ControllerTest::SetUp();
        root = UIViewController::make();
        root->view()->setBackgroundColor(UIColor::white());
        install(root);
    }

    UIAlertControllerRef makeAlert(UIAlertControllerStyle style)
    {
        auto alert = UIAlertController::make("Do you love us?",
            "If you love our filters, please let us know. Your opinion is so meaningful to us. Thank you deeply.", style);
        // One action of each style, in the order Keep, Delete, Cancel. The keyboard test relies on
        // Delete being at index 1.
        for (auto [title, actionStyle] : { std::pair { "Keep", UIAlertActionStyle::defaultStyle }, std::pair { "Delete", UIAlertActionStyle::destructive },
                 std::pair { "Cancel", UIAlertActionStyle::cancel } }) {
            alert->addAction(UIAlertAction::make(title, actionStyle, [this](UIAlertAction& action) {
                chosen.push_back(action.title());
                // The handler runs once the alert is gone.
                stillPresentedInHandler = root->presentedViewController() != nullptr;
            }));
        }
        return alert;
    }
    // Finds the action button with the given title among the alert's buttons, or returns nullptr
    // if none matches.
    std::shared_ptr<SystemScreenButton> button(const UIAlertController& alert, const std::string& title)
    {
        for (auto& candidate : alert.actionButtons()) {
            if (candidate->title() == title)
                return candidate;
        }
        return nullptr;
    }

    UIViewControllerRef root;
    std::vector<std::string> chosen;
    // Starts as true, so a handler that never runs makes the check expecting false fail.
    bool stillPresentedInHandler { true };
};

}

TEST_F(AlertTest, TappingAnActionDismissesTheAlertThenRunsItsHandler)
{
    for (auto style : { UIAlertControllerStyle::alert, UIAlertControllerStyle::actionSheet }) {
        for (const char* title : { "Keep", "Delete", "Cancel" }) {
            SCOPED_TRACE(std::string(title) + (style == UIAlertControllerStyle::alert ? " in an alert" : " in a sheet"));
            chosen.clear();
            auto alert = makeAlert(style);
            root->present(alert, true);
            settle();
            // Presenting an alert must not make the root disappear, since the root stays visible
            // under it.
            EXPECT_TRUE(root->isAppeared()) << "an alert leaves the screen under it in place";
            // Layout is forced so the button frames used for tapping are current.
            window->layoutIfNeeded();
            auto target = button(*alert, title);
            ASSERT_TRUE(target);
            tapCenterOf(*target);
            EXPECT_TRUE(chosen.empty()) << "not before the alert has gone";
            // The second tap lands while the dismissal is running and must be ignored, so the
            // handler fires exactly once.
            tapCenterOf(*target);
            settle();
            EXPECT_EQ(chosen, std::vector<std::string> { title }) << "a second tap during the dismissal does nothing";
            EXPECT_FALSE(stillPresentedInHandler);
            EXPECT_EQ(alert->viewIfLoaded()->superview(), nullptr);
        }
    }
}

TEST_F(AlertTest, ASheetIsCancelledByATapOutsideAnAlertIsNot)
{
    struct Case {
        UIAlertControllerStyle style;
        bool withCancel;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { UIAlertControllerStyle::actionSheet, true, { "Cancel" } },
        { UIAlertControllerStyle::actionSheet, false, {} },
        { UIAlertControllerStyle::alert, true, {} },
    };
    for (const auto& test : cases) {
        chosen.clear();
        auto alert = test.withCancel ? makeAlert(test.style) : UIAlertController::make("Title", std::nullopt, test.style);
        if (!test.withCancel)
            alert->addAction(UIAlertAction::make("Only", UIAlertActionStyle::defaultStyle, [&](auto&) { chosen.push_back("Only"); }));
        root->present(alert, false);
        window->layoutIfNeeded();
        // (195, 30) is near the top centre of the 390-point-wide screen, which this test treats as
        // outside the card in both styles.
        tap({ 195, 30 });
        settle();
        EXPECT_EQ(chosen, test.expected);
        // Dismisses whatever the tap left on screen, so the next case presents over a bare root.
        if (root->presentedViewController())
            root->dismiss(false);
    }
}

TEST_F(AlertTest, EscapeCancelsAndReturnChoosesThePreferredAction)
{
    for (auto [key, expected] : { std::pair { UIKeyInputEscape, "Cancel" }, std::pair { UIKeyInputReturn, "Delete" } }) {
        chosen.clear();
        auto alert = makeAlert(UIAlertControllerStyle::alert);
        // actions()[1] is Delete, so Return chooses Delete while Escape goes to the cancel action.
        alert->setPreferredAction(alert->actions()[1]);
        root->present(alert, true);
        settle();
        synthesizer->pressKey({ key });
        settle();
        EXPECT_EQ(chosen, std::vector<std::string> { expected });
    }
}

TEST_F(AlertTest, ASecondCancelActionIsRefused)
{
    auto alert = makeAlert(UIAlertControllerStyle::actionSheet);
    testing::internal::CaptureStdout();
    alert->addAction(UIAlertAction::make("Never mind", UIAlertActionStyle::cancel));
    // The refusal shows only as a message on standard output and an unchanged count of three
    // actions.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("only have one action with a style of cancel"), std::string::npos);
    EXPECT_EQ(alert->actions().size(), 3u);
}

TEST_F(AlertTest, RendersAnAlertAndAnActionSheet)
{
    for (auto style : { UIAlertControllerStyle::alert, UIAlertControllerStyle::actionSheet }) {
        auto alert = makeAlert(style);
        root->present(alert, false);
        // The window is rendered at scale 2, so point coordinates are doubled below to index
        // pixels.
        auto image = window->renderImage(2);
        ASSERT_TRUE(image);
        // The screen is dimmed around the card, and the card is light.
        auto corner = image->pixelAt(10, 10);
        EXPECT_LT(corner.r, 200);
        // A point 2 points inside the first button, converted to window coordinates, samples the
        // card's light surface.
        auto card = alert->actionButtons().front()->convertPointToView({ 2, 2 }, nullptr);
        EXPECT_GT(image->pixelAt(static_cast<std::size_t>(card.x * 2), static_cast<std::size_t>(card.y * 2)).r, 230);
        // When the environment variable names a folder, the rendered window is also saved there as
        // a PNG for inspection.
        if (const char* folder = std::getenv("TAVIK_PNG_DIR"))
            EXPECT_TRUE(writeViewPNG(*window, std::string(folder) + (style == UIAlertControllerStyle::alert ? "/alert.png" : "/action-sheet.png"), 2));
        root->dismiss(false);
    }
}
