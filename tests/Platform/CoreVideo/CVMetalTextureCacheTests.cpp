/*
 * Tests CVMetalTextureCache wrapping a pixel buffer's memory in a Metal texture: the texture
 * reports the buffer's size, stride and base address, writes through it land in the buffer, and
 * the texture alone keeps that memory alive after the buffer and the cache entry are dropped. The
 * cache counts live textures, and a flush after the last texture goes brings that count to zero.
 * The second test lists the requests the cache refuses and checks that each leaves the out
 * parameter empty.
 */
#include "CoreVideo/CVMetalTextureCache.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <gtest/gtest.h>

TEST(CVMetalTextureCache, TexturesAliasThePixelBufferAndKeepItAlive)
{
    CVMetalTextureCacheRef cache;
    ASSERT_EQ(CVMetalTextureCacheCreate(MTLCreateSystemDefaultDevice(), &cache), kCVReturnSuccess);
    auto buffer = CVPixelBuffer::make(33, 7);
    std::uint8_t* memory = buffer->baseAddress();
    CVMetalTextureRef entry;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(cache, buffer, MTLPixelFormatBGRA8Unorm, 33, 7, 0, &entry),
        kCVReturnSuccess);
    auto texture = CVMetalTextureGetTexture(entry);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 33u);
    EXPECT_EQ(texture->height(), 7u);
    EXPECT_EQ(texture->bytesPerRow(), buffer->bytesPerRow());
    EXPECT_EQ(texture->bytes(), memory);
    EXPECT_TRUE(texture->isAliasing());

    // A write through the texture is a write to the buffer.
    const std::uint8_t pixel[4] = { 1, 2, 3, 4 };
    texture->replaceRegion(MTLRegionMake2D(32, 6, 1, 1), 0, pixel, 4);
    // Pixel (32, 6) starts at row × stride + x × 4, and byte 2 of that BGRA pixel holds the 3
    // written through the texture.
    EXPECT_EQ(buffer->baseAddress()[6 * buffer->bytesPerRow() + 32 * 4 + 2], 3);

    // The texture alone keeps the memory valid (AddressSanitizer checks the read).
    buffer.reset();
    // Both the buffer and the entry are released here, so only the texture still refers to the
    // memory.
    entry.reset();
    std::uint8_t read[4] {};
    ASSERT_TRUE(texture->getBytes(read, 4, MTLRegionMake2D(32, 6, 1, 1)));
    EXPECT_EQ(read[3], 4);
    // The entry is gone, yet its texture still counts as live because the test holds it.
    EXPECT_EQ(cache->liveTextureCount(), 1u);
    texture.reset();
    // Flushing after the last texture is released lets the cache drop it, so the count reaches
    // zero.
    CVMetalTextureCacheFlush(cache);
    EXPECT_EQ(cache->liveTextureCount(), 0u);
}

TEST(CVMetalTextureCache, RefusesWhatItCannotAlias)
{
    auto cache = CVMetalTextureCache::make(MTLCreateSystemDefaultDevice());
    auto buffer = CVPixelBuffer::make(16, 16);
    struct Case {
        CVPixelBufferRef image;
        MTLPixelFormat format;
        std::size_t width, height, plane;
        CVReturn expected;
    };
    // In order: no image, a width wider than the buffer, a zero height, a plane other than 0, and
    // a format whose channel order differs from the buffer's BGRA.
    for (const Case& c : {
             Case { nullptr, MTLPixelFormatBGRA8Unorm, 16, 16, 0, kCVReturnInvalidArgument },
             Case { buffer, MTLPixelFormatBGRA8Unorm, 17, 16, 0, kCVReturnInvalidArgument },
             Case { buffer, MTLPixelFormatBGRA8Unorm, 16, 0, 0, kCVReturnInvalidArgument },
             Case { buffer, MTLPixelFormatBGRA8Unorm, 16, 16, 1, kCVReturnInvalidArgument },
             Case { buffer, MTLPixelFormatRGBA8Unorm, 16, 16, 0, kCVReturnPixelBufferNotMetalCompatible },
         }) {
        // The entry starts non-null so the check below proves that a refused call clears it rather
        // than leaving it untouched.
        CVMetalTextureRef entry = std::make_shared<CVMetalTexture>(nullptr);
        EXPECT_EQ(cache->createTextureFromImage(c.image, c.format, c.width, c.height, c.plane, &entry), c.expected);
        EXPECT_FALSE(entry);
    }
    CVMetalTextureCacheRef none;
    EXPECT_EQ(CVMetalTextureCacheCreate(nullptr, &none), kCVReturnInvalidArgument);
    CVMetalTextureRef entry;
    EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(nullptr, buffer, MTLPixelFormatBGRA8Unorm, 16, 16, 0, &entry),
        kCVReturnInvalidArgument);
    EXPECT_FALSE(CVMetalTextureGetTexture(nullptr));
}
