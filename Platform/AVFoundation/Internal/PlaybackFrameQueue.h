#pragma once

#include "AVFoundation/Internal/FrameDecoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The frames a player item shows, decoded on a thread of their own at most a few frames ahead
// of the time last asked for. An answer never depends on how fast the decoder is: a question
// waits until the frames it needs are there.
class PlaybackFrameQueue {
public:
    static constexpr int maximumFramesAhead = 3;

    // Null with `error` set when the stream cannot be decoded.
    static std::unique_ptr<PlaybackFrameQueue> open(const std::string& path, int streamIndex, std::string* error);
    ~PlaybackFrameQueue();
    PlaybackFrameQueue(const PlaybackFrameQueue&) = delete;
    PlaybackFrameQueue& operator=(const PlaybackFrameQueue&) = delete;

    // Moves decoding to `time` without waiting for it, as a seek does: by seeking backwards or
    // far ahead, by decoding on otherwise.
    void prepare(CMTime time);
    // The frame on screen at `time`: the last one that starts at or before it, or the first one
    // for an earlier time. Nothing when the stream has no frame.
    std::optional<FrameDecoder::Frame> frameAt(CMTime time);

    // Frames the decoder has produced so far, and those held beyond the one at the time last
    // asked for: what the decode-ahead bound is measured with.
    int decodedFrameCount() const;
    int framesAhead() const;
    // Returns once the decoder has nothing left to do until the next question.
    void waitUntilIdle();

private:
    PlaybackFrameQueue(std::unique_ptr<FrameDecoder> decoder, std::string path, int streamIndex);

    void run();
    void reposition(std::unique_lock<std::mutex>& lock);
    void requestRepositionLocked(CMTime time);
    bool needsRepositionLocked(CMTime time) const;
    bool isFarAheadLocked(CMTime time) const;
    bool isPositionedLocked() const { return m_position == m_requestedPosition; }
    bool answersLocked() const;
    bool needsDecodingLocked() const;
    int framesAheadLocked() const;
    void dropPassedFramesLocked();

    std::string m_path;
    int m_streamIndex;
    // Touched by the decoding thread only.
    std::unique_ptr<FrameDecoder> m_decoder;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FrameDecoder::Frame> m_frames;
    CMTime m_wanted { kCMTimeZero };
    // A seek is asked for by bumping the requested position; the frames belong to m_position.
    std::uint64_t m_requestedPosition { 0 };
    std::uint64_t m_position { 0 };
    CMTime m_repositionTarget { kCMTimeZero };
    CMTime m_positionTarget { kCMTimeNegativeInfinity };
    bool m_droppedSincePositioned { false };
    bool m_ended { false };
    bool m_working { false };
    bool m_stopping { false };
    int m_decodedFrameCount { 0 };
    std::thread m_thread;
};
