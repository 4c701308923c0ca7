/*
 * Tests the constraint solver through UIView anchors: safe-area guides, priorities, intrinsic size
 * with hugging and compression resistance, frame-based views used as anchors, layout guides,
 * refused constraints, and constraint lifetime when views move or leave. Each test builds a small
 * tree, activates constraints, calls layoutIfNeeded and checks frames in the superview's
 * coordinates. SizedView supplies a fixed intrinsic size, constrainedView makes subviews placed
 * only by constraints, and JournalingView reports each layoutSubviews pass to the test.
 */
#include "UIKit/LayoutEngine.h"
#include "UIKit/NSLayoutAnchor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"

#include <gtest/gtest.h>

namespace {

// A view with a fixed intrinsic size, like a label whose text does not change.
class SizedView : public UIView {
public:
    // Turns off autoresizing translation, so only constraints and the intrinsic size place the
    // view.
    static std::shared_ptr<SizedView> make(CGSize size)
    {
        auto view = std::make_shared<SizedView>();
        view->size = size;
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        return view;
    }
    // The solver reads this as the view's preferred size. resize stores the new size before
    // invalidating, so the next pass reads the new value.
    CGSize intrinsicContentSize() const override { return size; }
    void resize(CGSize newSize)
    {
        size = newSize;
        invalidateIntrinsicContentSize();
    }
    CGSize size {};
};

// Turns off autoresizing translation before adding the view, so the test's constraints alone
// decide its frame.
std::shared_ptr<UIView> constrainedView(const std::shared_ptr<UIView>& parent)
{
    auto view = UIView::make();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

}

TEST(AutoLayout, EdgesPinnedWithInsetsToTheSafeArea)
{
    // The Home screen's layout on a 390 × 844 screen with a notch and a home indicator.
    auto root = UIView::make({ 0, 0, 390, 844 });
    // Top 47 and bottom 34 give a safe frame at y 47 with height 844 − 47 − 34 = 763.
    root->setHostSafeAreaInsets(UIEdgeInsets { 47, 0, 34, 0 });
    auto safe = root->safeAreaLayoutGuide();
    auto metal = constrainedView(root);
    auto carousel = constrainedView(root);
    auto import = constrainedView(root);
    auto share = constrainedView(root);
    NSLayoutConstraint::activateConstraints({
        metal->topAnchor().constraintEqualTo(safe->topAnchor()),
        metal->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
        metal->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
        metal->bottomAnchor().constraintEqualTo(safe->bottomAnchor()),
        carousel->leadingAnchor().constraintEqualTo(safe->leadingAnchor()),
        carousel->trailingAnchor().constraintEqualTo(safe->trailingAnchor()),
        carousel->bottomAnchor().constraintEqualTo(import->topAnchor(), -16),
        carousel->heightAnchor().constraintEqualToConstant(80),
        import->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -24),
        import->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        import->widthAnchor().constraintEqualToConstant(150),
        import->heightAnchor().constraintEqualToConstant(50),
        share->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -24),
        share->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -16),
        share->widthAnchor().constraintEqualToConstant(50),
        share->heightAnchor().constraintEqualToConstant(50),
    });
    root->layoutIfNeeded();
    // import: bottom 810 − 24 = 786 puts y at 736, and centre x 195 puts x at 120. carousel:
    // bottom 736 − 16 = 720 puts y at 640. share: trailing 390 − 16 = 374 puts x at 324.
    EXPECT_EQ(metal->frame(), (CGRect { 0, 47, 390, 763 }));
    EXPECT_EQ(import->frame(), (CGRect { 120, 736, 150, 50 }));
    EXPECT_EQ(carousel->frame(), (CGRect { 0, 640, 390, 80 }));
    EXPECT_EQ(share->frame(), (CGRect { 324, 736, 50, 50 }));
    EXPECT_EQ(safe->layoutFrame(), (CGRect { 0, 47, 390, 763 }));

    // A new size of the window moves everything; the notch side changes with rotation.
    root->setFrame({ 0, 0, 844, 390 });
    root->setHostSafeAreaInsets(UIEdgeInsets { 0, 47, 21, 47 });
    root->layoutIfNeeded();
    // Landscape gives a safe frame of x 47, width 844 − 94 = 750 and height 390 − 21 = 369.
    // import: bottom 369 − 24 = 345 puts y at 295, and x = 422 − 75 = 347. share: x = 844 − 16 −
    // 50 = 778.
    EXPECT_EQ(metal->frame(), (CGRect { 47, 0, 750, 369 }));
    EXPECT_EQ(import->frame(), (CGRect { 347, 295, 150, 50 }));
    EXPECT_EQ(share->frame(), (CGRect { 778, 295, 50, 50 }));
}

