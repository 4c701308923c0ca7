#pragma once

#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Small helpers so that a kernel reads like a shader: colours are float4 in RGBA order with
// channels in [0, 1], whatever the texture's byte order.
namespace mtl {

struct float4 {
    float r { 0 };
    float g { 0 };
    float b { 0 };
    float a { 0 };
};

inline float4 operator+(float4 x, float4 y) { return { x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a }; }
inline float4 operator-(float4 x, float4 y) { return { x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a }; }
inline float4 operator*(float4 x, float s) { return { x.r * s, x.g * s, x.b * s, x.a * s }; }
inline float4 operator*(float s, float4 x) { return x * s; }
inline float4 mix(float4 x, float4 y, float t) { return x + (y - x) * t; }
// Comparisons rather than std::min/max, whose references keep loops from vectorising. NaN gives 0.
inline float clamp01(float x)
{
    x = x > 0.0f ? x : 0.0f;
    return x < 1.0f ? x : 1.0f;
}
inline float luminance(float4 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

inline bool contains(const MTLTexture& texture, std::size_t x, std::size_t y)
{
    return x < texture.width() && y < texture.height();
}

inline float4 read(const MTLTexture& texture, std::size_t x, std::size_t y)
{
    const std::uint8_t* p = texture.row(y) + 4 * x;
    constexpr float scale = 1.0f / 255.0f;
    if (texture.pixelFormat() == MTLPixelFormatBGRA8Unorm)
        return { p[2] * scale, p[1] * scale, p[0] * scale, p[3] * scale };
    return { p[0] * scale, p[1] * scale, p[2] * scale, p[3] * scale };
}

// A channel in [0, 1] as a level 0…255, rounded; NaN gives 0. No direct float-to-byte conversion,
// so that loops over it vectorise.
inline int toLevel(float x)
{
    float v = x * 255.0f + 0.5f;
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<int>(v);
}

inline std::uint8_t toByte(float x)
{
    return static_cast<std::uint8_t>(toLevel(x));
}

inline void write(MTLTexture& texture, std::size_t x, std::size_t y, float4 c)
{
    std::uint8_t* p = texture.row(y) + 4 * x;
    bool bgra = texture.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    p[bgra ? 2 : 0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[bgra ? 0 : 2] = toByte(c.b);
    p[3] = toByte(c.a);
}

// Integer position clamped to the edge.
inline float4 readClamped(const MTLTexture& texture, long x, long y)
{
    long maxX = static_cast<long>(texture.width()) - 1;
    long maxY = static_cast<long>(texture.height()) - 1;
    return read(texture, static_cast<std::size_t>(std::clamp(x, 0L, maxX)),
        static_cast<std::size_t>(std::clamp(y, 0L, maxY)));
}

// Bilinear sample at normalised coordinates (0..1 across the texture), clamped to the edge.
inline float4 sample(const MTLTexture& texture, float u, float v)
{
    if (!std::isfinite(u) || !std::isfinite(v))
        return read(texture, 0, 0);
    float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(texture.width()) - 0.5f;
    float y = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(texture.height()) - 0.5f;
    float fx = std::floor(x);
    float fy = std::floor(y);
    long x0 = static_cast<long>(fx);
    long y0 = static_cast<long>(fy);
    float tx = x - fx;
    float ty = y - fy;
    float4 top = mix(readClamped(texture, x0, y0), readClamped(texture, x0 + 1, y0), tx);
    float4 bottom = mix(readClamped(texture, x0, y0 + 1), readClamped(texture, x0 + 1, y0 + 1), tx);
    return mix(top, bottom, ty);
}

}
