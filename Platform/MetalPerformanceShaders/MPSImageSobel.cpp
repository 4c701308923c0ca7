#include "MetalPerformanceShaders/MPSImageSobel.h"

#include "MetalPerformanceShaders/MPSSourceRows.h"

#include "Metal/MTLCloneTargets.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Pixels are read and written as whole 32-bit words (byte 0 in the low bits), so that the loops
// run over contiguous words and vectorise.
MTL_CPU_CLONES void greyRow(const std::uint8_t* in, float* out, std::size_t width,
    float w0, float w1, float w2)
{
    for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t word;
        std::memcpy(&word, in + 4 * x, 4);
        out[x] = w0 * static_cast<float>(word & 255) + w1 * static_cast<float>((word >> 8) & 255)
            + w2 * static_cast<float>((word >> 16) & 255);
    }
}

// Gradient length at every x of one row, from the grey rows above, at and below it (each padded
// with one clamped value on either side). The 3 × 3 operator as its two passes: [1 2 1] down and
// [−1 0 1] down, then [−1 0 1] and [1 2 1] across.
MTL_CPU_CLONES void magnitudeRow(const float* above, const float* row,
    const float* below, float* smooth, float* slope, float* out, std::size_t width)
{
    for (std::size_t x = 0; x < width + 2; ++x) {
        smooth[x] = above[x] + 2 * row[x] + below[x];
        slope[x] = below[x] - above[x];
    }
    for (std::size_t x = 0; x < width; ++x) {
        float gx = smooth[x + 2] - smooth[x];
        float gy = slope[x] + 2 * slope[x + 1] + slope[x + 2];
        out[x] = std::sqrt(gx * gx + gy * gy);
    }
}

MTL_CPU_CLONES void writeGrey(const float* in, std::uint8_t* out, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        float v = in[x] + 0.5f;
        v = v < 255.0f ? v : 255.0f;
        auto value = static_cast<std::uint32_t>(static_cast<int>(v));
        std::uint32_t word = value * 0x010101u | 0xff000000u;
        std::memcpy(out + 4 * x, &word, 4);
    }
}

}

void MPSImageSobel::apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const
{
    std::size_t width = source.width();
    std::size_t height = source.height();
    if (width == 0 || height == 0)
        return;
    std::size_t stride = width + 2;
    // Byte order decides which weight meets which byte.
    bool bgra = source.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    float w0 = bgra ? m_colorTransform[2] : m_colorTransform[0];
    float w1 = m_colorTransform[1];
    float w2 = bgra ? m_colorTransform[0] : m_colorTransform[2];

    // Bands write rows that their neighbours read.
    MPSSourceRows rows(source, destination);
    // Each band keeps the grey of three rows, one clamped column on either side, turning each
    // source row grey once; only the two rows around a band's edges are turned grey twice.
    device.runParallel(height, 32, [&](std::size_t begin, std::size_t end) {
        std::vector<float> scratch(6 * stride);
        float* grey[3] = { scratch.data(), scratch.data() + stride, scratch.data() + 2 * stride };
        float* smooth = scratch.data() + 3 * stride;
        float* slope = scratch.data() + 4 * stride;
        float* magnitude = scratch.data() + 5 * stride;
        auto makeGrey = [&](float* row, long y) {
            greyRow(rows.clampedRow(y), row + 1, width, w0, w1, w2);
            row[0] = row[1];
            row[width + 1] = row[width];
        };
        auto first = static_cast<long>(begin);
        makeGrey(grey[0], first - 1);
        makeGrey(grey[1], first);
        for (std::size_t y = begin; y < end; ++y) {
            makeGrey(grey[2], static_cast<long>(y) + 1);
            magnitudeRow(grey[0], grey[1], grey[2], smooth, slope, magnitude, width);
            writeGrey(magnitude, destination.row(y), width);
            std::rotate(grey, grey + 1, grey + 3);
        }
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageSobel::copy() const
{
    return std::make_shared<MPSImageSobel>(*this);
}
