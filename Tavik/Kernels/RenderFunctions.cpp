#include "Tavik/Kernels/RenderFunctions.h"

#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tavik::kernels {

namespace {

constexpr std::size_t vertexStride = 16;

// Texel positions in 1/256ths of a texel, with 16 more bits of fraction so that the step along
// a run adds up without drift.
constexpr int fractionBits = 8;
constexpr int extraBits = 16;

// Where a texture coordinate of the run's i-th pixel falls, as a fixed-point texel position
// clamped to the image: 0 and 1 are the outer edges, texel centres sit at half-integers.
struct FixedAxis {
    std::int64_t start;
    std::int64_t step;
    std::int64_t lowest;
    std::int64_t highest;

    FixedAxis(float coordinate, float change, std::size_t texels)
    {
        constexpr double one = double(std::int64_t(1) << (fractionBits + extraBits));
        double size = static_cast<double>(texels);
        if (!std::isfinite(coordinate) || !std::isfinite(change)) {
            coordinate = 0;
            change = 0;
        }
        start = std::llround((static_cast<double>(coordinate) * size - 0.5) * one);
        step = std::llround(static_cast<double>(change) * size * one);
        lowest = std::llround(-0.5 * one);
        highest = std::llround((size - 0.5) * one);
    }

    // Position of the i-th pixel in 1/256ths of a texel.
    std::int64_t at(std::size_t i) const
    {
        return std::clamp(start + static_cast<std::int64_t>(i) * step, lowest, highest) >> extraBits;
    }
};

std::uint32_t load(const std::uint8_t* pixel)
{
    std::uint32_t value;
    std::memcpy(&value, pixel, 4);
    return value;
}

// Mixes two pixels' four bytes at once, `weight` 256ths of the way from `a` to `b`, rounded.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight)
{
    constexpr std::uint32_t one = 1u << fractionBits;
    constexpr std::uint32_t lanes = 0x00FF00FFu;
    constexpr std::uint32_t half = 0x00800080u;
    std::uint32_t even = (((a & lanes) * (one - weight) + (b & lanes) * weight + half) >> fractionBits) & lanes;
    std::uint32_t odd = (((a >> 8) & lanes) * (one - weight) + ((b >> 8) & lanes) * weight + half) & ~lanes;
    return even | odd;
}

}

MTLVertexOut basicVertex(const MTLRenderArguments& arguments, std::size_t vertexID, std::size_t)
{
    MTLVertexOut out;
    out.position = { 0, 0, 0, 1 };
    if (!arguments.vertexBytes || vertexID >= arguments.vertexLength / vertexStride)
        return out;
    float record[4];
    std::memcpy(record, arguments.vertexBytes + vertexID * vertexStride, sizeof record);
    out.position = { record[0], record[1], 0, 1 };
    out.varyings = { record[2], record[3], 0, 0 };
    return out;
}

void basicFragment(const MTLRenderArguments& arguments, const MTLFragmentSpan& span)
{
    const MTLTexture* texture = arguments.fragmentTextures[0];
    if (!texture || texture->width() == 0 || texture->height() == 0) {
        std::memset(span.pixels, 0, span.count * 4);
        return;
    }
    FixedAxis across(span.varyings[0], span.step[0], texture->width());
    FixedAxis down(span.varyings[1], span.step[1], texture->height());
    auto maxX = static_cast<std::int64_t>(texture->width()) - 1;
    auto maxY = static_cast<std::int64_t>(texture->height()) - 1;
    bool swapRedBlue = (texture->pixelFormat() == MTLPixelFormatBGRA8Unorm) != span.blueFirst;
    constexpr std::int64_t fractionMask = (1 << fractionBits) - 1;
    for (std::size_t i = 0; i < span.count; ++i) {
        std::int64_t x = across.at(i), y = down.at(i);
        std::int64_t x0 = x >> fractionBits, y0 = y >> fractionBits;
        auto left = static_cast<std::size_t>(std::max<std::int64_t>(x0, 0)) * 4;
        auto right = static_cast<std::size_t>(std::min(x0 + 1, maxX)) * 4;
        const std::uint8_t* top = texture->row(static_cast<std::size_t>(std::max<std::int64_t>(y0, 0)));
        const std::uint8_t* bottom = texture->row(static_cast<std::size_t>(std::min(y0 + 1, maxY)));
        auto fx = static_cast<std::uint32_t>(x & fractionMask), fy = static_cast<std::uint32_t>(y & fractionMask);
        std::uint32_t pixel = blend(blend(load(top + left), load(top + right), fx),
            blend(load(bottom + left), load(bottom + right), fx), fy);
        if (swapRedBlue)
            pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
        std::memcpy(span.pixels + i * 4, &pixel, 4);
    }
}

}
