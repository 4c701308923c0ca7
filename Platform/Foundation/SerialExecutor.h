#pragma once

#include <functional>
#include <memory>
#include <string>

// One thread that runs posted jobs one at a time, in the order they were posted. The device's
// command thread, every serial dispatch queue and the media kit's queues are one of these.
//
// Shutdown drains: destroying the executor lets every job posted before it run, in order, and
// then the thread ends. The destructor waits for that, except when it runs on the executor's
// own thread (a job released the owner): a thread cannot join itself, so it finishes the
// queued jobs alone and ends. No job is discarded and none runs after its thread has ended.
// The thread starts with the first job: an executor that is never used costs no thread.
//
// Process-wide executors (the default device's, the kit's queues) and everything else made
// once per process (clock, main run loop and main queue, global queue, shared URL session,
// notification centre, default device) are made on first use and never destroyed: threads that
// outlive main() may still reach them while the process exits. Whatever must be finished
// before exit (an export, a file) is awaited by its caller, not by exit.
class SerialExecutor {
public:
    using Job = std::function<void()>;

    // `name` names the thread (its first 15 characters) for debuggers and crash reports.
    explicit SerialExecutor(std::string name);
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    // An empty job is ignored.
    void post(Job job);
    // Whether the calling thread is this executor's, that is, a job of it is running.
    bool isCurrent() const;
    const std::string& name() const;

private:
    struct State;
    static void run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
};
