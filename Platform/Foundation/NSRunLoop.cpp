/*
 * Implements the main thread's loop. perform() and addTimer() may run on any thread: they add to a
 * deque or to a timer map keyed by (fire date, sequence) under one mutex, bump m_wakeGeneration
 * and wake the sleeper. Each turn dispatches the source, then runs the work counted at its start,
 * then the timers that were due and scheduled before it began. Each item is taken out under the
 * lock and run without it. When a turn does nothing, waitForWork sleeps in the source or on the
 * condition variable until the generation changes or a deadline passes.
 */
#include "Foundation/NSRunLoop.h"

#include "Foundation/Clock.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSTimer.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

using SteadyClock = std::chrono::steady_clock;

// While idle, runUntil checks its predicate at least this often.
constexpr auto predicatePollInterval = std::chrono::milliseconds(2);

SteadyClock::time_point realDeadlineAfter(double seconds)
{
    if (std::isnan(seconds))
        seconds = 0;
    // Beyond a day counts as forever; it also keeps the conversion from overflowing.
    if (seconds >= 86'400)
        return SteadyClock::time_point::max();
    // Negative seconds clamp to zero, so a past due date gives now; 0.5 gives now plus 500 ms, and
    // 90000 gives the maximum time point.
    auto wait = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(std::max(seconds, 0.0)));
    return SteadyClock::now() + wait;
}

}

std::shared_ptr<NSRunLoop> NSRunLoop::main()
{
    // Never destroyed: other threads may still post to it while the process exits.
    static auto* loop = new std::shared_ptr<NSRunLoop>([] {
        auto loop = std::make_shared<NSRunLoop>();
        std::weak_ptr<NSRunLoop> weakLoop = loop;
        // The observer holds only a weak reference; a clock change wakes the loop so that a sleep
        // sized for the old time is recomputed.
        Clock::addChangeObserver([weakLoop] {
            if (auto loop = weakLoop.lock())
                loop->wake();
        });
        return loop;
    }());
    return *loop;
}

std::shared_ptr<NSRunLoop> NSRunLoop::currentRunLoop()
{
    return NSThread::isMainThread() ? main() : nullptr;
}

NSRunLoop::NSRunLoop() = default;

void NSRunLoop::wake()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_wakeGeneration;
    }
    notifyWaiter();
}

void NSRunLoop::notifyWaiter()
{
    // Wakes both kinds of waiter; a source wake that comes before its wait still counts, so a post
    // landing between waitForWork's checks and source->wait isn't lost.
    m_wakeUp.notify_all();
    std::shared_ptr<NSRunLoopSource> source;
    {
        std::lock_guard lock(m_mutex);
        // The source is copied under the lock and woken outside it.
        source = m_source;
    }
    if (source)
        source->wake();
}

void NSRunLoop::setSource(std::shared_ptr<NSRunLoopSource> source)
{
    std::lock_guard lock(m_mutex);
    m_source = std::move(source);
}

std::shared_ptr<NSRunLoopSource> NSRunLoop::source() const
{
    std::lock_guard lock(m_mutex);
    return m_source;
}

void NSRunLoop::perform(Work work)
{
    if (!work)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
        ++m_wakeGeneration;
    }
    notifyWaiter();
}

void NSRunLoop::scheduleLocked(const std::shared_ptr<NSTimer>& timer)
{
    // The sequence orders timers with equal fire dates by scheduling order, and it lets
    // runDueTimers skip timers scheduled during its turn.
    timer->m_sequence = m_nextSequence++;
    timer->m_scheduled = true;
    m_timers.emplace(TimerKey {timer->fireDate(), timer->m_sequence}, timer);
    ++m_wakeGeneration;
}

void NSRunLoop::addTimer(const std::shared_ptr<NSTimer>& timer)
{
    if (!timer)
        return;
    {
        std::lock_guard lock(m_mutex);
        // An invalidated timer or one already in the map is ignored, so adding twice leaves one
        // entry.
        if (!timer->isValid() || timer->m_scheduled)
            return;
        scheduleLocked(timer);
    }
    notifyWaiter();
}

void NSRunLoop::removeTimer(NSTimer& timer)
{
    std::shared_ptr<NSTimer> dropped;
    std::lock_guard lock(m_mutex);
    // Invalidation happens even when the timer isn't scheduled, so a later addTimer refuses it.
    timer.m_valid = false;
    if (!timer.m_scheduled)
        return;
    timer.m_scheduled = false;
    auto found = m_timers.find(TimerKey {timer.fireDate(), timer.m_sequence});
    if (found == m_timers.end())
        return;
    // The timer may hold the last reference to whatever owns it; let it go after unlocking.
    dropped = std::move(found->second);
    m_timers.erase(found);
}

