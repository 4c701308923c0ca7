/*
 * Plain value types for pixel sizes, origins and regions, plus the pixel formats, usage bits,
 * texture types and command-buffer states used across the kit. Each struct compares member by
 * member through a defaulted ==.
 */
#pragma once

#include <cstddef>
#include <cstdint>

struct MTLSize {
    std::size_t width { 0 };
    std::size_t height { 0 };
    std::size_t depth { 0 };
    bool operator==(const MTLSize&) const = default;
};

inline MTLSize MTLSizeMake(std::size_t width, std::size_t height, std::size_t depth)
{
    return { width, height, depth };
}

struct MTLOrigin {
    std::size_t x { 0 };
    std::size_t y { 0 };
    std::size_t z { 0 };
    bool operator==(const MTLOrigin&) const = default;
};

struct MTLRegion {
    MTLOrigin origin;
    MTLSize size;
    bool operator==(const MTLRegion&) const = default;
};

inline MTLRegion MTLRegionMake2D(std::size_t x, std::size_t y, std::size_t width, std::size_t height)
{
    // A 2D region lies on slice z 0 with depth 1, e.g. MTLRegionMake2D(2, 3, 4, 5) covers x 2…5
    // and y 3…7.
    return { { x, y, 0 }, { width, height, 1 } };
}

enum MTLPixelFormat : std::uint32_t {
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatBGRA8Unorm = 80,
};

// Bytes per pixel of the formats this device stores; 0 for formats it cannot store.
inline std::size_t MTLPixelFormatBytesPerPixel(MTLPixelFormat format)
{
    // Both listed formats take four bytes. Any other value, Invalid included, gives 0, which
    // texture creation treats as unstorable.
    return format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatRGBA8Unorm ? 4 : 0;
}

using MTLTextureUsage = std::uint32_t;
inline constexpr MTLTextureUsage MTLTextureUsageUnknown = 0;
// Usage values are bit flags to be or-ed together, e.g. RenderTarget | ShaderRead is 5.
inline constexpr MTLTextureUsage MTLTextureUsageShaderRead = 1;
inline constexpr MTLTextureUsage MTLTextureUsageShaderWrite = 2;
inline constexpr MTLTextureUsage MTLTextureUsageRenderTarget = 4;

enum MTLTextureType : std::uint32_t {
    MTLTextureType1D = 0,
    MTLTextureType2D = 2,
};

using MTLResourceOptions = std::uint32_t;
inline constexpr MTLResourceOptions MTLResourceStorageModeShared = 0;

enum MTLCommandBufferStatus : std::uint32_t {
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusEnqueued = 1,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusScheduled = 3,
    MTLCommandBufferStatusCompleted = 4,
    MTLCommandBufferStatusError = 5,
};
