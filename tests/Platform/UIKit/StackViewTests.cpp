/*
 * Tests horizontal and vertical stack layout, alignment, distribution, hugging and changes to the
 * arranged views. StackOnScreen builds a stack of SizedView views, whose intrinsic size is set at
 * creation, inside a 300 by 200 root and pins only the stack's leading and top edges, at 5 and 7.
 * Unless a test adds a width constraint, the stack takes the size of its content. frames() runs
 * layout on the root before reading the views' frames, so each call reflects every setting made
 * before it.
 */
#include "UIKit/NSLayoutAnchor.h"
#include "UIKit/UIStackView.h"

#include <gtest/gtest.h>

namespace {

class SizedView : public UIView {
public:
    static std::shared_ptr<SizedView> make(CGSize size)
    {
        auto view = std::make_shared<SizedView>();
        view->size = size;
        return view;
    }
    CGSize intrinsicContentSize() const override { return size; }
    CGSize size {};
};

struct StackOnScreen {
    std::shared_ptr<UIView> root = UIView::make({ 0, 0, 300, 200 });
    std::shared_ptr<UIStackView> stack;
    std::vector<std::shared_ptr<UIView>> views;

    explicit StackOnScreen(std::vector<CGSize> sizes)
    {
        for (CGSize size : sizes)
            views.push_back(SizedView::make(size));
        stack = UIStackView::make(views);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(stack);
        NSLayoutConstraint::activateConstraints({
            stack->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 5),
            stack->topAnchor().constraintEqualTo(root->topAnchor(), 7),
        });
    }
    std::vector<CGRect> frames()
    {
        root->layoutIfNeeded();
        std::vector<CGRect> result;
        for (auto& view : views)
            result.push_back(view->frame());
        return result;
    }
};

}

TEST(UIStackView, AlignmentAcrossTheAxis)
{
    struct Case {
        UIStackViewAlignment alignment;
        std::vector<CGRect> frames;
    };
    // Views 40, 60 and 20 wide with spacing 10 sit at x 0, 50 and 120; the row is 30 high, the
    // tallest view. Fill stretches each to 30; Center offsets by (30 - h) / 2, giving 5 and 10;
    // Trailing by 30 - h, giving 10 and 20.
    const Case cases[] = {
        { UIStackViewAlignment::Fill, { { 0, 0, 40, 30 }, { 50, 0, 60, 30 }, { 120, 0, 20, 30 } } },
        { UIStackViewAlignment::Leading, { { 0, 0, 40, 20 }, { 50, 0, 60, 30 }, { 120, 0, 20, 10 } } },
        { UIStackViewAlignment::Center, { { 0, 5, 40, 20 }, { 50, 0, 60, 30 }, { 120, 10, 20, 10 } } },
        { UIStackViewAlignment::Trailing, { { 0, 10, 40, 20 }, { 50, 0, 60, 30 }, { 120, 20, 20, 10 } } },
    };
    for (const Case& c : cases) {
        StackOnScreen screen({ { 40, 20 }, { 60, 30 }, { 20, 10 } });
        screen.stack->setSpacing(10);
        screen.stack->setAlignment(c.alignment);
        EXPECT_EQ(screen.frames(), c.frames) << static_cast<int>(c.alignment);
        // Unconstrained, the stack wraps its views: as long as the row, as high as the highest.
        EXPECT_EQ(screen.stack->frame(), (CGRect { 5, 7, 140, 30 })) << static_cast<int>(c.alignment);
    }
}

TEST(UIStackView, VerticalAxisRunsTopToBottom)
{
    StackOnScreen screen({ { 40, 20 }, { 60, 30 } });
    screen.stack->setAxis(UILayoutConstraintAxis::Vertical);
    screen.stack->setSpacing(4);
    screen.stack->setAlignment(UIStackViewAlignment::Trailing);
    // Trailing on a vertical axis lines up right edges with the widest view: 60 - 40 = 20. The
    // second view starts at 20 + 4.
    EXPECT_EQ(screen.frames(), (std::vector<CGRect> { { 20, 0, 40, 20 }, { 0, 24, 60, 30 } }));
    EXPECT_EQ(screen.stack->frame(), (CGRect { 5, 7, 60, 54 }));
}

