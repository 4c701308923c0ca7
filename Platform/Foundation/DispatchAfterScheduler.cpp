/*
 * Keeps delayed work in a map ordered by deadline and then by sequence number, so work with equal
 * deadlines keeps the order it was scheduled in. One detached thread, started by the first
 * schedule, submits due entries to their queues. It then sleeps until the next deadline, or until
 * m_changed is set by a new entry or by a clock change reported through Clock's observers.
 */
#include "Foundation/DispatchAfterScheduler.h"

#include "Foundation/Clock.h"

#include <chrono>
#include <thread>
#include <vector>

DispatchAfterScheduler& DispatchAfterScheduler::shared()
{
    // Never destroyed: its thread lives as long as the process.
    static auto* scheduler = [] {
        auto* scheduler = new DispatchAfterScheduler;
        // Registered once, so any clock jump makes the thread read the time again.
        Clock::addChangeObserver([scheduler] { scheduler->wake(); });
        return scheduler;
    }();
    return *scheduler;
}

void DispatchAfterScheduler::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_changed = true;
    }
    m_wakeUp.notify_all();
}

void DispatchAfterScheduler::schedule(double deadline, std::shared_ptr<DispatchQueue> queue, DispatchQueue::Work work)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.emplace(std::pair {deadline, m_nextSequence++}, Entry {std::move(queue), std::move(work)});
        m_changed = true;
        if (!m_threadStarted) {
            m_threadStarted = true;
            // Started under the lock, so two first calls cannot both start a thread. The scheduler
            // is never destroyed, so this stays valid for the thread's whole life.
            std::thread([this] { submitDueWork(); }).detach();
        }
    }
    m_wakeUp.notify_all();
}

void DispatchAfterScheduler::submitDueWork()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        // Fetched on every pass, so a newly installed clock takes effect on the next loop.
        auto clock = Clock::current();
        double now = clock->now();
        std::vector<Entry> due;
        while (!m_entries.empty() && m_entries.begin()->first.first <= now) {
            due.push_back(std::move(m_entries.begin()->second));
            m_entries.erase(m_entries.begin());
        }
        if (!due.empty()) {
            // Unlocked while submitting, so a queue's async that schedules more delayed work does
            // not deadlock on m_mutex.
            lock.unlock();
            for (auto& entry : due)
                entry.queue->async(std::move(entry.work));
            due.clear();
            lock.lock();
            continue;
        }
        // Cleared before waiting. Any schedule or clock change after this point sets it again and
        // ends the wait.
        m_changed = false;
        auto changed = [this] { return m_changed; };
        // A manual clock only moves when advanced, and advancing it wakes us.
        if (m_entries.empty() || clock->isManual())
            m_wakeUp.wait(lock, changed);
        else
            m_wakeUp.wait_for(lock, std::chrono::duration<double>(m_entries.begin()->first.first - now), changed);
    }
}
