#pragma once

#include <cstddef>
#include <cstdint>

// Blurs an 8-bit alpha plane in place with three box passes each way, which approximates a
// Gaussian of standard deviation `sigma` pixels.
void blurAlpha(std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t stride, double sigma);
