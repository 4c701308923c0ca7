#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"

#include "MetalPerformanceShaders/MPSSourceRows.h"

#include "Metal/MTLCloneTargets.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Exact separable convolution in floats, cut at 3 sigma, which with the rounding keeps every
// channel within 2/255 of the untruncated Gaussian. The picture is walked in column tiles: a
// tile's rows are blurred across into planes of one channel each, small enough to stay in the
// core's cache while the same tile is summed down. Planes let the loops run over neighbouring
// pixels of one channel, and let opaque pictures skip their alpha and grey ones two of their
// colour channels.

// The 16-float values never cross a function boundary that is not inlined, so the note about
// their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int maximumRadius = 2048;

// w[0] is the centre; w[k] the weight at distance k on either side. Sums to 1 over both sides.
std::vector<float> halfKernel(float sigma)
{
    // Clamped before the conversion: a huge sigma has no int.
    int radius = static_cast<int>(std::clamp(std::ceil(3.0 * sigma), 1.0, double(maximumRadius)));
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

// Sixteen floats as one value; loads and stores through it need no alignment. Narrower targets
// split it into halves or quarters.
typedef float floats16 __attribute__((vector_size(64), aligned(4)));

[[gnu::always_inline]] inline floats16 load16(const float* p) { return *reinterpret_cast<const floats16*>(p); }
[[gnu::always_inline]] inline void store16(float* p, floats16 v) { *reinterpret_cast<floats16*>(p) = v; }

// Every output is summed in a register over all taps and stored once; four vectors side by side
// keep four sums in flight.
constexpr std::size_t block = 64;
// Pixels per column tile.
constexpr std::size_t tileWidth = 128;
// Rows ahead of the one being read whose bytes are asked for.
constexpr std::size_t prefetchDistance = 6;

// out[j] = Σ w[|k|] · centre[j + k · stride], k in [-r, r]: one row summed down.
MTL_CPU_CLONES void convolveColumn(const float* centre, std::size_t stride, float* out, std::size_t n, const float* w,
    int radius)
{
    std::size_t j0 = 0;
    for (; j0 + block <= n; j0 += block) {
        const float* c = centre + j0;
        floats16 a0 = load16(c) * w[0], a1 = load16(c + 16) * w[0], a2 = load16(c + 32) * w[0], a3 = load16(c + 48) * w[0];
        for (int k = 1; k <= radius; ++k) {
            const float* u = c - k * stride;
            const float* d = c + k * stride;
            float weight = w[k];
            a0 += (load16(u) + load16(d)) * weight;
            a1 += (load16(u + 16) + load16(d + 16)) * weight;
            a2 += (load16(u + 32) + load16(d + 32)) * weight;
            a3 += (load16(u + 48) + load16(d + 48)) * weight;
        }
        store16(out + j0, a0);
        store16(out + j0 + 16, a1);
        store16(out + j0 + 32, a2);
        store16(out + j0 + 48, a3);
    }
    for (std::size_t j = j0; j < n; ++j) {
        // Taps above are reached by stepping back from the pixel: an index j - k · stride would
        // wrap around below zero first.
        const float* c = centre + j;
        float sum = w[0] * *c;
        for (int k = 1; k <= radius; ++k)
            sum += w[k] * (*(c - k * stride) + *(c + k * stride));
        out[j] = sum;
    }
}

// out[j] = Σ w[|k|] · in[j + r + k], k in [-r, r]: `in` holds n + 2r values of one channel.
MTL_CPU_CLONES void convolveRow(const float* in, float* out, std::size_t n, const float* w, int radius)
{
    convolveColumn(in + radius, 1, out, n, w, radius);
}

// What the blur may leave out of a row's sums: alpha when it is opaque, two colour channels
// when all three are the same.
struct RowKind {
    bool opaque { true };
    bool grey { true };
};

// Which planes a tile still sums: colour 1 and 2 unless grey so far, alpha unless opaque so far.
struct PlaneSet {
    bool colour { false };
    bool alpha { false };
};

// Pixels as whole 32-bit words, byte c of each into plane c for the planes asked for; plane 0
// always.
MTL_CPU_CLONES RowKind unpack(const std::uint8_t* in, std::size_t n, float* const* planes, PlaneSet wanted)
{
    float* p0 = planes[0];
    std::uint32_t all = 0xffffffffu;
    std::uint32_t colourDifferences = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t word;
        std::memcpy(&word, in + 4 * i, 4);
        all &= word;
        colourDifferences |= (word ^ (word >> 8)) & 0xffff;
        p0[i] = static_cast<float>(word & 255);
    }
    if (wanted.colour) {
        float* p1 = planes[1];
        float* p2 = planes[2];
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word;
            std::memcpy(&word, in + 4 * i, 4);
            p1[i] = static_cast<float>((word >> 8) & 255);
            p2[i] = static_cast<float>((word >> 16) & 255);
        }
    }
    if (wanted.alpha) {
        float* p3 = planes[3];
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word;
            std::memcpy(&word, in + 4 * i, 4);
            p3[i] = static_cast<float>(word >> 24);
        }
    }
    return { (all >> 24) == 255, colourDifferences == 0 };
}

