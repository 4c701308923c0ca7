/*
 * Reads pixels back from the premultiplied BGRA buffer: pixelAt un-premultiplies one pixel, and
 * isOpaque scans every alpha byte.
 */
#include "CoreGraphics/CGImage.h"

CGImage::Pixel CGImage::pixelAt(std::size_t x, std::size_t y) const
{
    if (x >= m_width || y >= m_height)
        return { 0, 0, 0, 0 };
    const std::uint8_t* p = row(y) + x * 4;
    std::uint8_t a = p[3];
    if (a == 0)
        return { 0, 0, 0, 0 };
    // Rounds to the nearest value: with a = 128, v = 64 gives (16320 + 64) / 128 = 128.
    auto unpremultiply = [a](std::uint8_t v) { return static_cast<std::uint8_t>((v * 255 + a / 2) / a); };
    return { unpremultiply(p[2]), unpremultiply(p[1]), unpremultiply(p[0]), a };
}

bool CGImage::isOpaque() const
{
    for (std::size_t i = 3; i < m_pixels.size(); i += 4) {
        if (m_pixels[i] != 255)
            return false;
    }
    return true;
}
