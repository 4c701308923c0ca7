/*
 * Runs posted jobs one after another on a single thread that starts with the first post. The
 * executor and its thread share one State through a shared pointer. post appends under the mutex,
 * and run pops jobs in order until closing is set and the queue is empty. The destructor sets
 * closing, wakes the thread and then joins or detaches it.
 */
#include "Foundation/SerialExecutor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

// The thread owns the state with the executor, so it can finish its jobs after a job of its own
// destroyed the executor.
struct SerialExecutor::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable jobAdded;
    std::deque<Job> jobs;
    bool closing { false };
    std::thread thread;
};

namespace {

const void*& currentExecutor()
{
    // Holds the State of the executor whose thread this is, and null on every other thread. It is
    // only compared, never dereferenced.
    thread_local const void* executor = nullptr;
    return executor;
}

}

SerialExecutor::SerialExecutor(std::string name)
    : m_state(std::make_shared<State>())
{
    m_state->name = std::move(name);
}

SerialExecutor::~SerialExecutor()
{
    std::thread thread;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closing = true;
        thread = std::move(m_state->thread);
    }
    m_state->jobAdded.notify_all();
    if (!thread.joinable())
        return;
    if (isCurrent())
        thread.detach();
    else
        thread.join();
}

void SerialExecutor::post(Job job)
{
    if (!job)
        return;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->jobs.push_back(std::move(job));
        if (!m_state->thread.joinable() && !m_state->closing)
            m_state->thread = std::thread(run, m_state);
    }
    m_state->jobAdded.notify_one();
}

bool SerialExecutor::isCurrent() const
{
    return currentExecutor() == m_state.get();
}

const std::string& SerialExecutor::name() const
{
    return m_state->name;
}

void SerialExecutor::run(const std::shared_ptr<State>& state)
{
    currentExecutor() = state.get();
    pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
    while (true) {
        Job job;
        {
            std::unique_lock lock(state->mutex);
            // The wait ends only when there is a job or closing is set. With closing set, any
            // queued jobs are still taken one by one before the return below.
            state->jobAdded.wait(lock, [&] { return !state->jobs.empty() || state->closing; });
            if (state->jobs.empty())
                return;
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        job();
    }
}
