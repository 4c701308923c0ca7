#pragma once

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"

#include <memory>
#include <string>
#include <vector>

// Encodes BGRA pictures to H.264 and muxes them into a QuickTime or MPEG-4 file. admit() and
// encode() may run on different threads, each on one thread at a time.
class MovieEncoder {
public:
    struct VideoTrack {
        int width { 0 };
        int height { 0 };
        CGAffineTransform transform {};
    };
    struct MetadataEntry {
        std::string key;
        std::string value;
    };
    enum class Container { QuickTime, MPEG4 };

    // Opens the file and writes its header. Null with `error` set on failure; nothing is left open.
    static std::unique_ptr<MovieEncoder> create(const std::string& path, Container container,
        const std::vector<VideoTrack>& tracks, const std::vector<MetadataEntry>& metadata, std::string* error);
    ~MovieEncoder();

    // Checks that a picture can go in at `time` (BGRA, after the previous picture's time) and
    // takes note of the time. A refused picture leaves the movie unharmed.
    bool admit(std::size_t track, const CVPixelBuffer& picture, CMTime time, std::string* error);
    // Encodes an admitted picture, relative to the start of the movie. False when encoding or
    // writing failed: the movie cannot be completed then.
    bool encode(std::size_t track, const CVPixelBuffer& picture, CMTime time, std::string* error);
    // Drains the encoders and completes the file.
    bool finish(std::string* error);

    struct State;

private:
    explicit MovieEncoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};
