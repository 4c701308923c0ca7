/*
 * Tests CADisplayLink on a ManualClock driven through the main run loop. A link's timestamps fall
 * on display refreshes spaced 1/60 s apart, not on the moment its callback ran, and pausing keeps
 * that spacing. The run loop keeps a link alive until it is invalidated. A link made with a target
 * does not keep that target alive.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "QuartzCore/CADisplayLink.h"

#include <gtest/gtest.h>

TEST(CADisplayLink, FiresEachFrameOnTheClockUntilPausedOrInvalidated)
{
    auto clock = ManualClock::install(5);
    auto loop = NSRunLoop::main();
    std::vector<double> stamps;
    auto link = CADisplayLink::make([&](CADisplayLink& l) { stamps.push_back(l.timestamp()); });
    std::weak_ptr<CADisplayLink> watch = link;
    link->addToRunLoop(loop);
    link.reset(); // the run loop keeps it
    ASSERT_FALSE(watch.expired());

    // No time has passed yet, so no refresh is due.
    loop->runOnce();
    EXPECT_TRUE(stamps.empty());
    clock->advance(1.0 / 60);
    EXPECT_TRUE(loop->runUntil([&] { return stamps.size() == 1; }, 5));
    // 5 s falls on a refresh, so the first frame is stamped exactly one interval later.
    EXPECT_DOUBLE_EQ(stamps[0], 5 + 1.0 / 60);
    // targetTimestamp is the next refresh, one interval after this one.
    EXPECT_DOUBLE_EQ(watch.lock()->targetTimestamp(), stamps[0] + 1.0 / 60);

    watch.lock()->setPaused(true);
    clock->advance(0.5);
    loop->runOnce();
    EXPECT_EQ(stamps.size(), 1u);
    // At 30 fps the link skips every other 60 Hz refresh: one 1/60 step gives nothing and the
    // second fires.
    watch.lock()->setPreferredFramesPerSecond(30);
    watch.lock()->setPaused(false);
    EXPECT_DOUBLE_EQ(watch.lock()->duration(), 1.0 / 30);
    clock->advance(1.0 / 60);
    loop->runOnce();
    EXPECT_EQ(stamps.size(), 1u);
    clock->advance(1.0 / 60);
    EXPECT_TRUE(loop->runUntil([&] { return stamps.size() == 2; }, 5));

    watch.lock()->invalidate();
    clock->advance(1);
    loop->runOnce();
    EXPECT_EQ(stamps.size(), 2u);
    EXPECT_TRUE(watch.expired()); // released with its timer
    // These tests have no fixture, so each one uninstalls its clock itself.
    Clock::setCurrent(nullptr);
}

TEST(CADisplayLink, KeepsToTheDisplaysRefreshesWhenStartedBetweenThem)
{
    // 10.004 lies between refreshes; the next one is 601/60 ≈ 10.0167.
    auto clock = ManualClock::install(10.004);
    auto loop = NSRunLoop::main();
    std::vector<double> stamps;
    auto link = CADisplayLink::make([&](CADisplayLink& l) { stamps.push_back(l.timestamp()); });
    link->addToRunLoop(loop, NSDefaultRunLoopMode);
    // Now 10.014, still before that refresh.
    clock->advance(0.01);
    loop->runOnce();
    EXPECT_TRUE(stamps.empty());
    // Now 10.019, past 601/60, so exactly one frame fires.
    clock->advance(0.005);
    loop->runOnce();
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_NEAR(stamps[0], 601.0 / 60, 1e-9) << "the refresh, not the moment the callback ran";

    link->setPaused(true);
    // Unpaused at 10.319 and run at 10.334, so the frame in between is the refresh at 620/60 ≈
    // 10.3333.
    clock->advance(0.3);
    link->setPaused(false);
    clock->advance(0.015);
    loop->runOnce();
    ASSERT_EQ(stamps.size(), 2u) << "unpausing keeps the display's phase";
    EXPECT_NEAR(stamps[1], 620.0 / 60, 1e-9);
    link->invalidate();
}

// The target is held weakly. After it is gone the next frame calls nothing, and the link stays
// valid until invalidated.
TEST(CADisplayLink, CallsItsTargetWithoutKeepingItAlive)
{
    struct Target {
        int calls = 0;
        void tick(CADisplayLink&) { ++calls; }
    };
    auto clock = ManualClock::install(0);
    auto loop = NSRunLoop::main();
    auto target = std::make_shared<Target>();
    auto link = CADisplayLink::displayLinkWithTarget(target, &Target::tick);
    link->addToRunLoop(loop, NSDefaultRunLoopMode);
    clock->advance(1.0 / 60);
    loop->runOnce();
    EXPECT_EQ(target->calls, 1);

    std::weak_ptr<Target> watch = target;
    target.reset();
    EXPECT_TRUE(watch.expired());
    clock->advance(1.0 / 60);
    loop->runOnce();
    EXPECT_TRUE(link->isValid());
    link->invalidate();
}
