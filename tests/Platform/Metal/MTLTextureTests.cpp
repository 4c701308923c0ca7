/*
 * Tests textures. Creation from a descriptor validates shape, format and type, and new contents
 * start at zero. Copies into and out of rectangular regions take a caller-chosen row pitch and are
 * bounds-checked. Textures can alias memory owned elsewhere, keeping the owner alive. The mtl::
 * pixel helpers read, write, clamp and bilinearly sample in RGBA floats, whatever the stored byte
 * order.
 */
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernelPixels.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

std::shared_ptr<MTLTextureDescriptor> bgra(std::size_t width, std::size_t height)
{
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
    // Marks the texture for both shader reads and shader writes.
    descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite);
    return descriptor;
}

}

TEST(MTLTexture, TakesItsShapeFromTheDescriptorAndStartsBlack)
{
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*bgra(5, 3));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixelFormat(), 80u);
    EXPECT_EQ(texture->width(), 5u);
    EXPECT_EQ(texture->height(), 3u);
    EXPECT_EQ(texture->usage(), 3u);
    EXPECT_EQ(texture->textureType(), MTLTextureType2D);
    // The buffer starts filled with 0xAA, so a zero sum shows getBytes wrote every byte and the
    // texture started all zero; 20 bytes per row is 5 pixels of 4 bytes.
    std::vector<std::uint8_t> pixels(5 * 3 * 4, 0xAA);
    ASSERT_TRUE(texture->getBytes(pixels.data(), 20, MTLRegionMake2D(0, 0, 5, 3)));
    EXPECT_EQ(std::accumulate(pixels.begin(), pixels.end(), 0), 0);
}

TEST(MTLTexture, RefusesShapesItCannotStore)
{
    auto device = MTLCreateSystemDefaultDevice();
    EXPECT_FALSE(device->newTextureWithDescriptor(*bgra(0, 4)));
    EXPECT_FALSE(device->newTextureWithDescriptor(*bgra(4, 0)));
    // Zero width or height, a 65536-pixel width, an invalid pixel format and a 1D type are all
    // refused.
    EXPECT_FALSE(device->newTextureWithDescriptor(*bgra(1 << 16, 2)));
    auto invalid = bgra(4, 4);
    invalid->setPixelFormat(MTLPixelFormatInvalid);
    EXPECT_FALSE(device->newTextureWithDescriptor(*invalid));
    auto oneDimensional = bgra(4, 4);
    oneDimensional->setTextureType(MTLTextureType1D);
    EXPECT_FALSE(device->newTextureWithDescriptor(*oneDimensional));
}

TEST(MTLTexture, ReplacesAndReadsBackASubRegionWithPaddedRows)
{
    auto texture = MTLTexture::make(*bgra(4, 4));
    // Two rows of two pixels, each source row padded to 12 bytes.
    std::array<std::uint8_t, 24> source {};
    for (std::size_t i = 0; i < 8; ++i) {
        source[i] = static_cast<std::uint8_t>(i + 1);
        source[12 + i] = static_cast<std::uint8_t>(i + 101);
    }
    // The 2 × 2 region starts at (1, 2) in a 4 × 4 texture with 16-byte rows, so source pixel 0
    // lands at byte 2 × 16 + 1 × 4 = 36.
    ASSERT_TRUE(texture->replaceRegion(MTLRegionMake2D(1, 2, 2, 2), 0, source.data(), 12));

    std::vector<std::uint8_t> all(64);
    ASSERT_TRUE(texture->getBytes(all.data(), 16, MTLRegionMake2D(0, 0, 4, 4)));
    EXPECT_EQ(all[2 * 16 + 4], 1);      // (1, 2) blue
    EXPECT_EQ(all[2 * 16 + 11], 8);     // (2, 2) alpha
    EXPECT_EQ(all[3 * 16 + 4], 101);    // (1, 3) blue
    EXPECT_EQ(all[2 * 16 + 0], 0);      // (0, 2) untouched
    EXPECT_EQ(all[3 * 16 + 12], 0);     // (3, 3) untouched

    std::array<std::uint8_t, 8> corner {};
    // Pixel (2, 3) is the second pixel of the second source row, so its blue is source[12 + 4] =
    // 105; a row pitch of 8 is more than the 4 bytes one pixel needs.
    ASSERT_TRUE(texture->getBytes(corner.data(), 8, MTLRegionMake2D(2, 3, 1, 1)));
    EXPECT_EQ(corner[0], 105);
}

TEST(MTLTexture, RefusesRegionsAndRowsThatDoNotFit)
{
    auto texture = MTLTexture::make(*bgra(4, 4));
    std::vector<std::uint8_t> bytes(256, 7);
    struct Case {
        MTLRegion region;
        std::size_t bytesPerRow;
        std::size_t mipmapLevel;
    };
    // The cases are: x + width = 5, past 4; y = 4, past the last row; an origin of SIZE_MAX, where
    // origin + width wraps; 15 bytes per row when 4 pixels need 16; and mipmap level 1 on a
    // texture with only level 0.
    for (const Case& c : std::initializer_list<Case> {
             { MTLRegionMake2D(3, 0, 2, 1), 16, 0 },
             { MTLRegionMake2D(0, 4, 1, 1), 16, 0 },
             { MTLRegionMake2D(SIZE_MAX, 0, 2, 1), 16, 0 },
             { MTLRegionMake2D(0, 0, 4, 1), 15, 0 },
             { MTLRegionMake2D(0, 0, 1, 1), 16, 1 },
         }) {
        EXPECT_FALSE(texture->replaceRegion(c.region, c.mipmapLevel, bytes.data(), c.bytesPerRow));
        EXPECT_FALSE(texture->getBytes(bytes.data(), c.bytesPerRow, c.region, c.mipmapLevel));
    }
    // A null source is refused as well.
    EXPECT_FALSE(texture->replaceRegion(MTLRegionMake2D(0, 0, 1, 1), 0, nullptr, 16));
    std::vector<std::uint8_t> check(64);
    texture->getBytes(check.data(), 16, MTLRegionMake2D(0, 0, 4, 4));
    // Every refused copy came from bytes of 7, so a zero sum shows none of them reached the
    // texture.
    EXPECT_EQ(std::accumulate(check.begin(), check.end(), 0), 0);
}

