/*
 * Tests Navigation, the coordinator made over a NavigationController with a bar behaviour. Across
 * push and pop it checks the bar's hidden state. It checks that per-screen pop callbacks fire
 * once, in stack order, only after the transition, whichever way the screen is left. It checks
 * that present and dismiss run the dismiss callback before the sheet goes. The fixture builds a
 * root screen and controller in SetUp, and start makes the Navigation and installs the controller.
 * Tests that need a fresh pair reassign root and controller before calling start.
 */
#include "NavigationFixture.h"

#include "QuillhammerComponents/Navigation/Navigation.h"

#include <string>
#include <vector>

using namespace quillhammer;

namespace {

class NavigationCoordinator : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        root = screen("Root");
        controller = NavigationController::make(root);
    }
    // start must be called before any push or pop, because navigation stays null until then.
    void start(Navigation::BarBehaviour behaviour)
    {
        navigation = Navigation::make(controller, behaviour);
        install(controller);
    }
    std::function<void()> recorder(const std::string& name)
    {
        // Each callback appends its name, so fired records both which callbacks ran and in what
        // order.
        return [this, name] { fired.push_back(name); };
    }

    UIViewControllerRef root;
    std::shared_ptr<NavigationController> controller;
    std::shared_ptr<Navigation> navigation;
    std::vector<std::string> fired;
};

}

TEST_F(NavigationCoordinator, BarFollowsItsBehaviourThroughPushAndPop)
{
    struct Case {
        Navigation::BarBehaviour behaviour;
        bool hiddenAtStart;
        bool hiddenAfterPush;
        bool hiddenAfterPop;
    };
    const Case cases[] = {
        // Hidden on the root only once the stack changes: after init the bar is as the controller made it.
        { Navigation::BarBehaviour::hiddenOnRoot, false, false, true },
        { Navigation::BarBehaviour::hidden, true, true, true },
        { Navigation::BarBehaviour::displayed, false, false, false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.behaviour));
        // A fresh root and controller per case keep the screens pushed by the previous case off
        // this stack.
        root = screen("Root");
        controller = NavigationController::make(root);
        start(test.behaviour);
        EXPECT_EQ(controller->isNavigationBarHidden(), test.hiddenAtStart);
        auto second = screen("Second");
        navigation->push(second, true);
        settle();
        EXPECT_EQ(controller->isNavigationBarHidden(), test.hiddenAfterPush);
        // Both the controller's flag and the bar view's own hidden state are checked, since either
        // alone could disagree.
        EXPECT_EQ(controller->navigationBar()->isHidden(), test.hiddenAfterPush);
        navigation->pop(second, true);
        settle();
        EXPECT_EQ(controller->isNavigationBarHidden(), test.hiddenAfterPop);
        EXPECT_EQ(controller->navigationBar()->isHidden(), test.hiddenAfterPop);
    }
}

TEST_F(NavigationCoordinator, PushingANavigationControllerChangesNothing)
{
    start(Navigation::BarBehaviour::hiddenOnRoot);
    auto other = UINavigationController::make(screen("Inner"));
    // Pushing a UINavigationController is ignored: the stack stays at one screen, the bar keeps
    // its state and the callback is not stored.
    navigation->push(other, true, recorder("inner"));
    settle();
    EXPECT_EQ(controller->viewControllers().size(), 1u);
    EXPECT_FALSE(controller->isNavigationBarHidden());
    // Its callback was never registered: a later pop of it fires nothing.
    navigation->pop(other, false);
    EXPECT_TRUE(fired.empty());
}

TEST_F(NavigationCoordinator, PopOfTheRootOrOfAStrangerDoesNothing)
{
    start(Navigation::BarBehaviour::displayed);
    auto second = screen("Second");
    navigation->push(second, false, recorder("second"));
    // Popping the root and popping a screen not on the stack are both ignored: the stack keeps two
    // screens and second's callback does not run.
    navigation->pop(root, false);
    navigation->pop(screen("Stranger"), false);
    settle();
    EXPECT_EQ(controller->viewControllers().size(), 2u);
    EXPECT_TRUE(fired.empty());
}

