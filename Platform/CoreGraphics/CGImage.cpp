#include "CoreGraphics/CGImage.h"

std::shared_ptr<CGImage> CGImage::make(std::size_t width, std::size_t height)
{
    if (!isAcceptableSize(width, height))
        return nullptr;
    auto image = std::make_shared<CGImage>();
    image->m_width = width;
    image->m_height = height;
    image->m_pixels.assign(width * height * 4, 0);
    return image;
}

bool CGImage::isAcceptableSize(std::size_t width, std::size_t height)
{
    constexpr std::size_t maxSide = 16384, maxPixels = std::size_t(64) << 20;
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

CGImage::Pixel CGImage::pixelAt(std::size_t x, std::size_t y) const
{
    if (x >= m_width || y >= m_height)
        return { 0, 0, 0, 0 };
    const std::uint8_t* p = row(y) + x * 4;
    std::uint8_t a = p[3];
    if (a == 0)
        return { 0, 0, 0, 0 };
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
