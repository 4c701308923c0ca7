/*
 * Produces a value that swings between the two ends of a range as wall-clock time passes. The
 * constructor checks the description once, and each apply reads the clock afresh.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTimer.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/Clock.h"
#include "Foundation/Value.h"

#include <cmath>
#include <numbers>

namespace tavik {

VSTimer::VSTimer(std::string key, const Value& info)
    : m_key(std::move(key))
{
    // A zero or endless period would make every value NaN.
    if (auto interval = VSScript::floatValues(info, "interval");
        interval && interval->size() == 1 && (*interval)[0] != 0 && std::isfinite((*interval)[0]))
        m_interval = (*interval)[0];
    if (auto range = VSScript::floatValues(info, "range"); range && range->size() == 2)
        m_range = *range;
}

void VSTimer::apply(const Report& report) const
{
    double t = Clock::current()->secondsSince1970();
    double s = std::sin(2 * std::numbers::pi * t / m_interval);
    float lo = m_range[0];
    float hi = m_range[1];
    // Maps the sine from [-1, 1] onto [lo, hi]. With range [10, 20], s = -1 gives 10, s = 0 gives
    // 15 and s = 1 gives 20.
    float value = lo + (static_cast<float>(s) + 1) * 0.5f * (hi - lo);
    report(m_key, { value });
}

}
