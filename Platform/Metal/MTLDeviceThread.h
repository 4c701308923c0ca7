#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The one thread on which a device runs committed work, in the order it was committed.
// Work still queued when the thread is stopped runs before it ends. The device may be released
// by work running on this very thread, so the thread keeps its own state alive.
class MTLDeviceThread {
public:
    MTLDeviceThread();
    ~MTLDeviceThread();
    MTLDeviceThread(const MTLDeviceThread&) = delete;
    MTLDeviceThread& operator=(const MTLDeviceThread&) = delete;

    void post(std::function<void()> work);
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        bool stopping { false };
    };
    static void loop(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
