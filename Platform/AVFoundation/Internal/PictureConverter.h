#pragma once

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

// Converts and scales pictures between FFmpeg's layouts on all cores, as the ffmpeg command's
// scaler does; the destination may be memory the caller owns.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // `destination` must have its format, size and planes set; its memory is written in place.
    bool convert(const AVFrame& source, AVFrame& destination);

    // Points `frame` at caller-owned BGRA memory without taking ownership of it.
    static bool wrapBGRA(AVFrame& frame, std::uint8_t* memory, std::size_t bytesPerRow, int width, int height);

private:
    bool configure(const AVFrame& source, const AVFrame& destination);

    SwsContext* m_context { nullptr };
    int m_sourceWidth { 0 }, m_sourceHeight { 0 }, m_sourceFormat { -1 };
    int m_destinationWidth { 0 }, m_destinationHeight { 0 }, m_destinationFormat { -1 };
};
