#include "Foundation/NSTimer.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"

#include <algorithm>
#include <cmath>

namespace {

// A repeating timer with no period would fire on every turn and starve everything else.
constexpr double minimumRepeatInterval = 0.0001;

}

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : m_interval(repeats ? std::max(interval, minimumRepeatInterval) : std::max(interval, 0.0))
    , m_repeats(repeats)
    , m_block(std::move(block))
    , m_fireDate(Clock::seconds() + m_interval)
{
    if (!std::isfinite(m_interval))
        m_valid = false;
}

std::shared_ptr<NSTimer> NSTimer::make(double interval, bool repeats, Block block)
{
    return std::make_shared<NSTimer>(interval, repeats, std::move(block));
}

std::shared_ptr<NSTimer> NSTimer::makeWithFireDate(double fireDate, double interval, bool repeats, Block block)
{
    auto timer = make(interval, repeats, std::move(block));
    if (std::isfinite(fireDate))
        timer->m_fireDate = fireDate;
    else
        timer->m_valid = false;
    return timer;
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimer(double interval, bool repeats, Block block)
{
    auto timer = make(interval, repeats, std::move(block));
    NSRunLoop::main()->addTimer(timer);
    return timer;
}

void NSTimer::fire()
{
    if (!isValid())
        return;
    // Keep the timer alive through its block even if the block drops the last reference.
    auto self = shared_from_this();
    if (m_block)
        m_block(*this);
    if (!m_repeats)
        invalidate();
}

void NSTimer::invalidate()
{
    NSRunLoop::main()->removeTimer(*this);
}

void NSTimer::fireFromRunLoop()
{
    if (isValid() && m_block)
        m_block(*this);
}

double NSTimer::nextFireDate(double now) const
{
    double next = m_fireDate.load() + m_interval;
    if (next > now)
        return next;
    double periodsBehind = std::floor((now - m_fireDate.load()) / m_interval) + 1;
    next = m_fireDate.load() + periodsBehind * m_interval;
    // Rounding may land exactly on now; the timer must not fire twice in one turn.
    return next > now ? next : next + m_interval;
}
