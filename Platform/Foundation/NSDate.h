#pragma once

#include <string>

// A point in time, seconds since 1970-01-01 UTC. `now()` reads the one clock.
struct NSDate {
    double timeIntervalSince1970 = 0;

    static NSDate now();
    static NSDate dateWithTimeIntervalSinceNow(double seconds);
    static NSDate dateWithTimeIntervalSince1970(double seconds) { return {seconds}; }
    // The platform's reference date is 2001-01-01 UTC; property lists store dates that way.
    static constexpr double referenceDateSince1970 = 978307200;
    static NSDate dateWithTimeIntervalSinceReferenceDate(double seconds) { return {seconds + referenceDateSince1970}; }

    double timeIntervalSinceReferenceDate() const { return timeIntervalSince1970 - referenceDateSince1970; }
    double timeIntervalSinceNow() const;
    double timeIntervalSinceDate(const NSDate& other) const { return timeIntervalSince1970 - other.timeIntervalSince1970; }
    NSDate dateByAddingTimeInterval(double seconds) const { return {timeIntervalSince1970 + seconds}; }

    // ISO 8601 in UTC with milliseconds, e.g. "2026-12-12T13:32:27.000Z".
    std::string iso8601() const;
    // Reads what iso8601() writes, and the same without fraction or with a numeric offset.
    static bool fromISO8601(const std::string& text, NSDate& date);

    auto operator<=>(const NSDate&) const = default;
};
