/*
 * Tests UIView block animations against a manual clock. The model value changes at once, while the
 * presentation layer interpolates over time, and completions run on the main run loop only after
 * the duration. It also checks delays, curves and the no-animation paths. The fixture installs the
 * clock before each test and clears it afterwards, so advancing the clock is the only way time
 * passes.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "QuartzCore/CAGradientLayer.h"
#include "UIKit/UIView.h"

#include <gtest/gtest.h>

namespace {

class ViewAnimation : public testing::Test {
protected:
    void SetUp() override { clock = ManualClock::install(10); }
    void TearDown() override { Clock::setCurrent(nullptr); }
    // Spins the main run loop until the condition holds, passing 5 as the limit, and returns
    // whether the condition held.
    bool runUntil(const std::function<bool()>& condition) { return NSRunLoop::main()->runUntil(condition, 5); }
    std::shared_ptr<ManualClock> clock;
};

// Reads opacity from the presentation layer, which is the value on screen mid-animation, not the
// model alpha.
CGFloat shownAlpha(const UIView& view) { return view.layer()->presentationLayer()->opacity(); }

}

TEST_F(ViewAnimation, PropertiesInterpolateAndCompletionWaitsForTheDuration)
{
    auto view = UIView::make({ 0, 0, 100, 100 });
    bool finished = false;
    UIView::animate(1, [&] {
        view->setAlpha(0);
        view->setCenter({ 150, 50 });
    }, [&](bool done) { finished = done; });
    EXPECT_EQ(view->alpha(), 0); // the model changes at once
    EXPECT_EQ(shownAlpha(*view), 1);
    clock->advance(0.5);
    EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9); // ease-in-ease-out is symmetric
    // The center moves from 50 to 150, so halfway through it is at 100.
    EXPECT_NEAR(view->layer()->presentationLayer()->position().x, 100, 1e-9);
    // One run-loop turn at the halfway point must not fire the completion.
    NSRunLoop::main()->runOnce();
    EXPECT_FALSE(finished);
    clock->advance(0.5);
    EXPECT_TRUE(runUntil([&] { return finished; }));
    EXPECT_EQ(shownAlpha(*view), 0);
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(ViewAnimation, CurvesDelayAndOptions)
{
    auto view = UIView::make({ 0, 0, 100, 100 });
    view->setAlpha(0);
    // Half a second of delay comes before a quarter-second ease-in, so at 0.4 s the animation is
    // still waiting.
    UIView::animate(0.25, 0.5, UIViewAnimationOptionCurveEaseIn, [&] { view->setAlpha(1); });
    clock->advance(0.4);
    EXPECT_EQ(shownAlpha(*view), 0); // still waiting
    // The total is now 0.625 s, which is 0.125 s into the 0.25 s animation, so progress is 0.5.
    clock->advance(0.1 + 0.125);
    EXPECT_NEAR(shownAlpha(*view), CAMediaTimingFunction::easeIn().evaluate(0.5), 1e-9);

    auto other = UIView::make();
    // Alpha runs from 1 to 0.5 over 0.1 s. At 0.03 s the linear progress is 0.3, so alpha is 1 -
    // 0.3 × 0.5 = 0.85.
    UIView::animate(0.1, 0, UIViewAnimationOptionCurveLinear, [&] { other->setAlpha(0.5); });
    clock->advance(0.03);
    // The Home screen's "0.85 within 0.1 s" kind of check, made exact by the linear curve.
    EXPECT_NEAR(shownAlpha(*other), 0.85, 1e-9);
}

TEST_F(ViewAnimation, NoAnimationOutsideABlockOrWithoutAnimation)
{
    auto root = UIView::make({ 0, 0, 100, 100 });
    auto view = UIView::make({ 0, 0, 10, 10 });
    root->addSubview(view);
    // The view is rendered once first, so the changes below happen to a view already on screen.
    // Even so, changes made outside an animation block add no animations.
    root->renderImage(1);
    view->setAlpha(0.3);
    view->setBackgroundColor(UIColor::red());
    EXPECT_FALSE(view->layer()->hasAnimations());
    // performWithoutAnimation inside a block suppresses the change's animation, and animations are
    // enabled again afterwards.
    UIView::animate(1, [&] { UIView::performWithoutAnimation([&] { view->setAlpha(1); }); });
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_TRUE(UIView::areAnimationsEnabled());
}

TEST_F(ViewAnimation, LayersWithoutAViewTakeTheBlocksTiming)
{
    auto view = UIView::make({ 0, 0, 100, 40 });
    auto gradient = CAGradientLayer::make();
    gradient->setFrame(view->bounds());
    view->layer()->insertSublayer(gradient, 0);
    view->renderImage(1); // on screen once, as a styled view is before its style changes
    bool removed = false;
    // The gradient is a bare sublayer, yet it animates over the block's 0.1 s. Its completion
    // detaches it, which leaves the view's layer with no sublayers.
    UIView::animate(0.1, [&] { gradient->setOpacity(0); }, [&](bool) {
        gradient->removeFromSuperlayer();
        removed = true;
    });
    clock->advance(0.05);
    EXPECT_GT(gradient->presentationLayer()->opacity(), 0);
    EXPECT_LT(gradient->presentationLayer()->opacity(), 1);
    clock->advance(0.05);
    EXPECT_TRUE(runUntil([&] { return removed; }));
    EXPECT_TRUE(view->layer()->sublayers().empty());
}
