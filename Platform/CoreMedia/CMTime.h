#pragma once

#include <cstdint>

// A rational media time: value / timescale seconds.
struct CMTime {
    enum Flags : std::uint32_t {
        Valid = 1,
        PositiveInfinity = 4,
        NegativeInfinity = 8,
        Indefinite = 16,
    };

    std::int64_t value { 0 };
    std::int32_t timescale { 0 };
    std::uint32_t flags { 0 };
    std::int64_t epoch { 0 };

    bool isValid() const { return flags & Valid; }
    bool isNumeric() const { return (flags & (Valid | PositiveInfinity | NegativeInfinity | Indefinite)) == Valid; }
    double seconds() const;

    // Equal when they denote the same instant (1/2 == 2/4), as the platform compares times.
    bool operator==(const CMTime& other) const;
};

inline constexpr CMTime kCMTimeZero { 0, 1, CMTime::Valid, 0 };
inline constexpr CMTime kCMTimeInvalid {};
inline constexpr CMTime kCMTimePositiveInfinity { 0, 0, CMTime::Valid | CMTime::PositiveInfinity, 0 };
inline constexpr CMTime kCMTimeNegativeInfinity { 0, 0, CMTime::Valid | CMTime::NegativeInfinity, 0 };

CMTime CMTimeMake(std::int64_t value, std::int32_t timescale);
// Rounds to the nearest tick of `preferredTimescale`.
CMTime CMTimeMakeWithSeconds(double seconds, std::int32_t preferredTimescale);
// NaN for invalid or indefinite times, ±infinity for the infinities.
double CMTimeGetSeconds(CMTime time);
// Exact comparison: -1, 0 or 1. Invalid times sort before every valid one.
int CMTimeCompare(CMTime a, CMTime b);
CMTime CMTimeAdd(CMTime a, CMTime b);
CMTime CMTimeSubtract(CMTime a, CMTime b);
// Same instant in another timescale, rounded to the nearest tick.
CMTime CMTimeConvertScale(CMTime time, std::int32_t timescale);

inline bool CMTIME_IS_VALID(CMTime time) { return time.isValid(); }
inline bool CMTIME_IS_NUMERIC(CMTime time) { return time.isNumeric(); }