TEST(AutoLayout, SafeAreaOfASubviewIsWhatTheScreensSafeAreaLeavesOfIt)
{
    auto root = UIView::make({ 0, 0, 300, 600 });
    root->setHostSafeAreaInsets(UIEdgeInsets { 40, 0, 30, 0 });
    auto panel = constrainedView(root);
    auto content = constrainedView(panel);
    NSLayoutConstraint::activateConstraints({
        panel->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        panel->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        panel->topAnchor().constraintEqualTo(root->topAnchor(), 20),
        panel->heightAnchor().constraintEqualToConstant(100),
        content->topAnchor().constraintEqualTo(panel->safeAreaLayoutGuide()->topAnchor()),
        content->leadingAnchor().constraintEqualTo(panel->leadingAnchor()),
        content->widthAnchor().constraintEqualToConstant(10),
        content->bottomAnchor().constraintEqualTo(panel->bottomAnchor()),
    });
    root->layoutIfNeeded();
    // The screen's top inset of 40, less the panel's top of 20, leaves 20. The panel ends at 120,
    // far above the bottom inset, so its bottom inset is 0.
    EXPECT_EQ(panel->safeAreaInsets(), (UIEdgeInsets { 20, 0, 0, 0 }));
    // content starts at the panel's safe top, 20, and runs to its bottom: 100 − 20 = 80.
    EXPECT_EQ(content->frame(), (CGRect { 0, 20, 10, 80 }));
}

// The range control's value labels: centred on their handles at 750, at least 10 points apart.
struct RangeLabels {
    std::shared_ptr<UIView> root = UIView::make({ 0, 0, 224, 44 });
    std::shared_ptr<UIView> leftHandle = constrainedView(root);
    std::shared_ptr<UIView> rightHandle = constrainedView(root);
    std::shared_ptr<SizedView> leftLabel = SizedView::make({ 30, 14 });
    std::shared_ptr<SizedView> rightLabel = SizedView::make({ 30, 14 });
    // Kept so the tests can slide the handles by changing only these constants.
    NSLayoutConstraintRef leftCenter, rightCenter;

    RangeLabels()
    {
        root->addSubview(leftLabel);
        root->addSubview(rightLabel);
        // By default the handle centres sit 12 in from each end.
        leftCenter = leftHandle->centerXAnchor().constraintEqualTo(root->leadingAnchor(), 12);
        rightCenter = rightHandle->centerXAnchor().constraintEqualTo(root->trailingAnchor(), -12);
        auto leftLabelCenter = leftLabel->centerXAnchor().constraintEqualTo(leftHandle->centerXAnchor());
        auto rightLabelCenter = rightLabel->centerXAnchor().constraintEqualTo(rightHandle->centerXAnchor());
        // The centring sits below the required 10-point gap, so the solver breaks centring first
        // when they clash.
        leftLabelCenter->setPriority(750);
        rightLabelCenter->setPriority(750);
        NSLayoutConstraint::activateConstraints({
            leftCenter,
            rightCenter,
            leftHandle->widthAnchor().constraintEqualToConstant(24),
            rightHandle->widthAnchor().constraintEqualToConstant(24),
            leftHandle->topAnchor().constraintEqualTo(root->topAnchor(), 10),
            rightHandle->topAnchor().constraintEqualTo(root->topAnchor(), 10),
            leftHandle->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -10),
            rightHandle->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -10),
            leftLabelCenter,
            rightLabelCenter,
            rightLabel->leadingAnchor().constraintGreaterThanOrEqualTo(leftLabel->trailingAnchor(), 10),
            leftLabel->bottomAnchor().constraintEqualTo(root->topAnchor(), 10),
            rightLabel->bottomAnchor().constraintEqualTo(root->topAnchor(), 10),
        });
    }
};

