/*
 * Runs data tasks through the shared transfer engine and delivers each result on the session's
 * delegate queue. A task starts Suspended; resume() moves it to Running and hands the request to
 * URLTransferEngine, whose outcome callback calls complete(). cancel() either asks the engine to
 * cancel a running transfer, leaving completion to that callback, or completes a suspended task at
 * once with a cancelled error. complete() records the response and error under m_mutex, takes the
 * handler out and posts it to the delegate queue, so the handler runs outside the lock.
 */
#include "Foundation/NSURLSession.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSURLError.h"
#include "Foundation/URLTransferEngine.h"

#include <cassert>

NSURLSessionDataTask::NSURLSessionDataTask(NSURLRequest request, std::shared_ptr<DispatchQueue> delegateQueue,
                                           CompletionHandler completion)
    : m_request(std::move(request))
    , m_delegateQueue(std::move(delegateQueue))
    , m_completion(std::move(completion))
{
}

NSURLSessionDataTask::State NSURLSessionDataTask::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::shared_ptr<NSURLResponse> NSURLSessionDataTask::response() const
{
    std::lock_guard lock(m_mutex);
    return m_response;
}

std::optional<NSError> NSURLSessionDataTask::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void NSURLSessionDataTask::resume()
{
    std::lock_guard lock(m_mutex);
    if (m_state != State::Suspended)
        return;
    m_state = State::Running;
    // The callback holds this shared_ptr, which keeps the task alive until the engine reports an
    // outcome; shared_from_this needs the task to be owned by a shared_ptr, as dataTaskWithRequest
    // makes it.
    auto self = shared_from_this();
    m_transfer = URLTransferEngine::shared().start(m_request, [self](URLTransferOutcome outcome) {
        self->complete(std::move(outcome.data), std::move(outcome.response), std::move(outcome.error));
    });
}

void NSURLSessionDataTask::cancel()
{
    std::unique_lock lock(m_mutex);
    if (m_state == State::Running) {
        m_state = State::Canceling;
        // No completion here: the engine's outcome callback for m_transfer delivers it later.
        URLTransferEngine::shared().cancel(m_transfer);
        return;
    }
    // Canceling and Completed tasks are left alone, so a second cancel does nothing.
    if (m_state != State::Suspended)
        return;
    m_state = State::Canceling;
    // complete() locks m_mutex itself, and std::mutex is not recursive, so the lock must be
    // released first.
    lock.unlock();
    const auto& url = m_request.URL();
    complete(std::nullopt, nullptr, makeURLError(NSURLErrorCancelled, url.absoluteString(), url.host()));
}

void NSURLSessionDataTask::complete(std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response,
                                    std::optional<NSError> error)
{
    CompletionHandler completion;
    {
        std::lock_guard lock(m_mutex);
        assert(m_state != State::Completed && "a task completes once");
        m_state = State::Completed;
        m_response = response;
        m_error = error;
        // Moving the handler out and clearing it under the lock is what lets it run at most once.
        completion = std::move(m_completion);
        m_completion = nullptr;
    }
    // An empty handler still marks the task Completed and records the response and error for the
    // getters.
    if (!completion)
        return;
    m_delegateQueue->async([completion = std::move(completion), data = std::move(data), response = std::move(response),
                            error = std::move(error)]() mutable {
        completion(std::move(data), std::move(response), std::move(error));
    });
}

std::shared_ptr<NSURLSession> NSURLSession::sharedSession()
{
    // Kept for the whole process: tasks may still complete while it exits.
    static auto* session = new std::shared_ptr<NSURLSession>(make());
    return *session;
}

std::shared_ptr<NSURLSession> NSURLSession::make()
{
    return std::make_shared<NSURLSession>(DispatchQueue::make("NSURLSession delegate queue"));
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(const NSURLRequest& request,
                                                                        NSURLSessionDataTask::CompletionHandler completion)
{
    // Each task shares this session's delegate queue, so the completions of one session run in
    // turn on that serial queue.
    return std::make_shared<NSURLSessionDataTask>(request, m_delegateQueue, std::move(completion));
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithURL(const NSURL& url, NSURLSessionDataTask::CompletionHandler completion)
{
    return dataTaskWithRequest(NSURLRequest(url), std::move(completion));
}
