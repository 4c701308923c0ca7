/*
 * Counts entered work under a mutex. The leave that brings the count to zero takes the queued
 * notifications and wakes waiters, then submits the notifications after releasing the lock.
 */
#include "Foundation/DispatchGroup.h"

#include "Foundation/DispatchQueue.h"

#include <chrono>
#include <cmath>

void DispatchGroup::enter()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void DispatchGroup::leave()
{
    std::vector<Notification> due;
    {
        std::lock_guard lock(m_mutex);
        if (m_count == 0)
            return;
        if (--m_count > 0)
            return;
        // Taking the whole list also clears it, so each notification is submitted exactly once.
        due.swap(m_notifications);
        // Under the lock: a waiter that wakes may destroy the group as soon as we let go.
        m_emptied.notify_all();
    }
    for (auto& notification : due)
        notification.queue->async(std::move(notification.work));
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, Work work)
{
    if (!queue || !work)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Checked under the lock, so the work is either queued before the last leave takes the
        // list or submitted at once.
        if (m_count > 0) {
            m_notifications.push_back({queue, std::move(work)});
            return;
        }
    }
    queue->async(std::move(work));
}

bool DispatchGroup::wait(double timeout)
{
    std::unique_lock lock(m_mutex);
    auto empty = [this] { return m_count == 0; };
    // A zero, negative or NaN timeout only checks whether the group is empty, without waiting.
    if (std::isnan(timeout) || timeout <= 0)
        return empty();
    // A timeout of a day or longer waits with no limit and can only return true.
    if (timeout >= 86'400) {
        m_emptied.wait(lock, empty);
        return true;
    }
    return m_emptied.wait_for(lock, std::chrono::duration<double>(timeout), empty);
}
