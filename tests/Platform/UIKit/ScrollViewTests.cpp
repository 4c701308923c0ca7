/*
 * Tests scroll view layout around a stack view, animated offsets on a manual clock, dragging with
 * deceleration, pulling past an inset edge, and release during motion. The ScrollView fixture
 * installs a ManualClock at 0 and a 300 by 100 view over 900 by 100 content, so horizontal offsets
 * run from 0 to 600 and nothing scrolls vertically. advance moves the clock and runs one run-loop
 * turn, one animation frame. RecordingDelegate logs callback names in order, counts scroll
 * callbacks, and can replace the target proposed when a drag ends.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/NSLayoutAnchor.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIStackView.h"

#include <gtest/gtest.h>

namespace {

class RecordingDelegate : public UIScrollViewDelegate {
public:
    std::vector<std::string> events;
    // When set, overwrites the target proposed in willEndDragging; the proposed value is stored
    // first so tests can check both.
    std::optional<CGPoint> replacementTarget;
    CGPoint proposedTarget {};
    CGPoint releaseVelocity {};
    int scrolls { 0 };

    void scrollViewDidScroll(UIScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint velocity, CGPoint& target) override
    {
        events.push_back("willEndDragging");
        releaseVelocity = velocity;
        proposedTarget = target;
        // target is a reference, so assigning it changes where deceleration ends.
        if (replacementTarget)
            target = *replacementTarget;
    }
    void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) override
    {
        events.push_back(willDecelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { events.push_back("didEndScrollingAnimation"); }
};

class ScrollView : public testing::Test {
protected:
    void SetUp() override
    {
        // Animations read this clock, so nothing moves until advance is called.
        clock = ManualClock::install(0);
        scrollView = UIScrollView::make({ 0, 0, 300, 100 });
        scrollView->setContentSize({ 900, 100 });
        delegate = std::make_shared<RecordingDelegate>();
        scrollView->setDelegate(delegate);
    }
    // Removes the manual clock so later tests do not run on it.
    void TearDown() override { Clock::setCurrent(nullptr); }
    // One run-loop turn after the clock moves: the scroll view's frame timer fires once.
    void advance(double seconds)
    {
        clock->advance(seconds);
        NSRunLoop::main()->runOnce();
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<UIScrollView> scrollView;
    std::shared_ptr<RecordingDelegate> delegate;
};

class FixedWidthView : public UIView {
public:
    // Width 300 with no intrinsic height, so the height comes from constraints alone.
    CGSize intrinsicContentSize() const override { return { 300, noIntrinsicMetric }; }
};

}

TEST(UIScrollViewLayout, StackInsideAScrollViewGivesTheContentSize)
{
    // The scrollable stack view's layout: margins around a horizontal stack pinned to the content.
    auto root = UIView::make({ 0, 0, 320, 140 });
    auto scrollView = UIScrollView::make();
    scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scrollView);
    std::vector<std::shared_ptr<UIView>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(std::make_shared<FixedWidthView>());
    auto stack = UIStackView::make(pages);
    stack->setSpacing(5);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    scrollView->addSubview(stack);
    UIEdgeInsets margins { 4, 10, 6, 20 };
    // The stack's edges pinned to the scroll view set the content size, while the height
    // constraint fixes the stack to the scroll view's height minus the top and bottom margins.
    NSLayoutConstraint::activateConstraints({
        scrollView->topAnchor().constraintEqualTo(root->topAnchor(), 20),
        scrollView->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        scrollView->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 10),
        scrollView->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -10),
        stack->topAnchor().constraintEqualTo(scrollView->topAnchor(), margins.top),
        stack->bottomAnchor().constraintEqualTo(scrollView->bottomAnchor(), -margins.bottom),
        stack->leadingAnchor().constraintEqualTo(scrollView->leadingAnchor(), margins.left),
        stack->trailingAnchor().constraintEqualTo(scrollView->trailingAnchor(), -margins.right),
        stack->heightAnchor().constraintEqualTo(scrollView->heightAnchor(), 1, -(margins.top + margins.bottom)),
    });
    root->layoutIfNeeded();
    // Root is 320 by 140: 10 in from each side gives width 300, and 20 from the top gives height
    // 120.
    EXPECT_EQ(scrollView->frame(), (CGRect { 10, 20, 300, 120 }));
    // Three pages of 300 and two gaps of 5 make 910; the height is 120 - 4 - 6 = 110; the origin
    // is the left and top margins.
    EXPECT_EQ(stack->frame(), (CGRect { 10, 4, 910, 110 }));
    // The content is the stack plus its margins: 910 + 10 + 20 = 940 wide and 110 + 4 + 6 = 120
    // high.
    EXPECT_EQ(scrollView->contentSize(), (CGSize { 940, 120 }));
    EXPECT_EQ(pages[2]->frame(), (CGRect { 610, 0, 300, 110 }));

    // Scrolling moves the bounds, not the content's frames.
    scrollView->setContentOffset({ 300, 0 });
    root->layoutIfNeeded();
    EXPECT_EQ(stack->frame(), (CGRect { 10, 4, 910, 110 }));
    // In root coordinates: scroll view x 10, stack x 10, page 1 at 305 in the stack, minus the 300
    // offset, gives 25; y is 20 + 4.
    EXPECT_EQ(pages[1]->convertRectToView(pages[1]->bounds(), root.get()), (CGRect { 10 + 10 + 305 - 300, 24, 300, 110 }));

    // A page more: the content grows at the next pass.
    stack->addArrangedSubview(std::make_shared<FixedWidthView>());
    root->layoutIfNeeded();
    // The fourth page adds 300 plus a gap of 5: 940 + 305 = 1245.
    EXPECT_EQ(scrollView->contentSize(), (CGSize { 1245, 120 }));
}

TEST_F(ScrollView, AnimatedOffsetFollowsTheClockAndEndsOnce)
{
    scrollView->setContentOffset({ 300, 0 }, true);
    // The animated setter leaves the offset alone until a frame runs.
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { 0, 0 }));
    advance(0.15);
    CGFloat halfway = scrollView->contentOffset().x;
    EXPECT_GT(halfway, 150); // eases out: more than half the way at half the time
    EXPECT_LT(halfway, 300);
    EXPECT_TRUE(delegate->events.empty());
    // 0.35 s in all reaches the end, and the two frames give the two scroll callbacks.
    advance(0.2);
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { 300, 0 }));
    EXPECT_EQ(delegate->events, std::vector<std::string> { "didEndScrollingAnimation" });
    EXPECT_EQ(delegate->scrolls, 2);
    // A further second of frames sends no second end event.
    advance(1);
    EXPECT_EQ(delegate->events.size(), 1u);

    // To where it already is: no animation, no end.
    scrollView->setContentOffset({ 300, 0 }, true);
    advance(1);
    EXPECT_EQ(delegate->events.size(), 1u);
}

TEST_F(ScrollView, DragWithAReplacedTargetDeceleratesThere)
{
    scrollView->beginDragging();
    EXPECT_TRUE(scrollView->isDragging());
    // Moving the finger left by 30 moves the offset right by 30; the 25 vertical is dropped
    // because the 100-high content fits the bounds.
    scrollView->dragBy({ -30, 25 }); // content cannot scroll vertically
    scrollView->dragBy({ -20, 0 });
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { 50, 0 }));
    EXPECT_EQ(delegate->scrolls, 2);

    delegate->replacementTarget = CGPoint { 300, 0 };
    scrollView->endDragging({ 0.2, 0.5 });
    EXPECT_FALSE(scrollView->isDragging());
    // The vertical part of the release velocity is zeroed for the same reason.
    EXPECT_EQ(delegate->releaseVelocity, (CGPoint { 0.2, 0 }));
    // The proposed target is the release point plus velocity / -ln(0.998): 0.2 gives about 100
    // more, roughly 150, which the delegate replaces with 300.
    EXPECT_NEAR(delegate->proposedTarget.x, 50 + 0.2 / -std::log(0.998), 1e-6);
    EXPECT_TRUE(scrollView->isDecelerating());
    advance(0.5);
    EXPECT_GT(scrollView->contentOffset().x, 50);
    EXPECT_LT(scrollView->contentOffset().x, 300);
    // 5.5 s in all lets deceleration settle exactly on the replaced target.
    advance(5);
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { 300, 0 }));
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "willBeginDragging", "willEndDragging", "didEndDragging decelerating",
                                    "willBeginDecelerating", "didEndDecelerating" }));
}

TEST_F(ScrollView, ReleaseWithoutSpeedStopsAndAFlickStopsAtTheEnd)
{
    scrollView->setContentOffset({ 100, 0 });
    scrollView->beginDragging();
    scrollView->dragBy({ -10, 0 });
    // A zero release velocity ends the drag without deceleration.
    scrollView->endDragging({ 0, 0 });
    EXPECT_EQ(delegate->events.back(), "didEndDragging");
    EXPECT_FALSE(scrollView->isDecelerating());

    scrollView->beginDragging();
    scrollView->endDragging({ 10, 0 }); // far beyond the content: rests at its end
    // A velocity of 10 projects thousands of points ahead, past the maximum offset 900 - 300 =
    // 600, so the target is clamped there.
    EXPECT_EQ(delegate->proposedTarget, (CGPoint { 600, 0 }));
    advance(10);
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { 600, 0 }));
}

TEST_F(ScrollView, PulledBeyondAnEndResistsAndSpringsBack)
{
    // A left inset of 15 lowers the minimum horizontal offset from 0 to -15.
    scrollView->setContentInset({ 0, 15, 0, 0 });
    EXPECT_EQ(scrollView->minimumContentOffset(), (CGPoint { -15, 0 }));
    scrollView->beginDragging();
    scrollView->dragBy({ 55, 0 }); // 15 freely, then 40 at half speed
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { -35, 0 }));
    scrollView->endDragging({ 0, 0 });
    // Released past the edge with no speed, the target is the nearest allowed offset, where the
    // spring settles.
    EXPECT_EQ(delegate->proposedTarget, (CGPoint { -15, 0 }));
    advance(5);
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { -15, 0 }));

    // With bouncing off, a drag stops exactly at the edge.
    scrollView->setBounces(false);
    scrollView->beginDragging();
    scrollView->dragBy({ 55, 0 });
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { -15, 0 }));
    scrollView->endDragging({});
}

TEST_F(ScrollView, DraggingStopsAnAnimationAndDisabledScrollingIgnoresDrags)
{
    scrollView->setContentOffset({ 300, 0 }, true);
    advance(0.1);
    // Beginning a drag cancels the running animation: the offset stays short of 300 and no end
    // event is sent.
    scrollView->beginDragging();
    advance(1);
    EXPECT_LT(scrollView->contentOffset().x, 300);
    EXPECT_EQ(delegate->events, std::vector<std::string> { "willBeginDragging" });
    scrollView->endDragging({});

    // With scrolling disabled, beginDragging starts no drag and dragBy has nothing to move.
    scrollView->setScrollEnabled(false);
    scrollView->beginDragging();
    scrollView->dragBy({ -100, 0 });
    EXPECT_FALSE(scrollView->isDragging());
    EXPECT_TRUE(scrollView->showsHorizontalScrollIndicator());
    scrollView->setShowsHorizontalScrollIndicator(false);
    EXPECT_FALSE(scrollView->showsHorizontalScrollIndicator());
}

TEST_F(ScrollView, GoingAwayWhileMovingIsHarmless)
{
    scrollView->setContentOffset({ 300, 0 }, true);
    // Drops the test's reference while the animation is pending; the frames after that must send
    // the delegate nothing.
    scrollView.reset();
    advance(1);
    EXPECT_EQ(delegate->events.size(), 0u);
}