TEST(AutoLayout, CentringAtPriority750GivesWayToAMinimumGap)
{
    RangeLabels control;
    control.leftCenter->setConstant(84);
    // A constant of 155 − 224 from the trailing edge at 224 puts the right centre at 155.
    control.rightCenter->setConstant(155 - 224);
    control.root->layoutIfNeeded();
    EXPECT_EQ(control.leftHandle->frame(), (CGRect { 72, 10, 24, 24 }));
    EXPECT_EQ(control.rightHandle->frame(), (CGRect { 143, 10, 24, 24 }));
    EXPECT_EQ(control.leftLabel->frame(), (CGRect { 69, -4, 30, 14 }));
    // Centred labels span 69–99 and 140–170, a gap of 41, so centring holds.
    EXPECT_EQ(control.rightLabel->frame(), (CGRect { 140, -4, 30, 14 }));

    // Handles 24 apart: centred labels would overlap, so the gap of 10 wins and centring yields.
    control.rightCenter->setConstant(108 - 224);
    control.root->layoutIfNeeded();
    CGRect left = control.leftLabel->frame();
    CGRect right = control.rightLabel->frame();
    // Centred, they would span 69–99 and 93–123, a gap of −6. Reaching 10 takes 16 points, shared
    // between the two labels.
    EXPECT_NEAR(right.minX() - left.maxX(), 10, 1e-9);
    EXPECT_EQ(left.size, (CGSize { 30, 14 })); // compression resistance keeps the texts whole
    // Between them the two labels miss their handles' centres by 16 points in all.
    EXPECT_NEAR((84 - left.midX()) + (right.midX() - 108), 16, 1e-9);

    // Apart again: both centred once more.
    control.rightCenter->setConstant(200 - 224);
    control.root->layoutIfNeeded();
    EXPECT_EQ(control.rightLabel->frame().midX(), 200);
    EXPECT_EQ(control.leftLabel->frame().midX(), 84);
}

// Top and leading are required, but trailing and bottom sit at 999, so any required size
// constraint overrides the pin.
TEST(AutoLayout, CellContentPinnedWithPriority999OnTwoSidesGivesWayToAFixedWidth)
{
    auto cell = UIView::make({ 0, 0, 200, 100 });
    auto content = UIView::make({ 0, 0, 200, 100 }); // the cell's content view, sized by the cell
    cell->addSubview(content);
    auto hosted = constrainedView(content);
    auto trailing = hosted->trailingAnchor().constraintEqualTo(content->trailingAnchor());
    auto bottom = hosted->bottomAnchor().constraintEqualTo(content->bottomAnchor());
    trailing->setPriority(999);
    bottom->setPriority(999);
    NSLayoutConstraint::activateConstraints({
        hosted->topAnchor().constraintEqualTo(content->topAnchor()),
        hosted->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        trailing,
        bottom,
    });
    cell->layoutIfNeeded();
    EXPECT_EQ(hosted->frame(), (CGRect { 0, 0, 200, 100 }));

    // The required width of 120 beats the 999 trailing pin; the height still follows the bottom
    // pin.
    auto width = hosted->widthAnchor().constraintEqualToConstant(120);
    width->setActive(true);
    cell->layoutIfNeeded();
    EXPECT_EQ(hosted->frame(), (CGRect { 0, 0, 120, 100 }));
    width->setConstant(150); // the cheap path: only the constant changes
    cell->layoutIfNeeded();
    EXPECT_EQ(hosted->frame(), (CGRect { 0, 0, 150, 100 }));
    // With the width gone, the trailing pin stretches hosted back to 200.
    width->setActive(false);
    cell->layoutIfNeeded();
    EXPECT_EQ(hosted->frame(), (CGRect { 0, 0, 200, 100 }));
}

