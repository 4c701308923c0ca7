#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"

#include "Metal/MTLCloneTargets.h"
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

// The 8-float values never cross a function boundary that is not inlined, so the note about
// their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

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

// Eight floats as one value; loads and stores through it need no alignment. The default build
// splits it into two 4-float halves.
typedef float floats8 __attribute__((vector_size(32), aligned(4)));

__attribute__((always_inline)) inline floats8 load8(const float* p) { return *reinterpret_cast<const floats8*>(p); }
__attribute__((always_inline)) inline void store8(float* p, floats8 v) { *reinterpret_cast<floats8*>(p) = v; }

// Outputs are summed 32 at a time in four registers while every tap is added, so each output is
// stored once instead of once per tap.
constexpr std::size_t block = 32;

// out[j] = Σ w[|k|] · in[j + 4(r + k)], k in [-r, r]: `in` holds 4 channels of n/4 + 2r pixels.
MTL_CPU_CLONES void convolveRow(const float* in, float* out, std::size_t n,
    const float* w, int radius)
{
    const float* centre = in + 4 * radius;
    std::size_t j0 = 0;
    for (; j0 + block <= n; j0 += block) {
        const float* c = centre + j0;
        floats8 a0 = load8(c) * w[0], a1 = load8(c + 8) * w[0], a2 = load8(c + 16) * w[0], a3 = load8(c + 24) * w[0];
        for (int k = 1; k <= radius; ++k) {
            const float* l = c - 4 * k;
            const float* r = c + 4 * k;
            float weight = w[k];
            a0 += (load8(l) + load8(r)) * weight;
            a1 += (load8(l + 8) + load8(r + 8)) * weight;
            a2 += (load8(l + 16) + load8(r + 16)) * weight;
            a3 += (load8(l + 24) + load8(r + 24)) * weight;
        }
        store8(out + j0, a0);
        store8(out + j0 + 8, a1);
        store8(out + j0 + 16, a2);
        store8(out + j0 + 24, a3);
    }
    for (std::size_t j = j0; j < n; ++j) {
        float sum = w[0] * centre[j];
        for (int k = 1; k <= radius; ++k)
            sum += w[k] * (centre[j - 4 * k] + centre[j + 4 * k]);
        out[j] = sum;
    }
}

inline std::uint8_t toByte(float x)
{
    // Written so that it vectorises: no direct float-to-byte conversion.
    float v = x + 0.5f;
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

// One output row: Σ w[|k|] · rows[r + k][j] over the 2r + 1 rows around it, clamped at the edges.
MTL_CPU_CLONES void convolveColumn(const float* const* rows, std::uint8_t* out,
    std::size_t n, const float* w, int radius)
{
    const float* centre = rows[radius];
    std::size_t j0 = 0;
    for (; j0 + block <= n; j0 += block) {
        const float* c = centre + j0;
        floats8 a0 = load8(c) * w[0], a1 = load8(c + 8) * w[0], a2 = load8(c + 16) * w[0], a3 = load8(c + 24) * w[0];
        for (int k = 1; k <= radius; ++k) {
            const float* u = rows[radius - k] + j0;
            const float* d = rows[radius + k] + j0;
            float weight = w[k];
            a0 += (load8(u) + load8(d)) * weight;
            a1 += (load8(u + 8) + load8(d + 8)) * weight;
            a2 += (load8(u + 16) + load8(d + 16)) * weight;
            a3 += (load8(u + 24) + load8(d + 24)) * weight;
        }
        float sums[block];
        store8(sums, a0);
        store8(sums + 8, a1);
        store8(sums + 16, a2);
        store8(sums + 24, a3);
        for (std::size_t b = 0; b < block; ++b)
            out[j0 + b] = toByte(sums[b]);
    }
    for (std::size_t j = j0; j < n; ++j) {
        float sum = w[0] * centre[j];
        for (int k = 1; k <= radius; ++k)
            sum += w[k] * (rows[radius - k][j] + rows[radius + k][j]);
        out[j] = toByte(sum);
    }
}

MTL_CPU_CLONES void toFloats(const std::uint8_t* in, float* out, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j)
        out[j] = in[j];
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

    // Each band blurs its own rows across into scratch of its thread (kept between frames), with
    // the rows the vertical pass reaches beyond the band, then sums down: one hand-over per frame
    // instead of two. Few bands keep the repeated margin rows small.
    std::size_t grain = std::max<std::size_t>(16, height / (2 * device.parallelThreadCount()));
    // Bands read rows that other bands write: filtering in place reads from a copy.
    thread_local std::vector<std::uint8_t> snapshotScratch;
    auto& snapshot = snapshotScratch;
    bool inPlace = &source == &destination;
    if (inPlace) {
        snapshot.resize(n * height);
        for (std::size_t y = 0; y < height; ++y)
            std::memcpy(snapshot.data() + y * n, source.row(y), n);
    }
    auto sourceRow = [&](std::size_t y) { return inPlace ? snapshot.data() + y * n : source.row(y); };
    device.runParallel(height, grain, [&](std::size_t begin, std::size_t end) {
        long first = std::max(0L, static_cast<long>(begin) - radius);
        long last = std::min(static_cast<long>(height), static_cast<long>(end) + radius);
        thread_local std::vector<float> acrossScratch;
        auto& across = acrossScratch;
        across.resize(static_cast<std::size_t>(last - first) * n);
        std::vector<float> padded(4 * (width + 2 * radius));
        float* middle = padded.data() + 4 * radius;
        for (long y = first; y < last; ++y) {
            toFloats(sourceRow(static_cast<std::size_t>(y)), middle, n);
            // The edge pixels repeated out to the kernel's reach.
            for (int i = 1; i <= radius; ++i) {
                std::copy(middle, middle + 4, middle - 4 * i);
                std::copy(middle + n - 4, middle + n, middle + n - 4 + 4 * i);
            }
            convolveRow(padded.data(), across.data() + (y - first) * n, n, w.data(), radius);
        }
        // Column tiles keep the 2r + 1 row pieces of one tile in cache while the band walks down.
        constexpr std::size_t tile = 512;
        std::vector<const float*> rows(2 * radius + 1);
        for (std::size_t x0 = 0; x0 < n; x0 += tile) {
            std::size_t count = std::min(tile, n - x0);
            for (std::size_t y = begin; y < end; ++y) {
                for (int k = -radius; k <= radius; ++k) {
                    long row = std::clamp<long>(static_cast<long>(y) + k, 0, static_cast<long>(height) - 1);
                    rows[k + radius] = across.data() + (row - first) * n + x0;
                }
                convolveColumn(rows.data(), destination.row(y) + x0, count, w.data(), radius);
            }
        }
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageGaussianBlur::copy() const
{
    return std::make_shared<MPSImageGaussianBlur>(*this);
}
