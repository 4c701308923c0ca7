#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class NSTimer;

// A source of events from outside the process (the window system) that the main loop serves on
// each turn and sleeps on when idle, so that an idle program waits instead of polling.
class NSRunLoopSource {
public:
    virtual ~NSRunLoopSource() = default;
    // Main thread: handles what has arrived, without waiting; true when it handled something.
    virtual bool dispatch() = 0;
    // Main thread: sleeps until something arrives, wake() is called, or `seconds` pass
    // (infinity: no limit).
    virtual void wait(double seconds) = 0;
    // Any thread: makes a wait return soon (a wake before the wait counts too).
    virtual void wake() = 0;
};

// There is one mode: the loop always runs in it. The names exist for callers that pass them.
inline constexpr const char* NSDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline constexpr const char* NSRunLoopCommonModes = "kCFRunLoopCommonModes";

// The main thread's loop. A turn runs the work posted before the turn began, in posting order,
// then the timers that were due when it began, by fire date (equal dates in scheduling order).
// Work posted and timers scheduled during a turn wait for the next one.
//
// Timers follow the one Clock. A timeout given here bounds real waiting time and never moves the
// clock: under a ManualClock, a test waiting for something that never comes fails after `timeout`
// instead of hanging, while the test advances the clock to make timers due.
class NSRunLoop {
public:
    using Work = std::function<void()>;

    static std::shared_ptr<NSRunLoop> main();
    // The calling thread's loop: the main loop on the main thread, none elsewhere.
    static std::shared_ptr<NSRunLoop> currentRunLoop();

    // Any thread: runs `work` on the loop's next turn and wakes the loop.
    void perform(Work work);
    // Any thread: the loop holds the timer until it is invalidated or, not repeating, has fired.
    void addTimer(const std::shared_ptr<NSTimer>& timer);
    // Any thread: invalidates the timer and drops it from the loop.
    void removeTimer(NSTimer& timer);

    // The run calls below belong to the main thread; elsewhere they return at once (false).
    // One turn without waiting; true when it ran work or a timer.
    bool runOnce();
    // Turns, sleeping between them, until stop() is called.
    void run();
    // Runs turns until `predicate` holds (true) or `timeout` real seconds have passed (false).
    // The predicate is checked after each turn and every few milliseconds while idle, so it may
    // watch state that other threads change.
    bool runUntil(const std::function<bool()>& predicate, double timeout);
    // Any thread: makes the current run() return after its turn.
    void stop();

    // One source at a time; null removes it. Main thread.
    void setSource(std::shared_ptr<NSRunLoopSource> source);
    std::shared_ptr<NSRunLoopSource> source() const;

    NSRunLoop();

private:
    using TimerKey = std::pair<double, std::uint64_t>;

    bool runPostedWork();
    bool runDueTimers();
    // Sleeps until woken (work, timer, clock change, stop) or until `realDeadline`.
    void waitForWork(std::chrono::steady_clock::time_point realDeadline, bool wakeOnStop);
    void wake();
    // Wakes a waiter (the condition or the source); called after m_wakeGeneration moved.
    void notifyWaiter();
    bool hasDueTimerLocked(double now) const;
    void scheduleLocked(const std::shared_ptr<NSTimer>& timer);

    mutable std::mutex m_mutex;
    std::shared_ptr<NSRunLoopSource> m_source;
    std::condition_variable m_wakeUp;
    std::uint64_t m_wakeGeneration {0};
    std::deque<Work> m_work;
    std::map<TimerKey, std::shared_ptr<NSTimer>> m_timers;
    std::uint64_t m_nextSequence {0};
    bool m_stopRequested {false};
    int m_runDepth {0};
};
