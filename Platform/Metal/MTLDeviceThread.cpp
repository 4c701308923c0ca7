/*
 * Runs posted work in FIFO order on one thread. The owner and the loop share a State through
 * shared_ptr, so the mutex and queue stay alive even when the owner is destroyed from inside a
 * job.
 */
#include "Metal/MTLDeviceThread.h"

MTLDeviceThread::MTLDeviceThread()
    : m_state(std::make_shared<State>())
    , m_thread(loop, m_state)
{
}

MTLDeviceThread::~MTLDeviceThread()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    if (isCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

void MTLDeviceThread::post(std::function<void()> work)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queue.push_back(std::move(work));
    }
    m_state->wake.notify_one();
}

void MTLDeviceThread::loop(std::shared_ptr<State> state)
{
    std::unique_lock lock(state->mutex);
    while (true) {
        // The loop returns only once stopping is set and the queue is drained.
        state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
        if (state->queue.empty())
            return;
        auto work = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
    }
}
