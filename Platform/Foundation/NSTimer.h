#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class NSRunLoop;

// A timer on the main run loop. Fire dates are on the one Clock's time line. A repeating timer
// that falls behind (the clock jumped past several periods) fires once and then keeps its phase:
// its next fire date is the first period boundary after now.
class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using Block = std::function<void(NSTimer&)>;

    // Scheduled on the main run loop at once; first fires `interval` seconds from now.
    static std::shared_ptr<NSTimer> scheduledTimer(double interval, bool repeats, Block block);
    // Not scheduled yet: hand it to NSRunLoop::addTimer. First fires `interval` seconds from now.
    static std::shared_ptr<NSTimer> make(double interval, bool repeats, Block block);
    // As make(), but first fires at `fireDate` on the clock's time line.
    static std::shared_ptr<NSTimer> makeWithFireDate(double fireDate, double interval, bool repeats, Block block);

    // Runs the block now, off schedule; a non-repeating timer is then invalidated.
    void fire();
    // Any thread. The block will not run again (a run already under way finishes).
    void invalidate();
    bool isValid() const { return m_valid.load(); }

    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    double fireDate() const { return m_fireDate.load(); }

    NSTimer(double interval, bool repeats, Block block);

private:
    friend class NSRunLoop;

    // The run loop's turn: runs the block once; false when the timer is done.
    void fireFromRunLoop();
    double nextFireDate(double now) const;

    double m_interval;
    bool m_repeats;
    Block m_block;
    std::atomic<bool> m_valid {true};
    std::atomic<double> m_fireDate;
    // The run loop's bookkeeping, touched under its lock.
    bool m_scheduled {false};
    std::uint64_t m_sequence {0};
};
