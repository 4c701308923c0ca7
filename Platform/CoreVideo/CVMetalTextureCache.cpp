/*
 * Wraps BGRA pixel buffers as Metal textures over the buffer's own memory and counts how many of
 * those textures are alive. Each texture handed out is an aliasing shared_ptr into a Counted
 * holder, which raises the cache's shared counter when made and lowers it when the last holder
 * lets go. The counter therefore keeps tracking textures after the cache is gone. The free
 * functions mirror the platform API, checking for a null cache or output before delegating.
 */
#include "CoreVideo/CVMetalTextureCache.h"

#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

namespace {

// The texture as its holders see it: the same object, counted live until the last of them lets go.
std::shared_ptr<MTLTexture> counted(std::shared_ptr<MTLTexture> texture, std::shared_ptr<std::atomic<std::size_t>> live)
{
    // Copying is deleted, so each construction pairs with exactly one decrement in the destructor.
    struct Counted {
        Counted(std::shared_ptr<MTLTexture> texture, std::shared_ptr<std::atomic<std::size_t>> live)
            : texture(std::move(texture))
            , live(std::move(live))
        {
            ++*this->live;
        }
        ~Counted() { --*live; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;

        std::shared_ptr<MTLTexture> texture;
        std::shared_ptr<std::atomic<std::size_t>> live;
    };
    auto holder = std::make_shared<Counted>(std::move(texture), std::move(live));
    // Aliasing constructor: the result points at the texture but owns the holder, so releasing the
    // last copy runs ~Counted and lowers the count.
    return { holder, holder->texture.get() };
}

}

std::shared_ptr<CVMetalTextureCache> CVMetalTextureCache::make(std::shared_ptr<MTLDevice> device)
{
    if (!device)
        return nullptr;
    return std::make_shared<CVMetalTextureCache>(std::move(device));
}

CVMetalTextureCache::CVMetalTextureCache(std::shared_ptr<MTLDevice> device)
    : m_device(std::move(device))
{
}

CVReturn CVMetalTextureCache::createTextureFromImage(const CVImageBufferRef& image, MTLPixelFormat pixelFormat,
    std::size_t width, std::size_t height, std::size_t planeIndex, CVMetalTextureRef* textureOut)
{
    // The output is cleared before the other checks, so every failure below returns with it null.
    if (!textureOut)
        return kCVReturnInvalidArgument;
    *textureOut = nullptr;
    if (!image || planeIndex != 0 || width == 0 || height == 0)
        return kCVReturnInvalidArgument;
    // The requested size may be smaller than the buffer but never larger; the buffer's own stride
    // is passed along when the texture is made.
    if (width > image->width() || height > image->height())
        return kCVReturnInvalidArgument;
    // Only BGRA memory reads as BGRA8Unorm without reordering bytes.
    if (image->pixelFormatType() != kCVPixelFormatType_32BGRA || pixelFormat != MTLPixelFormatBGRA8Unorm)
        return kCVReturnPixelBufferNotMetalCompatible;
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(pixelFormat, width, height);
    descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite);
    // Hands over the buffer's base address and stride without copying pixels, together with the
    // image itself.
    auto texture = m_device->newTextureWithDescriptor(*descriptor, image->baseAddress(), image->bytesPerRow(), image);
    if (!texture)
        return kCVReturnAllocationFailed;
    *textureOut = std::make_shared<CVMetalTexture>(counted(std::move(texture), m_liveTextures));
    return kCVReturnSuccess;
}

CVReturn CVMetalTextureCacheCreate(const std::shared_ptr<MTLDevice>& device, CVMetalTextureCacheRef* cacheOut)
{
    if (!cacheOut)
        return kCVReturnInvalidArgument;
    *cacheOut = CVMetalTextureCache::make(device);
    // A null device gives a null cache, which is reported as an invalid argument.
    return *cacheOut ? kCVReturnSuccess : kCVReturnInvalidArgument;
}

CVReturn CVMetalTextureCacheCreateTextureFromImage(const CVMetalTextureCacheRef& cache, const CVImageBufferRef& image,
    MTLPixelFormat pixelFormat, std::size_t width, std::size_t height, std::size_t planeIndex,
    CVMetalTextureRef* textureOut)
{
    // The output is cleared here because createTextureFromImage, which would clear it, is never
    // reached.
    if (!cache) {
        if (textureOut)
            *textureOut = nullptr;
        return kCVReturnInvalidArgument;
    }
    return cache->createTextureFromImage(image, pixelFormat, width, height, planeIndex, textureOut);
}

std::shared_ptr<MTLTexture> CVMetalTextureGetTexture(const CVMetalTextureRef& texture)
{
    return texture ? texture->texture() : nullptr;
}

void CVMetalTextureCacheFlush(const CVMetalTextureCacheRef& cache)
{
    if (cache)
        cache->flush();
}
