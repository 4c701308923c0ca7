#include "AVFoundation/Internal/YUVConversion.h"

// Luma and chroma go in separate passes of simple loops, which the compiler vectorises.
void convertBGRAToYUV420(const std::uint8_t* bgra, std::size_t bgraBytesPerRow, int width, int height,
    std::uint8_t* y, std::size_t yBytesPerRow, std::uint8_t* u, std::size_t uBytesPerRow, std::uint8_t* v,
    std::size_t vBytesPerRow)
{
    // BT.601 video range in 8.8 fixed point: Y in 16...235.
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* __restrict in = bgra + static_cast<std::size_t>(row) * bgraBytesPerRow;
        std::uint8_t* __restrict out = y + static_cast<std::size_t>(row) * yBytesPerRow;
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint8_t>(((66 * in[4 * x + 2] + 129 * in[4 * x + 1] + 25 * in[4 * x] + 128) >> 8) + 16);
    }
    // U and V in 16...240 from sums of 2 × 2 pixels, hence two more bits of shift.
    for (int row = 0; row + 1 < height; row += 2) {
        const std::uint8_t* __restrict top = bgra + static_cast<std::size_t>(row) * bgraBytesPerRow;
        const std::uint8_t* __restrict bottom = top + bgraBytesPerRow;
        std::uint8_t* __restrict uRow = u + static_cast<std::size_t>(row / 2) * uBytesPerRow;
        std::uint8_t* __restrict vRow = v + static_cast<std::size_t>(row / 2) * vBytesPerRow;
        for (int x = 0; x < width / 2; ++x) {
            int b = top[8 * x] + top[8 * x + 4] + bottom[8 * x] + bottom[8 * x + 4];
            int g = top[8 * x + 1] + top[8 * x + 5] + bottom[8 * x + 1] + bottom[8 * x + 5];
            int r = top[8 * x + 2] + top[8 * x + 6] + bottom[8 * x + 2] + bottom[8 * x + 6];
            uRow[x] = static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
            vRow[x] = static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
        }
    }
}
