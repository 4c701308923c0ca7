#pragma once

#include "CoreVideo/CVPixelBuffer.h"
#include "Metal/MTLTypes.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class MTLDevice;
class MTLTexture;

// A texture made from a pixel buffer: it reads and writes the buffer's own memory and keeps the
// buffer alive as long as the texture lives.
class CVMetalTexture {
public:
    explicit CVMetalTexture(std::shared_ptr<MTLTexture> texture)
        : m_texture(std::move(texture))
    {
    }
    const std::shared_ptr<MTLTexture>& texture() const { return m_texture; }

private:
    std::shared_ptr<MTLTexture> m_texture;
};

using CVMetalTextureRef = std::shared_ptr<CVMetalTexture>;

// Makes textures over pixel buffers for one device, without copying pixels.
class CVMetalTextureCache {
public:
    static std::shared_ptr<CVMetalTextureCache> make(std::shared_ptr<MTLDevice> device);
    explicit CVMetalTextureCache(std::shared_ptr<MTLDevice> device);

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }

    // Plane 0 of a BGRA buffer as a BGRA8Unorm texture of at most the buffer's size.
    CVReturn createTextureFromImage(const CVImageBufferRef& image, MTLPixelFormat pixelFormat, std::size_t width,
        std::size_t height, std::size_t planeIndex, CVMetalTextureRef* textureOut);
    // Forgets textures nobody holds any more.
    void flush();
    // Textures made here that are still alive somewhere.
    std::size_t liveTextureCount();

private:
    std::shared_ptr<MTLDevice> m_device;
    std::mutex m_mutex;
    std::vector<std::weak_ptr<MTLTexture>> m_textures;
};

using CVMetalTextureCacheRef = std::shared_ptr<CVMetalTextureCache>;

// The platform's function names. Cache and texture attributes are not used by this kit.
CVReturn CVMetalTextureCacheCreate(const std::shared_ptr<MTLDevice>& device, CVMetalTextureCacheRef* cacheOut);
CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
    MTLPixelFormat pixelFormat, std::size_t width, std::size_t height, std::size_t planeIndex,
    CVMetalTextureRef* textureOut);
std::shared_ptr<MTLTexture> CVMetalTextureGetTexture(const CVMetalTextureRef& texture);
void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef& cache);