[[gnu::always_inline]] inline std::uint32_t toLevel(float x)
{
    // Written so that it vectorises: no direct float-to-byte conversion.
    float v = x + 0.5f;
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<std::uint32_t>(static_cast<int>(v));
}

// Planes back to pixels; without an alpha plane alpha is opaque.
MTL_CPU_CLONES void pack(const float* const* planes, std::size_t n, bool withAlpha, std::uint8_t* out)
{
    const float* p0 = planes[0];
    const float* p1 = planes[1];
    const float* p2 = planes[2];
    if (!withAlpha && p1 == p0 && p2 == p0) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word = toLevel(p0[i]) * 0x010101u | 255u << 24;
            std::memcpy(out + 4 * i, &word, 4);
        }
        return;
    }
    if (!withAlpha) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t word = toLevel(p0[i]) | toLevel(p1[i]) << 8 | toLevel(p2[i]) << 16 | 255u << 24;
            std::memcpy(out + 4 * i, &word, 4);
        }
        return;
    }
    const float* p3 = planes[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t word = toLevel(p0[i]) | toLevel(p1[i]) << 8 | toLevel(p2[i]) << 16 | toLevel(p3[i]) << 24;
        std::memcpy(out + 4 * i, &word, 4);
    }
}

// Pixels start … start + n − 1 of a row into planes, positions beyond the edges repeating the
// edge pixel.
RowKind unpackClamped(const std::uint8_t* row, std::size_t width, long start, std::size_t n, float* const* planes,
    PlaneSet wanted)
{
    long end = start + static_cast<long>(n);
    long from = std::clamp(start, 0L, static_cast<long>(width));
    long to = std::clamp(end, from, static_cast<long>(width));
    auto before = static_cast<std::size_t>(from - start);
    auto after = static_cast<std::size_t>(end - to);
    float* shifted[4];
    for (std::size_t c = 0; c < 4; ++c)
        shifted[c] = planes[c] + before;
    RowKind kind = unpack(row + 4 * from, static_cast<std::size_t>(to - from), shifted, wanted);
    for (std::size_t c = 0; c < 4; ++c) {
        if ((c == 1 || c == 2) && !wanted.colour)
            continue;
        if (c == 3 && !wanted.alpha)
            continue;
        std::fill(planes[c], planes[c] + before, planes[c][before]);
        std::fill(planes[c] + n - after, planes[c] + n, planes[c][n - after - 1]);
    }
    return kind;
}

// One column tile, [x0, x0 + count) across the whole height, from `sourceRow(y)` to `destination`.
class TileBlur {
public:
    TileBlur(std::size_t width, std::size_t height, const std::vector<float>& weights)
        : m_width(width)
        , m_height(height)
        , m_weights(weights.data())
        , m_radius(static_cast<int>(weights.size()) - 1)
        , m_margin(weights.size() - 1)
        , m_planeSize((height + 2 * m_margin) * tileWidth)
        , m_lineLength((tileWidth + 2 * m_margin + 15) / 16 * 16)
    {
        // Per channel: the tile's rows blurred across, with `margin` copies of the edge rows above
        // and below so that the sums down need no clamping; one source row; one output row.
        thread_local std::vector<float> scratch;
        // Rows start on cache lines: the sums down then never load across two.
        scratch.resize(4 * (m_planeSize + m_lineLength + tileWidth) + 16);
        float* base = scratch.data() + (16 - reinterpret_cast<std::uintptr_t>(scratch.data()) / sizeof(float) % 16) % 16;
        for (std::size_t c = 0; c < 4; ++c) {
            m_across[c] = base + c * m_planeSize;
            m_line[c] = base + 4 * m_planeSize + c * m_lineLength;
            m_sums[c] = base + 4 * (m_planeSize + m_lineLength) + c * tileWidth;
        }
    }