namespace {

class JournalingView : public UIView {
public:
    std::function<void()> onLayout;
    // Runs the base pass first, so onLayout sees the frames that pass has just written.
    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

}

TEST(AutoLayout, FramesAreWrittenBeforeTheOverrideOfLayoutSubviewsRuns)
{
    auto root = std::make_shared<JournalingView>();
    root->setFrame({ 0, 0, 100, 100 });
    auto child = constrainedView(root);
    // Kept so the test can change the inset later.
    auto inset = child->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 10);
    NSLayoutConstraint::activateConstraints({
        inset,
        child->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -10),
        child->topAnchor().constraintEqualTo(root->topAnchor()),
        child->heightAnchor().constraintEqualTo(child->widthAnchor(), 0.5),
    });
    std::vector<CGRect> seen;
    root->onLayout = [&] { seen.push_back(child->frame()); };
    root->layoutIfNeeded();
    ASSERT_EQ(seen.size(), 1u);
    // Width 100 − 2 × 10 = 80, and height half of that, 40.
    EXPECT_EQ(seen[0], (CGRect { 10, 0, 80, 40 }));

    inset->setConstant(30);
    root->layoutIfNeeded();
    ASSERT_EQ(seen.size(), 2u);
    // Inset 30 gives width 100 − 60 = 40 wide… (see below)
    EXPECT_EQ(seen[1], (CGRect { 30, 0, 60, 30 }));
    root->layoutIfNeeded(); // nothing moved: no layout
    EXPECT_EQ(seen.size(), 2u);
}

TEST(AutoLayout, IntrinsicSizeWithHuggingAndCompressionResistance)
{
    auto root = UIView::make({ 0, 0, 200, 50 });
    auto a = SizedView::make({ 60, 20 });
    auto b = SizedView::make({ 60, 20 });
    root->addSubview(a);
    root->addSubview(b);
    NSLayoutConstraint::activateConstraints({
        a->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        b->leadingAnchor().constraintEqualTo(a->trailingAnchor()),
        b->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        a->topAnchor().constraintEqualTo(root->topAnchor()),
        b->topAnchor().constraintEqualTo(root->topAnchor()),
    });
    // Too much room: the view that hugs less is stretched.
    a->setContentHuggingPriority(251, UILayoutConstraintAxis::Horizontal);
    root->layoutIfNeeded();
    EXPECT_EQ(a->frame(), (CGRect { 0, 0, 60, 20 }));
    // The two intrinsic widths add up to 120 of 200, and the spare 80 goes to b: 60 + 80 = 140.
    EXPECT_EQ(b->frame(), (CGRect { 60, 0, 140, 20 }));

    // Too little room: the view that resists less is squeezed.
    root->setFrame({ 0, 0, 100, 50 });
    b->setContentCompressionResistancePriority(751, UILayoutConstraintAxis::Horizontal);
    root->layoutIfNeeded();
    // 100 points against 120 of intrinsic width: b's resistance at 751 keeps it at 60, so a
    // shrinks to 40.
    EXPECT_EQ(a->frame().size.width, 40);
    EXPECT_EQ(b->frame().size.width, 60);

    // A new intrinsic size is taken at the next pass.
    root->setFrame({ 0, 0, 200, 50 });
    a->resize({ 90, 30 });
    root->layoutIfNeeded();
    // No constraint sets a height, so the new intrinsic height of 30 applies too.
    EXPECT_EQ(a->frame(), (CGRect { 0, 0, 90, 30 }));
}

