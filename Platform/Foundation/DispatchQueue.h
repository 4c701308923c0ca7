#pragma once

#include <functional>
#include <memory>
#include <string>

class DispatchGroup;

// Where work runs: the main queue (the main run loop), the global concurrent pool, or a serial
// queue of one's own (one thread, strict order). Delays follow the one Clock.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Work = std::function<void()>;

    virtual ~DispatchQueue() = default;

    static std::shared_ptr<DispatchQueue> main();
    // A pool with one thread per core; work starts in submission order and runs side by side.
    static std::shared_ptr<DispatchQueue> global();
    // A serial queue: its work runs one item at a time, in submission order, on its own thread.
    static std::shared_ptr<DispatchQueue> make(std::string label);

    const std::string& label() const { return m_label; }

    virtual void async(Work work) = 0;
    void async(const std::shared_ptr<DispatchGroup>& group, Work work);
    // Runs `work` on the queue and returns when it has run. Called from the queue's own thread
    // (the main queue from the main thread, a serial queue from its work) or for the global
    // pool, the work runs at once on the calling thread instead of deadlocking. From another
    // thread, a sync on the main queue waits until the main thread turns its run loop.
    void sync(const Work& work);
    // Submits `work` once the clock reaches now + `seconds`. Work due at the same time is
    // submitted in the order it was scheduled. On the main queue it runs on a run-loop turn.
    virtual void asyncAfter(double seconds, Work work);

    // Whether work of this queue is running on the calling thread.
    virtual bool isCurrent() const = 0;

protected:
    explicit DispatchQueue(std::string label) : m_label(std::move(label)) { }

private:
    std::string m_label;
};
