#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// One thread that runs posted jobs in order: the kit's own queues (asset loading, writer
// completion, image generation), which call their handlers there as the platform does.
class SerialWorker {
public:
    explicit SerialWorker(std::string name);
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    const std::string& name() const { return m_name; }

    // The process-wide loading queue of assets.
    static SerialWorker& loading();
    // The process-wide queue on which writers finish files.
    static SerialWorker& writing();
    // The process-wide queue of asynchronous image generation.
    static SerialWorker& imageGeneration();

private:
    void run();

    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping { false };
    std::thread m_thread;
};
