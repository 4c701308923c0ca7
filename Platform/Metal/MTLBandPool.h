#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs one range of work items in parallel bands: the calling thread and `helperCount` pool
// threads take bands in turn until the range is done. One range at a time.
class MTLBandPool {
public:
    explicit MTLBandPool(std::size_t helperCount);
    ~MTLBandPool();
    MTLBandPool(const MTLBandPool&) = delete;
    MTLBandPool& operator=(const MTLBandPool&) = delete;

    std::size_t threadCount() const { return m_helpers.size() + 1; }

    // Calls body(begin, end) over [0, count) in bands of at least `grain` items; returns when
    // every band is done.
    void run(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);

private:
    void helperLoop();
    void takeBands();

    std::vector<std::thread> m_helpers;
    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(std::size_t, std::size_t)>* m_body { nullptr };
    std::size_t m_count { 0 };
    std::size_t m_bandSize { 1 };
    std::size_t m_next { 0 };
    std::size_t m_busy { 0 };
    std::size_t m_generation { 0 };
    bool m_stopping { false };
};
