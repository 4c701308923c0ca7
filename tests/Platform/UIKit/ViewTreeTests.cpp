/*
 * Checks the subview tree: the order of the move and tint hooks, that layers follow subview order
 * while a non-view sublayer stays below them, that cycles are refused, lookup by tag, tint
 * inheritance, frame, bounds and transform geometry with point conversions, refusal of non-finite
 * values, and hit testing. RecordingView logs each hook it receives as a string, so a test can
 * compare the exact call order after each tree change.
 */
#include "QuartzCore/CAGradientLayer.h"
#include "UIKit/UIView.h"

#include <gtest/gtest.h>

namespace {

// Records the tree callbacks it receives, in order.
class RecordingView : public UIView {
public:
    using UIView::UIView;
    // Gives the recording view the same shared-pointer construction that UIView::make gives plain
    // views.
    static std::shared_ptr<RecordingView> make(const CGRect& frame = {}) { return std::make_shared<RecordingView>(frame); }
    std::vector<std::string> calls;
    // The argument is the new superview; it is nullptr on removal, logged as "willMove(nil)".
    void willMoveToSuperview(UIView* view) override { calls.push_back(view ? "willMove" : "willMove(nil)"); }
    // Reads superview() after the move has happened, so a removal is logged as "didMove(nil)".
    void didMoveToSuperview() override { calls.push_back(superview() ? "didMove" : "didMove(nil)"); }
    void didAddSubview(UIView*) override { calls.push_back("didAdd"); }
    void willRemoveSubview(UIView*) override { calls.push_back("willRemove"); }
    void tintColorDidChange() override { calls.push_back("tint"); }
};

// Collects raw pointers to the view layer's sublayers in order, so they can be compared with the
// expected layers.
std::vector<CALayer*> sublayers(const UIView& view)
{
    std::vector<CALayer*> layers;
    for (const auto& layer : view.layer()->sublayers())
        layers.push_back(layer.get());
    return layers;
}

}

TEST(UIViewTree, MovesCallHooksInOrderAndKeepLayersInStep)
{
    auto parent = RecordingView::make({ 0, 0, 100, 100 });
    auto other = RecordingView::make();
    auto child = RecordingView::make();
    parent->addSubview(child);
    // The tint callback comes after didMove, since the child now inherits its tint from the new
    // parent.
    EXPECT_EQ(child->calls, (std::vector<std::string> { "willMove", "didMove", "tint" }));
    EXPECT_EQ(parent->calls, std::vector<std::string> { "didAdd" });
    EXPECT_EQ(child->superview(), parent);

    child->calls.clear();
    // Adding to another view first removes the child from the old parent, which gets willRemove.
    other->addSubview(child);
    EXPECT_EQ(parent->calls.back(), "willRemove");
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_EQ(child->superview(), other);
    child->removeFromSuperview();
    EXPECT_EQ(child->calls.back(), "tint");
    // A removal ends with willMove(nil), didMove(nil) and tint, so the third entry from the end is
    // the willMove.
    EXPECT_EQ(child->calls[child->calls.size() - 3], "willMove(nil)");
    EXPECT_EQ(child->superview(), nullptr);

    // A non-view sublayer at the bottom stays there as subviews come and go.
    auto gradient = CAGradientLayer::make();
    parent->layer()->insertSublayer(gradient, 0);
    auto a = UIView::make(), b = UIView::make(), c = UIView::make();
    parent->addSubview(a);
    parent->addSubview(b);
    // Subview index 0 maps to the first layer above the gradient, giving gradient, c, a, b.
    parent->insertSubview(c, 0);
    EXPECT_EQ(sublayers(*parent), (std::vector<CALayer*> { gradient.get(), c->layer().get(), a->layer().get(), b->layer().get() }));
    parent->bringSubviewToFront(c.get());
    // Starting from a, b, c after the bring to front, adding a again moves it to the end: b, c, a.
    parent->addSubview(a); // already there: to the front
    EXPECT_EQ(parent->subviews(), (std::vector<UIViewRef> { b, c, a }));
    EXPECT_EQ(sublayers(*parent).back(), a->layer().get());
    // From b, c, a, putting a just below b gives a, b, c.
    parent->insertSubviewBelow(a, b.get());
    EXPECT_EQ(parent->subviews(), (std::vector<UIViewRef> { a, b, c }));

    // parent is a's superview, so making it a's child would create a cycle and is refused.
    a->addSubview(parent); // an ancestor cannot become a child
    EXPECT_TRUE(a->subviews().empty());
    a->setTag(7);
    // The tag is found on a subview of parent, not on parent itself.
    EXPECT_EQ(parent->viewWithTag(7), a);
}

TEST(UIViewTree, TintIsInheritedUntilAViewSetsItsOwn)
{
    auto root = RecordingView::make();
    auto middle = RecordingView::make();
    auto leaf = RecordingView::make();
    root->addSubview(middle);
    middle->addSubview(leaf);
    // No view in the chain sets a tint, so the leaf falls back to system blue.
    EXPECT_TRUE(UIColorEqual(leaf->tintColor(), UIColor::systemBlue()));
    leaf->calls.clear();
    root->setTintColor(UIColor::red());
    EXPECT_TRUE(UIColorEqual(leaf->tintColor(), UIColor::red()));
    // The change reaches the leaf through middle, which has no tint of its own, and fires exactly
    // one callback.
    EXPECT_EQ(leaf->calls, std::vector<std::string> { "tint" });
    middle->setTintColor(UIColor::green());
    leaf->calls.clear();
    root->setTintColor(UIColor::blue()); // middle's own tint shields the leaf
    EXPECT_TRUE(leaf->calls.empty());
    EXPECT_TRUE(UIColorEqual(leaf->tintColor(), UIColor::green()));
}

