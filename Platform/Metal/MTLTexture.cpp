/*
 * Creates textures that either own zero-filled storage or alias memory owned elsewhere, and copies
 * rectangular regions in and out row by row. Both factories vet the descriptor through isStorable.
 * Each copy checks its region against the bounds and refuses any mip level but 0 before it touches
 * a byte.
 */
#include "Metal/MTLTexture.h"

#include "Metal/MTLTextureDescriptor.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Keeps one texture well below what a size_t can count, so no byte offset can overflow.
constexpr std::size_t maximumSide = 1 << 15;

// Accepts only 2D textures in a 4-byte format, with each side in 1…32768.
bool isStorable(const MTLTextureDescriptor& descriptor)
{
    return descriptor.textureType() == MTLTextureType2D && MTLPixelFormatBytesPerPixel(descriptor.pixelFormat()) != 0
        && descriptor.width() >= 1 && descriptor.height() >= 1 && descriptor.width() <= maximumSide
        && descriptor.height() <= maximumSide;
}

}

std::shared_ptr<MTLTexture> MTLTexture::make(const MTLTextureDescriptor& descriptor)
{
    if (!isStorable(descriptor))
        return nullptr;
    // Owned rows are packed with no padding, e.g. 100 pixels wide gives 400 bytes per row.
    std::size_t bytesPerRow = descriptor.width() * MTLPixelFormatBytesPerPixel(descriptor.pixelFormat());
    std::vector<std::uint8_t> storage;
    // An allocation failure becomes a null texture rather than an exception leaving the factory.
    try {
        storage.assign(bytesPerRow * descriptor.height(), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The pointer is taken before the vector moves into the texture; a moved vector keeps its heap
    // buffer, so the pointer stays valid.
    std::uint8_t* bytes = storage.data();
    return std::make_shared<MTLTexture>(descriptor, bytes, bytesPerRow, std::move(storage), nullptr);
}

std::shared_ptr<MTLTexture> MTLTexture::makeAliasing(const MTLTextureDescriptor& descriptor, void* bytes,
    std::size_t bytesPerRow, std::shared_ptr<const void> keepAlive)
{
    // An aliased row must hold at least width × 4 bytes but may be longer, e.g. padded rows, and
    // the stride is kept as given.
    if (!isStorable(descriptor) || !bytes
        || bytesPerRow < descriptor.width() * MTLPixelFormatBytesPerPixel(descriptor.pixelFormat()))
        return nullptr;
    // The storage vector is left empty, which is what isAliasing() reports. keepAlive holds the
    // memory's owner for as long as the texture lives.
    return std::make_shared<MTLTexture>(descriptor, static_cast<std::uint8_t*>(bytes), bytesPerRow,
        std::vector<std::uint8_t>(), std::move(keepAlive));
}

MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor, std::uint8_t* bytes, std::size_t bytesPerRow,
    std::vector<std::uint8_t> storage, std::shared_ptr<const void> keepAlive)
    : m_textureType(descriptor.textureType())
    , m_pixelFormat(descriptor.pixelFormat())
    , m_width(descriptor.width())
    , m_height(descriptor.height())
    , m_usage(descriptor.usage())
    , m_storage(std::move(storage))
    , m_bytes(bytes)
    , m_bytesPerRow(bytesPerRow)
    , m_keepAlive(std::move(keepAlive))
{
}

// Compares each size with the room left after the origin instead of adding the two, so a huge size
// cannot wrap. For example, width 100 with origin.x 90 accepts widths 0…10.
bool MTLTexture::contains(MTLRegion region) const
{
    return region.origin.x <= m_width && region.size.width <= m_width - region.origin.x
        && region.origin.y <= m_height && region.size.height <= m_height - region.origin.y;
}

bool MTLTexture::getBytes(void* destination, std::size_t destinationBytesPerRow, MTLRegion region,
    std::size_t mipmapLevel) const
{
    std::size_t rowBytes = region.size.width * MTLPixelFormatBytesPerPixel(m_pixelFormat);
    // The stride check stops rows from overlapping in the other buffer, e.g. 10 pixels need
    // destinationBytesPerRow ≥ 40.
    if (!destination || mipmapLevel != 0 || !contains(region) || destinationBytesPerRow < rowBytes)
        return false;
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t offset = region.origin.x * MTLPixelFormatBytesPerPixel(m_pixelFormat);
    for (std::size_t y = 0; y < region.size.height; ++y)
        std::memcpy(out + y * destinationBytesPerRow, row(region.origin.y + y) + offset, rowBytes);
    return true;
}

bool MTLTexture::replaceRegion(MTLRegion region, std::size_t mipmapLevel, const void* source,
    std::size_t sourceBytesPerRow)
{
    std::size_t rowBytes = region.size.width * MTLPixelFormatBytesPerPixel(m_pixelFormat);
    if (!source || mipmapLevel != 0 || !contains(region) || sourceBytesPerRow < rowBytes)
        return false;
    auto* in = static_cast<const std::uint8_t*>(source);
    std::size_t offset = region.origin.x * MTLPixelFormatBytesPerPixel(m_pixelFormat);
    for (std::size_t y = 0; y < region.size.height; ++y)
        std::memmove(row(region.origin.y + y) + offset, in + y * sourceBytesPerRow, rowBytes);
    return true;
}