TEST_F(NavigationCoordinator, PopFiresEveryCallbackAboveInStackOrderOnce)
{
    start(Navigation::BarBehaviour::hiddenOnRoot);
    auto second = screen("Second");
    auto third = screen("Third");
    auto fourth = screen("Fourth");
    auto fifth = screen("Fifth");
    navigation->push(second, false, recorder("second"));
    navigation->push(third, false, recorder("third"));
    // fourth is pushed without a callback, so nothing is recorded for it when it is popped.
    navigation->push(fourth, false);
    navigation->push(fifth, true, recorder("fifth"));
    // Registering again replaces the earlier callback (the platform refuses the second push).
    navigation->push(third, false, recorder("third again"));
    settle();
    EXPECT_EQ(controller->viewControllers().size(), 5u);
    EXPECT_FALSE(controller->isNavigationBarHidden());
    navigation->pop(second, true);
    // pop(second) runs the callbacks of second and of every screen above it, bottom to top, before
    // any settle. fourth has none to run.
    EXPECT_EQ(fired, (std::vector<std::string> { "second", "third again", "fifth" }));
    settle();
    // second itself is removed as well, leaving only root, and on the root the bar becomes hidden.
    EXPECT_EQ(controller->viewControllers(), std::vector<UIViewControllerRef> { root });
    EXPECT_TRUE(controller->isNavigationBarHidden());
    // Settling after the pop does not run any callback a second time.
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(NavigationCoordinator, EveryWayOutFiresThePopCallbackOnceAfterTheTransition)
{
    start(Navigation::BarBehaviour::hiddenOnRoot);
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        { "back button", [this] { synthesizer->tap(centerOf(controller->topViewController()->navigationItem()->leftBarButtonItem())); } },
        { "swipe back", [this] { synthesizer->drag({ { 4, 400 }, { 100, 400 }, { 250, 400 }, { 330, 400 } }, 0.6); } },
        { "code on the controller", [this] { controller->popViewController(true); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fired.clear();
        navigation->push(screen("Pushed"), true, recorder(test.name));
        settle();
        EXPECT_FALSE(controller->isNavigationBarHidden());
        test.leave();
        // Still moving: nothing has fired yet.
        EXPECT_TRUE(fired.empty());
        settle();
        EXPECT_EQ(fired, std::vector<std::string> { test.name });
        EXPECT_EQ(controller->viewControllers().size(), 1u);
        EXPECT_TRUE(controller->isNavigationBarHidden());
        settle();
        // A further settle leaves the count at one, so each way out fires the callback exactly
        // once.
        EXPECT_EQ(fired.size(), 1u);
    }
}

TEST_F(NavigationCoordinator, ASwipeThatGoesBackFiresNothingAndKeepsTheBar)
{
    start(Navigation::BarBehaviour::hiddenOnRoot);
    navigation->push(screen("Pushed"), false, recorder("pushed"));
    settle();
    // The drag stops at x 80 of 390 and holds, so the swipe is cancelled and the screen stays.
    synthesizer->drag({ { 4, 400 }, { 40, 400 }, { 80, 400 }, { 80, 400 } }, 1.5);
    settle();
    EXPECT_EQ(controller->viewControllers().size(), 2u);
    EXPECT_FALSE(controller->isNavigationBarHidden());
    EXPECT_TRUE(fired.empty());
    controller->popViewController(false);
    // An unanimated pop fires the callback at once, without a settle.
    EXPECT_EQ(fired, std::vector<std::string> { "pushed" });
}

TEST_F(NavigationCoordinator, PresentAndDismissFireTheDismissCallbackOnceBeforeDismissing)
{
    start(Navigation::BarBehaviour::displayed);
    // Nothing presented: nothing happens, the completion does not run either.
    bool completed = false;
    // With nothing presented, dismiss does nothing and its completion is not called.
    navigation->dismiss(true, [&] { completed = true; });
    EXPECT_FALSE(completed);

    auto sheet = screen("Sheet");
    navigation->present(sheet, true, [&] {
        // The callback records whether the sheet is still presented when it runs.
        fired.push_back(controller->presentedViewController() == sheet ? "dismiss while presented" : "dismiss after");
    });
    settle();
    EXPECT_EQ(controller->presentedViewController(), sheet);
    navigation->dismiss(true, [&] { completed = true; });
    settle();
    // The recorded text shows the callback ran while the sheet was still up, before the dismissal
    // completed.
    EXPECT_EQ(fired, std::vector<std::string> { "dismiss while presented" });
    EXPECT_TRUE(completed);
    EXPECT_EQ(controller->presentedViewController(), nullptr);
    navigation->dismiss(true);
    settle();
    // A second dismiss, with nothing presented, does not run the callback again.
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(NavigationCoordinator, ACoordinatorIsShownAsItsNavigationController)
{
    struct Coordinator : CoordinatorType {
        std::shared_ptr<Navigation> held;
        // A minimal CoordinatorType that hands back the Navigation it holds.
        std::shared_ptr<Navigation> navigation() const override { return held; }
    };
    start(Navigation::BarBehaviour::displayed);
    Coordinator coordinator;
    coordinator.held = navigation;
    // A coordinator shows as the navigation controller reached through navigation().
    EXPECT_EQ(coordinator.showableViewController(), controller);
    EXPECT_EQ(navigation->showableViewController(), controller);
    EXPECT_FALSE(navigation->isEmpty());
    // A controller made with no screens makes its Navigation empty.
    EXPECT_TRUE(Navigation::make(NavigationController::make(), Navigation::BarBehaviour::displayed)->isEmpty());
}
