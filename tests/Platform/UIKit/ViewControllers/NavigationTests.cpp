/*
 * Tests a navigation controller stack: the order of lifecycle and delegate calls on push and pop,
 * slides timed by the test clock, what stack operations return, the bar's title and back title,
 * bar button taps, content layout under the bar, and interactive and swipe pops. The fixture wraps
 * a recording root in a navigation controller and gives it a RecordingDelegate that writes into
 * the same log as the recording controllers, so delegate calls are ordered against lifecycle
 * calls. Each test acts, reads the will-phase with takeLog(), then runs settle() and reads the
 * did-phase.
 */
#include "ControllerFixture.h"

#include "UIKit/Navigation/UINavigationBarButton.h"
#include "UIKit/Navigation/UINavigationController.h"
#include "UIKit/UIViewSnapshot.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

namespace {

// Turns each delegate callback into a log entry. When Second is pushed over Root, the entry is
// "willShow.Second.from.Root"; an untitled controller shows as "?" and a missing transition source
// as "none".
class RecordingDelegate : public UINavigationControllerDelegate {
public:
    explicit RecordingDelegate(std::shared_ptr<Log> log) : m_log(std::move(log)) { }
    void navigationControllerWillShow(UINavigationController& navigation, UIViewController& shown, bool) override
    {
        // The source is read from transitionFromViewController() during willShow, so the expected
        // entries also show that the controller has set it before calling the delegate.
        m_log->push_back("willShow." + shown.title().value_or("?") + ".from." +
            (navigation.transitionFromViewController() ? navigation.transitionFromViewController()->title().value_or("?") : "none"));
    }
    void navigationControllerDidShow(UINavigationController&, UIViewController& shown, bool) override
    {
        m_log->push_back("didShow." + shown.title().value_or("?"));
    }

private:
    // Shared with the fixture's log, so its entries interleave with the controllers' own entries
    // in one sequence.
    std::shared_ptr<Log> m_log;
};

class NavigationTest : public ControllerTest {
protected:
    // The delegate is set before install so that install's calls go through it, and takeLog() then
    // discards everything, so each test's first takeLog() holds only what that test did.
    void SetUp() override
    {
        ControllerTest::SetUp();
        root = recording("Root");
        navigation = UINavigationController::make(root);
        delegate = std::make_shared<RecordingDelegate>(log);
        navigation->setDelegate(delegate);
        install(navigation);
        takeLog();
    }
    // Lists the stack bottom to top by title, with "?" for untitled controllers, so a whole stack
    // can be compared as one vector of strings.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> names;
        for (auto& controller : navigation->viewControllers())
            names.push_back(controller->title().value_or("?"));
        return names;
    }

    std::shared_ptr<RecordingController> root;
    UINavigationControllerRef navigation;
    std::shared_ptr<RecordingDelegate> delegate;
};

}

// An animated push changes the stack at once and logs the will-phase immediately; the did-phase
// only arrives when the clock passes transitionDuration.
TEST_F(NavigationTest, PushAndPopSlideOnTheClockInThePlatformsOrder)
{
    EXPECT_TRUE(root->isAppeared());
    EXPECT_EQ(root->parentViewController(), navigation.get());
    auto second = recording("Second");
    navigation->pushViewController(second, true);
    EXPECT_EQ(navigation->topViewController(), second) << "the stack changes at once";
    EXPECT_EQ(takeLog(), (Log { "Second.willMoveToParent", "willShow.Second.from.Root", "Second.viewDidLoad", "Root.willDisappear",
                             "Second.willAppear" }));
    // After half the duration, the presentation layer holds the animated position rather than the
    // model frame. An x strictly between 0 and the 390-point width shows the slide is under way.
    settle(UINavigationController::transitionDuration / 2);
    CGFloat halfway = second->view()->layer()->presentationLayer()->frame().minX();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 390);
    settle();
    EXPECT_EQ(takeLog(), (Log { "Root.didDisappear", "Second.didAppear", "Second.didMoveToParent", "didShow.Second" }));
    // Once the push completes, the covered root's view is taken out of the hierarchy.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->frame(), navigation->view()->bounds());

    // The pop reports the controller it removed and logs willMoveToNone before the delegate and
    // the appearance calls.
    EXPECT_EQ(navigation->popViewController(true), second);
    EXPECT_EQ(takeLog(), (Log { "Second.willMoveToNone", "willShow.Root.from.Second", "Second.willDisappear", "Root.willAppear" }));
    settle();
    EXPECT_EQ(takeLog(), (Log { "Second.didDisappear", "Root.didAppear", "Second.didMoveToNone", "didShow.Root" }));
    EXPECT_EQ(second->parentViewController(), nullptr);
    // When only the root is left, pop returns nullptr and leaves the stack as it is.
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "the root stays";
    EXPECT_EQ(titles(), Log { "Root" });
}

