#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A decoded picture: 8-bit BGRA rows, premultiplied alpha (opaque for video frames).
// Minimal for now; the view layer builds its images on it.
class CGImage {
public:
    static std::shared_ptr<CGImage> make(std::size_t width, std::size_t height)
    {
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

private:
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    std::vector<std::uint8_t> m_pixels;
};

using CGImageRef = std::shared_ptr<CGImage>;