    template<typename SourceRow>
    void run(std::size_t x0, SourceRow sourceRow, MTLTexture& destination)
    {
        std::size_t count = std::min(tileWidth, m_width - x0);
        blurAcross(x0, count, sourceRow);
        std::size_t planes[4] = { 0, 1, 2, 3 };
        std::size_t planeCount = 0;
        for (std::size_t c = 0; c < 4; ++c)
            if (inUse(c))
                planes[planeCount++] = c;
        for (std::size_t i = 0; i < planeCount; ++i)
            repeatEdgeRows(planes[i], count);
        const float* sums[4] = { m_sums[0], m_sums[m_grey ? 0 : 1], m_sums[m_grey ? 0 : 2], m_sums[3] };
        for (std::size_t y = 0; y < m_height; ++y) {
            for (std::size_t i = 0; i < planeCount; ++i)
                convolveColumn(m_across[planes[i]] + (m_margin + y) * tileWidth, tileWidth, m_sums[planes[i]], count,
                    m_weights, m_radius);
            pack(sums, count, !m_opaque, destination.row(y) + 4 * x0);
        }
    }

private:
    bool inUse(std::size_t plane) const { return plane == 0 || (plane < 3 ? !m_grey : !m_opaque); }

    template<typename SourceRow>
    void blurAcross(std::size_t x0, std::size_t count, SourceRow sourceRow)
    {
        m_opaque = true;
        m_grey = true;
        long start = static_cast<long>(x0) - m_radius;
        std::size_t firstByte = 4 * static_cast<std::size_t>(std::max(0L, start));
        std::size_t lastByte = std::min(4 * m_width, 4 * (x0 + count + m_margin));
        for (std::size_t y = 0; y < m_height; ++y) {
            // The tile's part of a row lies a row's length from the last: fetched ahead of time,
            // since the processor does not guess such steps far enough.
            if (y + prefetchDistance < m_height)
                for (std::size_t b = firstByte; b < lastByte; b += 64)
                    __builtin_prefetch(sourceRow(y + prefetchDistance) + b);
            PlaneSet wanted { !m_grey, !m_opaque };
            RowKind kind = unpackClamped(sourceRow(y), m_width, start, count + 2 * m_margin, m_line, wanted);
            if ((m_grey && !kind.grey) || (m_opaque && !kind.opaque))
                unpackClamped(sourceRow(y), m_width, start, count + 2 * m_margin, m_line, { true, true });
            // The first row that breaks a shortcut: the rows before it had the left-out values.
            float* rowsBefore = m_across[0] + m_margin * tileWidth;
            std::size_t done = y * tileWidth;
            if (m_grey && !kind.grey) {
                std::copy(rowsBefore, rowsBefore + done, m_across[1] + m_margin * tileWidth);
                std::copy(rowsBefore, rowsBefore + done, m_across[2] + m_margin * tileWidth);
                m_grey = false;
            }
            if (m_opaque && !kind.opaque) {
                std::fill(m_across[3] + m_margin * tileWidth, m_across[3] + m_margin * tileWidth + done, 255.0f);
                m_opaque = false;
            }
            for (std::size_t c = 0; c < 4; ++c)
                if (inUse(c))
                    convolveRow(m_line[c], m_across[c] + (m_margin + y) * tileWidth, count, m_weights, m_radius);
        }
    }

    void repeatEdgeRows(std::size_t plane, std::size_t count)
    {
        float* top = m_across[plane] + m_margin * tileWidth;
        float* bottom = m_across[plane] + (m_margin + m_height - 1) * tileWidth;
        for (std::size_t k = 1; k <= m_margin; ++k) {
            std::copy(top, top + count, top - k * tileWidth);
            std::copy(bottom, bottom + count, bottom + k * tileWidth);
        }
    }

    std::size_t m_width;
    std::size_t m_height;
    const float* m_weights;
    int m_radius;
    std::size_t m_margin;
    std::size_t m_planeSize;
    std::size_t m_lineLength;
    float* m_across[4] {};
    float* m_line[4] {};
    float* m_sums[4] {};
    bool m_opaque { true };
    bool m_grey { true };
};

}

void MPSImageGaussianBlur::apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const
{
    std::size_t width = source.width();
    std::size_t height = source.height();
    if (!(m_sigma > 0) || !std::isfinite(m_sigma)) {
        for (std::size_t y = 0; y < height; ++y)
            std::memmove(destination.row(y), source.row(y), 4 * width);
        return;
    }
    if (width == 0 || height == 0)
        return;
    std::vector<float> w = halfKernel(m_sigma);

    // Work is handed out by column tile: a tile is blurred across over the whole height, then
    // summed down, with no rows blurred twice.
    std::size_t tiles = (width + tileWidth - 1) / tileWidth;
    // Tiles read columns that other tiles write.
    MPSSourceRows rows(source, destination);
    auto sourceRow = [&](std::size_t y) { return rows.row(y); };
    device.runParallel(tiles, 1, [&](std::size_t firstTile, std::size_t endTile) {
        TileBlur blur(width, height, w);
        for (std::size_t tile = firstTile; tile < endTile; ++tile)
            blur.run(tile * tileWidth, sourceRow, destination);
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageGaussianBlur::copy() const
{
    return std::make_shared<MPSImageGaussianBlur>(*this);
}