// A second animated push while the first is still running logs a message containing "in progress"
// and completes the first transition at once, so the log shows full pairs for Second before Third
// begins.
TEST_F(NavigationTest, APushDuringAPushFinishesTheFirstAtOnce)
{
    auto second = recording("Second");
    auto third = recording("Third");
    navigation->pushViewController(second, true);
    // The warning goes to stdout, so stdout is captured around only the second push.
    testing::internal::CaptureStdout();
    navigation->pushViewController(third, true);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("in progress"), std::string::npos);
    settle();
    EXPECT_EQ(titles(), (Log { "Root", "Second", "Third" }));
    // Every will has its did, in pairs: nothing is left half-appeared.
    EXPECT_EQ(takeLog(), (Log { "Second.willMoveToParent", "willShow.Second.from.Root", "Second.viewDidLoad", "Root.willDisappear",
                             "Second.willAppear", "Root.didDisappear", "Second.didAppear", "Second.didMoveToParent", "didShow.Second",
                             "Third.willMoveToParent", "willShow.Third.from.Second", "Third.viewDidLoad", "Second.willDisappear",
                             "Third.willAppear", "Second.didDisappear", "Third.didAppear", "Third.didMoveToParent", "didShow.Third" }));
    // Once things settle, only the bar and the top controller's view remain, so the covered
    // controllers' views have been removed.
    EXPECT_EQ(navigation->view()->subviews().size(), 2u) << "the bar and the top view only";
    EXPECT_EQ(third->view()->frame(), navigation->view()->bounds());
}

TEST_F(NavigationTest, StackOperationsReturnWhatTheyPop)
{
    std::vector<std::shared_ptr<RecordingController>> pushed;
    for (const char* name : { "B", "C", "D" }) {
        pushed.push_back(recording(name));
        navigation->pushViewController(pushed.back(), false);
    }
    EXPECT_EQ(titles(), (Log { "Root", "B", "C", "D" }));
    // Popping to B on Root,B,C,D returns the controllers above B, bottom first: C, then D.
    EXPECT_EQ(navigation->popToViewController(pushed[0].get(), false), (std::vector<UIViewControllerRef> { pushed[1], pushed[2] }));
    // A controller that is not on the stack pops nothing and returns an empty vector.
    EXPECT_EQ(navigation->popToViewController(recording("Stranger").get(), false), std::vector<UIViewControllerRef> {});
    // After the pop to B the stack is Root,B. The first push adds C, and the second push of the
    // same C is ignored.
    navigation->pushViewController(pushed[1], false);
    navigation->pushViewController(pushed[1], false);
    EXPECT_EQ(titles(), (Log { "Root", "B", "C" })) << "a controller is pushed once";
    // popToRootViewController returns B and C. The stack changes at once, and settle() completes
    // the animated transition before the appearance checks.
    EXPECT_EQ(navigation->popToRootViewController(true), (std::vector<UIViewControllerRef> { pushed[0], pushed[1] }));
    settle();
    EXPECT_EQ(titles(), Log { "Root" });
    EXPECT_TRUE(root->isAppeared());
    for (auto& controller : pushed) {
        EXPECT_FALSE(controller->isAppeared());
        EXPECT_EQ(controller->parentViewController(), nullptr);
    }
    // setViewControllers replaces the whole stack: Root loses its parent, and the last element, B,
    // becomes the top and appears.
    navigation->setViewControllers({ pushed[2], pushed[0] }, false);
    EXPECT_EQ(titles(), (Log { "D", "B" }));
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_TRUE(pushed[0]->isAppeared());
}

