/*
 * Tests three decorations. Ripple discs are checked by sampling their presentation layers at
 * chosen times without advancing the clock. Badges are checked on a minimal Badgeable cell whose
 * container and stored badge stand in for a real cell. The review prompt heart is checked by its
 * frame in the top trailing corner.
 */
#include "ControlsFixture.h"

#include "QuillhammerComponents/Analytics/ReviewPromptHeart.h"
#include "QuillhammerComponents/UI/Decorations/BadgeView.h"
#include "QuillhammerComponents/UI/Decorations/RippleEffect.h"

#include "UIKit/UIImageView.h"

#include <algorithm>

using namespace quillhammer;

namespace {

class Decorations : public ControlsTest { };

// The Badgeable mixin adds and removes badges through these three overrides only, so the container
// and the stored badge are all the state it needs.
struct Cell : Badgeable {
    std::shared_ptr<UIView> container = UIView::make({ 0, 0, 200, 100 });
    std::shared_ptr<BadgeView> badge;

    std::shared_ptr<UIView> badgeContainerView() const override { return container; }
    std::shared_ptr<BadgeView> badgeView() const override { return badge; }
    void setBadgeView(std::shared_ptr<BadgeView> newBadge) override { badge = std::move(newBadge); }
};

// Counts badge subviews directly, so a duplicate left behind by addBadge or removeBadge would show
// up as a second entry.
std::vector<std::shared_ptr<BadgeView>> badgesIn(const UIView& view)
{
    std::vector<std::shared_ptr<BadgeView>> badges;
    for (const auto& subview : view.subviews()) {
        if (auto badge = std::dynamic_pointer_cast<BadgeView>(subview))
            badges.push_back(badge);
    }
    return badges;
}

// Samples the animation at any instant without moving the clock. m11 is the transform's x scale.
double discOpacity(const CALayer& disc, double time) { return disc.presentationLayerAt(time)->opacity(); }
double discScale(const CALayer& disc, double time) { return disc.presentationLayerAt(time)->transform().m11; }

}

TEST_F(Decorations, RippleDiscsRepeatStaggeredOnTheClockUntilDeactivated)
{
    auto view = UIView::make({ 0, 0, 100, 50 });
    RippleEffect ripple(view);
    ASSERT_EQ(ripple.circles().size(), 3u);
    for (const auto& disc : ripple.circles()) {
        EXPECT_EQ(disc->superlayer(), view->layer().get());
        EXPECT_EQ(disc->position(), (CGPoint { 50, 25 }));
        // Each disc's path is centred on its position, here the view's centre, and spans 75
        // points.
        EXPECT_EQ(disc->path()->boundingBox(), (CGRect { -37.5, -37.5, 75, 75 }));
        EXPECT_EQ(disc->opacity(), 0);
        EXPECT_TRUE(disc->animationForKey(RippleEffect::animationKey));
    }

    auto firstDisc = ripple.circles()[0];
    const auto& first = *firstDisc;
    const auto& second = *ripple.circles()[1];
    double start = clock->now();
    // At a cycle's start a disc is invisible-small and at its most opaque (0.2): the first disc
    // starts 0.15 s into its cycle, so its next cycle begins 1.05 s from now.
    double cycleStart = start + 1.05;
    EXPECT_NEAR(discOpacity(first, cycleStart + 1e-6), 0.2, 1e-3);
    EXPECT_NEAR(discScale(first, cycleStart + 1e-6), 0, 1e-3);
    // The group's ease-out runs the one-second fade in the first 0.79 s of the 1.2 s cycle;
    // after it a disc shows its model opacity, 0.
    EXPECT_EQ(discOpacity(first, cycleStart + 0.85), 0);
    EXPECT_EQ(discOpacity(first, cycleStart + 1.15), 0);
    for (double t : { 0.1, 0.3, 0.5, 0.7 }) {
        SCOPED_TRACE(t);
        double opacity = discOpacity(first, cycleStart + t);
        EXPECT_GT(opacity, 0);
        EXPECT_LT(opacity, 0.2);
        EXPECT_LT(opacity, discOpacity(first, cycleStart + t - 0.05)) << "fading";
        EXPECT_GT(discScale(first, cycleStart + t), discScale(first, cycleStart + t - 0.05)) << "growing";
        // 2.4 s is two 1.2 s cycles, so an equal opacity shows the repetition.
        EXPECT_NEAR(discOpacity(first, cycleStart + t + 2.4), opacity, 1e-9) << "every 1.2 s, for ever";
        EXPECT_NEAR(discOpacity(second, cycleStart + t - 0.15), opacity, 1e-9) << "the next disc is 0.15 s ahead";
    }

    // The repeating group never finishes, so running 100 s of completions leaves it attached.
    advance(100);
    EXPECT_TRUE(first.animationForKey(RippleEffect::animationKey)) << "not removed on completion";
    // deactivate removes the discs from the layer and strips their animations. The second call
    // checks that an already empty ripple stays as it is.
    ripple.deactivate();
    EXPECT_TRUE(ripple.circles().empty());
    EXPECT_TRUE(view->layer()->sublayers().empty());
    EXPECT_FALSE(first.hasAnimations());
    ripple.deactivate();
    EXPECT_TRUE(ripple.circles().empty());
}

