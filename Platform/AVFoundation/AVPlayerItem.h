#pragma once

#include "AVFoundation/AVAsset.h"
#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"
#include "Foundation/NSURL.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AVPlayerItemVideoOutput;
class PlaybackFrameQueue;

// Posted on the main thread, with the item as its object, when a player reaches the item's end.
inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

// An asset as a player presents it: a position on its own time line, moved by the player that
// plays it, and the outputs that take its pictures.
class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem> {
public:
    static std::shared_ptr<AVPlayerItem> make(std::shared_ptr<AVAsset> asset);
    static std::shared_ptr<AVPlayerItem> make(const NSURL& url);
    // The platform's spellings of make().
    static std::shared_ptr<AVPlayerItem> playerItemWithAsset(std::shared_ptr<AVAsset> asset) { return make(std::move(asset)); }
    static std::shared_ptr<AVPlayerItem> playerItemWithURL(const NSURL& url) { return make(url); }

    explicit AVPlayerItem(std::shared_ptr<AVAsset> asset);
    ~AVPlayerItem();

    const std::shared_ptr<AVAsset>& asset() const { return m_asset; }
    // The asset's duration; zero for a file that cannot be read.
    CMTime duration() const;
    CMTime currentTime() const;

    // An output belongs to one item; one already attached elsewhere is not added.
    void addOutput(const std::shared_ptr<AVPlayerItemVideoOutput>& output);
    std::vector<std::shared_ptr<AVPlayerItemVideoOutput>> outputs() const;

    // Frames decoded for playback so far, to check that decoding stays close to what is shown.
    int decodedFrameCount() const;

private:
    friend class AVPlayer;
    friend class AVPlayerItemVideoOutput;

    struct Frame {
        CVPixelBufferRef buffer;
        CMTime time;
    };

    // item time = anchor item time + (host time − anchor host time) × rate, within [0, duration].
    CMTime timeAtHostTime(double hostTime) const;
    // Restarts the time line at `itemTime` (clamped) from now, at `rate`.
    void setTimeline(CMTime itemTime, double rate);
    double rate() const;
    // Moves to `time` and makes the picture there new to every output.
    void seek(CMTime time, double rate);
    std::uint64_t seekCount() const;
    std::optional<Frame> frameAt(CMTime time);

    CMTime clampedLocked(CMTime time) const;
    PlaybackFrameQueue* framesLocked();

    std::shared_ptr<AVAsset> m_asset;
    mutable std::mutex m_mutex;
    mutable std::optional<CMTime> m_duration;
    CMTime m_anchorItemTime { kCMTimeZero };
    double m_anchorHostTime { 0 };
    double m_rate { 0 };
    std::uint64_t m_seekCount { 0 };
    std::vector<std::shared_ptr<AVPlayerItemVideoOutput>> m_outputs;
    std::unique_ptr<PlaybackFrameQueue> m_frames;
    bool m_framesUnavailable { false };
};
