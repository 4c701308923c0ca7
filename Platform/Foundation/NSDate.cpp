/*
 * Reads the current time from the shared clock and converts dates to and from ISO 8601 text in
 * UTC; now() goes through Clock::current(), so every interval helper follows that clock.
 */
#include "Foundation/NSDate.h"

#include "Foundation/Clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

NSDate NSDate::now()
{
    return {Clock::current()->secondsSince1970()};
}

NSDate NSDate::dateWithTimeIntervalSinceNow(double seconds)
{
    return {now().timeIntervalSince1970 + seconds};
}

double NSDate::timeIntervalSinceNow() const
{
    return timeIntervalSince1970 - now().timeIntervalSince1970;
}

std::string NSDate::iso8601() const
{
    // Floor rather than truncation keeps the fraction non-negative: -0.25 gives whole -1 and
    // millis 750.
    double whole = std::floor(timeIntervalSince1970);
    int millis = static_cast<int>(std::lround((timeIntervalSince1970 - whole) * 1000));
    // Rounding can reach a full second: 1.9996 gives 1000 ms, which is written as second 2 and
    // .000.
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t seconds = static_cast<std::time_t>(whole);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
        parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}

bool NSDate::fromISO8601(const std::string& text, NSDate& date)
{
    int year, month, day, hour, minute;
    double second;
    int consumed = 0;
    // %n records how many characters the fields used, so the rest of the text is the zone; the
    // seconds field accepts a fraction.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf%n", &year, &month, &day, &hour, &minute, &second, &consumed) != 6)
        return false;
    // Seconds up to 60.999 are accepted, which leaves room for a leap second.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second < 0 || second >= 61)
        return false;
    double offset = 0;
    std::string zone = text.substr(static_cast<size_t>(consumed));
    // A zone is required: "Z", or exactly six characters such as "+02:00". Because the offset is
    // subtracted, 10:00:00+02:00 gives 08:00 UTC.
    if (zone == "Z") {
        offset = 0;
    } else {
        int offsetHours, offsetMinutes;
        char sign;
        if (zone.size() != 6 || std::sscanf(zone.c_str(), "%c%2d:%2d", &sign, &offsetHours, &offsetMinutes) != 3
            || (sign != '+' && sign != '-'))
            return false;
        offset = (offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1);
    }
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // timegm reads the fields as UTC; the seconds, fraction included, are added afterwards.
    double whole = static_cast<double>(timegm(&parts));
    date.timeIntervalSince1970 = whole + second - offset;
    return true;
}
