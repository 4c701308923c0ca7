#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture: 8-bit BGRA rows (B, G, R, A in memory), premultiplied alpha, rows packed
// (bytesPerRow = 4 · width), which is also Cairo's ARGB32 layout on little-endian machines.
class CGImage {
public:
    // Pixels start transparent black. Returns null for a zero or absurd size.
    static std::shared_ptr<CGImage> make(std::size_t width, std::size_t height)
    {
        if (!isAcceptableSize(width, height))
            return nullptr;
        auto image = std::make_shared<CGImage>();
        image->m_width = width;
        image->m_height = height;
        image->m_pixels.assign(width * height * 4, 0);
        return image;
    }

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t bytesPerRow() const { return m_width * 4; }
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }
    std::uint8_t* row(std::size_t y) { return m_pixels.data() + y * bytesPerRow(); }
    const std::uint8_t* row(std::size_t y) const { return m_pixels.data() + y * bytesPerRow(); }

    struct Pixel {
        std::uint8_t r, g, b, a;
        bool operator==(const Pixel&) const = default;
    };
    // Un-premultiplied colour of one pixel; transparent black outside the image.
    Pixel pixelAt(std::size_t x, std::size_t y) const;
    bool isOpaque() const;

    // The largest picture any decoder or context makes: 16384 on a side, 64 M pixels.
    static bool isAcceptableSize(std::size_t width, std::size_t height)
    {
        constexpr std::size_t maxSide = 16384, maxPixels = std::size_t(64) << 20;
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
    }

private:
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    std::vector<std::uint8_t> m_pixels;
};

using CGImageRef = std::shared_ptr<CGImage>;
