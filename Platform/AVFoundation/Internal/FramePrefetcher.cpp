/*
 * Runs a FrameDecoder on a worker thread started by the constructor, keeping up to depth decoded
 * frames queued for next(). One mutex guards the queue and the end, stop and error flags, and one
 * condition variable wakes both sides: the worker when the queue falls below depth or a stop is
 * asked, the reader when a frame arrives or decoding ends.
 */
#include "AVFoundation/Internal/FramePrefetcher.h"

FramePrefetcher::FramePrefetcher(std::unique_ptr<FrameDecoder> decoder, int width, int height, std::size_t depth)
    : m_decoder(std::move(decoder))
    , m_width(width)
    , m_height(height)
    , m_depth(depth > 0 ? depth : 1)
{
    m_thread = std::thread([this] { run(); });
}

FramePrefetcher::~FramePrefetcher()
{
    stop();
}

void FramePrefetcher::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_frames.size() < m_depth; });
            if (m_stopping)
                return;
        }
        // Decoding runs unlocked: the reader takes ready frames meanwhile.
        auto frame = m_decoder->next(m_width, m_height);
        std::lock_guard lock(m_mutex);
        if (!frame) {
            m_ended = true;
            m_failed = m_decoder->failed();
            m_error = m_decoder->error();
            m_changed.notify_all();
            return;
        }
        if (m_stopping)
            return;
        m_frames.push_back(std::move(*frame));
        m_changed.notify_all();
    }
}

std::optional<FrameDecoder::Frame> FramePrefetcher::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopping || m_ended || !m_frames.empty(); });
    // After the end, frames still queued come out first.
    if (m_stopping || m_frames.empty())
        return std::nullopt;
    FrameDecoder::Frame frame = std::move(m_frames.front());
    m_frames.pop_front();
    m_changed.notify_all();
    return frame;
}

void FramePrefetcher::stop()
{
    std::deque<FrameDecoder::Frame> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_frames);
    }
    m_changed.notify_all();
    std::lock_guard joining(m_joinMutex);
    // The join mutex serializes concurrent stop() calls, and a stop from the worker itself skips
    // the join.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool FramePrefetcher::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

std::string FramePrefetcher::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}