TEST_F(NavigationTest, TheBarShowsTheTopItemAndABackButtonNamedAfterThePreviousOne)
{
    // Each case names a bar setting, the change that produces it, and the title and back title the
    // bar should then display. std::nullopt means no back button.
    struct Case {
        const char* name;
        std::function<void(UIViewController& previous, UIViewController& top)> setUp;
        std::string title;
        std::optional<std::string> back;
    };
    const Case cases[] = {
        { "previous title", [](auto&, auto&) { }, "Top", "Root" },
        { "back item title", [](auto& previous, auto&) { previous.navigationItem()->setBackBarButtonItem(UIBarButtonItem::make("Library")); },
            "Top", "Library" },
        { "no previous title", [](auto& previous, auto&) { previous.setTitle(std::nullopt); }, "Top", "Back" },
        { "hidden back button", [](auto&, auto& top) { top.navigationItem()->setHidesBackButton(true); }, "Top", std::nullopt },
        { "left items replace it", [](auto&, auto& top) { top.navigationItem()->setLeftBarButtonItem(UIBarButtonItem::make("Edit")); },
            "Top", std::nullopt },
        { "item title wins", [](auto&, auto& top) { top.navigationItem()->setTitle("Item"); }, "Item", "Root" },
    };
    // Each case builds its own stack outside the window and loads its view before applying setUp,
    // so the bar has to reflect item changes made after it was loaded.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto previous = recording("Root");
        auto top = recording("Top");
        auto stack = UINavigationController::make(previous);
        stack->pushViewController(top, false);
        stack->loadViewIfNeeded();
        test.setUp(*previous, *top);
        EXPECT_EQ(stack->navigationBar()->displayedTitle(), test.title);
        EXPECT_EQ(stack->navigationBar()->displayedBackTitle(), test.back);
    }
}

TEST_F(NavigationTest, TappingBarButtonsRunsTheirActionsAndTheBackButtonPops)
{
    int edits = 0;
    auto second = recording("Second");
    // The action runs only while owner is alive. After owner.reset() a tap does nothing, so the
    // item cannot be what keeps the owner alive.
    auto owner = std::make_shared<int>(0);
    auto edit = UIBarButtonItem::make(UIBarButtonSystemItem::edit);
    edit->setTarget(owner, [&](UIBarButtonItem&) { ++edits; });
    second->navigationItem()->setRightBarButtonItem(edit);
    navigation->pushViewController(second, false);
    window->layoutIfNeeded();
    // The back button comes first, titled after the previous controller, and the right item
    // second.
    auto buttons = navigation->navigationBar()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->title(), "\u2039 Root");
    EXPECT_EQ(buttons[1]->title(), "Edit");
    tapCenterOf(*buttons[1]);
    EXPECT_EQ(edits, 1);
    edit->setEnabled(false);
    tapCenterOf(*buttons[1]);
    EXPECT_EQ(edits, 1) << "a disabled item does nothing";
    edit->setEnabled(true);
    owner.reset();
    tapCenterOf(*buttons[1]);
    EXPECT_EQ(edits, 1) << "the target is gone";

    // Tapping the back button pops. With Root on top there is nothing before it, so there is no
    // back title.
    tapCenterOf(*buttons[0]);
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(navigation->navigationBar()->displayedBackTitle(), std::nullopt);
}

// With a translucent bar, the content fills the bounds and gets a top safe-area inset of the bar's
// height. An opaque bar pushes the content down by that height with no inset. A hidden bar lets
// the content fill the bounds again.
TEST_F(NavigationTest, ContentSitsUnderATranslucentBarAndBelowAnOpaqueOne)
{
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), navigation->view()->bounds());
    EXPECT_EQ(root->view()->safeAreaInsets().top, UINavigationBar::height);
    navigation->navigationBar()->setTranslucent(false);
    // Marks the navigation view dirty so that the next layoutIfNeeded lays it out again with the
    // new translucency.
    navigation->view()->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame().minY(), UINavigationBar::height);
    EXPECT_EQ(root->view()->safeAreaInsets().top, 0);
    navigation->setNavigationBarHidden(true, true);
    settle();
    window->layoutIfNeeded();
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    EXPECT_EQ(root->view()->frame(), navigation->view()->bounds());
}

