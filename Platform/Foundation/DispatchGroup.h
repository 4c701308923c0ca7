#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class DispatchQueue;

// Counts work in flight; tells when all of it has finished.
class DispatchGroup : public std::enable_shared_from_this<DispatchGroup> {
public:
    using Work = std::function<void()>;

    static std::shared_ptr<DispatchGroup> make() { return std::make_shared<DispatchGroup>(); }

    void enter();
    // A leave without a matching enter is ignored, so the count never goes below zero.
    void leave();
    // Submits `work` to `queue` once the group is empty (at once when it already is).
    void notify(const std::shared_ptr<DispatchQueue>& queue, Work work);
    // Blocks until the group is empty (true) or `timeout` real seconds have passed (false). It
    // never reads the manual clock, which would not move while this thread waits.
    bool wait(double timeout);

private:
    struct Notification {
        std::shared_ptr<DispatchQueue> queue;
        Work work;
    };

    std::mutex m_mutex;
    std::condition_variable m_emptied;
    long m_count {0};
    std::vector<Notification> m_notifications;
};
