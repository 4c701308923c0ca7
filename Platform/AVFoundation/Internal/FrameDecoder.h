#pragma once

#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"

#include <memory>
#include <optional>
#include <string>

// Decodes one video stream of a file into BGRA pixel buffers, in presentation order.
class FrameDecoder {
public:
    struct Frame {
        CVPixelBufferRef buffer;
        CMTime time;
        CMTime duration;
    };

    // Null with `error` set when the file or the stream cannot be decoded.
    static std::unique_ptr<FrameDecoder> open(const std::string& path, int streamIndex, std::string* error);
    ~FrameDecoder();

    // The next frame at the stream's own size; nothing at the end or after a fatal error.
    std::optional<Frame> next();
    // As next(), scaled to width × height.
    std::optional<Frame> next(int width, int height);
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }

    // Restarts decoding at the key frame at or before `time`.
    bool seek(CMTime time);

    struct State;

private:
    explicit FrameDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
    bool m_failed { false };
    std::string m_error;
};
