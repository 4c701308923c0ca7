#pragma once

#include "Tavik/Kernels/KernelLoop.h"

#include <cmath>
#include <cstdint>

// Small shader-style helpers shared by the filter kernels.
namespace tavik::kernels {

inline float smoothstep(float edge0, float edge1, float x)
{
    float t = mtl::clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline float fract(float x) { return x - std::floor(x); }

// Comparisons rather than std::max, whose references keep loops from vectorising.
inline float maximum(float x, float y) { return x > y ? x : y; }

// Repeatable noise in [0, 1) from integer coordinates and a seed.
inline float hash01(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

inline void put(PixelSpan& span, std::size_t i, float4 c)
{
    span.r[i] = c.r;
    span.g[i] = c.g;
    span.b[i] = c.b;
    span.a[i] = c.a;
}

// Pixel (x, y) of `texture`, clamped to its edge; transparent black when nothing is bound.
inline float4 fetch(const MTLTexture* texture, long x, long y)
{
    return texture ? mtl::readClamped(*texture, x, y) : float4 {};
}


}
