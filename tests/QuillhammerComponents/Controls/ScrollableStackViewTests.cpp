/*
 * Tests a paging row of views inside a scroll view. A drag is started, moved and released directly
 * on the inner scroll view. The settling animation is then run on the manual clock in 1/60 s
 * frames. The stack picks a page from its scroll behaviour (snap, paginate or none) and its
 * position (centre, leading, trailing or none). It reports the chosen index to its delegate before
 * animating. A recorder shared across rebuilt stacks collects those indices and counts scroll
 * callbacks.
 */
#include "ControlsFixture.h"

#include "QuillhammerComponents/UI/Controls/ScrollableStackView.h"

#include "UIKit/Application/UIEventSynthesizer.h"

using namespace quillhammer;

namespace {

using Behavior = ScrollableStackView::ScrollBehavior;
using Position = ScrollableStackView::ScrollPosition;

// Holds every snapped index in order, so a second settle after the animation would show as an
// extra entry.
struct Recorder : ScrollableStackViewDelegate {
    std::vector<int> snaps;
    int scrolls = 0;
    void scrollableStackViewDidSnap(ScrollableStackView&, int index) override { snaps.push_back(index); }
    void scrollableStackViewDidScroll(UIScrollView&) override { ++scrolls; }
};

// Disabling autoresizing masks lets the width constraint alone give the page its intrinsic 300
// points.
std::shared_ptr<UIView> page(CGFloat width)
{
    auto view = UIView::make();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->widthAnchor().constraintEqualToConstant(width)->setActive(true);
    return view;
}

// Three pages 300 points wide, spacing 0, in a view 300 points wide (B = 300).
class ScrollableStackViewTest : public ControlsTest {
protected:
    // Each call builds a new window and stack, so every case starts at offset 0. The recorder
    // outlives them and must be cleared by the caller.
    void make(UIEdgeInsets margins = {})
    {
        window = makeWindow();
        stack = ScrollableStackView::make({ page(300), page(300), page(300) }, margins, 0, UIStackViewAlignment::Fill,
            ScrollableStackView::Mode::Intrinsic);
        stack->setFrame({ 0, 100, 300, 120 });
        stack->setDelegate(recorder);
        window->addSubview(stack);
        window->layoutIfNeeded();
    }
    // A drag that moves the content from offset `from` to `to` and lets go at `velocity` (points
    // per millisecond, in the direction the offset grows).
    void release(CGFloat from, CGFloat to, CGFloat velocity = 0)
    {
        auto scroll = stack->scrollView();
        scroll->setContentOffset({ from, 0 });
        scroll->beginDragging();
        // The finger moves opposite to the content, so the offset grows from `from` to `to` when
        // dragged by from − to.
        scroll->dragBy({ from - to, 0 });
        scroll->endDragging({ velocity, 0 });
    }
    // Lets settling and bouncing finish, frame by frame.
    void settleDown()
    {
        // 120 frames of 1/60 s give two seconds, enough for the settle or bounce to finish.
        for (int frame = 0; frame < 120; ++frame)
            advance(1.0 / 60);
    }
    CGFloat offset() const { return stack->contentOffset().x; }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ScrollableStackView> stack;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}

TEST_F(ScrollableStackViewTest, ReleasingSettlesOnTheNearestOrTheNextPage)
{
    struct Case {
        const char* name;
        Behavior behavior;
        UIEdgeInsets margins;
        CGFloat from, to, velocity;
        int index;
        CGFloat settledOffset;
    };
    // Snap picks the page whose centre is nearest the visible centre. At offset 440 the centre is
    // 590, which is 140 from page 1's 450 and 160 from page 2's 750. With 100-point margins, page
    // n settles at 100 + 300n.
    const Case cases[] = {
        { "snap, centre past the middle of page 1", Behavior::Snap, {}, 300, 440, 0, 1, 300 },
        { "snap, centre past the middle of page 2", Behavior::Snap, {}, 300, 460, 0, 2, 600 },
        { "snap ignores a flick", Behavior::Snap, {}, 300, 320, 0, 1, 300 },
        { "paginate, a 20-point flick forward", Behavior::Paginate, {}, 300, 320, 0.5, 2, 600 },
        { "paginate, a 20-point flick back", Behavior::Paginate, {}, 300, 280, -0.5, 0, 0 },
        { "paginate, only 4 points", Behavior::Paginate, {}, 300, 304, 0.5, 1, 300 },
        { "paginate past the last page", Behavior::Paginate, { 0, 100, 0, 100 }, 700, 740, 1, 2, 700 },
        { "paginate past the first page", Behavior::Paginate, { 0, 100, 0, 100 }, 100, 60, -1, 0, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->snaps.clear();
        make(c.margins);
        stack->setScrollBehavior(c.behavior);
        release(c.from, c.to, c.velocity);
        EXPECT_EQ(recorder->snaps, std::vector<int> { c.index });
        EXPECT_TRUE(stack->isAnimating());
        // The drag record is already cleared at release, while the settling animation is still
        // running.
        EXPECT_EQ(stack->draggingDistance(), (CGPoint {})) << "the record is cleared after settling";
        settleDown();
        EXPECT_EQ(offset(), c.settledOffset);
        EXPECT_FALSE(stack->isAnimating());
        EXPECT_EQ(recorder->snaps.size(), 1u) << "the settling animation's end settles nothing more";
    }
}

TEST_F(ScrollableStackViewTest, PulledBeyondAnEndOrWithoutPositionNothingScrolls)
{
    for (Behavior behavior : { Behavior::Snap, Behavior::Paginate }) {
        recorder->snaps.clear();
        make();
        stack->setScrollBehavior(behavior);
        release(0, -40, -0.2); // pulled 20 points beyond the start (half speed past the end)
        EXPECT_LT(offset(), 0);
        EXPECT_TRUE(recorder->snaps.empty());
    }

    recorder->snaps.clear();
    make();
    // Without a position, an index is still reported, but the offset is left where the drag ended.
    stack->setScrollPosition(Position::None);
    release(300, 440);
    EXPECT_EQ(recorder->snaps, std::vector<int> { 0 });
    settleDown();
    EXPECT_EQ(offset(), 440);

    recorder->snaps.clear();
    make();
    // Behaviour None neither reports an index nor moves the content.
    stack->setScrollBehavior(Behavior::None);
    release(300, 440);
    settleDown();
    EXPECT_TRUE(recorder->snaps.empty());
    EXPECT_EQ(offset(), 440);
}

TEST_F(ScrollableStackViewTest, PaginationResettlesAfterAnotherScrollAnimation)
{
    make();
    stack->setScrollBehavior(Behavior::Paginate);
    // An animated offset change that is not a drag still ends with pagination, pulling 340 back to
    // page 1 at 300.
    stack->scrollView()->setContentOffset({ 340, 0 }, true);
    settleDown();
    EXPECT_EQ(recorder->snaps, std::vector<int> { 1 });
    EXPECT_EQ(offset(), 300);
    EXPECT_GT(recorder->scrolls, 0) << "every movement is forwarded";
}

TEST_F(ScrollableStackViewTest, ATapResettlesOnTheNearestPage)
{
    make();
    stack->scrollView()->setContentOffset({ 440, 0 });
    UIEventSynthesizer finger(window);
    // (150, 160) in the window lies inside the stack's frame at y 100 to 220, so the tap lands on
    // it.
    finger.tap({ 150, 160 });
    EXPECT_EQ(recorder->snaps, std::vector<int> { 1 });
    settleDown();
    EXPECT_EQ(offset(), 300);

    stack->setScrollBehavior(Behavior::None);
    stack->scrollView()->setContentOffset({ 440, 0 });
    finger.wait(1);
    finger.tap({ 150, 160 });
    EXPECT_EQ(recorder->snaps.size(), 1u);
}

TEST_F(ScrollableStackViewTest, LeadingAndTrailingPositions)
{
    make();
    // Leading aligns page starts: an edge at 420 is 120 from 300 and 180 from 600. Trailing aligns
    // page ends: an edge at 760 is 140 from 900 but 160 from 600, so page 2 at offset 600 wins.
    stack->setScrollPosition(Position::Leading);
    release(300, 420);
    EXPECT_EQ(recorder->snaps.back(), 1);
    settleDown();
    EXPECT_EQ(offset(), 300);
    stack->setScrollPosition(Position::Trailing);
    release(300, 460);
    EXPECT_EQ(recorder->snaps.back(), 2);
    settleDown();
    EXPECT_EQ(offset(), 600);
}

TEST_F(ScrollableStackViewTest, FullPagesTakeTheWholeSizeAndNewViewsRebuildTheRow)
{
    window = makeWindow();
    auto first = UIView::make(), second = UIView::make();
    stack = ScrollableStackView::make({ first, second }, {}, 10, UIStackViewAlignment::Fill, ScrollableStackView::Mode::Full);
    stack->setFrame({ 0, 0, 200, 80 });
    window->addSubview(stack);
    window->layoutIfNeeded();
    // In Full mode each view takes the stack's 200 × 80. With spacing 10 the second view starts at
    // 210, and the content is 200 + 10 + 200 = 410 wide.
    EXPECT_EQ(second->frame(), (CGRect { 210, 0, 200, 80 }));
    EXPECT_EQ(stack->scrollView()->contentSize(), (CGSize { 410, 80 }));

    auto replacement = UIView::make();
    // setViews drops the old arranged views from the hierarchy and lays out the new one alone.
    stack->setViews({ replacement });
    window->layoutIfNeeded();
    EXPECT_FALSE(first->superview());
    ASSERT_EQ(stack->stackView()->arrangedSubviews().size(), 1u);
    EXPECT_EQ(replacement->frame(), (CGRect { 0, 0, 200, 80 }));
}
