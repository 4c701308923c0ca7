/*
 * Keeps an item's position as a linear time line, anchored at an item time and a host clock time
 * and moving at a rate, and hands decoded pictures to outputs from a frame queue opened on first
 * use. The player moves the time line through setTimeline and seek, and outputs read it through
 * timeAtHostTime and frameAt. One mutex guards the anchors, rate, seek count, output list and
 * frame queue pointer. The duration is read from the asset once and cached. Methods ending in
 * Locked expect the mutex held and the duration already cached.
 */
#include "AVFoundation/AVPlayerItem.h"

#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/AVPlayerItemVideoOutput.h"
#include "AVFoundation/Internal/PlaybackFrameQueue.h"
#include "Foundation/Clock.h"

#include <algorithm>

namespace {

// Fine enough for every common frame rate (24, 25, 30, 60, 29.97) to fall on whole ticks, so
// that a refresh landing on a frame boundary is not moved across it by rounding of host time.
constexpr std::int32_t hostTimeScale = 90000;

}

std::shared_ptr<AVPlayerItem> AVPlayerItem::make(std::shared_ptr<AVAsset> asset)
{
    if (!asset)
        return nullptr;
    return std::make_shared<AVPlayerItem>(std::move(asset));
}

std::shared_ptr<AVPlayerItem> AVPlayerItem::make(const NSURL& url)
{
    return make(AVURLAsset::make(url));
}

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVAsset> asset)
    : m_asset(std::move(asset))
    , m_anchorHostTime(Clock::seconds())
{
}

AVPlayerItem::~AVPlayerItem() = default;

CMTime AVPlayerItem::duration() const
{
    std::lock_guard lock(m_mutex);
    if (!m_duration) {
        CMTime duration = m_asset->duration();
        // A non-numeric or non-positive duration is cached as zero, so clamping then pins every
        // position to 0.
        m_duration = duration.isNumeric() && CMTimeCompare(duration, kCMTimeZero) > 0 ? duration : kCMTimeZero;
    }
    return *m_duration;
}

CMTime AVPlayerItem::currentTime() const
{
    return timeAtHostTime(Clock::seconds());
}

CMTime AVPlayerItem::clampedLocked(CMTime time) const
{
    if (!time.isNumeric() || CMTimeCompare(time, kCMTimeZero) < 0)
        return kCMTimeZero;
    // This dereferences the cache, which is why every caller runs duration() first.
    if (CMTimeCompare(time, *m_duration) > 0)
        return *m_duration;
    return time;
}

CMTime AVPlayerItem::timeAtHostTime(double hostTime) const
{
    // The cache is filled before locking because duration() takes the same non-recursive mutex and
    // cannot be called while it is held.
    duration();
    std::lock_guard lock(m_mutex);
    if (m_rate == 0)
        return clampedLocked(m_anchorItemTime);
    // Example: anchored at 2 s, 1.5 s of host time later at rate 2 gives 2 + 3 = 5 s, which is
    // then clamped to [0, duration].
    CMTime elapsed = CMTimeMakeWithSeconds((hostTime - m_anchorHostTime) * m_rate, hostTimeScale);
    return clampedLocked(CMTimeAdd(m_anchorItemTime, elapsed));
}

void AVPlayerItem::setTimeline(CMTime itemTime, double rate)
{
    duration();
    std::lock_guard lock(m_mutex);
    m_anchorItemTime = clampedLocked(itemTime);
    m_anchorHostTime = Clock::seconds();
    m_rate = rate;
}

double AVPlayerItem::rate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

void AVPlayerItem::seek(CMTime time, double rate)
{
    setTimeline(time, rate);
    std::lock_guard lock(m_mutex);
    // Outputs compare against this count, so after a seek a picture with the same frame time still
    // counts as new.
    ++m_seekCount;
    // The decoder is positioned at the clamped anchor, not the raw requested time, and this may
    // open the queue.
    if (auto* frames = framesLocked())
        frames->prepare(m_anchorItemTime);
}

std::uint64_t AVPlayerItem::seekCount() const
{
    std::lock_guard lock(m_mutex);
    return m_seekCount;
}

void AVPlayerItem::addOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output)
{
    if (!output)
        return;
    auto owner = output->m_item.lock();
    // An output owned by another live item is refused; one whose item is gone has an expired
    // pointer and can be taken over.
    if (owner && owner.get() != this)
        return;
    std::lock_guard lock(m_mutex);
    // Adding the same output twice does nothing.
    if (std::find(m_outputs.begin(), m_outputs.end(), output) != m_outputs.end())
        return;
    output->m_item = weak_from_this();
    m_outputs.push_back(output);
}

std::vector<std::shared_ptr<AVPlayerItemVideoOutput>> AVPlayerItem::outputs() const
{
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

int AVPlayerItem::decodedFrameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_frames ? m_frames->decodedFrameCount() : 0;
}

// Decoding starts when a picture is first needed, at the first video track that can be decoded.
PlaybackFrameQueue* AVPlayerItem::framesLocked()
{
    // Success and failure are both remembered, so the asset's video tracks are scanned at most
    // once per item.
    if (m_frames || m_framesUnavailable)
        return m_frames.get();
    for (const auto& track : m_asset->tracksWithMediaType(AVMediaTypeVideo)) {
        if (!track->isPlayable())
            continue;
        // A playable track that fails to open is passed over for the next one.
        m_frames = PlaybackFrameQueue::open(m_asset->filePath(), track->streamIndex(), nullptr);
        if (m_frames)
            return m_frames.get();
    }
    m_framesUnavailable = true;
    return nullptr;
}

std::optional<AVPlayerItem::Frame> AVPlayerItem::frameAt(CMTime time)
{
    PlaybackFrameQueue* frames;
    {
        std::lock_guard lock(m_mutex);
        // Only the lookup or opening of the queue is locked, so timeline reads are not held up
        // while a frame is awaited.
        frames = framesLocked();
    }
    if (!frames)
        return std::nullopt;
    // The queue lives as long as the item and waits on its own lock, not on the item's.
    auto frame = frames->frameAt(time);
    if (!frame)
        return std::nullopt;
    return Frame { std::move(frame->buffer), frame->time };
}
