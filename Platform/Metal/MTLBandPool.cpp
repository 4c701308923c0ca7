/*
 * Helper threads sleep on m_wake until run publishes a range: the body pointer, count and band
 * size, plus a bumped generation, all set under m_mutex. The caller and the helpers then claim
 * bands by advancing m_next under the lock and run the body unlocked, with m_busy counting bands
 * in flight. run waits on m_done until no band is left and none is running, then clears the body.
 * m_runMutex keeps concurrent run calls from overlapping.
 */
#include "Metal/MTLBandPool.h"

#include <algorithm>

MTLBandPool::MTLBandPool(std::size_t helperCount)
{
    for (std::size_t i = 0; i < helperCount; ++i)
        m_helpers.emplace_back([this] { helperLoop(); });
}

MTLBandPool::~MTLBandPool()
{
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the lock so no helper can miss it between checking its predicate
        // and waiting.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& helper : m_helpers)
        helper.join();
}

void MTLBandPool::run(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body)
{
    if (count == 0)
        return;
    // A few bands per thread evens out bands of unequal cost.
    std::size_t bands = threadCount() * 4;
    // With 3 threads there are 12 bands, so count 100 with grain 1 gives bands of ceil(100/12) = 9
    // items; grain 16 raises that to 16.
    std::size_t bandSize = std::max(std::max<std::size_t>(grain, 1), (count + bands - 1) / bands);
    // With no helpers, or when one band covers everything, the body runs inline without locking.
    if (m_helpers.empty() || bandSize >= count) {
        body(0, count);
        return;
    }
    std::lock_guard runLock(m_runMutex);
    {
        std::lock_guard lock(m_mutex);
        m_body = &body;
        m_count = count;
        m_bandSize = bandSize;
        m_next = 0;
        ++m_generation;
    }
    m_wake.notify_all();
    takeBands();
    std::unique_lock lock(m_mutex);
    // Waiting for m_busy as well keeps the caller's `body`, reached through a pointer, alive until
    // every thread has returned from it.
    m_done.wait(lock, [this] { return m_busy == 0 && m_next >= m_count; });
    m_body = nullptr;
}

void MTLBandPool::takeBands()
{
    std::unique_lock lock(m_mutex);
    while (m_body && m_next < m_count) {
        std::size_t begin = m_next;
        std::size_t end = std::min(m_count, begin + m_bandSize);
        m_next = end;
        ++m_busy;
        auto* body = m_body;
        lock.unlock();
        (*body)(begin, end);
        lock.lock();
        --m_busy;
    }
    // Only the thread that finishes the last running band wakes run.
    if (m_busy == 0)
        m_done.notify_all();
}

void MTLBandPool::helperLoop()
{
    std::size_t seenGeneration = 0;
    std::unique_lock lock(m_mutex);
    while (true) {
        // Comparing generations lets each helper join a run once; the body check skips a wake that
        // arrives after run has finished and cleared the body.
        m_wake.wait(lock, [&] { return m_stopping || (m_generation != seenGeneration && m_body); });
        if (m_stopping)
            return;
        seenGeneration = m_generation;
        lock.unlock();
        takeBands();
        lock.lock();
    }
}
