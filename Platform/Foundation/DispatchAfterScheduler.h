#pragma once

// Private to the dispatch files: holds delayed work for the background queues and submits it
// when the one Clock reaches its deadline.

#include "Foundation/DispatchQueue.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class DispatchAfterScheduler {
public:
    static DispatchAfterScheduler& shared();

    void schedule(double deadline, std::shared_ptr<DispatchQueue> queue, DispatchQueue::Work work);

private:
    struct Entry {
        std::shared_ptr<DispatchQueue> queue;
        DispatchQueue::Work work;
    };

    DispatchAfterScheduler() = default;
    void wake();
    void submitDueWork();

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_changed {false};
    bool m_threadStarted {false};
    std::uint64_t m_nextSequence {0};
    std::map<std::pair<double, std::uint64_t>, Entry> m_entries;
};
