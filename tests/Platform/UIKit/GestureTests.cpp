/*
 * Tests gesture recognisers on a full-screen TouchLogView in a window fixture: taps waiting on a
 * double tap, tap and swipe limits, pan translation and velocity, delegate and enabled gating, a
 * view leaving mid-touch, and screen-edge pans. The view and every recogniser made by logging
 * append to one shared log, so each assertion checks how the view's touch phases and the
 * recognisers' states interleave. The synthesizer drives both touches and time. Tests that loop
 * over cases wait a second between gestures so recognisers return to Possible and one case cannot
 * combine with the next.
 */
#include "WindowFixture.h"

#include "UIKit/Gestures/UIPanGestureRecognizer.h"
#include "UIKit/Gestures/UISwipeGestureRecognizer.h"
#include "UIKit/Gestures/UITapGestureRecognizer.h"

namespace {

using Log = std::vector<std::string>;
using State = UIGestureRecognizerState;

// Gives the word appended after a recogniser's name in the log; "?" covers any value the switch
// does not list.
const char* nameOf(State state)
{
    switch (state) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
    }
    return "?";
}

// Logs "name state" for every action of a recogniser.
template<typename Recognizer>
std::shared_ptr<Recognizer> logging(const std::string& name, Log& log)
{
    // The log is captured by reference and must outlive the recogniser; the name is copied. State
    // is read when the action fires, so each entry records the state at that moment.
    return Recognizer::make([&log, name](UIGestureRecognizer& recognizer) { log.push_back(name + " " + nameOf(recognizer.state())); });
}

class GestureTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The view covers 390 × 844 from the origin, so every synthesized point in these tests
        // lands on it, and it writes its touch phases as "view ..." into the same log the
        // recognisers use.
        view = add(TouchLogView::make("view", log), { 0, 0, 390, 844 });
    }
    std::shared_ptr<TouchLogView> view;
    Log log;
};

TEST_F(GestureTest, ASingleTapWaitsForTheDoubleTapToFail)
{
    auto single = logging<UITapGestureRecognizer>("single", log);
    auto twice = logging<UITapGestureRecognizer>("double", log);
    twice->setNumberOfTapsRequired(2);
    // The single tap may not end until the double tap fails, so right after one tap only the
    // view's own entries are logged.
    single->requireGestureRecognizerToFail(twice);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    synthesizer->tap({ 100, 100 });
    EXPECT_EQ(log, (Log { "view began", "view ended" }));
    // Just past maximumTapInterval no second tap has come, so the double tap fails and the waiting
    // single tap ends.
    synthesizer->wait(UITapGestureRecognizer::maximumTapInterval + 0.01);
    EXPECT_EQ(log, (Log { "view began", "view ended", "single ended" }));

    log.clear();
    // The pause keeps this tap from pairing with the earlier one.
    synthesizer->wait(1);
    synthesizer->tap({ 100, 100 });
    synthesizer->wait(0.2);
    // Five points right, two down and 0.2 s later still counts as the second tap.
    synthesizer->tap({ 105, 102 });
    // The second tap's touch went to the view only until the double tap recognised.
    EXPECT_EQ(log, (Log { "view began", "view ended", "view began", "view cancelled", "double ended" }));
    synthesizer->wait(1);
    // A further second passes and the single tap still has not fired, because the double tap
    // recognised.
    EXPECT_EQ(log.back(), "double ended");
    EXPECT_EQ(single->state(), State::Possible);
    EXPECT_EQ(twice->state(), State::Possible);
}

TEST_F(GestureTest, TapsFailWhenTheFingerMovesOrTheSecondTapIsLateOrFar)
{
    auto twice = logging<UITapGestureRecognizer>("double", log);
    twice->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(twice);
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    // Each case breaks one rule: the first touch moves 15 points before the tap, the second tap
    // comes 0.4 s later, or it lands 100 points away.
    const Case cases[] = {
        { "moved", [&] { synthesizer->drag({ { 100, 100 }, { 100, 115 } }); synthesizer->tap({ 100, 115 }); } },
        { "late", [&] { synthesizer->tap({ 100, 100 }); synthesizer->wait(0.4); synthesizer->tap({ 100, 100 }); } },
        { "far", [&] { synthesizer->tap({ 100, 100 }); synthesizer->tap({ 100, 200 }); } },
    };
    for (const auto& c : cases) {
        log.clear();
        c.gesture();
        // Waiting lets the recogniser fail and reset, so the next case starts from a fresh first
        // tap.
        synthesizer->wait(1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "double ended"), 0) << c.name;
    }
}

