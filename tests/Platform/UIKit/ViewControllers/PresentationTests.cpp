/*
 * Tests view controller basics on the ControllerTest fixture: lazy view loading, modal
 * presentation and dismissal with their lifecycle order on the test clock, over-full-screen
 * presentation, dismissing a chain, refused presentations, children presenting through their
 * container, containment hooks, closing the window mid-animation, and which controller decides the
 * status bar style. Recording controllers log each lifecycle call into a shared log that takeLog()
 * returns and clears. settle() advances the clock so animations and completions finish. Each test
 * installs a controller in the fixture's window before presenting from it.
 */
#include "ControllerFixture.h"

#include <gtest/gtest.h>

using Log = std::vector<std::string>;

// Asking for view() loads it, and later calls return the same view. It is sized to the main
// screen, and viewDidLoad is logged once.
TEST_F(ControllerTest, ViewLoadsOnceOnFirstUse)
{
    auto controller = recording("A");
    EXPECT_FALSE(controller->isViewLoaded());
    auto view = controller->view();
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->bounds().size, UIScreen::main()->bounds().size);
    EXPECT_EQ(takeLog(), Log { "A.viewDidLoad" });
}

TEST_F(ControllerTest, PresentAndDismissRunTheLifeCycleInThePlatformsOrder)
{
    auto a = recording("A");
    auto b = recording("B");
    install(a);
    takeLog();
    bool presented = false;
    // An animated present loads B's view first, then logs the will-phase at once. Presenter and
    // presented are linked immediately, while the completion waits for the animation.
    a->present(b, true, [&] { presented = true; });
    EXPECT_EQ(takeLog(), (Log { "B.viewDidLoad", "A.willDisappear", "B.willAppear" }));
    EXPECT_TRUE(b->isBeingPresented());
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    // Halfway, the presented view is on its way up from the bottom.
    settle(UIViewController::presentationDuration / 2);
    EXPECT_FALSE(presented);
    EXPECT_GT(b->view()->layer()->presentationLayer()->frame().minY(), 0);
    // A further full duration takes the total past the end of the animation, so the did-phase and
    // the completion have arrived.
    settle(UIViewController::presentationDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(takeLog(), (Log { "A.didDisappear", "B.didAppear" }));
    EXPECT_EQ(b->view()->superview(), window);
    // After a full-screen presentation, only B's view remains in the window.
    EXPECT_EQ(a->view()->superview(), nullptr) << "a covered presenter leaves the window";

    bool dismissed = false;
    // Dismissal mirrors presentation: the will-phase is immediate, and the did-phase, the
    // completion and the unlinking of both controllers come after settle().
    b->dismiss(true, [&] { dismissed = true; });
    EXPECT_EQ(takeLog(), (Log { "B.willDisappear", "A.willAppear" }));
    EXPECT_TRUE(b->isBeingDismissed());
    settle();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(takeLog(), (Log { "B.didDisappear", "A.didAppear" }));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(a->view()->superview(), window);
}

TEST_F(ControllerTest, OverFullScreenKeepsThePresenterOnScreen)
{
    auto a = recording("A");
    auto b = recording("B");
    // With overFullScreen, the presenter gets no disappear or appear calls and its view stays in
    // the window beneath B.
    b->setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    install(a);
    takeLog();
    a->present(b, false);
    EXPECT_EQ(takeLog(), (Log { "B.viewDidLoad", "B.willAppear", "B.didAppear" }));
    EXPECT_EQ(a->view()->superview(), window);
    EXPECT_TRUE(a->isAppeared());
    // dismiss on the presenter dismisses the controller it presented.
    a->dismiss(false);
    EXPECT_EQ(takeLog(), (Log { "B.willDisappear", "B.didDisappear" }));
}

TEST_F(ControllerTest, DismissingAStackOfPresentedControllersRemovesThemAll)
{
    auto a = recording("A");
    auto b = recording("B");
    auto c = recording("C");
    install(a);
    a->present(b, false);
    b->present(c, false);
    takeLog();
    bool done = false;
    // Dismissing from A while A presents B and B presents C: only the topmost C and the uncovered
    // A get appearance calls. B gets none, and the whole chain is unlinked.
    a->dismiss(true, [&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(takeLog(), (Log { "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear" }));
    EXPECT_EQ(window->subviews(), std::vector<UIViewRef> { a->view() });
    EXPECT_EQ(b->presentedViewController(), nullptr);
}

// What the platform refuses: a log line, nothing presented or dismissed, no completion.
TEST_F(ControllerTest, RefusedPresentationsAndDismissalsLogAndChangeNothing)
{
    // Each case gets a fresh window and fresh A, B and C, with A installed. It performs the act
    // with stdout captured, expects the given text in that output, and after settle() expects no
    // completion and nothing presenting C.
    struct Case {
        const char* name;
        std::function<void(ControllerTest&, UIViewControllerRef a, UIViewControllerRef b, UIViewControllerRef c, std::function<void()> completion)> act;
        const char* logged;
    };
    const Case cases[] = {
        { "present while presenting",
            [](ControllerTest&, auto a, auto b, auto c, auto completion) {
                a->present(b, false);
                a->present(c, false, completion);
            },
            "which is already presenting" },
        { "present during a presentation's animation",
            [](ControllerTest&, auto a, auto b, auto c, auto completion) {
                // B's own presentation is still animating, so B presenting C is refused.
                a->present(b, true);
                b->present(c, true, completion);
            },
            "while a presentation is in progress" },
        { "dismiss during the presentation's animation",
            [](ControllerTest&, auto a, auto b, auto, auto completion) {
                a->present(b, true);
                b->dismiss(true, completion);
            },
            "while a presentation or dismiss is in progress" },
        { "dismissed twice",
            [](ControllerTest&, auto a, auto b, auto, auto completion) {
                a->present(b, false);
                // The first animated dismiss is under way, so the second is refused and its
                // completion never runs.
                b->dismiss(true);
                b->dismiss(true, completion);
            },
            "while a presentation or dismiss is in progress" },
        { "dismiss with nothing presented",
            [](ControllerTest&, auto a, auto, auto, auto completion) { a->dismiss(false, completion); },
            "nothing to dismiss" },
        { "present a controller that is already presented",
            [](ControllerTest&, auto a, auto b, auto, auto completion) {
                a->present(b, false);
                // B is already presented by A, so presenting B again is refused.
                b->present(b, false, completion);
            },
            "already presented" },
        { "present from outside a window",
            [](ControllerTest&, auto, auto b, auto c, auto completion) { b->present(c, false, completion); },
            "not in the window hierarchy" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto a = recording("A");
        auto b = recording("B");
        auto c = recording("C");
        // A new window stops one case's presented controllers or running animations from leaking
        // into the next.
        replaceWindow();
        install(a);
        bool completed = false;
        testing::internal::CaptureStdout();
        test.act(*this, a, b, c, [&] { completed = true; });
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(test.logged), std::string::npos) << output;
        settle();
        EXPECT_FALSE(completed);
        EXPECT_EQ(c->presentingViewController(), nullptr);
        // Whatever was under way still ends as it should.
        EXPECT_FALSE(b->isBeingPresented());
        EXPECT_FALSE(b->isBeingDismissed());
        // Whatever the refused call was, A ends either presenting nothing or still presenting B,
        // with B's view in the window.
        EXPECT_TRUE(a->presentedViewController() == nullptr || a->presentedViewController() == b);
        if (a->presentedViewController() == b)
            EXPECT_EQ(b->view()->superview(), window);
    }
}

TEST_F(ControllerTest, ChildrenPresentThroughTheirContainerAndDismissItsPresentation)
{
    auto container = recording("Container");
    auto child = recording("Child");
    auto modal = recording("Modal");
    // The usual containment sequence: add the child, add its view, then call didMove, so its
    // appearance is forwarded from the container.
    container->addChildViewController(child);
    container->view()->addSubview(child->view());
    child->didMoveToParentViewController(container.get());
    install(container);
    takeLog();
    // A child's presentation goes through its container. The container becomes the presenter, and
    // the child reports the same presented controller.
    child->present(modal, false);
    EXPECT_EQ(container->presentedViewController(), modal);
    EXPECT_EQ(child->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), container);
    // The child follows its container's appearance.
    EXPECT_EQ(takeLog(), (Log { "Modal.viewDidLoad", "Container.willDisappear", "Child.willDisappear",
                             "Modal.willAppear", "Container.didDisappear", "Child.didDisappear", "Modal.didAppear" }));
    // The child's dismiss ends the container's presentation.
    child->dismiss(false);
    EXPECT_EQ(container->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, ContainmentCallsTheMoveHooksAndForwardsAppearanceToShownChildren)
{
    auto parent = recording("P");
    auto shown = recording("S");
    auto hidden = recording("H");
    // addChildViewController logs willMoveToParent by itself. P's and S's views load only when
    // they are accessed. H's view is never accessed, so it never loads.
    parent->addChildViewController(shown);
    parent->addChildViewController(hidden);
    parent->view()->addSubview(shown->view());
    shown->didMoveToParentViewController(parent.get());
    EXPECT_EQ(takeLog(), (Log { "S.willMoveToParent", "H.willMoveToParent", "P.viewDidLoad", "S.viewDidLoad", "S.didMoveToParent" }));
    // Only S, whose view is in P's view, gets appearance calls forwarded on install. H gets none.
    install(parent);
    EXPECT_EQ(takeLog(), (Log { "P.willAppear", "S.willAppear", "P.didAppear", "S.didAppear" }));
    EXPECT_EQ(parent->childViewControllers().size(), 2u);
    EXPECT_EQ(hidden->parentViewController(), parent.get());

    // Removing a child takes an explicit willMove(nullptr); removeFromParentViewController then
    // logs didMoveToNone.
    hidden->willMoveToParentViewController(nullptr);
    hidden->removeFromParentViewController();
    EXPECT_EQ(takeLog(), (Log { "H.willMoveToNone", "H.didMoveToNone" }));
    EXPECT_EQ(hidden->parentViewController(), nullptr);
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
}

TEST_F(ControllerTest, ClosingTheWindowDuringAnAnimationIsHarmless)
{
    bool completed = false;
    {
        // A and B are held only inside this block, so after the window closes the test keeps no
        // reference to them.
        auto a = recording("A");
        auto b = recording("B");
        install(a);
        a->present(b, true, [&] { completed = true; });
        synthesizer->closeWindow();
    }
    settle();
    // The completion captures `completed` by reference, and the expected outcome is that it never
    // runs once the window has closed mid-animation.
    EXPECT_FALSE(completed) << "nobody is left to complete for";
}

TEST_F(ControllerTest, StatusBarAppearanceFollowsTheTopmostFullScreenController)
{
    // A controller whose status bar style and status bar child are plain fields, so each step can
    // change them directly.
    struct Styled : UIViewController {
        UIStatusBarStyle style;
        std::shared_ptr<UIViewController> child;
        UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
        std::shared_ptr<UIViewController> childForStatusBarStyle() const override { return child; }
    };
    auto root = std::make_shared<Styled>();
    root->style = UIStatusBarStyle::darkContent;
    install(root);
    // With no child, the root decides its own style. Once child is set, the decision passes to the
    // child's style.
    EXPECT_EQ(root->statusBarAppearanceController(), root);
    auto content = std::make_shared<Styled>();
    content->style = UIStatusBarStyle::lightContent;
    root->child = content;
    EXPECT_EQ(root->statusBarAppearanceController()->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    auto over = std::make_shared<Styled>();
    over->setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    root->present(over, false);
    // An overFullScreen controller does not take over the status bar; the lookup still ends at the
    // root's child.
    EXPECT_EQ(root->statusBarAppearanceController(), content) << "an over-full-screen controller leaves the status bar alone";
    root->dismiss(false);
    auto full = std::make_shared<Styled>();
    root->present(full, false);
    // A full-screen presented controller takes over the status bar.
    EXPECT_EQ(root->statusBarAppearanceController(), full);

    int updates = 0;
    // The observer is called once per setNeedsStatusBarAppearanceUpdate. It is cleared again so
    // later tests see no leftover callback.
    UIViewController::setStatusBarAppearanceObserver([&](UIViewController&) { ++updates; });
    full->setNeedsStatusBarAppearanceUpdate();
    UIViewController::setStatusBarAppearanceObserver({});
    EXPECT_EQ(updates, 1);
}
