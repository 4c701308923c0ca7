/*
 * Implements the global queue as a shared deque drained by detached worker threads. The threads
 * are created on the first async: one per hardware thread, and at least two. Each worker tags
 * itself through a thread-local pointer, so isCurrent can tell pool threads from other threads.
 */
#include "Foundation/DispatchQueueKinds.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

const void*& currentDispatchWorker()
{
    thread_local const void* worker = nullptr;
    return worker;
}

namespace {

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue() : DispatchQueue("global") { }

    void async(Work work) override
    {
        // Empty work is dropped, so workers never call an empty function.
        if (!work)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
            if (!m_started)
                startThreads();
        }
        m_workAdded.notify_one();
    }

    bool isCurrent() const override { return currentDispatchWorker() == this; }

private:
    void startThreads()
    {
        m_started = true;
        // hardware_concurrency may return 0; the max keeps at least two workers.
        unsigned count = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned index = 0; index < count; ++index)
            std::thread([this] { work(); }).detach();
    }

    void work()
    {
        currentDispatchWorker() = this;
        while (true) {
            Work next;
            {
                std::unique_lock lock(m_mutex);
                // The predicate guards against spurious wakeups. Items are taken from the front,
                // so they start in submission order.
                m_workAdded.wait(lock, [this] { return !m_work.empty(); });
                next = std::move(m_work.front());
                m_work.pop_front();
            }
            // Runs outside the lock, so other workers can keep taking items meanwhile.
            next();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_workAdded;
    std::deque<Work> m_work;
    bool m_started {false};
};

}

std::shared_ptr<DispatchQueue> makeGlobalDispatchQueue()
{
    return std::make_shared<GlobalQueue>();
}
