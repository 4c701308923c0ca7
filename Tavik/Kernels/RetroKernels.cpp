/*
 * Three single-source effect kernels, each declared with its attributes beside the function it
 * names and listed by retroKernelDeclarations. Each kernel reads its attributes through
 * DeclaredArguments, then walks the destination span by span with forEachSpanPosition, working out
 * every pixel from its x and y. vignette scales loaded source pixels, while retroCRT and vhsFilter
 * sample or fetch the source at shifted positions and write whole pixels with put. No kernel keeps
 * state between calls, so any motion comes only from the "time" attribute.
 */
#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/FilterKernels.h"

namespace tavik::kernels {

constexpr KernelAttribute vignetteAttributes[] = {
    { "strength", { 0.6f }, 0, 1 },
};
constexpr KernelDeclaration vignetteDeclaration { "vignette", 1, vignetteAttributes, vignette };

// "strength": how dark the corners get.
MTL_CPU_KERNEL void vignette(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, vignetteDeclaration);
    const MTLTexture* source = a.source(0);
    MTLTexture* destination = a.destination();
    if (!destination)
        return;
    float strength = a.value("strength");
    // Distances are measured from the centre in half-sizes, so dx and dy reach ±1 at the edges and
    // dx² + dy² is 2 in a corner, past the upper edge 1.5; there k is 1 − strength, 0.4 with the
    // default. Alpha keeps the source's value.
    float halfWidth = static_cast<float>(destination->width()) / 2;
    float halfHeight = static_cast<float>(destination->height()) / 2;
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& p) {
        loadSpan(source, x, y, p);
        float dy = (static_cast<float>(y) - halfHeight) / halfHeight;
        for (std::size_t i = 0; i < p.count; ++i) {
            float dx = (static_cast<float>(x + i) - halfWidth) / halfWidth;
            float k = 1 - strength * smoothstep(0.4f, 1.5f, dx * dx + dy * dy);
            p.r[i] *= k;
            p.g[i] *= k;
            p.b[i] *= k;
        }
    });
}

constexpr KernelAttribute retroCRTAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
};
constexpr KernelDeclaration retroCRTDeclaration { "retroCRT", 1, retroCRTAttributes, retroCRT };

// "time": a curved tube with scanlines, a phosphor mask and a bright bar rolling down.
MTL_CPU_KERNEL void retroCRT(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, retroCRTDeclaration);
    const MTLTexture* source = a.source(0);
    MTLTexture* destination = a.destination();
    // Unlike vignette, a missing source makes this kernel write nothing at all.
    if (!source || !destination)
        return;
    float time = a.value("time");
    float width = static_cast<float>(destination->width());
    float height = static_cast<float>(destination->height());
    // bar cycles through [0, 1) once every 4 units of time; roll compares each row's position in
    // [0, 1] with it, wrapped, so its lift of up to 12% repeats with that period.
    float bar = fract(time * 0.25f);
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& p) {
        float v = (static_cast<float>(y) + 0.5f) / height * 2 - 1;
        // Every third row (y % 3 == 2) is dimmed to 0.72 for the scanlines.
        float scan = 0.72f + 0.28f * static_cast<float>(y % 3 != 2);
        float roll = 1 + 0.12f * smoothstep(0.08f, 0.0f, std::abs(fract(v * 0.5f + 0.5f - bar) - 0.5f) - 0.42f);
        for (std::size_t i = 0; i < p.count; ++i) {
            float u = (static_cast<float>(x + i) + 0.5f) / width * 2 - 1;
            // Barrel distortion: the glass bulges towards the viewer.
            float bend = 1 + 0.08f * (u * u + v * v);
            float su = u * bend, sv = v * bend;
            // Pixels whose bent position leaves the tube turn opaque black; on the centre row this
            // starts near u ≈ 0.935, where 0.935 · (1 + 0.08 · 0.874) passes 1, and the corners
            // are black.
            if (std::abs(su) > 1 || std::abs(sv) > 1) {
                put(p, i, { 0, 0, 0, 1 });
                continue;
            }
            float4 c = mtl::sample(*source, su * 0.5f + 0.5f, sv * 0.5f + 0.5f);
            // Each column passes one channel in full and dims the other two to 0.7, cycling red,
            // green, blue along the row; the 1.15 in k raises the result again after the mask and
            // scanlines.
            std::size_t triad = (x + i) % 3;
            float4 mask = { triad == 0 ? 1.0f : 0.7f, triad == 1 ? 1.0f : 0.7f, triad == 2 ? 1.0f : 0.7f, 1 };
            float k = scan * roll * 1.15f;
            put(p, i, { c.r * mask.r * k, c.g * mask.g * k, c.b * mask.b * k, 1 });
        }
    });
}

