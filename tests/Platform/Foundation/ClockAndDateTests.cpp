/*
 * Tests the replaceable Clock and its manual variant, NSDate reading time from that clock and
 * converting to and from ISO 8601 text, and the spacing and line ending that print gives its
 * items.
 */
#include "Foundation/Clock.h"
#include "Foundation/NSDate.h"
#include "Foundation/Print.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockStandsStillUntilAdvanced)
{
    auto clock = ManualClock::install(10);
    EXPECT_EQ(Clock::seconds(), 10);
    clock->advance(0.25);
    EXPECT_EQ(Clock::seconds(), 10.25);
    EXPECT_TRUE(Clock::current()->isManual());
    // Passing null restores a clock that is not manual, which later tests rely on.
    Clock::setCurrent(nullptr);
    EXPECT_FALSE(Clock::current()->isManual());
}

TEST(NSDate, NowFollowsTheClock)
{
    auto clock = ManualClock::install();
    NSDate start = NSDate::now();
    clock->advance(90);
    EXPECT_DOUBLE_EQ(NSDate::now().timeIntervalSinceDate(start), 90);
    EXPECT_DOUBLE_EQ(start.timeIntervalSinceNow(), -90);
    Clock::setCurrent(nullptr);
}

TEST(NSDate, ISO8601RoundTripsAndRejectsGarbage)
{
    NSDate date {1781270000.25};
    NSDate read;
    ASSERT_TRUE(NSDate::fromISO8601(date.iso8601(), read));
    EXPECT_DOUBLE_EQ(read.timeIntervalSince1970, date.timeIntervalSince1970);
    // The +01:00 offset is taken off, so 01:00 at that offset is 00:00 UTC, time interval 0.
    ASSERT_TRUE(NSDate::fromISO8601("1970-01-01T01:00:00+01:00", read));
    EXPECT_EQ(read.timeIntervalSince1970, 0);
    // Refused: empty text, a word, month 13, no zone, and an offset without minutes.
    for (const char* text : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-01-01T00:00:00", "2026-01-01T00:00:00+1"})
        EXPECT_FALSE(NSDate::fromISO8601(text, read)) << text;
    EXPECT_EQ(NSDate::dateWithTimeIntervalSinceReferenceDate(0).timeIntervalSince1970, 978307200);
}

TEST(Print, JoinsItemsWithOneSpaceOnOneLine)
{
    testing::internal::CaptureStdout();
    print("VSContext:registerNamedBuffer", std::string("weights"), 3, 0.5f, true, Value::array({1}));
    print();
    print("", "x");
    // Items are joined by single spaces and each call ends its line: an empty print gives a blank
    // line, and an empty first item leaves a leading space.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VSContext:registerNamedBuffer weights 3 0.5 true [1]\n\n x\n");
}