TEST(UIStackView, DistributionsAlongAFixedLength)
{
    struct Case {
        UIStackViewDistribution distribution;
        std::vector<CGFloat> minX, widths;
    };
    // With the stack fixed at 290 and spacing 10, FillEqually gives (290 - 2 * 10) / 3 = 90 each,
    // at 0, 100 and 200; EqualSpacing keeps natural widths and splits 290 - 120 = 170 into two
    // gaps of 85, giving 0, 125 and 270.
    const Case cases[] = {
        { UIStackViewDistribution::FillEqually, { 0, 100, 200 }, { 90, 90, 90 } },
        { UIStackViewDistribution::EqualSpacing, { 0, 125, 270 }, { 40, 60, 20 } },
    };
    for (const Case& c : cases) {
        StackOnScreen screen({ { 40, 20 }, { 60, 30 }, { 20, 10 } });
        screen.stack->setSpacing(10);
        screen.stack->setDistribution(c.distribution);
        screen.stack->widthAnchor().constraintEqualToConstant(290)->setActive(true);
        auto frames = screen.frames();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_NEAR(frames[i].minX(), c.minX[i], 1e-9) << static_cast<int>(c.distribution) << " view " << i;
            EXPECT_NEAR(frames[i].size.width, c.widths[i], 1e-9) << static_cast<int>(c.distribution) << " view " << i;
        }
    }
}

TEST(UIStackView, FillGivesTheRoomLeftToTheViewThatHugsLeast)
{
    StackOnScreen screen({ { 40, 20 }, { 60, 30 } });
    // Raising the first view's hugging priority to 251 makes the second the one that hugs least,
    // so it stretches to 200 - 40 = 160.
    screen.views[0]->setContentHuggingPriority(251, UILayoutConstraintAxis::Horizontal);
    screen.stack->widthAnchor().constraintEqualToConstant(200)->setActive(true);
    EXPECT_EQ(screen.frames(), (std::vector<CGRect> { { 0, 0, 40, 30 }, { 40, 0, 160, 30 } }));
}

TEST(UIStackView, ArrangedViewsAddedInsertedRemovedAndHidden)
{
    StackOnScreen screen({ { 40, 20 }, { 60, 20 } });
    auto first = SizedView::make({ 10, 20 });
    // Inserted at index 0, the 10-wide view goes first and shifts the others by 10, as no spacing
    // is set.
    screen.stack->insertArrangedSubview(first, 0);
    screen.root->layoutIfNeeded();
    EXPECT_EQ(first->frame(), (CGRect { 0, 0, 10, 20 }));
    EXPECT_EQ(screen.views[0]->frame().minX(), 10);
    EXPECT_EQ(screen.stack->arrangedSubviews().size(), 3u);

    // Un-arranged and then removed from the view tree: 10 + 60 = 70 remains.
    screen.stack->removeArrangedSubview(screen.views[0].get());
    screen.views[0]->removeFromSuperview();
    screen.root->layoutIfNeeded();
    EXPECT_EQ(screen.views[1]->frame().minX(), 10);
    EXPECT_EQ(screen.stack->frame().size.width, 70);

    // Hidden: takes no room until shown again. Removing from the stack's subviews un-arranges.
    first->setHidden(true);
    screen.root->layoutIfNeeded();
    EXPECT_EQ(screen.views[1]->frame().minX(), 0);
    first->setHidden(false);
    screen.root->layoutIfNeeded();
    EXPECT_EQ(screen.views[1]->frame().minX(), 10);
    // Removing from the superview also drops it from arrangedSubviews, leaving only the 60-wide
    // view.
    first->removeFromSuperview();
    screen.root->layoutIfNeeded();
    EXPECT_EQ(screen.stack->arrangedSubviews(), (std::vector<std::shared_ptr<UIView>> { screen.views[1] }));
    EXPECT_EQ(screen.stack->frame().size.width, 60);
}
