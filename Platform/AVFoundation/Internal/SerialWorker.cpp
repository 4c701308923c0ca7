/*
 * Runs posted jobs one at a time, in posting order, on a thread owned by each worker. post appends
 * to a mutex-guarded deque and wakes the thread. The thread pops one job and runs it outside the
 * lock, so a job may post further jobs. The destructor sets the stop flag and joins. Three
 * function-local statics provide process-wide workers, each created on first use.
 */
#include "AVFoundation/Internal/SerialWorker.h"

// m_thread is declared last, so the thread starts only after the name, mutex, condition variable
// and queue are constructed.
SerialWorker::SerialWorker(std::string name)
    : m_name(std::move(name))
    , m_thread([this] { run(); })
{
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

// Jobs still queued at shutdown run before the thread ends, so no handler is lost.
void SerialWorker::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

SerialWorker& SerialWorker::loading()
{
    static SerialWorker worker("AVAssetLoadingQueue");
    return worker;
}

SerialWorker& SerialWorker::writing()
{
    static SerialWorker worker("AVAssetWriterQueue");
    return worker;
}

SerialWorker& SerialWorker::imageGeneration()
{
    static SerialWorker worker("AVAssetImageGeneratorQueue");
    return worker;
}
