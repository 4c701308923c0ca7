#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/FilterKernels.h"

#include <vector>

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

// Colours of cells seen lately: the rows of a band meet the same cells again. A cell whose slot
// another took is looked up anew, with the same result.
class CellCache {
public:
    template<typename Lookup>
    float4 colour(long u, long v, Lookup lookup)
    {
        std::size_t slot = (static_cast<std::size_t>(u) * 0x9e3779b1u ^ static_cast<std::size_t>(v) * 0x85ebca77u) % slotCount;
        Entry& entry = m_entries[slot];
        if (!entry.used || entry.u != u || entry.v != v)
            entry = { u, v, true, lookup() };
        return entry.colour;
    }

private:
    static constexpr std::size_t slotCount = 4096;
    struct Entry {
        long u { 0 };
        long v { 0 };
        bool used { false };
        float4 colour;
    };
    std::vector<Entry> m_entries = std::vector<Entry>(slotCount);
};

}

// Cell kernels work a span in three loops, so that the per-pixel ones vectorise: positions, then
// each pixel's cell colour (looked up once per run of pixels in one cell), then the shading.

// "cell": dot spacing in pixels; "angle": screen angle in radians. Dots on paper, as large as
// the cell's part of the picture is dark, in its colour.
MTL_CPU_KERNEL void halftoneDots(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 10);
    float angle = finiteOr0(arguments.floatAt(3, 0, 0.4f));
    float c = std::cos(angle), s = std::sin(angle);
    float4 paper = { 0.97f, 0.95f, 0.9f, 1 };
    PixelSpan inks;
    CellCache cache;
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        float u[PixelSpan::capacity], v[PixelSpan::capacity];
        float fy = static_cast<float>(y);
        for (std::size_t i = 0; i < p.count; ++i) {
            // Into the rotated screen.
            float fx = static_cast<float>(x + i);
            u[i] = (c * fx + s * fy) / cell;
            v[i] = (-s * fx + c * fy) / cell;
        }
        float lastU = -1e30f, lastV = -1e30f;
        float4 ink;
        for (std::size_t i = 0; i < p.count; ++i) {
            float iu = std::floor(u[i]), iv = std::floor(v[i]);
            if (iu != lastU || iv != lastV) {
                ink = cache.colour(static_cast<long>(iu), static_cast<long>(iv), [&] {
                    // The cell centre, back in the picture.
                    float cu = (iu + 0.5f) * cell, cv = (iv + 0.5f) * cell;
                    return cellColour(source, c * cu - s * cv, s * cu + c * cv, cell);
                });
                lastU = iu;
                lastV = iv;
            }
            put(inks, i, ink);
        }
        for (std::size_t i = 0; i < p.count; ++i) {
            float darkness = 1 - (0.2126f * inks.r[i] + 0.7152f * inks.g[i] + 0.0722f * inks.b[i]);
            float radius = std::sqrt(darkness) * 0.72f * cell;
            float du = (fract(u[i]) - 0.5f) * cell, dv = (fract(v[i]) - 0.5f) * cell;
            float inside = smoothstep(radius + 0.75f, radius - 0.75f, std::sqrt(du * du + dv * dv));
            p.r[i] = paper.r + (inks.r[i] * 0.75f - paper.r) * inside;
            p.g[i] = paper.g + (inks.g[i] * 0.75f - paper.g) * inside;
            p.b[i] = paper.b + (inks.b[i] * 0.75f - paper.b) * inside;
            p.a[i] = 1;
        }
    });
}

namespace {

// Pixels x … x + n − 1 of a row of square cells `size` wide: each pixel's offset in its cell,
// and cellColour(column) once per cell the span touches.
template<typename CellColour>
[[gnu::always_inline]] inline void cellRun(std::size_t x, std::size_t n, long size, float* offsets, PixelSpan& colours,
    CellColour cellColour)
{
    long column = static_cast<long>(x) / size;
    long offset = static_cast<long>(x) - column * size;
    float4 colour = cellColour(column);
    for (std::size_t i = 0; i < n; ++i) {
        if (offset == size) {
            offset = 0;
            colour = cellColour(++column);
        }
        offsets[i] = static_cast<float>(offset++);
        put(colours, i, colour);
    }
}

}

// "cell": LED spacing in pixels. Round lamps in the cell's colour on a dark board.
MTL_CPU_KERNEL void dotMatrix(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 12);
    float4 board = { 0.04f, 0.04f, 0.05f, 1 };
    auto icell = static_cast<long>(cell);
    PixelSpan lamps;
    CellCache cache;
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        long cy = static_cast<long>(y) / icell;
        float dy = static_cast<float>(static_cast<long>(y) - cy * icell) + 0.5f - cell * 0.5f;
        float offsets[PixelSpan::capacity];
        cellRun(x, p.count, icell, offsets, lamps, [&](long cx) {
            return cache.colour(cx, cy, [&] {
                // Lamps glow a little brighter than the picture, as lit diodes do.
                return cellColour(source, static_cast<float>(cx * icell + icell / 2), static_cast<float>(cy * icell + icell / 2), cell) * 1.25f;
            });
        });
        for (std::size_t i = 0; i < p.count; ++i) {
            float dx = offsets[i] + 0.5f - cell * 0.5f;
            float inside = smoothstep(cell * 0.42f, cell * 0.32f, std::sqrt(dx * dx + dy * dy));
            p.r[i] = board.r + (lamps.r[i] - board.r) * inside;
            p.g[i] = board.g + (lamps.g[i] - board.g) * inside;
            p.b[i] = board.b + (lamps.b[i] - board.b) * inside;
            p.a[i] = 1;
        }
    });
}

// "cell": tile size in pixels; "grout": share of the tile taken by the joint. Flat tiles with a
// light top-left bevel.
MTL_CPU_KERNEL void mosaicTiles(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float cell = cellSize(arguments, 2, 24);
    float grout = std::clamp(finiteOr0(arguments.floatAt(3, 0, 0.08f)), 0.0f, 0.45f);
    float4 joint = { 0.16f, 0.15f, 0.14f, 1 };
    auto icell = static_cast<long>(cell);
    PixelSpan tiles;
    CellCache cache;
    forEachSpanPosition(rect, arguments.texture(1), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        long cy = static_cast<long>(y) / icell;
        float fy = (static_cast<float>(static_cast<long>(y) - cy * icell) + 0.5f) / cell;
        float offsets[PixelSpan::capacity];
        cellRun(x, p.count, icell, offsets, tiles, [&](long cx) {
            return cache.colour(cx, cy, [&] {
                return cellColour(source, static_cast<float>(cx * icell + icell / 2), static_cast<float>(cy * icell + icell / 2), cell);
            });
        });
        for (std::size_t i = 0; i < p.count; ++i) {
            float fx = (offsets[i] + 0.5f) / cell;
            float bevel = 1.12f - 0.24f * (fx + fy) * 0.5f;
            bool inJoint = fx < grout || fy < grout;
            p.r[i] = inJoint ? joint.r : tiles.r[i] * bevel;
            p.g[i] = inJoint ? joint.g : tiles.g[i] * bevel;
            p.b[i] = inJoint ? joint.b : tiles.b[i] * bevel;
            p.a[i] = 1;
        }
    });
}

}
