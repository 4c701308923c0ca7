/*
 * Exercises the window's event routing through the fixture's synthesizer. A touch stays with the
 * view it began in; hit testing skips hidden, nearly transparent and non-interactive views;
 * unhandled touches go to ancestors. Typed text and presses go to the first responder, and key
 * commands are searched from it upward. The wheel and drags scroll scroll views, a root view
 * controller hears keys when there is no first responder, and tap counts are kept per window.
 */
#include "WindowFixture.h"

#include "UIKit/Events/UITouch.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/ViewControllers/UIViewController.h"

namespace {

using Log = std::vector<std::string>;

TEST_F(WindowFixture, ATouchStaysWithTheViewItBeganIn)
{
    Log log;
    auto left = add(TouchLogView::make("left", log), { 0, 0, 100, 100 });
    auto right = add(TouchLogView::make("right", log), { 200, 0, 100, 100 });
    // The drag crosses the right view and ends far outside the window, yet only left logs, and it
    // still gets its ended.
    synthesizer->drag({ { 50, 50 }, { 250, 50 }, { 1000, -300 } });
    EXPECT_EQ(log, (Log { "left began", "left moved", "left moved", "left ended" }));
}

TEST_F(WindowFixture, HitTestingPassesOverViewsThatCannotBeTouched)
{
    Log log;
    auto back = add(TouchLogView::make("back", log), { 0, 0, 200, 200 });
    // front is added after back, so it lies on top; (60, 60) falls inside child, which covers
    // 50–100.
    auto front = add(TouchLogView::make("front", log), { 0, 0, 200, 200 });
    auto child = add(TouchLogView::make("child", log), { 50, 50, 50, 50 }, front);
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    const Case cases[] = {
        { "visible", [] {}, "child began" },
        { "hidden", [&] { front->setHidden(true); }, "back began" },
        { "nearly transparent", [&] { front->setAlpha(0.005); }, "back began" },
        { "faint but there", [&] { front->setAlpha(0.02); }, "child began" },
        { "not interactive", [&] { front->setUserInteractionEnabled(false); }, "back began" },
        { "child not interactive", [&] { child->setUserInteractionEnabled(false); }, "front began" },
    };
    for (const auto& c : cases) {
        // All four properties are reset before each case, so every case changes exactly one of
        // them.
        front->setHidden(false);
        front->setAlpha(1);
        front->setUserInteractionEnabled(true);
        child->setUserInteractionEnabled(true);
        c.change();
        log.clear();
        synthesizer->touchDown({ 60, 60 });
        synthesizer->touchUp({ 60, 60 });
        ASSERT_FALSE(log.empty()) << c.name;
        EXPECT_EQ(log.front(), c.expected) << c.name;
        clock->advance(1);
    }
}

TEST_F(WindowFixture, UnhandledTouchesClimbTheResponderChain)
{
    Log log;
    auto parent = add(TouchLogView::make("parent", log), { 0, 0, 200, 200 });
    // A plain view handles nothing: its parent hears the touches.
    add(UIView::make(), { 10, 10, 50, 50 }, parent);
    synthesizer->tap({ 20, 20 });
    EXPECT_EQ(log, (Log { "parent began", "parent ended" }));
}

TEST_F(WindowFixture, EventsOutsideTheWindowReachNoView)
{
    Log log;
    add(TouchLogView::make("view", log), { 0, 0, 390, 844 });
    // Each point lies outside the 390×844 window: left of it, below it and to its right.
    synthesizer->tap({ -20, 400 });
    synthesizer->tap({ 200, 900 });
    synthesizer->scrollWheel({ 500, 500 }, { 0, 1 });
    EXPECT_TRUE(log.empty());
}

class KeyResponder : public UIView, public UIKeyInput {
public:
    std::string text;
    Log presses;
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !text.empty(); }
    void insertText(const std::string& typed) override { text += typed; }
    void deleteBackward() override
    {
        if (!text.empty())
            text.pop_back();
    }
    void pressesBegan(const UIKey& key, UIEvent*) override { presses.push_back(key.input); }
};

