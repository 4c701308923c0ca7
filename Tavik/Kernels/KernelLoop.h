#pragma once

#include "Metal/MTLCloneTargets.h"
#include "Metal/MTLKernel.h"
#include "Metal/MTLKernelPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// What every kernel of the default library shares: the walk over its band of thread positions,
// clipped to the destination (the grid is rounded up to whole threadgroups), in spans of pixels
// held channel by channel, so that a kernel's per-pixel loop vectorises. An input left unbound
// when the stack ran out reads as transparent black.
namespace tavik::kernels {

using mtl::float4;

struct PixelSpan {
    static constexpr std::size_t capacity = 64;
    float r[capacity];
    float g[capacity];
    float b[capacity];
    float a[capacity];
    std::size_t count { 0 };
};

// Everything here is inlined into the kernel, so that it is compiled for the kernel's own target
// (each kernel is built with MTL_CPU_KERNEL).

template<int redShift>
[[gnu::always_inline]] inline void loadWords(const std::uint8_t* p, std::size_t count, float* r, float* g, float* b, float* a)
{
    constexpr int blueShift = 16 - redShift;
    constexpr float scale = 1.0f / 255.0f;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, p + 4 * i, 4);
        r[i] = static_cast<float>((word >> redShift) & 255) * scale;
        g[i] = static_cast<float>((word >> 8) & 255) * scale;
        b[i] = static_cast<float>((word >> blueShift) & 255) * scale;
        a[i] = static_cast<float>(word >> 24) * scale;
    }
}

template<int redShift>
[[gnu::always_inline]] inline void storeWords(std::uint8_t* p, std::size_t count, const float* r, const float* g,
    const float* b, const float* a)
{
    constexpr int blueShift = 16 - redShift;
    for (std::size_t i = 0; i < count; ++i) {
        auto word = static_cast<std::uint32_t>(mtl::toLevel(r[i])) << redShift
            | static_cast<std::uint32_t>(mtl::toLevel(g[i])) << 8
            | static_cast<std::uint32_t>(mtl::toLevel(b[i])) << blueShift
            | static_cast<std::uint32_t>(mtl::toLevel(a[i])) << 24;
        std::memcpy(p + 4 * i, &word, 4);
    }
}

// Pixels are read and written as whole 32-bit words (byte 0 in the low bits), so the loops run
// over contiguous words and vectorise. Pixels x0 … x0 + count − 1 of row y into four planes;
// beyond the texture (or with none bound) transparent black.
[[gnu::always_inline]] inline void loadPixels(const MTLTexture* texture, std::size_t x0, std::size_t y, std::size_t count,
    float* r, float* g, float* b, float* a)
{
    std::size_t available = texture && y < texture->height() && x0 < texture->width()
        ? std::min(count, texture->width() - x0)
        : 0;
    if (available) {
        const std::uint8_t* p = texture->row(y) + 4 * x0;
        // Which byte of a word is red and which blue depends on the texture's byte order: one
        // loop per order, so that every shift is a constant.
        if (texture->pixelFormat() == MTLPixelFormatBGRA8Unorm)
            loadWords<16>(p, available, r, g, b, a);
        else
            loadWords<0>(p, available, r, g, b, a);
    }
    for (std::size_t i = available; i < count; ++i)
        r[i] = g[i] = b[i] = a[i] = 0;
}

[[gnu::always_inline]] inline void storePixels(MTLTexture& texture, std::size_t x0, std::size_t y, std::size_t count,
    const float* r, const float* g, const float* b, const float* a)
{
    std::uint8_t* p = texture.row(y) + 4 * x0;
    if (texture.pixelFormat() == MTLPixelFormatBGRA8Unorm)
        storeWords<16>(p, count, r, g, b, a);
    else
        storeWords<0>(p, count, r, g, b, a);
}

[[gnu::always_inline]] inline void loadSpan(const MTLTexture* texture, std::size_t x0, std::size_t y, PixelSpan& span)
{
    loadPixels(texture, x0, y, span.count, span.r, span.g, span.b, span.a);
}

[[gnu::always_inline]] inline void storeSpan(MTLTexture& texture, std::size_t x0, std::size_t y, const PixelSpan& span)
{
    storePixels(texture, x0, y, span.count, span.r, span.g, span.b, span.a);
}

// Walks the spans of `rect` inside `destination`: visit(x, y, span) fills and transforms the span
// starting at (x, y), which is then written.
template<typename Visit>
[[gnu::always_inline]] inline void forEachSpanPosition(const MTLThreadRect& rect, MTLTexture* destination, Visit visit)
{
    if (!destination)
        return;
    std::size_t x1 = std::min(rect.x1, destination->width());
    std::size_t y1 = std::min(rect.y1, destination->height());
    PixelSpan span;
    for (std::size_t y = rect.y0; y < y1; ++y) {
        for (std::size_t x = rect.x0; x < x1; x += PixelSpan::capacity) {
            span.count = std::min(PixelSpan::capacity, x1 - x);
            visit(x, y, span);
            storeSpan(*destination, x, y, span);
        }
    }
}

// body(span): the span arrives holding the source's pixels and leaves holding the output.
template<typename Body>
[[gnu::always_inline]] inline void forEachSpan(const MTLThreadRect& rect, const MTLTexture* source, MTLTexture* destination, Body body)
{
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& span) {
        loadSpan(source, x, y, span);
        body(span);
    });
}

// body(span, other): `span` holds the first source's pixels and leaves holding the output,
// `other` holds the second source's.
template<typename Body>
[[gnu::always_inline]] inline void forEachSpan(const MTLThreadRect& rect, const MTLTexture* first, const MTLTexture* second,
    MTLTexture* destination, Body body)
{
    PixelSpan other;
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& span) {
        loadSpan(first, x, y, span);
        other.count = span.count;
        loadSpan(second, x, y, other);
        body(span, other);
    });
}

}
