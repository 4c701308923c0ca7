#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/FilterKernels.h"

namespace tavik::kernels {

#define TAVIK_KERNEL __attribute__((target_clones("avx2", "default")))

namespace {

// A cell size in pixels that a kernel can divide by.
float cellSize(const MTLKernelArguments& arguments, std::size_t index, float fallback)
{
    float cell = arguments.floatAt(index, 0, fallback);
    return std::isfinite(cell) ? std::clamp(cell, 2.0f, 512.0f) : fallback;
}

}

// "cell": dot spacing in pixels; "angle": screen angle in radians. Dots on paper, as large as
// the cell's part of the picture is dark, in its colour.
TAVIK_KERNEL void halftoneDots(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 10);
    float angle = finiteOr0(arguments.floatAt(3, 0, 0.4f));
    float c = std::cos(angle), s = std::sin(angle);
    float4 paper = { 0.97f, 0.95f, 0.9f, 1 };
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        for (std::size_t i = 0; i < p.count; ++i) {
            float fx = static_cast<float>(x + i), fy = static_cast<float>(y);
            // Into the rotated screen, to the cell centre, and back.
            float u = (c * fx + s * fy) / cell, v = (-s * fx + c * fy) / cell;
            float cu = (std::floor(u) + 0.5f) * cell, cv = (std::floor(v) + 0.5f) * cell;
            float4 ink = fetch(source, std::lround(c * cu - s * cv), std::lround(s * cu + c * cv));
            float darkness = 1 - mtl::luminance(ink);
            float radius = std::sqrt(darkness) * 0.72f * cell;
            float du = (fract(u) - 0.5f) * cell, dv = (fract(v) - 0.5f) * cell;
            float inside = smoothstep(radius + 0.75f, radius - 0.75f, std::sqrt(du * du + dv * dv));
            float4 dot = ink * 0.75f;
            put(p, i, mtl::mix(paper, { dot.r, dot.g, dot.b, 1 }, inside));
        }
    });
}

// "cell": LED spacing in pixels. Round lamps in the cell's colour on a dark board.
TAVIK_KERNEL void dotMatrix(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 12);
    float4 board = { 0.04f, 0.04f, 0.05f, 1 };
    auto icell = static_cast<long>(cell);
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        long cy = static_cast<long>(y) / icell;
        float dy = static_cast<float>(static_cast<long>(y) - cy * icell) + 0.5f - cell * 0.5f;
        for (std::size_t i = 0; i < p.count; ++i) {
            long cx = static_cast<long>(x + i) / icell;
            float dx = static_cast<float>(static_cast<long>(x + i) - cx * icell) + 0.5f - cell * 0.5f;
            float4 lamp = fetch(source, cx * icell + icell / 2, cy * icell + icell / 2);
            // Lamps glow a little brighter than the picture, as lit diodes do.
            lamp = lamp * 1.25f;
            float inside = smoothstep(cell * 0.42f, cell * 0.32f, std::sqrt(dx * dx + dy * dy));
            put(p, i, mtl::mix(board, { lamp.r, lamp.g, lamp.b, 1 }, inside));
        }
    });
}

// "cell": tile size in pixels; "grout": share of the tile taken by the joint. Flat tiles with a
// light top-left bevel.
TAVIK_KERNEL void mosaicTiles(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 24);
    float grout = std::clamp(finiteOr0(arguments.floatAt(3, 0, 0.08f)), 0.0f, 0.45f);
    float4 joint = { 0.16f, 0.15f, 0.14f, 1 };
    auto icell = static_cast<long>(cell);
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        long cy = static_cast<long>(y) / icell;
        float fy = (static_cast<float>(static_cast<long>(y) - cy * icell) + 0.5f) / cell;
        for (std::size_t i = 0; i < p.count; ++i) {
            long cx = static_cast<long>(x + i) / icell;
            float fx = (static_cast<float>(static_cast<long>(x + i) - cx * icell) + 0.5f) / cell;
            float4 tile = fetch(source, cx * icell + icell / 2, cy * icell + icell / 2);
            float bevel = 1.12f - 0.24f * (fx + fy) * 0.5f;
            bool inJoint = fx < grout || fy < grout;
            float4 shaded = tile * bevel;
            put(p, i, inJoint ? joint : float4 { shaded.r, shaded.g, shaded.b, 1 });
        }
    });
}

}
