#pragma once

#include "Foundation/NSError.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DispatchQueue;

// One load. Made suspended; resume() starts it. Its completion handler runs exactly once, on the
// session's delegate queue: with the body (present, maybe empty) and the response, or with an
// error (cancelled, timed out, a transport failure) and neither. A running task keeps itself alive.
class NSURLSessionDataTask : public std::enable_shared_from_this<NSURLSessionDataTask> {
public:
    using CompletionHandler = std::function<void(std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response,
                                                 std::optional<NSError> error)>;
    enum class State { Running, Suspended, Canceling, Completed };

    NSURLSessionDataTask(NSURLRequest request, std::shared_ptr<DispatchQueue> delegateQueue, CompletionHandler completion);

    const NSURLRequest& originalRequest() const { return m_request; }
    State state() const;
    std::shared_ptr<NSURLResponse> response() const;
    std::optional<NSError> error() const;

    // Starts a suspended task; does nothing otherwise.
    void resume();
    // Ends the task with NSURLErrorCancelled unless it has completed already.
    void cancel();

private:
    void complete(std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error);

    const NSURLRequest m_request;
    const std::shared_ptr<DispatchQueue> m_delegateQueue;
    mutable std::mutex m_mutex;
    CompletionHandler m_completion;
    State m_state {State::Suspended};
    std::uint64_t m_transfer {0};
    std::shared_ptr<NSURLResponse> m_response;
    std::optional<NSError> m_error;
};

// Makes data tasks. Each session has a serial delegate queue of its own, never the main thread;
// every session's transfers share one network thread.
class NSURLSession {
public:
    static std::shared_ptr<NSURLSession> sharedSession();
    static std::shared_ptr<NSURLSession> make();

    const std::shared_ptr<DispatchQueue>& delegateQueue() const { return m_delegateQueue; }

    std::shared_ptr<NSURLSessionDataTask> dataTaskWithRequest(const NSURLRequest& request,
                                                               NSURLSessionDataTask::CompletionHandler completion);
    std::shared_ptr<NSURLSessionDataTask> dataTaskWithURL(const NSURL& url, NSURLSessionDataTask::CompletionHandler completion);

    explicit NSURLSession(std::shared_ptr<DispatchQueue> delegateQueue) : m_delegateQueue(std::move(delegateQueue)) { }

private:
    std::shared_ptr<DispatchQueue> m_delegateQueue;
};