constexpr KernelAttribute vhsFilterAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
    { "noise", { 0.08f }, 0, 1 },
    { "tracking", { 0.3f }, 0, 4 },
};
constexpr KernelDeclaration vhsFilterDeclaration { "vhsFilter", 1, vhsFilterAttributes, vhsFilter };

// "time"; "noise": grain strength; "tracking": how much the tracking band tears. Tape look:
// colour bleeding to the right, grain, a torn band rolling up, warm washed-out colour.
MTL_CPU_KERNEL void vhsFilter(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, vhsFilterDeclaration);
    const MTLTexture* source = a.source(0);
    MTLTexture* destination = a.destination();
    if (!destination)
        return;
    float time = a.value("time");
    float noise = a.value("noise");
    // Held to a million, so that the tear in whole pixels always fits a long.
    float tracking = a.value("tracking");
    // The grain pattern changes 24 times per unit of time, because seed counts whole 24ths of
    // time.
    auto seed = static_cast<std::uint32_t>(static_cast<long>(std::floor(time * 24)));
    float height = static_cast<float>(destination->height());
    // band falls from 1 towards 0 once every 5 units of time; inBand weighs each row by its
    // distance |v − band|.
    float band = 1 - fract(time * 0.2f);
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& p) {
        float v = static_cast<float>(y) / height;
        float inBand = smoothstep(0.05f, 0.0f, std::abs(v - band));
        // The row's tear in whole pixels: with inBand 1, tracking 0.3 and a hash of 0.5 it is
        // lround(0.3 · 40) = 12, and since lx subtracts it the row's content moves 12 pixels
        // right.
        long tear = std::lround(inBand * tracking * (hash01(static_cast<std::uint32_t>(y), seed, 3) * 60 + 10));
        auto ly = static_cast<long>(y);
        for (std::size_t i = 0; i < p.count; ++i) {
            auto lx = static_cast<long>(x + i) - tear;
            float4 c = fetch(source, lx, ly);
            // Averaging the pixels 4 and 8 to the left makes colour trail to the right of edges.
            float4 smear = (fetch(source, lx - 4, ly) + fetch(source, lx - 8, ly)) * 0.5f;
            float l = mtl::luminance(c);
            // Brightness stays sharp, colour comes late and soft, as tape records it.
            float4 chroma = smear - float4 { mtl::luminance(smear), mtl::luminance(smear), mtl::luminance(smear), 0 };
            float grain = (hash01(static_cast<std::uint32_t>(x + i), static_cast<std::uint32_t>(y), seed) - 0.5f) * noise
                + inBand * tracking * 0.25f * hash01(static_cast<std::uint32_t>(x + i) / 3, static_cast<std::uint32_t>(y), seed + 1);
            float luma = l * 0.9f + 0.06f + grain;
            // Before grain, 0.9 · l + 0.06 lifts black to 0.06 and pulls white to 0.96; red +0.03
            // and blue −0.02 warm the picture, and alpha is always 1.
            put(p, i, { luma + chroma.r * 0.8f + 0.03f, luma + chroma.g * 0.8f, luma + chroma.b * 0.8f - 0.02f, 1 });
        }
    });
}

std::span<const KernelDeclaration> retroKernelDeclarations()
{
    // The static array outlives every call, so the returned span stays valid.
    static constexpr KernelDeclaration declarations[] = { vignetteDeclaration, retroCRTDeclaration, vhsFilterDeclaration };
    return declarations;
}

}