TEST(AutoLayout, ViewsWithoutAutoLayoutKeepTheirFramesAndAnchorOthers)
{
    auto root = UIView::make({ 0, 0, 300, 300 });
    auto fixed = UIView::make({ 20, 30, 100, 50 });
    root->addSubview(fixed);
    auto follower = constrainedView(root);
    NSLayoutConstraint::activateConstraints({
        follower->topAnchor().constraintEqualTo(fixed->bottomAnchor(), 5),
        follower->leadingAnchor().constraintEqualTo(fixed->leadingAnchor()),
        follower->widthAnchor().constraintEqualTo(fixed->widthAnchor(), 2, 1),
        follower->heightAnchor().constraintEqualToConstant(10),
    });
    root->layoutIfNeeded();
    // fixed keeps autoresizing translation, so its frame stays as set and acts as the anchor.
    EXPECT_EQ(fixed->frame(), (CGRect { 20, 30, 100, 50 }));
    // Top is 30 + 50 + 5 = 85, and width is 2 × 100 + 1 = 201 from the multiplier and constant.
    EXPECT_EQ(follower->frame(), (CGRect { 20, 85, 201, 10 }));
    fixed->setFrame({ 0, 0, 10, 10 });
    root->layoutIfNeeded();
    // After the move: top 0 + 10 + 5 = 15, width 2 × 10 + 1 = 21.
    EXPECT_EQ(follower->frame(), (CGRect { 0, 15, 21, 10 }));
}

TEST(AutoLayout, NestedViewsAreLaidOutInTheirSuperviewsCoordinates)
{
    auto root = UIView::make({ 0, 0, 300, 300 });
    auto outer = constrainedView(root);
    auto inner = constrainedView(outer);
    NSLayoutConstraint::activateConstraints({
        outer->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 50),
        outer->topAnchor().constraintEqualTo(root->topAnchor(), 60),
        outer->widthAnchor().constraintEqualToConstant(100),
        outer->heightAnchor().constraintEqualToConstant(100),
        inner->centerXAnchor().constraintEqualTo(outer->centerXAnchor()),
        inner->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        inner->widthAnchor().constraintEqualTo(outer->widthAnchor(), 0.5),
        inner->heightAnchor().constraintLessThanOrEqualToConstant(20),
        inner->heightAnchor().constraintGreaterThanOrEqualToConstant(20),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(outer->frame(), (CGRect { 50, 60, 100, 100 }));
    // inner's centre is outer's centre, x 50 in outer's coordinates, minus half of its 50-point
    // width, giving x 25. root's centre y of 150 is 90 in outer, and the two height bounds pin the
    // height at 20, so y is 80.
    EXPECT_EQ(inner->frame(), (CGRect { 25, 80, 50, 20 }));
}

TEST(AutoLayout, BadConstraintsAreRefusedWithoutHarm)
{
    auto root = UIView::make({ 0, 0, 100, 100 });
    auto view = constrainedView(root);
    auto stranger = UIView::make();

    auto apart = view->topAnchor().constraintEqualTo(stranger->topAnchor());
    apart->setActive(true);
    // stranger sits in no tree with root, so no view can hold the constraint.
    EXPECT_FALSE(apart->isActive()); // no common ancestor

    // Ties a position to a size, which cannot be compared.
    auto mixed = NSLayoutConstraint::make(view, NSLayoutAttribute::Top, NSLayoutRelation::Equal, root, NSLayoutAttribute::Width);
    mixed->setActive(true);
    EXPECT_FALSE(mixed->isActive());
    // A position compared with a constant alone has nothing to be measured from.
    auto positionAlone = NSLayoutConstraint::make(view, NSLayoutAttribute::Left, NSLayoutRelation::Equal, nullptr,
        NSLayoutAttribute::NotAnAttribute, 1, 5);
    positionAlone->setActive(true);
    EXPECT_FALSE(positionAlone->isActive());

    auto width = view->widthAnchor().constraintEqualToConstant(40);
    auto conflicting = view->widthAnchor().constraintEqualToConstant(60);
    NSLayoutConstraint::activateConstraints({ width, conflicting,
        view->heightAnchor().constraintEqualToConstant(10), view->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        view->topAnchor().constraintEqualTo(root->topAnchor()) });
    // The NaN constant is refused, and 40 stays, as the check below confirms.
    width->setConstant(std::nan(""));
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), (CGRect { 0, 0, 40, 10 })); // the first one holds
    EXPECT_EQ(width->constant(), 40);
    // The two required widths conflict; the one activated first wins.
    EXPECT_TRUE(conflicting->isActive()); // active, but left out while it conflicts
    width->setActive(false);
    root->layoutIfNeeded();
    // With width gone, conflicting applies and gives 60.
    EXPECT_EQ(view->frame().size.width, 60);

    // A view that goes away takes its constraints with it at the next pass.
    auto other = constrainedView(root);
    auto tied = other->leadingAnchor().constraintEqualTo(view->trailingAnchor());
    tied->setActive(true);
    // Read after tied is active, so the count includes it. other had no constraints of its own, so
    // removing it drops exactly one.
    std::size_t before = LayoutEngine::shared().activeConstraintCount();
    other->removeFromSuperview();
    root->layoutIfNeeded();
    EXPECT_FALSE(tied->isActive());
    EXPECT_EQ(LayoutEngine::shared().activeConstraintCount(), before - 1);
}

