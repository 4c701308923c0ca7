/*
 * Drives a callback from a repeating NSTimer aligned to a process-wide refresh grid. refreshRate
 * holds the shared rate, and lastRefreshAtOrBefore snaps a clock time onto the grid. addToRunLoop
 * pins the link with a reference to itself and calls schedule, which creates the timer. unschedule
 * drops the timer, and setPaused, setPreferredFramesPerSecond and invalidate all work through this
 * pair. The timer holds the link only weakly.
 */
#include "QuartzCore/CADisplayLink.h"

#include "Foundation/Clock.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSTimer.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums of clock steps land a hair off the refresh they aim at; within these margins they count
// as reaching it.
constexpr double refreshFraction = 1e-6;
constexpr double fireMargin = 1e-7;

double& refreshRate()
{
    // The shared rate starts at displayFramesPerSecond until setDisplayRefreshRate changes it.
    static double rate = CADisplayLink::displayFramesPerSecond;
    return rate;
}

// The display refreshes on a fixed grid of the clock's time line, whenever a link starts.
double lastRefreshAtOrBefore(double time)
{
    double rate = refreshRate();
    // At 60 Hz, a time whose time×rate is 60.9999995 counts as refresh 61, at 61/60 s.
    return std::floor(time * rate + refreshFraction) / rate;
}

}

double CADisplayLink::displayRefreshRate() { return refreshRate(); }

void CADisplayLink::setDisplayRefreshRate(double framesPerSecond)
{
    if (std::isfinite(framesPerSecond) && framesPerSecond > 0)
        refreshRate() = framesPerSecond;
}

std::shared_ptr<CADisplayLink> CADisplayLink::make(Callback callback) { return std::make_shared<CADisplayLink>(std::move(callback)); }

CADisplayLink::CADisplayLink(Callback callback)
    : m_callback(std::move(callback))
    , m_timestamp(Clock::seconds())
{
}

double CADisplayLink::duration() const
{
    double display = refreshRate();
    // A preferred rate of 120 on a 60 Hz display gives 1/60 s; a preferred rate of 30 gives 1/30
    // s.
    double rate = m_preferredFramesPerSecond > 0 ? std::min<double>(m_preferredFramesPerSecond, display) : display;
    return 1.0 / rate;
}

void CADisplayLink::addToRunLoop(const std::shared_ptr<NSRunLoop>& runLoop)
{
    // A run loop that has since been destroyed no longer counts, so the link can then be added to
    // another.
    if (!m_valid || !runLoop || m_runLoop.lock())
        return;
    m_runLoop = runLoop;
    // Held for the run loop until invalidate(), paused or not.
    m_heldByRunLoop = shared_from_this();
    schedule();
}

void CADisplayLink::schedule()
{
    auto runLoop = m_runLoop.lock();
    // An existing timer makes this a no-op, so repeated calls never stack timers.
    if (!runLoop || m_paused || !m_valid || m_timer)
        return;
    // At 60 Hz with now at 10.005, the last refresh is 10.0, so the first fire comes just before
    // 10.0167.
    double firstFire = lastRefreshAtOrBefore(Clock::seconds()) + duration() - fireMargin;
    // The weak capture leaves m_heldByRunLoop as the only owner; the checks cover fires that
    // arrive after pausing or invalidation.
    m_timer = NSTimer::makeWithFireDate(firstFire, duration(), true, [weakSelf = weak_from_this()](NSTimer&) {
        auto self = weakSelf.lock();
        if (!self || !self->m_valid || self->m_paused)
            return;
        self->m_timestamp = lastRefreshAtOrBefore(Clock::seconds());
        if (self->m_callback)
            self->m_callback(*self);
    });
    runLoop->addTimer(m_timer);
}

void CADisplayLink::unschedule()
{
    if (!m_timer)
        return;
    // m_timer is emptied first so that schedule can create a new timer; without a live run loop
    // the timer is invalidated directly.
    auto timer = std::move(m_timer);
    if (auto runLoop = m_runLoop.lock())
        runLoop->removeTimer(*timer);
    else
        timer->invalidate();
}

void CADisplayLink::invalidate()
{
    // Resetting m_heldByRunLoop may drop the last owner, so `keep` holds the link until this
    // method returns.
    auto keep = weak_from_this().lock();
    m_valid = false;
    unschedule();
    // Clearing the callback releases whatever the callback captured.
    m_callback = nullptr;
    m_heldByRunLoop.reset();
}

void CADisplayLink::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        unschedule();
    else
        schedule();
}

void CADisplayLink::setPreferredFramesPerSecond(int framesPerSecond)
{
    m_preferredFramesPerSecond = std::max(0, framesPerSecond);
    // Only a scheduled timer is restarted; a paused link picks up the new rate when it resumes.
    if (m_timer) {
        unschedule();
        schedule();
    }
}