TEST_F(WindowFixture, TextAndEditingKeysGoToTheFirstResponder)
{
    auto field = add(std::make_shared<KeyResponder>(), { 0, 0, 100, 40 });
    // With no first responder, typed text is dropped.
    synthesizer->typeText("ignored");
    EXPECT_TRUE(field->text.empty());
    ASSERT_TRUE(field->becomeFirstResponder());
    synthesizer->typeText("héllo");
    synthesizer->pressKey({ UIKeyInputDelete });
    synthesizer->pressKey({ UIKeyInputReturn });
    synthesizer->pressKey({ UIKeyInputLeftArrow });
    // Delete removes the final o and Return inserts a newline as text. The left arrow is not text,
    // so it arrives through pressesBegan instead.
    EXPECT_EQ(field->text, "héll\n");
    EXPECT_EQ(field->presses, (Log { UIKeyInputLeftArrow }));

    // Leaving the window takes the keyboard away.
    field->removeFromSuperview();
    // Removing the view from its window makes it give up first-responder status.
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(WindowFixture, KeyCommandsAreSearchedFromTheFirstResponderUp)
{
    Log performed;
    struct Screen : UIView {
        Log* performed;
        // Fresh command objects are built on every call, and each one captures a copy of the log
        // pointer.
        std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override
        {
            auto log = performed;
            return { UIKeyCommand::make(UIKeyInputEscape, UIKeyModifierNone, [log](UIKeyCommand&) { log->push_back("close"); }),
                UIKeyCommand::make(UIKeyInputRightArrow, UIKeyModifierNone, [log](UIKeyCommand&) { log->push_back("next"); }) };
        }
    };
    auto screen = add(std::make_shared<Screen>(), { 0, 0, 390, 844 });
    screen->performed = &performed;
    auto field = add(std::make_shared<KeyResponder>(), { 0, 0, 100, 40 }, screen);
    field->becomeFirstResponder();
    // The field has no key commands of its own, so Escape and the plain right arrow are found on
    // its parent Screen.
    synthesizer->pressKey({ UIKeyInputEscape });
    synthesizer->pressKey({ UIKeyInputRightArrow, UIKeyModifierShift });
    synthesizer->pressKey({ UIKeyInputRightArrow });
    EXPECT_EQ(performed, (Log { "close", "next" }));
    // Shift-right matched no command and reached the responder as a press.
    EXPECT_EQ(field->presses, (Log { UIKeyInputRightArrow }));
}

TEST_F(WindowFixture, TheWheelScrollsTheScrollViewUnderThePointer)
{
    auto outer = add(UIScrollView::make(), { 0, 0, 390, 844 });
    outer->setContentSize({ 390, 2000 });
    auto carousel = add(UIScrollView::make(), { 0, 100, 390, 100 }, outer);
    carousel->setContentSize({ 1000, 100 });

    // Over the carousel a plain wheel turns it sideways; the page stays.
    synthesizer->scrollWheel({ 200, 150 }, { 0, -2 });
    // A vertical wheel delta of −2 moves the carousel 80 points sideways and −3 moves the page
    // 120, so each wheel unit is 40 points. A delta of +20 would go 800 points back, so the offset
    // is clamped at 0.
    EXPECT_EQ(carousel->contentOffset(), (CGPoint { 80, 0 }));
    EXPECT_EQ(outer->contentOffset(), (CGPoint { 0, 0 }));
    synthesizer->scrollWheel({ 200, 500 }, { 0, -3 });
    EXPECT_EQ(outer->contentOffset(), (CGPoint { 0, 120 }));
    // The wheel stops at the ends.
    synthesizer->scrollWheel({ 200, 500 }, { 0, 20 });
    EXPECT_EQ(outer->contentOffset(), (CGPoint { 0, 0 }));
    // Once wheelRestInterval passes with no wheel input, the scroll view no longer reports
    // dragging.
    synthesizer->wait(UIScrollView::wheelRestInterval);
    EXPECT_FALSE(outer->isDragging());
}

TEST_F(WindowFixture, DraggingScrollsTheContentAndFlingsItOnRelease)
{
    auto scroll = add(UIScrollView::make(), { 0, 0, 390, 844 });
    scroll->setContentSize({ 390, 4000 });
    synthesizer->drag({ { 200, 600 }, { 200, 580 }, { 200, 500 }, { 200, 400 } }, 0.1);
    // The content followed the whole stroke, the first 10 points included.
    EXPECT_NEAR(scroll->contentOffset().y, 200, 0.001);
    EXPECT_TRUE(scroll->isDecelerating());
    // The loop waits up to 600 frames at 60 per second, ten seconds in all, for the fling to
    // settle.
    for (int frame = 0; frame < 600 && scroll->isDecelerating(); ++frame)
        synthesizer->wait(1.0 / 60);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, 400);
}

}

namespace {

class KeyedController : public UIViewController {
public:
    std::vector<std::string> performed;
    std::vector<std::shared_ptr<UIKeyCommand>> keyCommands() const override
    {
        // The const_cast lets the command's handler append to performed from inside a const
        // method.
        auto self = const_cast<KeyedController*>(this);
        return { UIKeyCommand::make(UIKeyInputEscape, UIKeyModifierNone, [self](UIKeyCommand&) { self->performed.push_back("escape"); }) };
    }
};

TEST_F(WindowFixture, WithoutAFirstResponderTheRootControllerHearsTheKeys)
{
    auto controller = std::make_shared<KeyedController>();
    window->setRootViewController(controller);
    // Setting the root controller makes it appear and sizes its view to the window; clearing it
    // makes the controller disappear and detaches the view.
    EXPECT_TRUE(controller->isAppeared());
    EXPECT_EQ(controller->view()->frame(), window->bounds());
    synthesizer->pressKey({ UIKeyInputEscape });
    EXPECT_EQ(controller->performed, (std::vector<std::string> { "escape" }));

    window->setRootViewController(nullptr);
    EXPECT_FALSE(controller->isAppeared());
    EXPECT_EQ(controller->view()->superview(), nullptr);
}


// Counts the taps of each touch that begins in it.
class TapCountView : public UIView {
public:
    // Records the tap count of one touch from each touch-began set.
    void touchesBegan(const UITouchSet& touches, UIEvent*) override { counts.push_back(touches.anyObject()->tapCount()); }
    std::vector<int> counts;
};

TEST_F(WindowFixture, TapsCountAsOneMultipleTapOnlyInTheWindowTheyBeganIn)
{
    auto first = add(std::make_shared<TapCountView>(), { 0, 0, 100, 100 });
    synthesizer->tap({ 50, 50 });
    synthesizer->tap({ 52, 50 });
    EXPECT_EQ(first->counts, (std::vector<int> { 1, 2 }));

    // The same place at the same moment in a window that replaced the first is a new tap.
    window->close();
    window = UIWindow::make(CGRect { 0, 0, 390, 844 });
    synthesizer = std::make_unique<UIEventSynthesizer>(window);
    auto second = add(std::make_shared<TapCountView>(), { 0, 0, 100, 100 });
    synthesizer->tap({ 52, 50 });
    synthesizer->tap({ 52, 50 });
    EXPECT_EQ(second->counts, (std::vector<int> { 1, 2 }));
}

}