TEST_F(Decorations, BadgeIsReplacedHiddenAndShownAgain)
{
    Cell cell;
    // Removing a badge when none exists changes nothing in the container.
    cell.removeBadge(); // nothing to hide
    EXPECT_TRUE(cell.container->subviews().empty());

    cell.addBadge(BadgeView::Kind::New);
    // A second add of the same kind still leaves exactly one BadgeView subview, and it is the one
    // the cell stores.
    cell.addBadge(BadgeView::Kind::New);
    cell.container->layoutIfNeeded();
    auto badges = badgesIn(*cell.container);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0], cell.badge);
    // A 40-point badge at x 80 in a 200-wide container is centred horizontally (80 + 20 = 100), 4
    // points from the top.
    EXPECT_EQ(badges[0]->frame(), (CGRect { 80, 4, 40, 40 }));
    ASSERT_TRUE(badges[0]->imageView()->image());
    EXPECT_EQ(badges[0]->imageView()->image()->size(), (CGSize { 40, 40 }));

    auto first = cell.badge;
    // removeBadge hides the badge but keeps it in the container.
    cell.removeBadge();
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(first->superview(), cell.container);

    // Adding a different kind makes a new badge and takes the hidden one out of the container, so
    // the count stays at one.
    cell.addBadge(BadgeView::Kind::Egg);
    ASSERT_NE(cell.badge, first);
    EXPECT_FALSE(cell.badge->isHidden());
    EXPECT_EQ(cell.badge->kind(), BadgeView::Kind::Egg);
    EXPECT_EQ(std::string(BadgeView::imageName(cell.badge->kind())), "icon-easteregg");
    EXPECT_TRUE(cell.badge->imageView()->image());
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(badgesIn(*cell.container).size(), 1u);
}

TEST_F(Decorations, HeartBadgeSitsInTheTopTrailingCorner)
{
    struct Case {
        CGFloat size, top, trailing;
        CGRect frame;
    };
    // x is container width minus trailing inset minus size: 200 − 0 − 40 = 160, and 200 − 6 − 30 =
    // 164. y is the top inset.
    for (const auto& c : { Case { 40, 0, 0, { 160, 0, 40, 40 } }, Case { 30, 5, 6, { 164, 5, 30, 30 } } }) {
        auto view = UIView::make({ 0, 0, 200, 100 });
        auto badge = addReviewPromptHeart(*view, c.size, c.top, c.trailing);
        view->layoutIfNeeded();
        EXPECT_EQ(badge->superview(), view);
        EXPECT_EQ(badge->frame(), c.frame);
        // A radius of half the side makes the square badge a circle.
        EXPECT_EQ(badge->layer()->cornerRadius(), c.size / 2);
        auto heart = std::dynamic_pointer_cast<UIImageView>(badge->subviews().at(0));
        ASSERT_TRUE(heart && heart->image());
    }
}
