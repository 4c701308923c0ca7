#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"

#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Exact separable convolution in floats: a horizontal pass into a float image, then a vertical
// pass back to bytes. The kernel is cut at 3 sigma, which with the rounding keeps every channel
// within 2/255 of the untruncated Gaussian. Channels are interleaved, so the loops run over all
// four at once and the byte order does not matter.

namespace {

constexpr int maximumRadius = 2048;

// w[0] is the centre; w[k] the weight at distance k on either side. Sums to 1 over both sides.
std::vector<float> halfKernel(float sigma)
{
    int radius = std::clamp(static_cast<int>(std::ceil(3.0 * sigma)), 1, maximumRadius);
    std::vector<double> weights(radius + 1);
    double total = 0;
    for (int k = 0; k <= radius; ++k) {
        weights[k] = std::exp(-0.5 * k * k / (double(sigma) * sigma));
        total += k == 0 ? weights[k] : 2 * weights[k];
    }
    std::vector<float> half(radius + 1);
    for (int k = 0; k <= radius; ++k)
        half[k] = static_cast<float>(weights[k] / total);
    return half;
}

// out[j] = Σ w[|k|] · in[j + 4(r + k)], k in [-r, r]: `in` holds 4 channels of n/4 + 2r pixels.
__attribute__((target_clones("avx2", "default"))) void convolveRow(const float* in, float* out, std::size_t n,
    const float* w, int radius)
{
    const float* centre = in + 4 * radius;
    for (std::size_t j = 0; j < n; ++j)
        out[j] = w[0] * centre[j];
    for (int k = 1; k <= radius; ++k) {
        const float* left = centre - 4 * k;
        const float* right = centre + 4 * k;
        float weight = w[k];
        for (std::size_t j = 0; j < n; ++j)
            out[j] += weight * (left[j] + right[j]);
    }
}

// acc[j] = Σ w[|k|] · rows[k][j] over the 2r + 1 rows around one output row, clamped at the edges.
__attribute__((target_clones("avx2", "default"))) void convolveColumn(const float* const* rows, float* acc,
    std::size_t n, const float* w, int radius)
{
    const float* centre = rows[radius];
    for (std::size_t j = 0; j < n; ++j)
        acc[j] = w[0] * centre[j];
    for (int k = 1; k <= radius; ++k) {
        const float* above = rows[radius - k];
        const float* below = rows[radius + k];
        float weight = w[k];
        for (std::size_t j = 0; j < n; ++j)
            acc[j] += weight * (above[j] + below[j]);
    }
}

__attribute__((target_clones("avx2", "default"))) void toBytes(const float* in, std::uint8_t* out, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j)
        out[j] = static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, in[j])) + 0.5f);
}

}

void MPSImageGaussianBlur::apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const
{
    std::size_t width = source.width();
    std::size_t height = source.height();
    std::size_t n = 4 * width;
    if (!(m_sigma > 0) || !std::isfinite(m_sigma)) {
        for (std::size_t y = 0; y < height; ++y)
            std::memmove(destination.row(y), source.row(y), n);
        return;
    }
    std::vector<float> w = halfKernel(m_sigma);
    int radius = static_cast<int>(w.size()) - 1;

    // Kept between frames: the device runs its work on one thread, so this is the device's own.
    thread_local std::vector<float> horizontalScratch;
    // Bands on pool threads must see this thread's scratch, not their own.
    auto& horizontal = horizontalScratch;
    horizontal.resize(n * height);

    device.runParallel(height, 8, [&](std::size_t begin, std::size_t end) {
        std::vector<float> padded(4 * (width + 2 * radius));
        for (std::size_t y = begin; y < end; ++y) {
            const std::uint8_t* row = source.row(y);
            for (std::size_t i = 0; i < width + 2 * radius; ++i) {
                std::size_t x = static_cast<std::size_t>(
                    std::clamp<long>(static_cast<long>(i) - radius, 0, static_cast<long>(width) - 1));
                for (int c = 0; c < 4; ++c)
                    padded[4 * i + c] = row[4 * x + c];
            }
            convolveRow(padded.data(), horizontal.data() + y * n, n, w.data(), radius);
        }
    });

    // Column tiles keep the 2r + 1 rows of one tile in cache while an output row is summed.
    constexpr std::size_t tile = 512;
    device.runParallel(height, 4, [&](std::size_t begin, std::size_t end) {
        std::vector<const float*> rows(2 * radius + 1);
        std::vector<float> acc(tile);
        for (std::size_t x0 = 0; x0 < n; x0 += tile) {
            std::size_t count = std::min(tile, n - x0);
            for (std::size_t y = begin; y < end; ++y) {
                for (int k = -radius; k <= radius; ++k) {
                    long row = std::clamp<long>(static_cast<long>(y) + k, 0, static_cast<long>(height) - 1);
                    rows[k + radius] = horizontal.data() + row * n + x0;
                }
                convolveColumn(rows.data(), acc.data(), count, w.data(), radius);
                toBytes(acc.data(), destination.row(y) + x0, count);
            }
        }
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageGaussianBlur::copy() const
{
    return std::make_shared<MPSImageGaussianBlur>(*this);
}