TEST(AutoLayout, LayoutSubviewsMayChangeConstantsAndLayOutAgain)
{
    // As a control does on its first layout: place the handle from the width it was given.
    auto root = std::make_shared<JournalingView>();
    root->setFrame({ 0, 0, 200, 50 });
    auto handle = constrainedView(root);
    auto position = handle->centerXAnchor().constraintEqualTo(root->leadingAnchor(), 12);
    NSLayoutConstraint::activateConstraints({ position, handle->widthAnchor().constraintEqualToConstant(24),
        handle->topAnchor().constraintEqualTo(root->topAnchor()), handle->heightAnchor().constraintEqualToConstant(24) });
    int layouts = 0;
    // Runs inside the pass, changes the constant and lays out again from within layoutSubviews.
    root->onLayout = [&] {
        ++layouts;
        position->setConstant(root->bounds().size.width / 2);
        root->layoutIfNeeded();
    };
    root->layoutIfNeeded();
    // Half of 200 puts the handle centre at 100, so x = 100 − 12 = 88.
    EXPECT_EQ(handle->frame(), (CGRect { 88, 0, 24, 24 }));
    // The nested pass sets the same constant again, and its own layoutIfNeeded finds nothing to
    // do, so layoutSubviews runs twice, not three times.
    EXPECT_EQ(layouts, 2); // once for the first solve, once for the constant it changed
}

TEST(AutoLayout, PriorityChangesOfActiveConstraintsTakeEffect)
{
    auto root = UIView::make({ 0, 0, 100, 100 });
    auto view = constrainedView(root);
    auto narrow = view->widthAnchor().constraintEqualToConstant(10);
    auto wide = view->widthAnchor().constraintEqualToConstant(90);
    narrow->setPriority(500);
    wide->setPriority(600);
    NSLayoutConstraint::activateConstraints({ narrow, wide, view->heightAnchor().constraintEqualToConstant(5),
        view->leadingAnchor().constraintEqualTo(root->leadingAnchor()), view->topAnchor().constraintEqualTo(root->topAnchor()) });
    root->layoutIfNeeded();
    // wide at 600 outranks narrow at 500.
    EXPECT_EQ(view->frame().size.width, 90);
    narrow->setPriority(700);
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame().size.width, 10);
    // After the 700 → 10 check, a NaN priority is stored as required.
    narrow->setPriority(std::nan("")); // counts as required
    EXPECT_EQ(narrow->priority(), UILayoutPriorityRequired);
}

