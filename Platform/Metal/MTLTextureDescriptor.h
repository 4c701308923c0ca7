/*
 * Holds the type, format, size and usage that a new texture is to have. A fresh descriptor
 * describes a 1 × 1 RGBA8 2D texture readable by shaders. The factories hand it out behind a
 * shared pointer, so a change made through one holder is seen by all.
 */
#pragma once

#include "Metal/MTLTypes.h"

#include <memory>

// What a new texture is to be: shared by reference, like the platform's descriptor object.
class MTLTextureDescriptor {
public:
    static std::shared_ptr<MTLTextureDescriptor> make() { return std::make_shared<MTLTextureDescriptor>(); }
    static std::shared_ptr<MTLTextureDescriptor> texture2DDescriptor(MTLPixelFormat format, std::size_t width,
        std::size_t height, bool mipmapped = false);

    MTLTextureType textureType() const { return m_textureType; }
    void setTextureType(MTLTextureType type) { m_textureType = type; }
    MTLPixelFormat pixelFormat() const { return m_pixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { m_pixelFormat = format; }
    std::size_t width() const { return m_width; }
    void setWidth(std::size_t width) { m_width = width; }
    std::size_t height() const { return m_height; }
    void setHeight(std::size_t height) { m_height = height; }
    MTLTextureUsage usage() const { return m_usage; }
    void setUsage(MTLTextureUsage usage) { m_usage = usage; }

private:
    MTLTextureType m_textureType { MTLTextureType2D };
    MTLPixelFormat m_pixelFormat { MTLPixelFormatRGBA8Unorm };
    // Sizes default to 1, not 0, so an untouched descriptor already passes a texture's
    // minimum-size check.
    std::size_t m_width { 1 };
    std::size_t m_height { 1 };
    MTLTextureUsage m_usage { MTLTextureUsageShaderRead };
};

inline std::shared_ptr<MTLTextureDescriptor> MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormat format,
    std::size_t width, std::size_t height, bool)
{
    // Sets only format, width and height; the type stays 2D and the usage stays shader-read until
    // changed afterwards.
    auto descriptor = make();
    descriptor->setPixelFormat(format);
    descriptor->setWidth(width);
    descriptor->setHeight(height);
    return descriptor;
}
