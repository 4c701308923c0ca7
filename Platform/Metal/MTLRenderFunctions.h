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

// A run of covered pixels along one row of the target. The varyings are linear along a row, so
// a run is given by those at its first pixel centre and their change from one pixel to the next.
struct MTLFragmentSpan {
    std::array<float, 4> varyings {};
    std::array<float, 4> step {};
    std::size_t count { 0 };
    // `count` pixels of four bytes: blue, green, red, alpha when `blueFirst`, else red first.
    std::uint8_t* pixels { nullptr };
    bool blueFirst { true };
};

// Fills a whole run: a fragment function that works a run at a time spares a call per pixel.
// Runs of different rows are filled on several device threads at once.
using MTLFragmentSpanFunction = std::function<void(const MTLRenderArguments& arguments, const MTLFragmentSpan& span)>;
