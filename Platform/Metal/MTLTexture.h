#pragma once

#include "Metal/MTLTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class MTLTextureDescriptor;

// A 2D image of 4-byte pixels in memory. It either owns its pixels or aliases memory that
// somebody else owns (a pixel buffer), keeping that owner alive through `keepAlive`.
class MTLTexture {
public:
    // Null when the descriptor asks for a size or format this device cannot store, or the memory
    // cannot be had.
    static std::shared_ptr<MTLTexture> make(const MTLTextureDescriptor& descriptor);
    // Pixels stay where they are: rows of `bytesPerRow` bytes starting at `bytes`.
    static std::shared_ptr<MTLTexture> makeAliasing(const MTLTextureDescriptor& descriptor, void* bytes,
        std::size_t bytesPerRow, std::shared_ptr<const void> keepAlive);

    MTLTextureType textureType() const { return m_textureType; }
    MTLPixelFormat pixelFormat() const { return m_pixelFormat; }
    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t depth() const { return 1; }
    MTLTextureUsage usage() const { return m_usage; }
    std::size_t bytesPerRow() const { return m_bytesPerRow; }
    bool isAliasing() const { return m_storage.empty(); }

    // Copies a region out of or into the texture; a region reaching outside is refused whole.
    bool getBytes(void* destination, std::size_t destinationBytesPerRow, MTLRegion region,
        std::size_t mipmapLevel = 0) const;
    bool replaceRegion(MTLRegion region, std::size_t mipmapLevel, const void* source,
        std::size_t sourceBytesPerRow);

    // The pixels themselves, for kernels running on this device.
    std::uint8_t* bytes() { return m_bytes; }
    const std::uint8_t* bytes() const { return m_bytes; }
    std::uint8_t* row(std::size_t y) { return m_bytes + y * m_bytesPerRow; }
    const std::uint8_t* row(std::size_t y) const { return m_bytes + y * m_bytesPerRow; }

    MTLTexture(const MTLTextureDescriptor& descriptor, std::uint8_t* bytes, std::size_t bytesPerRow,
        std::vector<std::uint8_t> storage, std::shared_ptr<const void> keepAlive);

private:
    bool contains(MTLRegion region) const;

    MTLTextureType m_textureType;
    MTLPixelFormat m_pixelFormat;
    std::size_t m_width;
    std::size_t m_height;
    MTLTextureUsage m_usage;
    std::vector<std::uint8_t> m_storage;
    std::uint8_t* m_bytes;
    std::size_t m_bytesPerRow;
    std::shared_ptr<const void> m_keepAlive;
};
