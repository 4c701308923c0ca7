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

    loop->runOnce();
    EXPECT_TRUE(stamps.empty());
    clock->advance(1.0 / 60);
    EXPECT_TRUE(loop->runUntil([&] { return stamps.size() == 1; }, 5));
    EXPECT_DOUBLE_EQ(stamps[0], 5 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(watch.lock()->targetTimestamp(), stamps[0] + 1.0 / 60);

    watch.lock()->setPaused(true);
    clock->advance(0.5);
    loop->runOnce();
    EXPECT_EQ(stamps.size(), 1u);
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
    Clock::setCurrent(nullptr);
}
