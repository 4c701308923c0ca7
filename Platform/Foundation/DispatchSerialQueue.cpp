#include "Foundation/DispatchQueueKinds.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// The queue's thread owns the state with it, so the queue may go away (even from its own work)
// while the thread drains what is left.
struct SerialState {
    std::mutex mutex;
    std::condition_variable workAdded;
    std::deque<DispatchQueue::Work> work;
    bool closing {false};
};

void drain(const std::shared_ptr<SerialState>& state, const std::string& label)
{
    currentDispatchWorker() = state.get();
    pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
    while (true) {
        DispatchQueue::Work next;
        {
            std::unique_lock lock(state->mutex);
            state->workAdded.wait(lock, [&] { return !state->work.empty() || state->closing; });
            if (state->work.empty())
                return;
            next = std::move(state->work.front());
            state->work.pop_front();
        }
        next();
    }
}

class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) { }

    ~SerialQueue() override
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->closing = true;
        }
        m_state->workAdded.notify_all();
        if (!m_thread.joinable())
            return;
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }

    void async(Work work) override
    {
        if (!work)
            return;
        {
            std::lock_guard lock(m_state->mutex);
            m_state->work.push_back(std::move(work));
            if (!m_thread.joinable())
                m_thread = std::thread(drain, m_state, label());
        }
        m_state->workAdded.notify_one();
    }

    bool isCurrent() const override { return currentDispatchWorker() == m_state.get(); }

private:
    std::shared_ptr<SerialState> m_state = std::make_shared<SerialState>();
    std::thread m_thread;
};

}

std::shared_ptr<DispatchQueue> makeSerialDispatchQueue(std::string label)
{
    return std::make_shared<SerialQueue>(std::move(label));
}
