#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/FilterKernels.h"

namespace tavik::kernels {

namespace {

// A cell size in pixels that a kernel can divide by.
float cellSize(const MTLKernelArguments& arguments, std::size_t index, float fallback)
{
    float cell = arguments.floatAt(index, 0, fallback);
    return std::isfinite(cell) ? std::clamp(cell, 2.0f, 512.0f) : fallback;
}

// The colour of the cell centred at (x, y): four samples a quarter cell apart, so that a cell
// shows its area's colour rather than one pixel's without a blur pass over the whole frame.
float4 cellColour(const MTLTexture* source, float x, float y, float cell)
{
    long q = std::max(1L, std::lround(cell / 4));
    long cx = std::lround(x), cy = std::lround(y);
    return (fetch(source, cx - q, cy - q) + fetch(source, cx + q, cy - q) + fetch(source, cx - q, cy + q)
               + fetch(source, cx + q, cy + q))
        * 0.25f;
}

}

// "cell": dot spacing in pixels; "angle": screen angle in radians. Dots on paper, as large as
// the cell's part of the picture is dark, in its colour.
MTL_CPU_CLONES void halftoneDots(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 10);
    float angle = finiteOr0(arguments.floatAt(3, 0, 0.4f));
    float c = std::cos(angle), s = std::sin(angle);
    float4 paper = { 0.97f, 0.95f, 0.9f, 1 };
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        float lastU = -1e30f, lastV = -1e30f;
        float4 ink;
        for (std::size_t i = 0; i < p.count; ++i) {
            float fx = static_cast<float>(x + i), fy = static_cast<float>(y);
            // Into the rotated screen, to the cell centre, and back.
            float u = (c * fx + s * fy) / cell, v = (-s * fx + c * fy) / cell;
            float iu = std::floor(u), iv = std::floor(v);
            if (iu != lastU || iv != lastV) {
                float cu = (iu + 0.5f) * cell, cv = (iv + 0.5f) * cell;
                ink = cellColour(source, c * cu - s * cv, s * cu + c * cv, cell);
                lastU = iu;
                lastV = iv;
            }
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
MTL_CPU_CLONES void dotMatrix(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 12);
    float4 board = { 0.04f, 0.04f, 0.05f, 1 };
    auto icell = static_cast<long>(cell);
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        long cy = static_cast<long>(y) / icell;
        float dy = static_cast<float>(static_cast<long>(y) - cy * icell) + 0.5f - cell * 0.5f;
        long lastCx = -1;
        float4 lamp;
        for (std::size_t i = 0; i < p.count; ++i) {
            long cx = static_cast<long>(x + i) / icell;
            float dx = static_cast<float>(static_cast<long>(x + i) - cx * icell) + 0.5f - cell * 0.5f;
            if (cx != lastCx) {
                // Lamps glow a little brighter than the picture, as lit diodes do.
                lamp = cellColour(source, static_cast<float>(cx * icell + icell / 2), static_cast<float>(cy * icell + icell / 2), cell) * 1.25f;
                lastCx = cx;
            }
            float inside = smoothstep(cell * 0.42f, cell * 0.32f, std::sqrt(dx * dx + dy * dy));
            put(p, i, mtl::mix(board, { lamp.r, lamp.g, lamp.b, 1 }, inside));
        }
    });
}

// "cell": tile size in pixels; "grout": share of the tile taken by the joint. Flat tiles with a
// light top-left bevel.
MTL_CPU_CLONES void mosaicTiles(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 24);
    float grout = std::clamp(finiteOr0(arguments.floatAt(3, 0, 0.08f)), 0.0f, 0.45f);
    float4 joint = { 0.16f, 0.15f, 0.14f, 1 };
    auto icell = static_cast<long>(cell);
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        long cy = static_cast<long>(y) / icell;
        float fy = (static_cast<float>(static_cast<long>(y) - cy * icell) + 0.5f) / cell;
        long lastCx = -1;
        float4 tile;
        for (std::size_t i = 0; i < p.count; ++i) {
            long cx = static_cast<long>(x + i) / icell;
            float fx = (static_cast<float>(static_cast<long>(x + i) - cx * icell) + 0.5f) / cell;
            if (cx != lastCx) {
                tile = cellColour(source, static_cast<float>(cx * icell + icell / 2), static_cast<float>(cy * icell + icell / 2), cell);
                lastCx = cx;
            }
            float bevel = 1.12f - 0.24f * (fx + fy) * 0.5f;
            bool inJoint = fx < grout || fy < grout;
            float4 shaded = tile * bevel;
            put(p, i, inJoint ? joint : float4 { shaded.r, shaded.g, shaded.b, 1 });
        }
    });
}

}
