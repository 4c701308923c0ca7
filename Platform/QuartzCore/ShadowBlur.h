#pragma once

#include <cstddef>
#include <cstdint>

// Blurs an 8-bit alpha plane in place with three box passes each way, which approximates a
// Gaussian of standard deviation `sigma` pixels.
void blurAlpha(std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t stride, double sigma);

// Doubles an 8-bit alpha plane in each direction, interpolating linearly between pixel centres
// (outside the plane counts as 0), into `out` of `outWidth` × `outHeight` (at most twice the size).
void upsampleAlpha2x(const std::uint8_t* in, std::size_t width, std::size_t height, std::size_t inStride, std::uint8_t* out,
    std::size_t outWidth, std::size_t outHeight, std::size_t outStride);
