/*
 * Implements CMTime arithmetic with 128-bit intermediates, so the product of a 64-bit value and a
 * 32-bit timescale cannot overflow. kind sorts a time into invalid, negative infinity, finite, or
 * positive infinity/indefinite, and comparison and conversion to seconds branch on it. Addition
 * and subtraction share combine, which brings both times to a common timescale.
 */
#include "CoreMedia/CMTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace {

__extension__ typedef __int128 Wide;

int kind(CMTime time)
{
    if (!time.isValid())
        return -2;
    if (time.flags & CMTime::NegativeInfinity)
        return -1;
    if (time.flags & (CMTime::PositiveInfinity | CMTime::Indefinite))
        return 1;
    return 0;
}

std::int64_t roundedDivide(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide half = denominator / 2;
    // Rounds half away from zero: 5/2 gives 3 and -5/2 gives -3. Results beyond the int64 range
    // saturate.
    Wide quotient = numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
    if (quotient > std::numeric_limits<std::int64_t>::max())
        return std::numeric_limits<std::int64_t>::max();
    if (quotient < std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(quotient);
}

// Sum or difference of two numeric times in a timescale that holds both exactly when it fits.
CMTime combine(CMTime a, CMTime b, int sign)
{
    if (!a.isValid() || !b.isValid())
        return kCMTimeInvalid;
    if (!a.isNumeric() || !b.isNumeric()) {
        // A non-numeric operand decides the result. A non-numeric a is returned as is; otherwise b
        // is kept for addition or when it is indefinite, and subtracting an infinity gives the
        // opposite infinity.
        if (!a.isNumeric())
            return a;
        if (sign > 0 || (b.flags & CMTime::Indefinite))
            return b;
        return (b.flags & CMTime::PositiveInfinity) ? kCMTimeNegativeInfinity : kCMTimePositiveInfinity;
    }
    // The least common multiple holds both times exactly: 1/30 + 1/1000 uses 3000, giving
    // 103/3000. If the multiple exceeds int32, the larger timescale is used instead and the
    // divisions truncate.
    std::int64_t scale = std::lcm<std::int64_t>(a.timescale, b.timescale);
    if (scale > std::numeric_limits<std::int32_t>::max())
        scale = std::max(a.timescale, b.timescale);
    Wide va = Wide(a.value) * scale / a.timescale;
    Wide vb = Wide(b.value) * scale / b.timescale;
    Wide sum = va + sign * vb;
    return CMTimeMake(static_cast<std::int64_t>(sum), static_cast<std::int32_t>(scale));
}

}

double CMTime::seconds() const
{
    return CMTimeGetSeconds(*this);
}

bool CMTime::operator==(const CMTime& other) const
{
    return CMTimeCompare(*this, other) == 0;
}

CMTime CMTimeMake(std::int64_t value, std::int32_t timescale)
{
    if (timescale <= 0)
        return kCMTimeInvalid;
    return { value, timescale, CMTime::Valid, 0 };
}

CMTime CMTimeMakeWithSeconds(double seconds, std::int32_t preferredTimescale)
{
    if (std::isnan(seconds) || preferredTimescale <= 0)
        return kCMTimeInvalid;
    if (std::isinf(seconds))
        return seconds > 0 ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    // For example, 1.5 s at timescale 600 gives 900/600; tick counts near the int64 limit become
    // an infinity of the same sign.
    double ticks = std::round(seconds * preferredTimescale);
    if (std::fabs(ticks) >= 9.2e18)
        return seconds > 0 ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    return CMTimeMake(static_cast<std::int64_t>(ticks), preferredTimescale);
}

double CMTimeGetSeconds(CMTime time)
{
    switch (kind(time)) {
    case -2:
        return std::numeric_limits<double>::quiet_NaN();
    case -1:
        return -std::numeric_limits<double>::infinity();
    case 1:
        if (time.flags & CMTime::Indefinite)
            return std::numeric_limits<double>::quiet_NaN();
        return std::numeric_limits<double>::infinity();
    default:
        return static_cast<double>(time.value) / time.timescale;
    }
}

int CMTimeCompare(CMTime a, CMTime b)
{
    int ka = kind(a);
    int kb = kind(b);
    // Different kinds are ordered invalid < -inf < finite < +inf/indefinite, and two non-finite
    // times of the same kind compare equal.
    if (ka != kb)
        return ka < kb ? -1 : 1;
    if (ka != 0)
        return 0;
    // Cross-multiplying compares exactly: 1/2 against 2/4 gives 4 against 4.
    Wide left = Wide(a.value) * b.timescale;
    Wide right = Wide(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

CMTime CMTimeAdd(CMTime a, CMTime b)
{
    return combine(a, b, 1);
}

CMTime CMTimeSubtract(CMTime a, CMTime b)
{
    return combine(a, b, -1);
}

CMTime CMTimeConvertScale(CMTime time, std::int32_t timescale)
{
    // Invalid, infinite and indefinite times come back unchanged, as does any time when the target
    // timescale is not positive.
    if (!time.isNumeric() || timescale <= 0)
        return time;
    // For example, 1/3 s to timescale 10: 10/3 rounds to 3, giving 3/10.
    return CMTimeMake(roundedDivide(Wide(time.value) * timescale, time.timescale), timescale);
}
