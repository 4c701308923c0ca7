/*
 * Tests layer animations against a manual clock. Each fixture test installs a ManualClock at 100 s
 * and removes it afterwards, so presentation values depend only on explicit advance calls. The
 * tests cover basic interpolation and removal, fill modes, timing curves, a repeating group with
 * time offsets, autoreverse with repeats, implicit actions controlled by transactions and the
 * actions map, and transaction completion blocks run by the main run loop.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "QuartzCore/CAShapeLayer.h"
#include "QuartzCore/CATransaction.h"

#include <gtest/gtest.h>

namespace {

// The presentation layer blends running animations over the model value at the clock's current
// time.
double opacityAt(const CALayer& layer) { return layer.presentationLayer()->opacity(); }

class LayerAnimation : public testing::Test {
protected:
    // Time stands still at 100 s until advance is called.
    void SetUp() override { clock = ManualClock::install(100); }
    // Uninstalls the clock so later tests do not run on it.
    void TearDown() override { Clock::setCurrent(nullptr); }
    std::shared_ptr<ManualClock> clock;
};

}

TEST_F(LayerAnimation, BasicAnimationInterpolatesAndIsRemovedAtTheEnd)
{
    auto layer = CALayer::make();
    auto fade = CABasicAnimation::make("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(2);
    layer->addAnimation(fade, "fade");
    fade->setDuration(100); // the layer keeps its own copy
    EXPECT_EQ(opacityAt(*layer), 0);
    clock->advance(0.5);
    // 0.5 s of a 2 s run from 0 to 1 is 0.25, which shows linear pacing and that the layer's copy
    // kept the 2 s duration.
    EXPECT_DOUBLE_EQ(opacityAt(*layer), 0.25);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string> { "fade" });
    clock->advance(1.5);
    EXPECT_EQ(opacityAt(*layer), 1); // the model value
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(layer->opacity(), 1);
}

// With removal turned off the animation stays listed after it ends. Only the copy with forward
// fill holds its end value of 0; the other layer shows its model value of 0.5 again.
TEST_F(LayerAnimation, KeptAnimationsHoldTheirEndOnlyWithForwardFill)
{
    auto layer = CALayer::make();
    layer->setOpacity(0.5);
    auto fade = CABasicAnimation::make("opacity");
    fade->setToValue(0.0);
    fade->setDuration(1);
    fade->setRemovedOnCompletion(false);
    layer->addAnimation(fade, "kept");
    // Copied after adding, so held carries the same to-value, duration and removal setting.
    auto held = fade->copy();
    held->setFillMode(CAMediaTimingFillMode::Forwards);
    auto other = CALayer::make();
    other->setOpacity(0.5);
    other->addAnimation(held, "held");
    clock->advance(5);
    EXPECT_EQ(layer->animationKeys().size(), 1u);
    EXPECT_EQ(opacityAt(*layer), 0.5);
    EXPECT_EQ(opacityAt(*other), 0);
}

TEST_F(LayerAnimation, TimingFunctionsShapeProgress)
{
    // evaluate maps elapsed fraction to progress. The ease curves fall below or above the straight
    // line at the midpoint, ease-in-ease-out passes through 0.5 there, and input beyond 1 clamps
    // to 1.
    EXPECT_NEAR(CAMediaTimingFunction::linear().evaluate(0.3), 0.3, 1e-9);
    EXPECT_LT(CAMediaTimingFunction::easeIn().evaluate(0.5), 0.35);
    EXPECT_GT(CAMediaTimingFunction::easeOut().evaluate(0.5), 0.65);
    EXPECT_NEAR(CAMediaTimingFunction::easeInEaseOut().evaluate(0.5), 0.5, 1e-6);
    EXPECT_EQ(CAMediaTimingFunction::easeOut().evaluate(1.5), 1);

    auto layer = CALayer::make();
    auto move = CABasicAnimation::make("position.x");
    move->setFromValue(0.0);
    move->setToValue(100.0);
    move->setDuration(1);
    move->setTimingFunction(CAMediaTimingFunction::easeIn());
    layer->addAnimation(move, "move");
    clock->advance(0.5);
    CGFloat x = layer->presentationLayer()->position().x;
    EXPECT_NEAR(x, 100 * CAMediaTimingFunction::easeIn().evaluate(0.5), 1e-6);
}

// Three discs with a repeating scale-and-fade group, staggered by time offsets.
TEST_F(LayerAnimation, RepeatingGroupWithTimeOffsetsRunsStaggeredCycles)
{
    auto scale = CABasicAnimation::make("transform.scale");
    scale->setFromValue(CATransform3D::makeScale(0, 0, 1));
    scale->setToValue(CATransform3D::makeScale(1, 1, 1));
    scale->setDuration(1);
    auto fade = CABasicAnimation::make("opacity");
    fade->setFromValue(0.2);
    fade->setToValue(0.0);
    fade->setDuration(1);
    auto group = CAAnimationGroup::make();
    group->setAnimations({ scale, fade });
    // The group runs 0.2 s longer than its 1 s children. In that gap no child applies, and the
    // model value shows.
    group->setDuration(1.2);
    group->setRepeatCount(CAAnimation::repeatForever);
    group->setRemovedOnCompletion(false);

    std::vector<std::shared_ptr<CAShapeLayer>> discs;
    for (int i = 0; i < 3; ++i) {
        auto disc = CAShapeLayer::make();
        // Model opacity 0 is what shows in the group's gap and after removal.
        disc->setOpacity(0);
        // The offset grows on the shared group before each add: 0.15, 0.30, 0.45. Each layer keeps
        // its own copy, so each disc keeps the offset it had when it was added.
        group->setTimeOffset(group->timeOffset() + 0.15);
        disc->addAnimation(group, "ripple_effect");
        discs.push_back(disc);
    }
    // At the start each disc is at its own phase: 0.15, 0.30, 0.45 s into a cycle.
    for (int i = 0; i < 3; ++i) {
        double phase = 0.15 * (i + 1);
        // The fade runs linearly from 0.2 to 0. For example, the third disc at phase 0.45 gives
        // 0.2 × 0.55 = 0.11.
        EXPECT_NEAR(opacityAt(*discs[i]), 0.2 * (1 - phase), 1e-9);
        // m11 is the x scale, which runs from 0 to 1 over one second, so it equals the phase.
        EXPECT_NEAR(discs[i]->presentationLayer()->transform().m11, phase, 1e-9);
    }
    // Between 1.0 and 1.2 s of a cycle the fade has ended: the model opacity 0 shows.
    clock->advance(0.9);
    EXPECT_EQ(opacityAt(*discs[0]), 0); // phase 1.05
    clock->advance(0.3); // phase 1.35 → 0.15 of the next cycle
    // 0.15 into the fade gives 0.2 × 0.85 = 0.17.
    EXPECT_NEAR(opacityAt(*discs[0]), 0.2 * 0.85, 1e-9);
    // 1000 whole cycles later the disc is back at the same phase; the looser tolerance allows for
    // error building up over that much time.
    clock->advance(1000 * 1.2);
    EXPECT_NEAR(opacityAt(*discs[0]), 0.2 * 0.85, 1e-6);
    EXPECT_EQ(discs[0]->animationKeys(), std::vector<std::string> { "ripple_effect" });
    discs[0]->removeAllAnimations();
    EXPECT_EQ(opacityAt(*discs[0]), 0);
}

// With autoreverse and a repeat count of 2 the animation runs 4 s: up 0 to 1, down 1 to 2, up 2 to
// 3, down 3 to 4. It reads 5 at 1.5 s on the way down and again at 2.5 s on the way up, and it is
// gone by 4.1 s.
TEST_F(LayerAnimation, AutoreverseRepeatAndSpeed)
{
    auto layer = CALayer::make();
    auto pulse = CABasicAnimation::make("cornerRadius");
    pulse->setFromValue(0.0);
    pulse->setToValue(10.0);
    pulse->setDuration(1);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(2);
    layer->addAnimation(pulse, "pulse");
    clock->advance(1.5);
    EXPECT_NEAR(layer->presentationLayer()->cornerRadius(), 5, 1e-9);
    clock->advance(1.0);
    EXPECT_NEAR(layer->presentationLayer()->cornerRadius(), 5, 1e-9);
    clock->advance(1.6);
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(LayerAnimation, ImplicitActionsFollowTheTransactionAndTheActionsMap)
{
    auto root = CALayer::make();
    auto layer = CAShapeLayer::make();
    // An animatable change animates only when the layer is in a tree and has been rendered.
    layer->setOpacity(0.2); // not in a tree yet: no animation
    EXPECT_FALSE(layer->hasAnimations());
    root->addSublayer(layer);
    layer->setOpacity(0.3); // in a tree but never shown: still no animation
    EXPECT_FALSE(layer->hasAnimations());
    layer->setHasBeenRendered();
    layer->setOpacity(0.2);
    clock->advance(1);
    // The earlier implicit animation has ended by now. This one starts from the presented 0.2 and
    // has finished within 0.25 s.
    layer->setOpacity(1);
    ASSERT_EQ(layer->animationKeys(), std::vector<std::string> { "opacity" });
    EXPECT_NEAR(opacityAt(*layer), 0.2, 1e-9);
    clock->advance(0.25);
    EXPECT_EQ(opacityAt(*layer), 1);

    CATransaction::begin();
    CATransaction::setDisableActions(true);
    layer->setOpacity(0.5);
    CATransaction::commit();
    EXPECT_FALSE(layer->hasAnimations());
    // commit resets the flag, so the setting lasts for one transaction only.
    EXPECT_FALSE(CATransaction::disableActions());

    // A null entry for a key turns off that key's implicit action.
    layer->setActions({ { "path", nullptr } });
    layer->setPath(CGPath::rect({ 0, 0, 5, 5 }));
    EXPECT_FALSE(layer->hasAnimations());
    CATransaction::begin();
    // This transaction's duration is 2 s, so strokeEnd runs from its value of 1 down to 0 over 2
    // s.
    CATransaction::setAnimationDuration(2);
    layer->setStrokeEnd(0);
    CATransaction::commit();
    clock->advance(1);
    // Halfway in time on the default curve, from 1 down to 0.
    EXPECT_NEAR(std::get<double>(*layer->presentationLayer()->valueForKey("strokeEnd")),
        1 - CAMediaTimingFunction::defaultFunction().evaluate(0.5), 1e-9);
}

// A completion block waits until the animations in its transaction end, and it runs from the main
// run loop. At 0.9 s of a 1 s move it has not run; once the clock passes 1 s it does.
TEST_F(LayerAnimation, TransactionCompletionWaitsForItsAnimations)
{
    auto root = CALayer::make();
    auto layer = CALayer::make();
    root->addSublayer(layer);
    layer->setHasBeenRendered();
    bool done = false;
    CATransaction::begin();
    CATransaction::setAnimationDuration(1);
    CATransaction::setCompletionBlock([&] { done = true; });
    layer->setPosition({ 50, 50 });
    CATransaction::commit();
    NSRunLoop::main()->runOnce();
    clock->advance(0.9);
    NSRunLoop::main()->runOnce();
    EXPECT_FALSE(done);
    clock->advance(0.2);
    // runUntil turns the loop until the predicate holds, up to a limit of 5, and reports whether
    // it held.
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return done; }, 5));

    // Without animations the block runs on the next turn.
    bool immediate = false;
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { immediate = true; });
    CATransaction::commit();
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return immediate; }, 5));
}