TEST_F(GestureTest, SwipesAreRecognisedOnlyInTheirDirections)
{
    auto swipe = logging<UISwipeGestureRecognizer>("swipe", log);
    // Directions form a bit mask; left combined with up accepts either, and the result is cast
    // back to the enum type.
    swipe->setDirection(static_cast<UISwipeGestureRecognizerDirection>(UISwipeGestureRecognizerDirectionLeft | UISwipeGestureRecognizerDirectionUp));
    view->addGestureRecognizer(swipe);
    struct Case {
        const char* name;
        std::vector<CGPoint> path;
        double duration;
        bool recognised;
    };
    // Left travels 100 points with 5 of drift in 0.2 s; too slow covers the same 100 over 1.2 s;
    // too short moves only 30; diagonal moves 80 left and 80 up, equal parts, and is refused
    // although both directions are allowed.
    const Case cases[] = {
        { "left", { { 300, 400 }, { 250, 402 }, { 200, 405 } }, 0.2, true },
        { "up", { { 200, 400 }, { 200, 300 } }, 0.2, true },
        { "right", { { 100, 400 }, { 300, 400 } }, 0.2, false },
        { "too slow", { { 300, 400 }, { 280, 400 }, { 260, 400 }, { 200, 400 } }, 1.2, false },
        { "too short", { { 300, 400 }, { 270, 400 } }, 0.1, false },
        { "diagonal", { { 300, 400 }, { 220, 320 } }, 0.2, false },
    };
    for (const auto& c : cases) {
        log.clear();
        synthesizer->drag(c.path, c.duration);
        synthesizer->wait(1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "swipe ended"), c.recognised ? 1 : 0) << c.name;
    }
}

TEST_F(GestureTest, APanReportsTranslationAndVelocityAndCancelsTheViewsTouch)
{
    std::vector<CGPoint> translations;
    CGPoint endVelocity {};
    auto pan = logging<UIPanGestureRecognizer>("pan", log);
    // A second target, so each state change runs both the logging action and this one.
    pan->addTarget([&](UIGestureRecognizer& recognizer) {
        auto& p = static_cast<UIPanGestureRecognizer&>(recognizer);
        // Translation is measured from the first touch at (100, 100). The first entry is (20, 0),
        // so the pan began at (120, 100) and not at the 5-point move. The ended entry repeats (60,
        // 20) because the touch lifts at the last point.
        translations.push_back(p.translationInView(view.get()));
        if (p.state() == State::Ended)
            endVelocity = p.velocityInView(nullptr);
    });
    view->addGestureRecognizer(pan);
    // Five points over 0.2 s are four steps of 0.05 s; the last two run from (120, 100) to (160,
    // 120), 40 by 20 in 0.1 s, which is 400 and 200 points per second.
    synthesizer->drag({ { 100, 100 }, { 105, 100 }, { 120, 100 }, { 140, 110 }, { 160, 120 } }, 0.2);
    // The view gets its began and the 5-point move, then is cancelled when the pan begins, with no
    // cancelsTouchesInView set by the test.
    EXPECT_EQ(log, (Log { "view began", "view moved", "view cancelled", "pan began", "pan changed", "pan changed", "pan ended" }));
    EXPECT_EQ(translations, (std::vector<CGPoint> { { 20, 0 }, { 40, 10 }, { 60, 20 }, { 60, 20 } }));
    // The last tenth of a second covered 40 by 20 points.
    EXPECT_NEAR(endVelocity.x, 400, 1e-6);
    EXPECT_NEAR(endVelocity.y, 200, 1e-6);
}

TEST_F(GestureTest, WithoutCancellingTheViewKeepsItsTouchesAndSetTranslationRebases)
{
    std::vector<CGPoint> translations;
    auto pan = UIPanGestureRecognizer::make([&](UIGestureRecognizer& recognizer) {
        auto& p = static_cast<UIPanGestureRecognizer&>(recognizer);
        translations.push_back(p.translationInView(nullptr));
        // Zeroing the translation after each action makes the next one the step since the last:
        // 100 to 120 gives (20, 0), 120 to 130 gives (10, 0), and the lift at the same point gives
        // (0, 0).
        p.setTranslation({}, nullptr);
    });
    // With cancelling off the view keeps its touch through to ended; this pan is not a logging
    // one, so only view entries appear.
    pan->setCancelsTouchesInView(false);
    view->addGestureRecognizer(pan);
    synthesizer->drag({ { 100, 100 }, { 120, 100 }, { 130, 100 } });
    EXPECT_EQ(log, (Log { "view began", "view moved", "view moved", "view ended" }));
    EXPECT_EQ(translations, (std::vector<CGPoint> { { 20, 0 }, { 10, 0 }, { 0, 0 } }));
}

