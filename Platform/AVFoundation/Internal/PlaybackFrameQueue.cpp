#include "AVFoundation/Internal/PlaybackFrameQueue.h"

std::unique_ptr<PlaybackFrameQueue> PlaybackFrameQueue::open(const std::string& path, int streamIndex,
    std::string* error)
{
    auto decoder = FrameDecoder::open(path, streamIndex, error);
    if (!decoder)
        return nullptr;
    return std::unique_ptr<PlaybackFrameQueue>(new PlaybackFrameQueue(std::move(decoder), path, streamIndex));
}

PlaybackFrameQueue::PlaybackFrameQueue(std::unique_ptr<FrameDecoder> decoder, std::string path, int streamIndex)
    : m_path(std::move(path))
    , m_streamIndex(streamIndex)
    , m_decoder(std::move(decoder))
{
    m_thread = std::thread([this] { run(); });
}

PlaybackFrameQueue::~PlaybackFrameQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void PlaybackFrameQueue::prepare(CMTime time)
{
    if (!time.isNumeric())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_wanted = time;
        if (!isPositionedLocked() || needsRepositionLocked(time) || isFarAheadLocked(time))
            requestRepositionLocked(time);
    }
    m_changed.notify_all();
}

std::optional<FrameDecoder::Frame> PlaybackFrameQueue::frameAt(CMTime time)
{
    if (!time.isNumeric())
        return std::nullopt;
    std::unique_lock lock(m_mutex);
    m_wanted = time;
    while (!m_stopping) {
        if (isPositionedLocked()) {
            if (needsRepositionLocked(time)) {
                requestRepositionLocked(time);
                m_changed.notify_all();
                continue;
            }
            dropPassedFramesLocked();
            if (answersLocked()) {
                // The frame behind the answer may have been dropped: the decoder may go on.
                m_changed.notify_all();
                if (m_frames.empty())
                    return std::nullopt;
                return m_frames.front();
            }
        }
        m_changed.notify_all();
        m_changed.wait(lock);
    }
    return std::nullopt;
}

int PlaybackFrameQueue::decodedFrameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_decodedFrameCount;
}

int PlaybackFrameQueue::framesAhead() const
{
    std::lock_guard lock(m_mutex);
    return framesAheadLocked();
}

void PlaybackFrameQueue::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] {
        return m_stopping || (isPositionedLocked() && !m_working && !needsDecodingLocked());
    });
}

void PlaybackFrameQueue::requestRepositionLocked(CMTime time)
{
    ++m_requestedPosition;
    m_repositionTarget = time;
}

// Going back needs a seek unless the first frame in hand is where decoding began and nothing
// has been dropped since: then nothing earlier exists. Going forward only decodes on.
bool PlaybackFrameQueue::needsRepositionLocked(CMTime time) const
{
    if (m_frames.empty() || CMTimeCompare(time, m_frames.front().time) >= 0)
        return false;
    return m_droppedSincePositioned || CMTimeCompare(time, m_positionTarget) < 0;
}

// Decoding on is quicker than seeking for anything up to about a second ahead.
bool PlaybackFrameQueue::isFarAheadLocked(CMTime time) const
{
    CMTime reached = m_frames.empty() ? m_positionTarget : m_frames.back().time;
    if (!reached.isNumeric())
        reached = kCMTimeZero;
    return CMTimeGetSeconds(time) - CMTimeGetSeconds(reached) > 1.0;
}

// The front frame is the answer once the next one starts after the wanted time or none follows.
bool PlaybackFrameQueue::answersLocked() const
{
    return m_frames.size() >= 2 || m_ended;
}

bool PlaybackFrameQueue::needsDecodingLocked() const
{
    return !m_ended && framesAheadLocked() < maximumFramesAhead;
}

int PlaybackFrameQueue::framesAheadLocked() const
{
    int ahead = 0;
    for (const auto& frame : m_frames) {
        if (CMTimeCompare(frame.time, m_wanted) > 0)
            ++ahead;
    }
    return ahead;
}

void PlaybackFrameQueue::dropPassedFramesLocked()
{
    while (m_frames.size() >= 2 && CMTimeCompare(m_frames[1].time, m_wanted) <= 0) {
        m_frames.pop_front();
        m_droppedSincePositioned = true;
    }
}

void PlaybackFrameQueue::reposition(std::unique_lock<std::mutex>& lock)
{
    std::uint64_t position = m_requestedPosition;
    CMTime target = m_repositionTarget;
    m_frames.clear();
    m_ended = false;
    m_working = true;
    lock.unlock();
    bool sought = m_decoder->seek(target);
    if (!sought) {
        // A stream that cannot seek is read again from its start.
        if (auto decoder = FrameDecoder::open(m_path, m_streamIndex, nullptr))
            m_decoder = std::move(decoder);
    }
    lock.lock();
    m_working = false;
    m_position = position;
    m_positionTarget = sought ? target : kCMTimeNegativeInfinity;
    m_droppedSincePositioned = false;
}

void PlaybackFrameQueue::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!isPositionedLocked()) {
            reposition(lock);
            m_changed.notify_all();
            continue;
        }
        if (!needsDecodingLocked()) {
            m_changed.wait(lock);
            continue;
        }
        m_working = true;
        lock.unlock();
        auto frame = m_decoder->next();
        lock.lock();
        m_working = false;
        if (frame)
            ++m_decodedFrameCount;
        // A frame of a position given up while it was decoded is not kept.
        if (isPositionedLocked()) {
            if (frame) {
                m_frames.push_back(std::move(*frame));
                dropPassedFramesLocked();
            } else {
                m_ended = true;
            }
        }
        m_changed.notify_all();
    }
}