TEST(MTLTexture, AliasingTextureWritesIntoTheOwnersMemoryAndKeepsItAlive)
{
    auto owner = std::make_shared<std::vector<std::uint8_t>>(3 * 32, 0);   // 3 rows of 32 bytes, 4 pixels used
    std::weak_ptr<std::vector<std::uint8_t>> watch = owner;
    // The texture uses owner's bytes with a 32-byte pitch, 16 of which hold the 4 pixels of each
    // row, and takes owner as the keeper of that memory.
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*bgra(4, 3), owner->data(), 32, owner);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->isAliasing());
    EXPECT_EQ(texture->bytesPerRow(), 32u);

    // Pixel (1, 2) begins at byte 2 × 32 + 1 × 4; RGBA (1, 0.5, 0, 1) is stored as B 0, G 128, R
    // 255, A 255.
    mtl::write(*texture, 1, 2, { 1.0f, 0.5f, 0.0f, 1.0f });
    auto& memory = *owner;
    EXPECT_EQ(memory[2 * 32 + 4 + 0], 0);     // blue
    EXPECT_EQ(memory[2 * 32 + 4 + 1], 128);   // green
    EXPECT_EQ(memory[2 * 32 + 4 + 2], 255);   // red
    EXPECT_EQ(memory[2 * 32 + 4 + 3], 255);   // alpha

    // Dropping owner's own pointer leaves the texture's reference; only resetting the texture lets
    // the vector go.
    owner.reset();
    EXPECT_FALSE(watch.expired());
    texture.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(MTLTexture, AliasingRefusesRowsShorterThanAPixelRow)
{
    std::vector<std::uint8_t> memory(64);
    // 15 bytes cannot hold a row of 4 BGRA pixels (16), and null memory is refused too.
    EXPECT_FALSE(MTLTexture::makeAliasing(*bgra(4, 2), memory.data(), 15, nullptr));
    EXPECT_FALSE(MTLTexture::makeAliasing(*bgra(4, 2), nullptr, 16, nullptr));
}

TEST(MTLKernelPixels, ReadsAndWritesInRGBAOrderWhateverTheByteOrder)
{
    auto texture = MTLTexture::make(*bgra(2, 1));
    std::array<std::uint8_t, 8> bytes { 10, 20, 30, 40, 0, 0, 0, 0 };
    // In BGRA order, 10 is blue, 20 green, 30 red and 40 alpha; read returns them as r, g, b, a
    // over 255.
    texture->replaceRegion(MTLRegionMake2D(0, 0, 2, 1), 0, bytes.data(), 8);
    mtl::float4 c = mtl::read(*texture, 0, 0);
    EXPECT_FLOAT_EQ(c.r, 30 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 10 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 40 / 255.0f);

    auto rgba = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatRGBA8Unorm, 1, 1);
    auto other = MTLTexture::make(*rgba);
    // Values are clamped to [0, 1] and rounded to bytes, stored R, G, B, A: 1.5 → 255, −0.2 → 0,
    // 0.2 × 255 = 51, and 0.5 × 255 = 127.5 → 128.
    mtl::write(*other, 0, 0, { 1.5f, -0.2f, 0.2f, 0.5f });
    std::array<std::uint8_t, 4> out {};
    other->getBytes(out.data(), 4, MTLRegionMake2D(0, 0, 1, 1));
    EXPECT_EQ(out, (std::array<std::uint8_t, 4> { 255, 0, 51, 128 }));
}

TEST(MTLKernelPixels, SampleInterpolatesBetweenCentresAndClampsAtEdges)
{
    auto texture = MTLTexture::make(*bgra(2, 1));
    mtl::write(*texture, 0, 0, { 0, 0, 0, 1 });
    mtl::write(*texture, 1, 0, { 1, 1, 1, 1 });
    // sample takes normalised coordinates. With two pixels, u = 0.5 lies halfway between the
    // centres at 0.25 and 0.75, giving an equal mix of black and white.
    EXPECT_NEAR(mtl::sample(*texture, 0.5f, 0.5f).r, 0.5f, 1e-6);
    EXPECT_NEAR(mtl::sample(*texture, 0.25f, 0.5f).r, 0.0f, 1e-6);   // centre of the first pixel
    // Coordinates beyond the outer pixel centres clamp to the edge pixel. readClamped does the
    // same for integer positions: (−5, 9) becomes (0, 0) and (7, 0) becomes (1, 0).
    EXPECT_NEAR(mtl::sample(*texture, 0.0f, 0.0f).r, 0.0f, 1e-6);
    EXPECT_NEAR(mtl::sample(*texture, 2.0f, -3.0f).r, 1.0f, 1e-6);
    EXPECT_NEAR(mtl::readClamped(*texture, -5, 9).r, 0.0f, 1e-6);
    EXPECT_NEAR(mtl::readClamped(*texture, 7, 0).g, 1.0f, 1e-6);
    // A NaN coordinate is expected to give the first pixel's value rather than NaN.
    EXPECT_NEAR(mtl::sample(*texture, std::nanf(""), 0.5f).r, 0.0f, 1e-6);
}
