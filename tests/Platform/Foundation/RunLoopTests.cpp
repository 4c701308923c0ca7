/*
 * Tests the main run loop against a manually driven clock. Timers and delayed dispatch work fire
 * only when the loop turns, and they fire in due order. Work posted with perform runs in posting
 * order. runUntil and run return on a predicate or on a stop. Each fixture test installs a
 * ManualClock and takes the main loop, and TearDown clears the installed clock so later tests run
 * on real time. The last two tests use real threads, and the last one also uses the system clock.
 */
#include "Foundation/Clock.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

class RunLoop : public testing::Test {
protected:
    void TearDown() override { Clock::setCurrent(nullptr); }

    std::shared_ptr<ManualClock> clock = ManualClock::install();
    std::shared_ptr<NSRunLoop> loop = NSRunLoop::main();
    std::vector<std::string> log;
    // Builds a callback that appends the given entry to log, so a test can compare the exact
    // firing order afterwards.
    auto record(std::string entry)
    {
        return [this, entry] { log.push_back(entry); };
    }
};

}

TEST_F(RunLoop, AdvancingTheClockFiresDueTimersAndDelayedWorkInDueOrderOnTheNextTurn)
{
    NSTimer::scheduledTimer(2, false, [this](NSTimer&) { log.push_back("timer at 2"); });
    DispatchQueue::main()->asyncAfter(1, record("after at 1"));
    DispatchQueue::main()->asyncAfter(2, record("after at 2"));
    NSTimer::scheduledTimer(0.5, false, [this](NSTimer&) { log.push_back("timer at 0.5"); });

    // Nothing is due at time zero, so the turn does no work and reports false.
    EXPECT_FALSE(loop->runOnce());
    clock->advance(1.5);
    EXPECT_TRUE(log.empty()) << "nothing fires until the loop turns";
    // At 1.5 seconds the 0.5 timer and the work due at 1 both run, in due order rather than in
    // scheduling order. The two items due at 2 stay queued.
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(log, (std::vector<std::string> {"timer at 0.5", "after at 1"}));

    // At 2 the timer and the delayed work are due at the same instant. The timer was scheduled
    // first, and it fires first.
    clock->advance(0.5);
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(log, (std::vector<std::string> {"timer at 0.5", "after at 1", "timer at 2", "after at 2"}));
    EXPECT_FALSE(loop->runOnce());
}

TEST_F(RunLoop, PostedWorkRunsInOrderAndWhatATurnPostsWaitsForTheNext)
{
    DispatchQueue::main()->asyncAfter(0, record("delayed by zero"));
    loop->perform([this] {
        log.push_back("first");
        loop->perform(record("posted by first"));
    });
    loop->perform(record("second"));

    // The first turn runs both posted blocks in posting order and then the zero-delay work. It
    // does not run the block that "first" posted during this turn.
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(log, (std::vector<std::string> {"first", "second", "delayed by zero"}));
    EXPECT_TRUE(loop->runOnce());
    EXPECT_EQ(log.back(), "posted by first");
    EXPECT_FALSE(loop->runOnce());
}

TEST_F(RunLoop, RunUntilReturnsWhenThePredicateHoldsAndFailsAfterItsRealTimeout)
{
    bool fired = false;
    DispatchQueue::main()->asyncAfter(5, [&] { fired = true; });
    // The manual clock stands still, so the work never becomes due: a bounded failure, not a hang.
    EXPECT_FALSE(loop->runUntil([&] { return fired; }, 0.05));
    EXPECT_FALSE(fired);

    // Once the clock reaches 5 the work is due, so a turn sets fired and runUntil returns long
    // before its 10-second bound.
    clock->advance(5);
    EXPECT_TRUE(loop->runUntil([&] { return fired; }, 10));
    EXPECT_TRUE(loop->runUntil([] { return true; }, 0)) << "a predicate that already holds needs no time";
}

TEST_F(RunLoop, RunUntilWakesForAClockAdvancedOnAnotherThread)
{
    bool fired = false;
    DispatchQueue::main()->asyncAfter(1, [&] { fired = true; });
    // Moves the clock from a background thread while the main thread waits inside runUntil.
    // runUntil must wake on that advance instead of sleeping out its timeout.
    DispatchQueue::global()->async([clock = clock] { clock->advance(1); });
    EXPECT_TRUE(loop->runUntil([&] { return fired; }, 10));
}

TEST_F(RunLoop, RunReturnsAfterStop)
{
    loop->stop(); // nothing running: must not stop the next run at once
    int turns = 0;
    loop->perform([&] { ++turns; });
    DispatchQueue::main()->asyncAfter(1, [&] {
        ++turns;
        loop->stop();
    });
    DispatchQueue::global()->async([clock = clock] { clock->advance(1); });
    // run keeps turning until the delayed block calls stop. Both the posted block and the delayed
    // block must run, so turns ends at 2.
    loop->run();
    EXPECT_EQ(turns, 2);
}

TEST(RunLoopThreads, TheMainLoopRunsOnlyOnTheMainThread)
{
    EXPECT_TRUE(NSThread::isMainThread());
    auto group = DispatchGroup::make();
    // Both flags start true, so if the background block never wrote them the checks below would
    // fail.
    std::atomic<bool> backgroundIsMain {true};
    std::atomic<bool> backgroundRan {true};
    DispatchQueue::global()->async(group, [&] {
        backgroundIsMain = NSThread::isMainThread();
        // From a background thread, runUntil on the main loop must refuse and return false, even
        // with a predicate that already holds.
        backgroundRan = NSRunLoop::main()->runUntil([] { return true; }, 0);
    });
    ASSERT_TRUE(group->wait(10));
    EXPECT_FALSE(backgroundIsMain);
    EXPECT_FALSE(backgroundRan);
}

TEST(RunLoopSystemClock, TimersFireOnTimeWithTheSystemClock)
{
    // Clears any installed clock so the timer is measured in real time. It must not fire before
    // 0.02 seconds have passed.
    Clock::setCurrent(nullptr);
    double start = Clock::seconds();
    double firedAt = 0;
    NSTimer::scheduledTimer(0.02, false, [&](NSTimer&) { firedAt = Clock::seconds(); });
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return firedAt > 0; }, 10));
    EXPECT_GE(firedAt - start, 0.02);
}
