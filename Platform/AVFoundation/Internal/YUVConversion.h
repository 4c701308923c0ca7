#pragma once

#include "AVFoundation/Internal/YCbCrEncoding.h"

#include <cstddef>
#include <cstdint>

// BGRA to 8-bit 4:2:0 planes in the video range with the given matrix; each chroma sample is the
// mean of its 2 × 2 block (of the pixels there are, at an odd width or height). Chroma planes hold
// (width + 1) / 2 × (height + 1) / 2 samples. It does what the general scaler does for a picture
// of the movie's own size, several times faster: this runs for every frame an export writes.
void convertBGRAToYUV420(YCbCrMatrix matrix, const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width,
    int height, std::uint8_t* y, std::size_t yBytesPerRow, std::uint8_t* u, std::size_t uBytesPerRow, std::uint8_t* v,
    std::size_t vBytesPerRow);

// 8-bit 4:2:0 planes to opaque BGRA with the given matrix and range; each chroma sample serves its
// 2 × 2 block. Accurate to the rounding of the result, which the libraries' fast paths are not
// for saturated colours; this runs for every frame a reader decodes.
void convertYUV420ToBGRA(YCbCrEncoding encoding, const std::uint8_t* y, std::size_t yBytesPerRow,
    const std::uint8_t* u, std::size_t uBytesPerRow, const std::uint8_t* v, std::size_t vBytesPerRow, int width,
    int height, std::uint8_t* bgra, std::size_t bgraBytesPerRow);
