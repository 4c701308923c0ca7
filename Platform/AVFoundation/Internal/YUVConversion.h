#pragma once

#include <cstddef>
#include <cstdint>

// BGRA to 8-bit 4:2:0 planes with the BT.601 video-range matrix, the scaler's default, so that
// decoding converts back to the same colours; each chroma sample is the mean of a 2 × 2 block.
// Width and height must be even. It does what the general scaler does for a picture of the
// movie's own size, several times faster: this runs for every frame an export writes.
void convertBGRAToYUV420(const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width, int height,
    std::uint8_t* y, std::size_t yBytesPerRow, std::uint8_t* u, std::size_t uBytesPerRow, std::uint8_t* v,
    std::size_t vBytesPerRow);
