#pragma once

#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// Small BGRA images whose bytes the tests fill and read directly.
inline std::shared_ptr<MTLTexture> makeImage(std::size_t width, std::size_t height)
{
    return MTLTexture::make(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height));
}

inline std::uint8_t& byteAt(MTLTexture& texture, std::size_t x, std::size_t y, int channel)
{
    return texture.row(y)[4 * x + channel];
}

// Noise over hard-edged blocks: smooth areas, steps and single-pixel detail in one picture.
inline std::shared_ptr<MTLTexture> makeTestPicture(std::size_t width, std::size_t height, unsigned seed)
{
    auto texture = makeImage(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(0, 255);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                bool block = ((x / 7) + (y / 5) + c) % 3 == 0;
                byteAt(*texture, x, y, c) = static_cast<std::uint8_t>(x % 11 == 3 ? noise(random) : block ? 255 : 0);
            }
    return texture;
}