TEST(AutoLayout, ASubtreeMovedToAnotherTreeKeepsItsOwnConstraints)
{
    auto first = UIView::make({ 0, 0, 300, 300 });
    auto second = UIView::make({ 0, 0, 200, 200 });
    auto card = UIView::make({ 10, 20, 100, 100 });
    first->addSubview(card);
    auto badge = constrainedView(card);
    // A std::initializer_list, kept so the loop below can check these constraints after the move.
    auto inner = { badge->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -5),
        badge->topAnchor().constraintEqualTo(card->topAnchor(), 5), badge->widthAnchor().constraintEqualToConstant(20),
        badge->heightAnchor().constraintEqualToConstant(20) };
    NSLayoutConstraint::activateConstraints(inner);
    auto crossing = badge->heightAnchor().constraintLessThanOrEqualTo(first->heightAnchor());
    crossing->setActive(true);
    first->layoutIfNeeded();
    // Trailing at 100 − 5 puts x at 100 − 5 − 20 = 75.
    EXPECT_EQ(badge->frame(), (CGRect { 75, 5, 20, 20 }));

    second->addSubview(card);
    card->setFrame({ 0, 0, 60, 60 });
    second->layoutIfNeeded();
    // crossing refers to first, which is no longer an ancestor, so it is dropped. The constraints
    // inside the card stay.
    EXPECT_FALSE(crossing->isActive());
    for (auto& constraint : inner)
        EXPECT_TRUE(constraint->isActive());
    // In the 60-wide card: x = 60 − 5 − 20 = 35.
    EXPECT_EQ(badge->frame(), (CGRect { 35, 5, 20, 20 }));
}

TEST(AutoLayout, GuidesSpaceViewsWithoutViews)
{
    auto root = UIView::make({ 0, 0, 300, 50 });
    auto left = constrainedView(root);
    auto right = constrainedView(root);
    // The guide takes part in the solve but adds no view.
    auto gap = UILayoutGuide::make();
    root->addLayoutGuide(gap);
    NSLayoutConstraint::activateConstraints({
        left->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        gap->leadingAnchor().constraintEqualTo(left->trailingAnchor()),
        right->leadingAnchor().constraintEqualTo(gap->trailingAnchor()),
        right->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        left->widthAnchor().constraintEqualTo(right->widthAnchor()),
        gap->widthAnchor().constraintEqualTo(left->widthAnchor(), 0.5),
        left->topAnchor().constraintEqualTo(root->topAnchor()),
        right->topAnchor().constraintEqualTo(root->topAnchor()),
        left->heightAnchor().constraintEqualTo(root->heightAnchor()),
        right->heightAnchor().constraintEqualTo(root->heightAnchor()),
    });
    root->layoutIfNeeded();
    // left = right = w and gap = w / 2, so 2.5w = 300 gives w = 120 and a gap of 60 starting at x
    // 120.
    EXPECT_EQ(left->frame(), (CGRect { 0, 0, 120, 50 }));
    EXPECT_EQ(right->frame(), (CGRect { 180, 0, 120, 50 }));
    EXPECT_EQ(gap->layoutFrame().origin.x, 120);
    EXPECT_EQ(gap->layoutFrame().size.width, 60);
}

TEST(AutoLayout, AViewLaidOutAloneFollowsItsNewParentsConstraints)
{
    auto lone = UIView::make({ 0, 0, 50, 50 });
    lone->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto badge = constrainedView(lone);
    NSLayoutConstraint::activateConstraints({ badge->leadingAnchor().constraintEqualTo(lone->leadingAnchor(), 5),
        badge->topAnchor().constraintEqualTo(lone->topAnchor(), 5), badge->widthAnchor().constraintEqualTo(lone->widthAnchor(), 0.5),
        badge->heightAnchor().constraintEqualToConstant(10) });
    // With autoresizing translation off and no parent, lone is laid out as its own root at 50
    // wide, which gives badge 25.
    lone->layoutIfNeeded();
    EXPECT_EQ(badge->frame(), (CGRect { 5, 5, 25, 10 }));

    auto parent = UIView::make({ 0, 0, 300, 200 });
    parent->addSubview(lone);
    NSLayoutConstraint::activateConstraints({ lone->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 20),
        lone->topAnchor().constraintEqualTo(parent->topAnchor(), 30), lone->widthAnchor().constraintEqualToConstant(120),
        lone->heightAnchor().constraintEqualTo(parent->heightAnchor(), 0.5) });
    parent->layoutIfNeeded();
    // Height 0.5 × 200 = 100, and width 120; badge then gets half of 120, which is 60.
    EXPECT_EQ(lone->frame(), (CGRect { 20, 30, 120, 100 }));
    EXPECT_EQ(badge->frame(), (CGRect { 5, 5, 60, 10 }));
}