// Three switches, one returned by each delegate hook; by default recognising is allowed but not
// alongside another recogniser.
class Delegate : public UIGestureRecognizerDelegate {
public:
    bool begin { true };
    bool receive { true };
    bool together { false };
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch&) override { return receive; }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) override { return together; }
};

TEST_F(GestureTest, TheDelegateAndEnabledDecideWhoRecognises)
{
    auto delegate = std::make_shared<Delegate>();
    auto first = logging<UIPanGestureRecognizer>("first", log);
    auto second = logging<UIPanGestureRecognizer>("second", log);
    // Only the first pan has this delegate, so each case changes whether the first begins and the
    // second takes the drag when it does not.
    first->setDelegate(delegate);
    view->addGestureRecognizer(first);
    view->addGestureRecognizer(second);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        Log recognised;
    };
    const Case cases[] = {
        { "the first wins", [] {}, { "first began" } },
        { "should not begin", [&] { delegate->begin = false; }, { "second began" } },
        { "should not receive", [&] { delegate->receive = false; }, { "second began" } },
        { "simultaneous", [&] { delegate->together = true; }, { "first began", "second began" } },
        { "disabled", [&] { first->setEnabled(false); }, { "second began" } },
    };
    for (const auto& c : cases) {
        *delegate = Delegate {};
        // Re-enabled here because the disabled case leaves it off.
        first->setEnabled(true);
        c.setUp();
        log.clear();
        synthesizer->drag({ { 100, 100 }, { 150, 100 } });
        Log began;
        // Only began entries without the view's own are compared, so the check is just which
        // recognisers started.
        std::copy_if(log.begin(), log.end(), std::back_inserter(began), [](const std::string& line) { return line.ends_with("began"); });
        began.erase(std::remove(began.begin(), began.end(), "view began"), began.end());
        EXPECT_EQ(began, c.recognised) << c.name;
        synthesizer->wait(1);
    }
}

TEST_F(GestureTest, AGestureWhoseViewLeavesMidTouchIsCancelled)
{
    // Inner sits at (50, 50) sized 200 × 200 inside the logging view, so the touch at (100, 100)
    // is inside it.
    auto inner = add(UIView::make(), { 50, 50, 200, 200 }, view);
    auto pan = logging<UIPanGestureRecognizer>("pan", log);
    inner->addGestureRecognizer(pan);
    synthesizer->touchDown({ 100, 100 });
    synthesizer->touchMove({ 130, 100 });
    // Removed while the pan is under way: the pan is cancelled, the view's touch too, and the pan
    // is back to Possible by the time the touch lifts.
    inner->removeFromSuperview();
    synthesizer->touchMove({ 160, 100 });
    synthesizer->touchUp({ 160, 100 });
    EXPECT_EQ(log, (Log { "view began", "view cancelled", "pan began", "pan cancelled" }));
    EXPECT_EQ(pan->state(), State::Possible);

    // Back in the window, it works again.
    log.clear();
    // Re-added under the same view, the pan sees a whole drag again and ends.
    view->addSubview(inner);
    synthesizer->drag({ { 100, 100 }, { 150, 100 } });
    EXPECT_EQ(log.back(), "pan ended");
}

TEST_F(GestureTest, AScreenEdgePanStartsOnlyAtItsEdgeAndAwayFromIt)
{
    auto edge = logging<UIScreenEdgePanGestureRecognizer>("edge", log);
    edge->setEdges(UIRectEdgeLeft);
    view->addGestureRecognizer(edge);
    struct Case {
        const char* name;
        std::vector<CGPoint> path;
        bool began;
    };
    // Only a start 5 points from the left edge moving mainly rightwards begins; a downward move
    // from the edge, a start in the middle, and a start near the right edge (only the left edge is
    // set) do not.
    const Case cases[] = {
        { "from the left edge, rightwards", { { 5, 400 }, { 60, 405 } }, true },
        { "from the left edge, downwards", { { 5, 400 }, { 10, 480 } }, false },
        { "from the middle", { { 150, 400 }, { 250, 400 } }, false },
        { "from the right edge", { { 385, 400 }, { 300, 400 } }, false },
    };
    for (const auto& c : cases) {
        log.clear();
        synthesizer->drag(c.path);
        // Only beginning is checked, not how the pan ends.
        EXPECT_EQ(std::count(log.begin(), log.end(), "edge began"), c.began ? 1 : 0) << c.name;
        synthesizer->wait(1);
    }
}

}