bool NSRunLoop::runPostedWork()
{
    std::size_t count;
    {
        std::lock_guard lock(m_mutex);
        // Only the items present now run this turn. The break below covers a nested run that has
        // already drained the deque.
        count = m_work.size();
    }
    bool ran = false;
    // One item at a time, so that a nested run (a block that runs the loop) keeps posting order.
    for (std::size_t index = 0; index < count; ++index) {
        Work work;
        {
            std::lock_guard lock(m_mutex);
            if (m_work.empty())
                break;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
        ran = true;
    }
    return ran;
}

bool NSRunLoop::runDueTimers()
{
    double now = Clock::seconds();
    std::uint64_t sequenceLimit;
    {
        std::lock_guard lock(m_mutex);
        // Timers whose sequence is at or past this limit are left for the next turn; this includes
        // repeating timers rescheduled below.
        sequenceLimit = m_nextSequence;
    }
    bool ran = false;
    while (true) {
        std::shared_ptr<NSTimer> timer;
        {
            std::lock_guard lock(m_mutex);
            // Walks the due entries in key order and takes the first one scheduled before the
            // turn.
            for (auto entry = m_timers.begin(); entry != m_timers.end() && entry->first.first <= now; ++entry) {
                if (entry->first.second >= sequenceLimit)
                    continue;
                timer = std::move(entry->second);
                m_timers.erase(entry);
                timer->m_scheduled = false;
                break;
            }
        }
        if (!timer)
            return ran;
        timer->fireFromRunLoop();
        ran = true;
        std::lock_guard lock(m_mutex);
        // A timer that its own block invalidated or rescheduled is left as it is.
        if (!timer->isValid() || timer->m_scheduled)
            continue;
        if (!timer->repeats()) {
            timer->m_valid = false;
            continue;
        }
        // Computed from the turn's start time: fire date 10, interval 1, now 12.5 gives 13. The
        // new sequence keeps it from firing again this turn.
        timer->m_fireDate = timer->nextFireDate(now);
        scheduleLocked(timer);
    }
}

bool NSRunLoop::hasDueTimerLocked(double now) const
{
    return !m_timers.empty() && m_timers.begin()->first.first <= now;
}

bool NSRunLoop::runOnce()
{
    if (!NSThread::isMainThread())
        return false;
    bool ranSource = false;
    if (auto current = source())
        ranSource = current->dispatch();
    bool ranWork = runPostedWork();
    bool ranTimers = runDueTimers();
    return ranSource || ranWork || ranTimers;
}

void NSRunLoop::waitForWork(SteadyClock::time_point realDeadline, bool wakeOnStop)
{
    auto clock = Clock::current();
    std::unique_lock lock(m_mutex);
    // These checks run under the lock, so work or a stop posted before the lock was taken prevents
    // the sleep.
    if (!m_work.empty() || (wakeOnStop && m_stopRequested))
        return;
    double now = clock->now();
    if (hasDueTimerLocked(now))
        return;
    auto deadline = realDeadline;
    // A manual clock only moves when someone advances it, and that wakes us.
    if (!m_timers.empty() && !clock->isManual())
        deadline = std::min(deadline, realDeadlineAfter(m_timers.begin()->first.first - now));
    if (auto source = m_source) {
        // The source sleeps for us; whoever posts work wakes it (notifyWaiter).
        lock.unlock();
        double seconds = deadline == SteadyClock::time_point::max()
            ? std::numeric_limits<double>::infinity()
            : std::chrono::duration<double>(deadline - SteadyClock::now()).count();
        if (seconds > 0)
            source->wait(seconds);
        return;
    }
    // The generation is read under the lock; any perform, timer, wake or stop after this point
    // changes it, which ends the wait, while spurious wakeups wait again.
    std::uint64_t generation = m_wakeGeneration;
    auto woken = [&] { return m_wakeGeneration != generation; };
    if (deadline == SteadyClock::time_point::max())
        m_wakeUp.wait(lock, woken);
    else
        m_wakeUp.wait_until(lock, deadline, woken);
}

void NSRunLoop::run()
{
    if (!NSThread::isMainThread())
        return;
    {
        std::lock_guard lock(m_mutex);
        // stop() does nothing unless this count is positive.
        ++m_runDepth;
    }
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopRequested) {
                m_stopRequested = false;
                --m_runDepth;
                return;
            }
        }
        // Sleeps only after a turn that did nothing.
        if (!runOnce())
            waitForWork(SteadyClock::time_point::max(), true);
    }
}

void NSRunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // A stop with nothing running is no stop waiting for the next run.
        if (m_runDepth == 0)
            return;
        m_stopRequested = true;
        ++m_wakeGeneration;
    }
    notifyWaiter();
}

bool NSRunLoop::runUntil(const std::function<bool()>& predicate, double timeout)
{
    if (!NSThread::isMainThread())
        return false;
    auto deadline = realDeadlineAfter(timeout);
    while (true) {
        if (predicate())
            return true;
        if (runOnce())
            continue;
        auto now = SteadyClock::now();
        // At the deadline the predicate gets one last look, so a change made in the final turn
        // still counts.
        if (now >= deadline)
            return predicate();
        // The predicate may watch what other threads do without waking us: look again soon.
        waitForWork(std::min(deadline, now + predicatePollInterval), false);
    }
}
