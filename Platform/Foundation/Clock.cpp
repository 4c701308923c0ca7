/*
 * Holds the process-wide current Clock behind one mutex and a list of change observers behind a
 * second. setCurrent swaps the clock and then calls notifyChanged, as ManualClock's advance and
 * set do, so sleepers can recompute their deadlines. SystemClock reads steady_clock for host time
 * and system_clock for dates.
 */
#include "Foundation/Clock.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace {

std::mutex s_clockMutex;

// Never destroyed: threads that outlive main (network, decoders) may still ask the time at exit.
std::shared_ptr<Clock>& installedClock()
{
    // Heap-allocated and never freed, so no static destructor runs. The first clock is a
    // SystemClock.
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *clock;
}

std::mutex s_observersMutex;

std::vector<std::function<void()>>& changeObservers()
{
    static auto* observers = new std::vector<std::function<void()>>;
    return *observers;
}

}

std::shared_ptr<Clock> Clock::current()
{
    std::lock_guard lock(s_clockMutex);
    // Returns a copy of the shared_ptr, so the caller's clock stays valid even if another thread
    // installs a new one.
    return installedClock();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    {
        std::lock_guard lock(s_clockMutex);
        // Swapped under the lock, but the observers run only after it is released.
        installedClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
    }
    notifyChanged();
}

void Clock::addChangeObserver(std::function<void()> observer)
{
    std::lock_guard lock(s_observersMutex);
    changeObservers().push_back(std::move(observer));
}

void Clock::notifyChanged()
{
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(s_observersMutex);
        // Copied out so observers run without the lock; an observer that registered another
        // observer would otherwise deadlock on this non-recursive mutex.
        observers = changeObservers();
    }
    for (auto& observer : observers)
        observer();
}

double Clock::seconds()
{
    return current()->now();
}

double SystemClock::now() const
{
    using namespace std::chrono;
    // The steady clock's epoch is arbitrary, so only differences between now() values carry
    // meaning.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::secondsSince1970() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double start, double epoch)
    : m_now(start)
    , m_epoch(epoch)
{
}

void ManualClock::advance(double seconds)
{
    double expected = m_now.load();
    // compare_exchange_weak reloads expected on failure, so concurrent advances add up instead of
    // one overwriting another.
    while (!m_now.compare_exchange_weak(expected, expected + seconds)) { }
    Clock::notifyChanged();
}

void ManualClock::set(double now)
{
    m_now.store(now);
    Clock::notifyChanged();
}

std::shared_ptr<ManualClock> ManualClock::install(double start)
{
    auto clock = std::make_shared<ManualClock>(start);
    Clock::setCurrent(clock);
    return clock;
}