TEST_F(NavigationTest, InteractivePopFollowsTheFingerAndEitherPopsOrGoesBack)
{
    // The cancelled case runs first and pops without animation at its end, so the committed case
    // starts again from Root with Second pushed.
    for (bool pop : { false, true }) {
        SCOPED_TRACE(pop ? "popped" : "went back");
        auto second = recording("Second");
        navigation->pushViewController(second, false);
        takeLog();
        // A second begin is refused while one is in progress. During the gesture,
        // topViewController already reports Root.
        ASSERT_TRUE(navigation->beginInteractivePop());
        EXPECT_FALSE(navigation->beginInteractivePop());
        EXPECT_EQ(navigation->topViewController(), root);
        // At progress 0.5, Second's view sits at x = 0.5 × 390 = 195, and Root's view is back
        // inside the navigation view to be uncovered.
        navigation->updateInteractivePop(0.5);
        EXPECT_EQ(second->view()->frame().minX(), 195);
        EXPECT_EQ(root->view()->superview(), navigation->view());
        // Ending with true commits the pop. Ending with false reverses it: each will-call is
        // matched by its opposite, the stack stays Root,Second, and no didShow is logged.
        navigation->endInteractivePop(pop);
        settle();
        if (pop) {
            EXPECT_EQ(takeLog(), (Log { "Second.willMoveToNone", "willShow.Root.from.Second", "Second.willDisappear", "Root.willAppear",
                                     "Second.didDisappear", "Root.didAppear", "Second.didMoveToNone", "didShow.Root" }));
            EXPECT_EQ(titles(), Log { "Root" });
        } else {
            // As on the platform, the cancelled pop undoes the appearance calls in pairs.
            EXPECT_EQ(takeLog(), (Log { "Second.willMoveToNone", "willShow.Root.from.Second", "Second.willDisappear", "Root.willAppear",
                                     "Second.willAppear", "Root.willDisappear", "Root.didDisappear", "Second.didAppear",
                                     "Second.didMoveToParent" }));
            EXPECT_EQ(titles(), (Log { "Root", "Second" }));
            EXPECT_EQ(second->view()->frame(), navigation->view()->bounds());
            EXPECT_EQ(root->view()->superview(), nullptr);
            navigation->popViewController(false);
            takeLog();
        }
    }
}

TEST_F(NavigationTest, RendersAStackWithItsBar)
{
    root->view()->setBackgroundColor(UIColor::white());
    auto second = recording("Filters");
    second->view()->setBackgroundColor(UIColor::makeWhite(0.92, 1));
    second->navigationItem()->setRightBarButtonItem(UIBarButtonItem::make(UIBarButtonSystemItem::done));
    navigation->pushViewController(second, false);
    // Renders at scale 2, so the 390-point window is 780 pixels wide. Pixel row 20 falls in the
    // bar and row 400 in Second's grey content.
    auto image = window->renderImage(2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 780u);
    // The bar's background differs from the content below it.
    auto bar = image->pixelAt(390, 20);
    auto content = image->pixelAt(390, 400);
    // Only the red channels are compared. Second's white level of 0.92 and the bar's background
    // give different values there.
    EXPECT_NE(bar.r, content.r);
    // The PNG is written only when TAVIK_PNG_DIR is set.
    if (const char* folder = std::getenv("TAVIK_PNG_DIR")) {
        EXPECT_TRUE(writeViewPNG(*window, std::string(folder) + "/navigation-stack.png", 2));
    }
}

TEST_F(NavigationTest, ASwipeFromTheLeftEdgePopsAShortOneGoesBack)
{
    // A drag is a list of points covered over a duration in seconds. pops is whether it should end
    // with Root on top.
    struct Case {
        const char* name;
        std::vector<CGPoint> path;
        double duration;
        bool pops;
    };
    // Starting at x = 4 counts as the left edge. A short drag pops only if it is fast (0.05 s);
    // the same distance dragged slowly with a pause goes back. A drag starting at x = 120 never
    // begins the gesture.
    const Case cases[] = {
        { "past the middle", { { 4, 400 }, { 100, 400 }, { 250, 400 }, { 300, 400 } }, 0.6, true },
        { "a short fling", { { 4, 400 }, { 40, 400 }, { 90, 400 } }, 0.05, true },
        { "a short slow drag", { { 4, 400 }, { 40, 400 }, { 80, 400 }, { 80, 400 } }, 1.5, false },
        { "not from the edge", { { 120, 400 }, { 250, 400 }, { 380, 400 } }, 0.3, false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto second = recording("Second");
        second->view()->setBackgroundColor(UIColor::white());
        navigation->pushViewController(second, false);
        synthesizer->drag(test.path, test.duration);
        settle();
        EXPECT_EQ(navigation->topViewController(), test.pops ? UIViewControllerRef(root) : UIViewControllerRef(second));
        // Whichever way a swipe ends, no transition is left running and the top view fills the
        // bounds.
        EXPECT_FALSE(navigation->isTransitioning());
        EXPECT_EQ(navigation->topViewController()->view()->frame(), navigation->view()->bounds());
        // Resets to Root without animation so the next case starts from the same stack.
        navigation->popToRootViewController(false);
    }
    // On the root there is nothing to pop: the swipe never begins.
    synthesizer->drag({ { 4, 400 }, { 200, 400 }, { 300, 400 } }, 0.3);
    settle();
    // With only the root on the stack, the edge recognizer stays in Possible and never begins.
    EXPECT_EQ(navigation->interactivePopGestureRecognizer()->state(), UIGestureRecognizerState::Possible);
    EXPECT_EQ(titles(), Log { "Root" });
}
