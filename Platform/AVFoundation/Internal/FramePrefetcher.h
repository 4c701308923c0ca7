#pragma once

#include "AVFoundation/Internal/FrameDecoder.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Decodes a few frames ahead of its reader on a thread of its own, so that a reader that asks
// for one frame at a time mostly finds it ready while it works on the previous one.
class FramePrefetcher {
public:
    // Frames come out scaled to width × height, or at the stream's size where these are 0.
    FramePrefetcher(std::unique_ptr<FrameDecoder> decoder, int width, int height, std::size_t depth);
    ~FramePrefetcher();
    FramePrefetcher(const FramePrefetcher&) = delete;
    FramePrefetcher& operator=(const FramePrefetcher&) = delete;

    // The next frame in presentation order, waiting for the decoder when none is ready; nothing
    // at the end of the stream, after a fatal error, or once stopped.
    std::optional<FrameDecoder::Frame> next();
    // Ends decoding now and drops the frames decoded ahead; waiting readers get nothing.
    void stop();

    // Why decoding ended, once next() has given nothing.
    bool failed() const;
    std::string error() const;

private:
    void run();

    std::unique_ptr<FrameDecoder> m_decoder;
    const int m_width;
    const int m_height;
    const std::size_t m_depth;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<FrameDecoder::Frame> m_frames;
    bool m_ended { false };
    bool m_stopping { false };
    bool m_failed { false };
    std::string m_error;
    std::mutex m_joinMutex;
    std::thread m_thread;
};
