#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/FilterKernels.h"

#include <cstdint>
#include <vector>

namespace tavik::kernels {

namespace {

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

// What the cells a band touches need of the picture (their colours, or what a kernel derives
// from them), each looked up once: a grid over the band's ranges
// of cell indices [u0, u1] × [v0, v1]. A cell outside them, or a grid too large to keep, is
// looked up every time it is asked for.
class CellGrid {
public:
    CellGrid(long u0, long u1, long v0, long v1)
        : m_u0(u0)
        , m_v0(v0)
        , m_columns(u1 >= u0 ? static_cast<std::size_t>(u1 - u0 + 1) : 0)
        , m_rows(v1 >= v0 ? static_cast<std::size_t>(v1 - v0 + 1) : 0)
    {
        if (m_columns == 0 || m_rows == 0 || m_columns > maximumCells / m_rows) {
            m_columns = m_rows = 0;
            return;
        }
        m_colours.resize(m_columns * m_rows);
        m_known.assign(m_columns * m_rows, 0);
    }

    template<typename Lookup>
    float4 colour(long u, long v, Lookup lookup)
    {
        auto column = static_cast<std::size_t>(u - m_u0);
        auto row = static_cast<std::size_t>(v - m_v0);
        if (u < m_u0 || v < m_v0 || column >= m_columns || row >= m_rows)
            return lookup();
        std::size_t index = row * m_columns + column;
        if (!m_known[index]) {
            m_colours[index] = lookup();
            m_known[index] = 1;
        }
        return m_colours[index];
    }

private:
    static constexpr std::size_t maximumCells = 1 << 20;
    long m_u0;
    long m_v0;
    std::size_t m_columns;
    std::size_t m_rows;
    std::vector<float4> m_colours;
    std::vector<std::uint8_t> m_known;
};

// The cells of a row of square cells `size` wide that the clipped rect meets.
CellGrid squareCellGrid(const MTLThreadRect& rect, const MTLTexture* destination, long size)
{
    if (!destination)
        return CellGrid(0, -1, 0, -1);
    auto x1 = static_cast<long>(std::min(rect.x1, destination->width()));
    auto y1 = static_cast<long>(std::min(rect.y1, destination->height()));
    return CellGrid(static_cast<long>(rect.x0) / size, x1 / size, static_cast<long>(rect.y0) / size, y1 / size);
}

}

// A rotated screen meets new cells on every row and reads the source only near their centres,
// up to a cell ahead of the row being drawn: nothing streams through it, so the part of that row
// under a span is asked for ahead of time.
inline void prefetchAhead(const MTLTexture* source, std::size_t x, std::size_t count, std::size_t y, float cell)
{
    if (!source || source->width() == 0)
        return;
    auto reach = static_cast<std::size_t>(cell) + 1;
    std::size_t row = std::min(y + reach, source->height() - 1);
    std::size_t first = x > reach ? x - reach : 0;
    std::size_t last = std::min(x + count + reach, source->width());
    for (std::size_t at = first; at < last; at += 16)
        __builtin_prefetch(source->row(row) + 4 * at);
}

// Cell kernels work a span in three loops, so that the per-pixel ones vectorise: positions, then
// each pixel's cell colour (looked up once per run of pixels in one cell), then the shading.

constexpr KernelAttribute halftoneDotsAttributes[] = {
    { "cell", { 10 }, 2, 512 },
    { "angle", { 0.4f }, -10, 10 },
};
constexpr KernelDeclaration halftoneDotsDeclaration { "halftoneDots", 1, halftoneDotsAttributes, halftoneDots };

// "cell": dot spacing in pixels; "angle": screen angle in radians. Dots on paper, as large as
// the cell's part of the picture is dark, in its colour.
MTL_CPU_KERNEL void halftoneDots(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, halftoneDotsDeclaration);
    const MTLTexture* source = a.source(0);
    float cell = a.value("cell");
    float angle = a.value("angle");
    float c = std::cos(angle), s = std::sin(angle);
    float4 paper = { 0.97f, 0.95f, 0.9f, 1 };
    PixelSpan inks;
    // The screen cells under the corners of the rect bound those it meets.
    float corners[4][2] = { { float(rect.x0), float(rect.y0) }, { float(rect.x1), float(rect.y0) },
        { float(rect.x0), float(rect.y1) }, { float(rect.x1), float(rect.y1) } };
    float uLow = 1e30f, uHigh = -1e30f, vLow = 1e30f, vHigh = -1e30f;
    for (const auto& corner : corners) {
        float u = (c * corner[0] + s * corner[1]) / cell, v = (-s * corner[0] + c * corner[1]) / cell;
        uLow = std::min(uLow, u);
        uHigh = std::max(uHigh, u);
        vLow = std::min(vLow, v);
        vHigh = std::max(vHigh, v);
    }
    CellGrid cache(static_cast<long>(std::floor(uLow)) - 1, static_cast<long>(std::floor(uHigh)) + 1,
        static_cast<long>(std::floor(vLow)) - 1, static_cast<long>(std::floor(vHigh)) + 1);
    // What a dot needs of its cell, worked out once per cell and kept rather than per pixel: the
    // ink and the dot's radius.
    auto dot = [&](float iu, float iv) {
        return cache.colour(static_cast<long>(iu), static_cast<long>(iv), [&] {
            // The cell centre, back in the picture.
            float cu = (iu + 0.5f) * cell, cv = (iv + 0.5f) * cell;
            float4 colour = cellColour(source, c * cu - s * cv, s * cu + c * cv, cell);
            float darkness = 1 - (0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b);
            return float4 { colour.r * 0.75f, colour.g * 0.75f, colour.b * 0.75f, std::sqrt(darkness) * 0.72f * cell };
        });
    };
    forEachSpanPosition(rect, a.destination(), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        prefetchAhead(source, x, p.count, y, cell);
        float iu[PixelSpan::capacity], iv[PixelSpan::capacity];
        float du[PixelSpan::capacity], dv[PixelSpan::capacity];
        float fy = static_cast<float>(y);
        for (std::size_t i = 0; i < p.count; ++i) {
            // Into the rotated screen: the cell and the offset from its centre.
            float fx = static_cast<float>(x + i);
            float u = (c * fx + s * fy) / cell, v = (-s * fx + c * fy) / cell;
            iu[i] = std::floor(u);
            iv[i] = std::floor(v);
            du[i] = (u - iu[i] - 0.5f) * cell;
            dv[i] = (v - iv[i] - 0.5f) * cell;
        }
        // A row meets a new cell every few pixels: each run of one cell takes its dot once.
        std::size_t i = 0;
        while (i < p.count) {
            float4 ink = dot(iu[i], iv[i]);
            std::size_t end = i + 1;
            while (end < p.count && iu[end] == iu[i] && iv[end] == iv[i])
                ++end;
            for (; i < end; ++i)
                put(inks, i, ink);
        }
        for (std::size_t i = 0; i < p.count; ++i) {
            float radius = inks.a[i];
            float inside = smoothstep(radius + 0.75f, radius - 0.75f, std::sqrt(du[i] * du[i] + dv[i] * dv[i]));
            p.r[i] = paper.r + (inks.r[i] - paper.r) * inside;
            p.g[i] = paper.g + (inks.g[i] - paper.g) * inside;
            p.b[i] = paper.b + (inks.b[i] - paper.b) * inside;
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
    // Run by run: within one cell every fill is a plain loop with one value.
    std::size_t i = 0;
    while (i < n) {
        float4 colour = cellColour(column++);
        std::size_t end = std::min(n, i + static_cast<std::size_t>(size - offset));
        for (std::size_t j = i; j < end; ++j) {
            offsets[j] = static_cast<float>(offset + static_cast<long>(j - i));
            colours.r[j] = colour.r;
            colours.g[j] = colour.g;
            colours.b[j] = colour.b;
            colours.a[j] = colour.a;
        }
        i = end;
        offset = 0;
    }
}

}

constexpr KernelAttribute dotMatrixAttributes[] = {
    { "cell", { 12 }, 2, 512 },
};
constexpr KernelDeclaration dotMatrixDeclaration { "dotMatrix", 1, dotMatrixAttributes, dotMatrix };

// "cell": LED spacing in pixels. Round lamps in the cell's colour on a dark board.
MTL_CPU_KERNEL void dotMatrix(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, dotMatrixDeclaration);
    const MTLTexture* source = a.source(0);
    float cell = a.value("cell");
    float4 board = { 0.04f, 0.04f, 0.05f, 1 };
    auto icell = static_cast<long>(cell);
    PixelSpan lamps;
    CellGrid cache = squareCellGrid(rect, a.destination(), icell);
    forEachSpanPosition(rect, a.destination(), [&](std::size_t x, std::size_t y, PixelSpan& p) {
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

constexpr KernelAttribute mosaicTilesAttributes[] = {
    { "cell", { 24 }, 2, 512 },
    { "grout", { 0.08f }, 0, 0.45f },
};
constexpr KernelDeclaration mosaicTilesDeclaration { "mosaicTiles", 1, mosaicTilesAttributes, mosaicTiles };

// "cell": tile size in pixels; "grout": share of the tile taken by the joint. Flat tiles with a
// light top-left bevel.
MTL_CPU_KERNEL void mosaicTiles(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, mosaicTilesDeclaration);
    const MTLTexture* source = a.source(0);
    float cell = a.value("cell");
    float grout = a.value("grout");
    float4 joint = { 0.16f, 0.15f, 0.14f, 1 };
    auto icell = static_cast<long>(cell);
    PixelSpan tiles;
    CellGrid cache = squareCellGrid(rect, a.destination(), icell);
    forEachSpanPosition(rect, a.destination(), [&](std::size_t x, std::size_t y, PixelSpan& p) {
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

std::span<const KernelDeclaration> cellKernelDeclarations()
{
    static constexpr KernelDeclaration declarations[] = {
        halftoneDotsDeclaration,
        dotMatrixDeclaration,
        mosaicTilesDeclaration,
    };
    return declarations;
}

}
