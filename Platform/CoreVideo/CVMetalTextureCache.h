#pragma once

#include "CoreVideo/CVPixelBuffer.h"
#include "Metal/MTLTypes.h"

#include <atomic>
#include <cstddef>
#include <memory>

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

// Makes textures over pixel buffers for one device, without copying pixels. It keeps no entry
// for a texture once the texture's last holder has let go, so a player that wraps every frame
// for hours holds no more than the frames in use.
class CVMetalTextureCache {
public:
    static std::shared_ptr<CVMetalTextureCache> make(std::shared_ptr<MTLDevice> device);
    explicit CVMetalTextureCache(std::shared_ptr<MTLDevice> device);

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }

    // Plane 0 of a BGRA buffer as a BGRA8Unorm texture of at most the buffer's size.
    CVReturn createTextureFromImage(const CVImageBufferRef& image, MTLPixelFormat pixelFormat, std::size_t width,
        std::size_t height, std::size_t planeIndex, CVMetalTextureRef* textureOut);
    // The platform's call to drop entries nobody holds: here none is ever kept.
    void flush() { }
    // Textures made here that are still alive somewhere.
    std::size_t liveTextureCount() const { return m_liveTextures->load(); }

private:
    std::shared_ptr<MTLDevice> m_device;
    // Shared with the textures, which may outlive the cache.
    std::shared_ptr<std::atomic<std::size_t>> m_liveTextures = std::make_shared<std::atomic<std::size_t>>(0);
};

using CVMetalTextureCacheRef = std::shared_ptr<CVMetalTextureCache>;

// The platform's function names. Cache and texture attributes are not used by this kit.
CVReturn CVMetalTextureCacheCreate(const std::shared_ptr<MTLDevice>& device, CVMetalTextureCacheRef* cacheOut);
CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
    MTLPixelFormat pixelFormat, std::size_t width, std::size_t height, std::size_t planeIndex,
    CVMetalTextureRef* textureOut);
std::shared_ptr<MTLTexture> CVMetalTextureGetTexture(const CVMetalTextureRef& texture);
void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef& cache);
