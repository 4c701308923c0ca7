#include "MetalPerformanceShaders/MPSImageSobel.h"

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
// with one clamped value on either side).
MTL_CPU_CLONES void magnitudeRow(const float* above, const float* row,
    const float* below, float* out, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        std::size_t l = x;
        std::size_t c = x + 1;
        std::size_t r = x + 2;
        float gx = (above[r] + 2 * row[r] + below[r]) - (above[l] + 2 * row[l] + below[l]);
        float gy = (below[l] + 2 * below[c] + below[r]) - (above[l] + 2 * above[c] + above[r]);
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
    std::size_t stride = width + 2;
    // Byte order decides which weight meets which byte.
    bool bgra = source.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    float w0 = bgra ? m_colorTransform[2] : m_colorTransform[0];
    float w1 = m_colorTransform[1];
    float w2 = bgra ? m_colorTransform[0] : m_colorTransform[2];

    // The grey image, one clamped column on either side; also what makes filtering in place safe.
    thread_local std::vector<float> greyScratch;
    // Bands on pool threads must see this thread's scratch, not their own.
    auto& grey = greyScratch;
    grey.resize(stride * height);
    device.runParallel(height, 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            float* row = grey.data() + y * stride;
            greyRow(source.row(y), row + 1, width, w0, w1, w2);
            row[0] = row[1];
            row[width + 1] = row[width];
        }
    });
    device.runParallel(height, 8, [&](std::size_t begin, std::size_t end) {
        std::vector<float> magnitude(width);
        for (std::size_t y = begin; y < end; ++y) {
            auto greyRowAt = [&](long at) {
                return grey.data() + std::clamp<long>(at, 0, static_cast<long>(height) - 1) * stride;
            };
            long row = static_cast<long>(y);
            magnitudeRow(greyRowAt(row - 1), greyRowAt(row), greyRowAt(row + 1), magnitude.data(), width);
            writeGrey(magnitude.data(), destination.row(y), width);
        }
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageSobel::copy() const
{
    return std::make_shared<MPSImageSobel>(*this);
}