TEST(UIViewGeometry, FrameBoundsCenterTransformAndConversions)
{
    auto root = UIView::make({ 0, 0, 390, 844 });
    auto panel = UIView::make({ 20, 100, 200, 100 });
    auto button = UIView::make({ 10, 10, 50, 30 });
    root->addSubview(panel);
    panel->addSubview(button);
    // The center is the origin plus half the size: 20 + 100 and 100 + 50.
    EXPECT_EQ(panel->center(), (CGPoint { 120, 150 }));
    EXPECT_EQ(panel->bounds(), (CGRect { 0, 0, 200, 100 }));
    // The button's origin (10, 10) plus the panel's origin (20, 100) gives (30, 110) in root.
    EXPECT_EQ(button->convertPointToView({ 0, 0 }, root.get()), (CGPoint { 30, 110 }));
    EXPECT_EQ(root->convertPointToView({ 30, 110 }, button.get()), (CGPoint { 0, 0 }));
    // With nullptr the rect is converted to the coordinates of the top of the tree, which here
    // match root's.
    EXPECT_EQ(button->convertRectToView(button->bounds(), nullptr), (CGRect { 30, 110, 50, 30 }));
    // Scrolling the panel's bounds moves what it shows.
    panel->setBounds({ 0, 5, 200, 100 });
    EXPECT_EQ(button->convertPointToView({ 0, 0 }, root.get()), (CGPoint { 30, 105 }));
    panel->setBounds({ 0, 0, 200, 100 });

    panel->setTransform(CGAffineTransform::makeScale(2, 2));
    // Scaling by 2 about the center (120, 150) gives a 400 by 200 frame at 120 - 200 and 150 -
    // 100.
    EXPECT_EQ(panel->frame(), (CGRect { -80, 50, 400, 200 }));
    EXPECT_EQ(panel->bounds().size, (CGSize { 200, 100 }));
    // The button's origin is (-90, -40) from the bounds center (100, 50); scaled to (-180, -80)
    // and added to the center (120, 150), that gives (-60, 70).
    EXPECT_EQ(button->convertPointToView({ 0, 0 }, root.get()), (CGPoint { -60, 70 }));
    panel->setTransform(CGAffineTransform::identity());
    EXPECT_EQ(panel->frame(), (CGRect { 20, 100, 200, 100 }));

    // Bad numbers are refused rather than spreading through the tree.
    panel->setAlpha(std::nan(""));
    panel->setCenter({ std::numeric_limits<double>::infinity(), 0 });
    // The NaN alpha and the infinite center were both refused, so the old values remain.
    EXPECT_EQ(panel->alpha(), 1);
    EXPECT_EQ(panel->center(), (CGPoint { 120, 150 }));
    // Insets of top 10, left 20, bottom 30 and right 40 leave x 20, y 10, width 200 - 60 and
    // height 100 - 40.
    EXPECT_EQ(UIEdgeInsetsInsetRect(panel->bounds(), { 10, 20, 30, 40 }), (CGRect { 20, 10, 140, 60 }));
    // Top and bottom insets of 60 each exceed the height of 100, so the result is the null rect.
    EXPECT_TRUE(UIEdgeInsetsInsetRect(panel->bounds(), { 60, 0, 60, 0 }).isNull());
}

TEST(UIViewHitTesting, FindsTheTopmostInteractiveVisibleView)
{
    auto root = UIView::make({ 0, 0, 300, 300 });
    auto back = UIView::make({ 0, 0, 100, 100 });
    auto front = UIView::make({ 50, 50, 100, 100 });
    auto inner = UIView::make({ 10, 10, 20, 20 });
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    // (140, 140) is inside front, which spans 50 to 150 in root, but outside inner, which spans 60
    // to 80.
    EXPECT_EQ(root->hitTest({ 140, 140 }), front);
    EXPECT_EQ(root->hitTest({ 55, 55 }), front); // over both: the later sibling wins
    EXPECT_EQ(root->hitTest({ 25, 25 }), back);
    EXPECT_EQ(root->hitTest({ 65, 65 }), inner);
    // The point is inside root but under no subview, so root itself is returned.
    EXPECT_EQ(root->hitTest({ 250, 250 }), root);
    // The point is outside root, so nothing is hit.
    EXPECT_EQ(root->hitTest({ 350, 10 }), nullptr);

    front->setUserInteractionEnabled(false);
    // With front disabled, its whole subtree is skipped, inner included, and the point falls
    // through to back.
    EXPECT_EQ(root->hitTest({ 75, 75 }), back);
    front->setUserInteractionEnabled(true);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({ 65, 65 }), back);
    front->setHidden(false);
    // A nearly transparent view is passed over, as a hidden one is.
    front->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({ 65, 65 }), back);
    front->setAlpha(1);
    // A subview sticking out of its parent is not reached outside the parent.
    inner->setFrame({ 90, 90, 40, 40 });
    EXPECT_EQ(root->hitTest({ 160, 160 }), root);
}
