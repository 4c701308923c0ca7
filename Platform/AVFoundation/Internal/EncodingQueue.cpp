/*
 * Hands pictures from producers to a worker thread: push admits and queues them under one mutex,
 * and the worker started in the constructor encodes them one at a time outside the lock, then
 * completes the file once finish is requested and the queue is empty. A single condition variable
 * carries every change (room freed, picture queued, failure, finish result, stop), so each waiter
 * rechecks its own predicate. Capacity counts the picture being encoded, so push and waitForRoom
 * block when it is reached. abandon, which the destructor also runs, stops and joins the worker
 * and then destroys the encoder.
 */
#include "AVFoundation/Internal/EncodingQueue.h"

#include "AVFoundation/Internal/MovieEncoder.h"

EncodingQueue::EncodingQueue(std::unique_ptr<MovieEncoder> encoder, std::size_t capacity)
    : m_encoder(std::move(encoder))
    , m_capacity(capacity > 0 ? capacity : 1)
{
    // m_thread is declared last, so every member run() reads is initialised before the thread
    // starts.
    m_thread = std::thread([this] { run(); });
}

EncodingQueue::~EncodingQueue()
{
    abandon();
}

bool EncodingQueue::hasRoom() const
{
    std::lock_guard lock(m_mutex);
    return acceptsLocked() && !fullLocked();
}

bool EncodingQueue::acceptsLocked() const
{
    return !m_stopping && !m_finishRequested && !m_failure;
}

bool EncodingQueue::fullLocked() const
{
    return m_pictures.size() + (m_encoding ? 1 : 0) >= m_capacity;
}

bool EncodingQueue::waitForRoom(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return !acceptsLocked() || !fullLocked(); });
    return acceptsLocked() && !fullLocked();
}

bool EncodingQueue::push(std::size_t track, CVPixelBufferRef picture, CMTime time, std::string* error)
{
    auto refuse = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!picture)
        return refuse("no picture");
    std::unique_lock lock(m_mutex);
    // A caller that appends without waiting for readiness is held here: memory stays bounded.
    m_changed.wait(lock, [this] { return !acceptsLocked() || !fullLocked(); });
    if (m_stopping || m_finishRequested)
        return refuse("the movie is finished");
    if (m_failure)
        return refuse(*m_failure);
    // A picture the encoder refuses is not queued, and the encoder's own message is left in
    // `error`.
    if (!m_encoder->admit(track, *picture, time, error))
        return false;
    m_pictures.push_back({ track, std::move(picture), time });
    m_changed.notify_all();
    return true;
}

void EncodingQueue::run()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopping || m_finishRequested || !m_pictures.empty(); });
        if (m_stopping)
            return;
        if (m_pictures.empty()) {
            // Reached only once every queued picture has been taken; a recorded failure skips the
            // encoder's finish and reports that failure instead.
            bool failed = m_failure.has_value();
            lock.unlock();
            std::string message;
            bool finished = !failed && m_encoder->finish(&message);
            lock.lock();
            m_finishResult = finished;
            m_finishError = failed ? *m_failure : message;
            m_changed.notify_all();
            return;
        }
        Picture picture = std::move(m_pictures.front());
        m_pictures.pop_front();
        m_encoding = true;
        bool failed = m_failure.has_value();
        lock.unlock();
        std::string message;
        // After a failure the rest is let go unencoded, so that nobody waits on a dead encoder.
        bool encoded = failed || m_encoder->encode(picture.track, *picture.buffer, picture.time, &message);
        // The buffer is released before m_encoding is cleared, so producers told there is room
        // find it already returned.
        picture.buffer.reset();
        lock.lock();
        m_encoding = false;
        if (!encoded && !m_failure)
            m_failure = message;
        m_changed.notify_all();
    }
}

bool EncodingQueue::finish(std::string* error)
{
    std::unique_lock lock(m_mutex);
    if (m_stopping) {
        if (error)
            *error = "the movie was abandoned";
        return false;
    }
    m_finishRequested = true;
    m_changed.notify_all();
    // abandon also wakes this wait, and with no result the movie is reported as abandoned.
    m_changed.wait(lock, [this] { return m_stopping || m_finishResult.has_value(); });
    if (m_finishResult && *m_finishResult)
        return true;
    if (error)
        *error = m_finishResult ? m_finishError : "the movie was abandoned";
    return false;
}

void EncodingQueue::abandon()
{
    std::deque<Picture> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_pictures);
    }
    m_changed.notify_all();
    // Serialises concurrent abandon calls, such as an explicit call and the destructor, so join
    // runs once and the later caller finds the thread no longer joinable.
    std::lock_guard joining(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
    // Closes the file as it stands.
    m_encoder.reset();
}

std::optional<std::string> EncodingQueue::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}
