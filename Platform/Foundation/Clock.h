#pragma once

#include <atomic>
#include <functional>
#include <memory>

// The one clock that every time-based piece reads: timers, dispatch `after`, display links,
// animations, the player's host time, dates. Tests install a ManualClock and advance it.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds on a monotonic time line (host time).
    virtual double now() const = 0;
    // Seconds since 1970-01-01 UTC, for dates.
    virtual double secondsSince1970() const = 0;
    virtual bool isManual() const { return false; }

    static std::shared_ptr<Clock> current();
    // Installs `clock` as the one clock; nullptr restores the system clock.
    static void setCurrent(std::shared_ptr<Clock> clock);
    // Shorthand for current()->now().
    static double seconds();

    // Time jumps when a manual clock is advanced or set, or another clock is installed. Whoever
    // sleeps until a deadline (run loop, delayed dispatch) registers here to look again. Observers
    // run on the thread that changed the clock and must only wake someone up.
    static void addChangeObserver(std::function<void()> observer);
    static void notifyChanged();
};

class SystemClock final : public Clock {
public:
    double now() const override;
    double secondsSince1970() const override;
};

// Stands still until advanced. Dates start at `epoch` seconds since 1970.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0, double epoch = 1'700'000'000);

    double now() const override { return m_now.load(); }
    double secondsSince1970() const override { return m_epoch + m_now.load(); }
    bool isManual() const override { return true; }

    void advance(double seconds);
    void set(double now);

    // Installs a new manual clock as the current one and returns it.
    static std::shared_ptr<ManualClock> install(double start = 0);

private:
    std::atomic<double> m_now;
    double m_epoch;
};
