#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class MTLTexture;

// What a render encoder had bound when it drew: the vertex bytes of index 0 and the fragment
// textures.
struct MTLRenderArguments {
    static constexpr std::size_t maximumTextures = 8;

    const std::uint8_t* vertexBytes { nullptr };
    std::size_t vertexLength { 0 };
    std::array<const MTLTexture*, maximumTextures> fragmentTextures {};
};

// A vertex as the rasteriser sees it: clip-space position (x, y, z, w) and four values that are
// interpolated across the triangle for the fragment function.
struct MTLVertexOut {
    std::array<float, 4> position {};
    std::array<float, 4> varyings {};
};

using MTLVertexFunction = std::function<MTLVertexOut(const MTLRenderArguments& arguments, std::size_t vertexID,
    std::size_t instanceID)>;
// Returns the colour of one pixel as red, green, blue, alpha in [0, 1].
using MTLFragmentFunction = std::function<std::array<float, 4>(const MTLRenderArguments& arguments,
    const std::array<float, 4>& varyings)>;
