#pragma once

#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class MovieEncoder;

// Encodes admitted pictures on a thread of its own, so that whoever appends them can prepare
// the next one meanwhile. The queue holds a few pictures; each stays retained, and so out of
// its pool, until it has been encoded. The first failure stops encoding and is kept.
class EncodingQueue {
public:
    EncodingQueue(std::unique_ptr<MovieEncoder> encoder, std::size_t capacity);
    ~EncodingQueue();
    EncodingQueue(const EncodingQueue&) = delete;
    EncodingQueue& operator=(const EncodingQueue&) = delete;

    // Room for one more picture now.
    bool hasRoom() const;
    // Waits up to `timeout` for the encoder to make room; false when there is still none, or the
    // queue has failed or ended.
    bool waitForRoom(std::chrono::milliseconds timeout);

    // Checks the picture with the encoder and queues it; false (with `error`) when refused.
    bool push(std::size_t track, CVPixelBufferRef picture, CMTime time, std::string* error);

    // Encodes everything queued, then completes the file. Waits until that is done.
    bool finish(std::string* error);
    // Stops at once: queued pictures are dropped and the file is closed as it stands.
    void abandon();

    // The first encoding failure.
    std::optional<std::string> failure() const;

private:
    struct Picture {
        std::size_t track;
        CVPixelBufferRef buffer;
        CMTime time;
    };
    void run();
    bool acceptsLocked() const;
    // The picture being encoded counts too: it is still held.
    bool fullLocked() const;

    std::unique_ptr<MovieEncoder> m_encoder;
    const std::size_t m_capacity;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Picture> m_pictures;
    bool m_encoding { false };
    bool m_finishRequested { false };
    std::optional<bool> m_finishResult;
    std::string m_finishError;
    bool m_stopping { false };
    std::optional<std::string> m_failure;
    std::mutex m_joinMutex;
    std::thread m_thread;
};
