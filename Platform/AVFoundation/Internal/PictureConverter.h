#pragma once

#include "AVFoundation/Internal/YCbCrEncoding.h"

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

// Converts and scales pictures between FFmpeg's layouts, with the matrix and range the caller
// names; the destination may be memory the caller owns. 4:2:0 to BGRA of the same size, what
// every decoded frame needs, has a loop of its own; the rest goes through the scaler, on all cores.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // `destination` must have its format, size and planes set; its memory is written in place.
    // A YUV source is read, and a YUV destination written, with `encoding`.
    bool convert(const AVFrame& source, AVFrame& destination, YCbCrEncoding encoding);

    // Points `frame` at caller-owned BGRA memory without taking ownership of it.
    static bool wrapBGRA(AVFrame& frame, std::uint8_t* memory, std::size_t bytesPerRow, int width, int height);

private:
    bool configure(const AVFrame& source, const AVFrame& destination, YCbCrEncoding encoding);

    SwsContext* m_context { nullptr };
    int m_sourceWidth { 0 }, m_sourceHeight { 0 }, m_sourceFormat { -1 };
    int m_destinationWidth { 0 }, m_destinationHeight { 0 }, m_destinationFormat { -1 };
    YCbCrEncoding m_encoding;
};
