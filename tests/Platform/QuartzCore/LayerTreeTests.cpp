/*
 * Checks the sublayer tree and layer geometry. Insertion, moves and removal always leave a layer
 * with at most one superlayer. Frame, position, anchor, bounds and transform derive from one
 * another, and points convert between layers through those values. The last test checks how
 * CATransform3D composes and when it reduces to a 2D affine transform.
 */
#include "QuartzCore/CALayer.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Returns the sublayers in order as raw pointers, so EXPECT_EQ can compare them with get() of the
// test's own references.
std::vector<CALayer*> raw(const CALayer& layer)
{
    std::vector<CALayer*> layers;
    for (const auto& l : layer.sublayers())
        layers.push_back(l.get());
    return layers;
}

}

TEST(CALayerTree, InsertMoveAndRemoveKeepOneParent)
{
    auto root = CALayer::make(), a = CALayer::make(), b = CALayer::make(), c = CALayer::make();
    root->addSublayer(a);
    root->addSublayer(b);
    // Index 0 puts c first: c, a, b.
    root->insertSublayer(c, 0);
    EXPECT_EQ(raw(*root), (std::vector<CALayer*> { c.get(), a.get(), b.get() }));
    // c is already a child, so it leaves first (a, b), and index 3 then lies past the end.
    root->insertSublayer(c, 3); // moving within the parent, index past the end appends
    EXPECT_EQ(raw(*root), (std::vector<CALayer*> { a.get(), b.get(), c.get() }));
    // c goes directly before a, giving c, a, b.
    root->insertSublayerBelow(c, a.get());
    EXPECT_EQ(raw(*root), (std::vector<CALayer*> { c.get(), a.get(), b.get() }));

    a->addSublayer(b); // moves b from root to a
    EXPECT_EQ(b->superlayer(), a.get());
    // b left with the move, so root holds c and a.
    EXPECT_EQ(root->sublayers().size(), 2u);
    b->addSublayer(root); // an ancestor cannot become a child
    // The refused add leaves both b and root unchanged.
    EXPECT_TRUE(b->sublayers().empty());
    a->removeFromSuperlayer();
    EXPECT_EQ(a->superlayer(), nullptr);
    // b went along with a, so only c remains.
    EXPECT_EQ(raw(*root), (std::vector<CALayer*> { c.get() }));

    // A destroyed parent leaves no dangling back reference.
    auto child = CALayer::make();
    {
        auto parent = CALayer::make();
        parent->addSublayer(child);
    }
    EXPECT_EQ(child->superlayer(), nullptr);
}

TEST(CALayerTree, FramePositionAnchorAndConversions)
{
    auto root = CALayer::make();
    root->setFrame({ 0, 0, 300, 300 });
    auto layer = CALayer::make();
    layer->setFrame({ 10, 20, 100, 50 });
    // With the default centre anchor, position is origin plus half the size: (10 + 50, 20 + 25) =
    // (60, 45).
    EXPECT_EQ(layer->position(), (CGPoint { 60, 45 }));
    EXPECT_EQ(layer->bounds(), (CGRect { 0, 0, 100, 50 }));
    layer->setAnchorPoint({ 0, 0 });
    // Position stays at (60, 45), so an anchor of (0, 0) moves the frame's origin there.
    EXPECT_EQ(layer->frame(), (CGRect { 60, 45, 100, 50 }));
    root->addSublayer(layer);
    auto inner = CALayer::make();
    inner->setFrame({ 5, 5, 10, 10 });
    layer->addSublayer(inner);
    // inner's origin (5, 5) inside layer, plus layer's origin (60, 45) in root, gives (65, 50);
    // the next two lines map it back.
    EXPECT_EQ(inner->convertPointToLayer({ 0, 0 }, root.get()), (CGPoint { 65, 50 }));
    EXPECT_EQ(root->convertPointToLayer({ 65, 50 }, inner.get()), (CGPoint { 0, 0 }));
    EXPECT_EQ(inner->convertPointFromLayer({ 65, 50 }, root.get()), (CGPoint { 0, 0 }));

    // A scale about the centre keeps the centre and doubles the frame.
    auto scaled = CALayer::make();
    scaled->setFrame({ 0, 0, 20, 10 });
    scaled->setTransform(CATransform3D::makeScale(2, 2, 1));
    // About the centre (10, 5), doubling to 40 × 20 puts the origin at (10 − 20, 5 − 10).
    EXPECT_EQ(scaled->frame(), (CGRect { -10, -5, 40, 20 }));
    // Bounds origin shifts what the sublayers show.
    layer->setBounds({ 0, 10, 100, 50 });
    // A bounds origin y of 10 shifts the sublayer up by 10: 50 − 10 = 40.
    EXPECT_EQ(inner->convertPointToLayer({ 0, 0 }, root.get()), (CGPoint { 65, 40 }));
    // Rotation by a quarter turn about the anchor (top left here).
    layer->setBounds({ 0, 0, 100, 50 });
    layer->setTransform(CATransform3D::makeRotation(std::numbers::pi / 2, 0, 0, 1));
    auto p = inner->convertPointToLayer({ 0, 0 }, root.get());
    // (5, 5) rotated a quarter turn is (−5, 5), plus the anchor at (60, 45) gives (55, 50). The
    // check is near, not exact, because cos(π/2) is not exactly zero in doubles.
    EXPECT_NEAR(p.x, 55, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
    // Bad geometry is refused instead of poisoning the tree.
    layer->setPosition({ std::nan(""), 0 });
    // The NaN position is dropped, and (60, 45) stays.
    EXPECT_EQ(layer->position(), (CGPoint { 60, 45 }));
}

TEST(CATransform3D, AffinePartScaleTranslateAndConcat)
{
    // The receiver applies first: (1, 1) scales to (2, 3), then translates to (7, 9).
    auto t = CATransform3D::makeScale(2, 3, 1).concat(CATransform3D::makeTranslation(5, 6, 0));
    EXPECT_TRUE(t.isAffine());
    EXPECT_EQ(t.affine().apply(CGPoint { 1, 1 }), (CGPoint { 7, 9 }));
    // translated applies the translation before the scale: (0, 0) goes to (1, 0), then to (2, 0).
    EXPECT_EQ(CATransform3D::makeScale(2, 2, 1).translated(1, 0, 0).affine().apply(CGPoint { 0, 0 }), (CGPoint { 2, 0 }));
    auto affine = CGAffineTransform::makeRotation(0.3).translatedBy(4, 5);
    EXPECT_EQ(CATransform3D::makeAffine(affine).affine(), affine);
    // Rotating about the x axis moves points out of the plane, so no affine part exists; a zero
    // axis yields the identity.
    EXPECT_FALSE(CATransform3D::makeRotation(0.5, 1, 0, 0).isAffine());
    EXPECT_TRUE(CATransform3D::makeRotation(0.5, 0, 0, 0).isIdentity());
}
