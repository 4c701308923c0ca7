/*
 * Tests NSTimer on the main run loop with a manual clock. Repeating timers keep their phase and
 * fire once after the clock jumps several periods. Invalidated timers stay silent, and fire runs
 * the block at once without moving the schedule. An unscheduled timer waits for addTimer.
 * advanceAndTurn moves the clock and then turns the loop once, so timers fire only at those
 * points.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class Timer : public testing::Test {
protected:
    void TearDown() override { Clock::setCurrent(nullptr); }

    std::shared_ptr<ManualClock> clock = ManualClock::install();
    std::shared_ptr<NSRunLoop> loop = NSRunLoop::main();

    void advanceAndTurn(double seconds)
    {
        clock->advance(seconds);
        loop->runOnce();
    }
};

}

TEST_F(Timer, RepeatingTimerFiresEachPeriodAndOnceWhenTheClockJumpsSeveral)
{
    std::vector<double> firedAt;
    // With a 1-second period the timer fires at 1 and at 2, each on the turn after the clock
    // reaches it.
    auto timer = NSTimer::scheduledTimer(1, true, [&](NSTimer&) { firedAt.push_back(Clock::seconds()); });
    advanceAndTurn(0.5);
    EXPECT_TRUE(firedAt.empty());
    advanceAndTurn(0.5);
    advanceAndTurn(1);
    EXPECT_EQ(firedAt, (std::vector<double> {1, 2}));

    // Jumping 3.5 seconds from 2 to 5.5 passes the dates 3, 4 and 5, yet the timer fires once. Its
    // next date is 6, on the original grid, rather than 5.5 plus 1.
    advanceAndTurn(3.5);
    EXPECT_EQ(firedAt, (std::vector<double> {1, 2, 5.5}));
    EXPECT_EQ(timer->fireDate(), 6) << "keeps its phase";
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    advanceAndTurn(10);
    EXPECT_EQ(firedAt.size(), 3u);
}

TEST_F(Timer, InvalidatedTimersDoNotFire)
{
    int early = 0, selfStopping = 0, victim = 0;
    auto invalidatedEarly = NSTimer::scheduledTimer(1, false, [&](NSTimer&) { ++early; });
    // Repeats each second and invalidates itself from its own block on the second firing.
    NSTimer::scheduledTimer(1, true, [&](NSTimer& timer) {
        if (++selfStopping == 2)
            timer.invalidate();
    });
    std::shared_ptr<NSTimer> victimTimer;
    // Due in the same turn as its victim, and scheduled before it.
    NSTimer::scheduledTimer(1, false, [&](NSTimer&) { victimTimer->invalidate(); });
    // Due in the same turn as the timer that invalidates it, so the loop must check validity just
    // before each firing.
    victimTimer = NSTimer::scheduledTimer(1, false, [&](NSTimer&) { ++victim; });

    invalidatedEarly->invalidate();
    EXPECT_FALSE(invalidatedEarly->isValid());
    // Four one-second turns: without the self-invalidation, selfStopping would reach 4.
    for (int turn = 0; turn < 4; ++turn)
        advanceAndTurn(1);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(selfStopping, 2);
    EXPECT_EQ(victim, 0);
    EXPECT_FALSE(victimTimer->isValid());
}

TEST_F(Timer, OneShotTimerIsInvalidAfterFiring)
{
    int fired = 0;
    auto timer = NSTimer::scheduledTimer(1, false, [&](NSTimer&) { ++fired; });
    advanceAndTurn(1);
    advanceAndTurn(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(Timer, FireRunsTheBlockNowWithoutMovingTheSchedule)
{
    int oneShot = 0, repeating = 0;
    auto oneShotTimer = NSTimer::scheduledTimer(5, false, [&](NSTimer&) { ++oneShot; });
    auto repeatingTimer = NSTimer::scheduledTimer(5, true, [&](NSTimer&) { ++repeating; });
    // On a one-shot timer, fire runs the block and invalidates the timer. On a repeating timer,
    // fire runs the block but leaves its date at 5.
    oneShotTimer->fire();
    repeatingTimer->fire();
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeating, 1);
    EXPECT_FALSE(oneShotTimer->isValid());
    EXPECT_TRUE(repeatingTimer->isValid());
    EXPECT_EQ(repeatingTimer->fireDate(), 5);

    advanceAndTurn(5);
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeating, 2);
    oneShotTimer->fire();
    EXPECT_EQ(oneShot, 1) << "an invalid timer does not fire";
    repeatingTimer->invalidate();
}

TEST_F(Timer, UnscheduledTimerWaitsUntilAddedAndOddIntervalsAreSafe)
{
    int fired = 0;
    // make builds the timer without scheduling it, so advancing 2 seconds fires nothing.
    auto timer = NSTimer::make(1, false, [&](NSTimer&) { ++fired; });
    advanceAndTurn(2);
    EXPECT_EQ(fired, 0);
    loop->addTimer(timer); // already past its fire date: fires on the next turn
    loop->runOnce();
    EXPECT_EQ(fired, 1);

    struct Case {
        double interval;
        bool repeats;
        bool valid;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // A negative one-shot interval still fires once, and a zero repeating interval fires on each
    // of the two turns. NaN and infinite intervals give a timer that is invalid from the start and
    // never fires.
    for (auto [interval, repeats, valid] : {Case {-1, false, true}, Case {0, true, true}, Case {NAN, false, false}, Case {infinity, true, false}}) {
        int count = 0;
        auto odd = NSTimer::scheduledTimer(interval, repeats, [&](NSTimer&) { ++count; });
        EXPECT_EQ(odd->isValid(), valid) << interval;
        advanceAndTurn(1);
        advanceAndTurn(1);
        EXPECT_EQ(count, valid ? (repeats ? 2 : 1) : 0) << interval;
        odd->invalidate();
    }
}
