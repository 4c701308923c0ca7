/*
 * Checks CMTime construction from seconds, exact comparison across timescales, arithmetic and
 * scale conversion, and the end of a CMTimeRange, including invalid, infinite and very large
 * values.
 */
#include "CoreMedia/CMTimeRange.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CMTime, MakeWithSecondsRoundsToTheNearestTickOfTheTimescale)
{
    struct Case {
        double seconds;
        std::int32_t timescale;
        std::int64_t value;
    };
    // Each value is seconds × timescale rounded to the nearest tick: 0.0166 × 60 = 0.996 gives 1,
    // −0.25 × 4 gives −1, and 6 × 15360 gives 92160.
    for (const Case& c : { Case { 1.5, 600, 900 }, Case { 1.0 / 3, 30, 10 }, Case { 0.0166, 60, 1 },
             Case { -0.25, 4, -1 }, Case { 6.0, 15360, 92160 } }) {
        CMTime time = CMTimeMakeWithSeconds(c.seconds, c.timescale);
        EXPECT_TRUE(time.isNumeric());
        EXPECT_EQ(time.value, c.value) << c.seconds;
        EXPECT_EQ(time.timescale, c.timescale);
    }
    EXPECT_FALSE(CMTimeMakeWithSeconds(NAN, 600).isValid());
    // NaN seconds, a zero timescale and a negative timescale all produce an invalid time, while
    // infinite seconds produce positive infinity.
    EXPECT_FALSE(CMTimeMakeWithSeconds(1, 0).isValid());
    EXPECT_EQ(CMTimeMakeWithSeconds(INFINITY, 600), kCMTimePositiveInfinity);
    EXPECT_FALSE(CMTimeMake(1, -5).isValid());
}

TEST(CMTime, ComparesInstantsAcrossTimescalesExactly)
{
    EXPECT_EQ(CMTimeMake(1, 2), CMTimeMake(300, 600));
    // 15360 = 30 × 512, so 512/15360 is exactly 1/30 and must compare equal, not merely close.
    EXPECT_EQ(CMTimeCompare(CMTimeMake(1, 30), CMTimeMake(512, 15360)), 0);
    // 333333334/1000000000 exceeds one third by about 6.7 × 10⁻¹⁰, a margin the comparison must
    // still resolve.
    EXPECT_LT(CMTimeCompare(CMTimeMake(1, 3), CMTimeMake(333333334, 1000000000)), 0);
    EXPECT_GT(CMTimeCompare(kCMTimePositiveInfinity, CMTimeMake(INT64_MAX, 1)), 0);
    EXPECT_LT(CMTimeCompare(kCMTimeNegativeInfinity, kCMTimeZero), 0);
    // The invalid time orders below even negative infinity.
    EXPECT_LT(CMTimeCompare(kCMTimeInvalid, kCMTimeNegativeInfinity), 0);
    // Huge values must not overflow the cross multiplication.
    EXPECT_LT(CMTimeCompare(CMTimeMake(INT64_MAX - 1, 1000000000), CMTimeMake(INT64_MAX, 1000000000)), 0);
}

TEST(CMTime, SecondsAndArithmetic)
{
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(CMTimeMake(3, 4)), 0.75);
    EXPECT_DOUBLE_EQ(CMTimeMake(90, 30).seconds(), 3.0);
    EXPECT_TRUE(std::isnan(CMTimeGetSeconds(kCMTimeInvalid)));
    EXPECT_TRUE(std::isinf(CMTimeGetSeconds(kCMTimePositiveInfinity)));

    CMTime sum = CMTimeAdd(CMTimeMake(1, 30), CMTimeMake(1, 20));
    // The sum takes timescale 60: 1/30 + 1/20 = 2/60 + 3/60 = 5/60.
    EXPECT_EQ(sum, CMTimeMake(5, 60));
    EXPECT_EQ(sum.timescale, 60);
    EXPECT_EQ(CMTimeSubtract(CMTimeMake(1, 1), CMTimeMake(1, 3)), CMTimeMake(2, 3));
    EXPECT_FALSE(CMTimeAdd(kCMTimeInvalid, kCMTimeZero).isValid());
    EXPECT_EQ(CMTimeSubtract(kCMTimeZero, kCMTimePositiveInfinity), kCMTimeNegativeInfinity);
    EXPECT_EQ(CMTimeConvertScale(CMTimeMake(1, 3), 600), CMTimeMake(200, 600));
    // 1/7 at timescale 10 is 1.43 ticks, which rounds to 1.
    EXPECT_EQ(CMTimeConvertScale(CMTimeMake(1, 7), 10).value, 1);

    CMTimeRange range = CMTimeRangeMake(CMTimeMake(1, 2), CMTimeMake(5, 1));
    // The end is start plus duration: 1/2 + 5 = 11/2.
    EXPECT_EQ(range.end(), CMTimeMake(11, 2));
}
