#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/PixelSteps.h"
#include "Tavik/Kernels/FilterKernels.h"

namespace tavik::kernels {

namespace {

template<typename Pixels>
inline float lum(const Pixels& p, std::size_t i) { return 0.2126f * p.r[i] + 0.7152f * p.g[i] + 0.0722f * p.b[i]; }

// Most blends end the same way: an opaque colour at i.
template<typename Pixels>
inline void setOpaque(Pixels& p, std::size_t i, float r, float g, float b)
{
    p.r[i] = r;
    p.g[i] = g;
    p.b[i] = b;
    p.a[i] = 1;
}

inline float towards(float from, float to, float k) { return from + (to - from) * k; }

}

constexpr KernelAttribute highPassAttributes[] = {
    { "gain", { 3 }, 0, 64 },
    { "tint", { 0.5f, 0.5f, 0.5f }, 0, 1 },
};

// Top: a blur of the picture below. The detail the blur took away, around "tint", times "gain".
MTL_CPU_KERNEL void highPassStep(const DeclaredArguments& a, PixelRow& top, const PixelRow& below)
{
    float gain = a.value(attributeIndex(highPassAttributes, "gain"), 0);
    float4 tint = a.colour(attributeIndex(highPassAttributes, "tint"));
    for (std::size_t i = 0; i < top.count; ++i) {
        float detail = (lum(below, i) - lum(top, i)) * gain;
        setOpaque(top, i, tint.r + detail, tint.g + detail, tint.b + detail);
    }
}

constexpr KernelDeclaration highPassDeclaration { "highPass", 2, highPassAttributes, highPass, highPassStep };

void highPass(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, highPassDeclaration);
}

// Top: colour; below: a detail layer around mid-grey that darkens or lightens it.
MTL_CPU_KERNEL void overlayStep(const DeclaredArguments&, PixelRow& top, const PixelRow& below)
{
    for (std::size_t i = 0; i < top.count; ++i) {
        float d = below.r[i];
        float dark = 2 * d;
        float light = 2 * d - 1;
        top.r[i] = d < 0.5f ? top.r[i] * dark : top.r[i] + (1 - top.r[i]) * light;
        top.g[i] = d < 0.5f ? top.g[i] * dark : top.g[i] + (1 - top.g[i]) * light;
        top.b[i] = d < 0.5f ? top.b[i] * dark : top.b[i] + (1 - top.b[i]) * light;
    }
}

constexpr KernelDeclaration overlayDeclaration { "overlay", 2, {}, overlay, overlayStep };

void overlay(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, overlayDeclaration);
}

// Light added to light: neither source can darken the other.
MTL_CPU_KERNEL void screenStep(const DeclaredArguments&, PixelRow& top, const PixelRow& below)
{
    for (std::size_t i = 0; i < top.count; ++i) {
        setOpaque(top, i, towards(top.r[i], 1, below.r[i]), towards(top.g[i], 1, below.g[i]), towards(top.b[i], 1, below.b[i]));
    }
}

constexpr KernelDeclaration screenDeclaration { "screen", 2, {}, screen, screenStep };

void screen(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, screenDeclaration);
}

constexpr KernelAttribute inkEdgesAttributes[] = {
    { "threshold", { 0.25f }, 0, 1 },
    { "ink", { 0.05f, 0.04f, 0.08f }, 0, 1 },
};

// Top: edge strength; below: colour. Strong edges are drawn in "ink" above "threshold".
MTL_CPU_KERNEL void inkEdgesStep(const DeclaredArguments& a, PixelRow& top, const PixelRow& below)
{
    float threshold = a.value(attributeIndex(inkEdgesAttributes, "threshold"), 0);
    float4 ink = a.colour(attributeIndex(inkEdgesAttributes, "ink"));
    for (std::size_t i = 0; i < top.count; ++i) {
        float k = smoothstep(threshold, threshold * 2, top.r[i]);
        setOpaque(top, i, towards(below.r[i], ink.r, k), towards(below.g[i], ink.g, k), towards(below.b[i], ink.b, k));
    }
}

constexpr KernelDeclaration inkEdgesDeclaration { "inkEdges", 2, inkEdgesAttributes, inkEdges, inkEdgesStep };

void inkEdges(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, inkEdgesDeclaration);
}

constexpr KernelAttribute motionHighlightAttributes[] = {
    { "threshold", { 0.06f }, 0, 1 },
    { "colour", { 1, 0.86f, 0 }, 0, 1 },
};

// Top: the difference to the last frame; below: the frame, dimmed to grey so that what moved,
// painted in "colour", stands out.
MTL_CPU_KERNEL void motionHighlightStep(const DeclaredArguments& a, PixelRow& top, const PixelRow& below)
{
    float threshold = a.value(attributeIndex(motionHighlightAttributes, "threshold"), 0);
    float4 colour = a.colour(attributeIndex(motionHighlightAttributes, "colour"));
    for (std::size_t i = 0; i < top.count; ++i) {
        float moved = smoothstep(threshold, threshold * 2.5f, maximum(top.r[i], maximum(top.g[i], top.b[i])));
        float grey = lum(below, i) * 0.4f;
        setOpaque(top, i, towards(grey, colour.r, moved), towards(grey, colour.g, moved), towards(grey, colour.b, moved));
    }
}

constexpr KernelDeclaration motionHighlightDeclaration { "motionHighlight", 2, motionHighlightAttributes, motionHighlight, motionHighlightStep };

void motionHighlight(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, motionHighlightDeclaration);
}

constexpr KernelAttribute skinSmoothAttributes[] = {
    { "amount", { 0.85f }, 0, 1 },
};

// Top: a blur of the picture below. Skin-coloured, even areas take the blur by "amount"; edges and
// other colours keep their detail.
MTL_CPU_KERNEL void skinSmoothStep(const DeclaredArguments& a, PixelRow& top, const PixelRow& below)
{
    float amount = a.value(attributeIndex(skinSmoothAttributes, "amount"), 0);
    for (std::size_t i = 0; i < top.count; ++i) {
        float r = below.r[i], g = below.g[i], b = below.b[i];
        float skin = smoothstep(0.02f, 0.1f, r - g) * smoothstep(0.0f, 0.06f, g - b) * smoothstep(0.2f, 0.35f, r);
        float edge = std::abs(lum(below, i) - lum(top, i));
        float k = amount * skin * (1 - smoothstep(0.04f, 0.15f, edge));
        // A little warm light, as a retouch would add.
        setOpaque(top, i, towards(r, top.r[i], k) * 1.04f + 0.02f, towards(g, top.g[i], k) * 1.02f + 0.02f,
            towards(b, top.b[i], k) + 0.01f);
    }
}

constexpr KernelDeclaration skinSmoothDeclaration { "skinSmooth", 2, skinSmoothAttributes, skinSmooth, skinSmoothStep };

void skinSmooth(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, skinSmoothDeclaration);
}

constexpr KernelAttribute pencilSketchAttributes[] = {
    { "strength", { 2.5f }, 0, 64 },
    { "paper", { 0.97f, 0.95f, 0.9f }, 0, 1 },
};
constexpr KernelDeclaration pencilSketchDeclaration { "pencilSketch", 2, pencilSketchAttributes, pencilSketch };

// Top: edge strength; below: the picture. Graphite lines on paper, hatched where the picture is dark.
MTL_CPU_KERNEL void pencilSketch(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, pencilSketchDeclaration);
    float strength = a.value("strength");
    float4 paper = a.colour("paper");
    float4 graphite = { 0.22f, 0.22f, 0.26f, 1 };
    const MTLTexture* edges = a.source(0);
    const MTLTexture* picture = a.source(1);
    PixelSpan shade;
    forEachSpanPosition(rect, a.destination(), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        loadSpan(edges, x, y, p);
        shade.count = p.count;
        loadSpan(picture, x, y, shade);
        auto row = static_cast<std::uint32_t>(y);
        for (std::size_t i = 0; i < p.count; ++i) {
            float l = lum(shade, i);
            // Two crossing hatch directions, the second only in the darkest parts. 32-bit
            // positions, whose remainders vectorise.
            auto px = static_cast<std::uint32_t>(x + i);
            float hatch = ((px + row) % 7 == 0 ? smoothstep(0.55f, 0.25f, l) : 0)
                + ((px + 2 * 7 - row % 7) % 7 == 0 ? smoothstep(0.3f, 0.1f, l) : 0);
            float k = mtl::clamp01(p.r[i] * strength + hatch * 0.6f);
            setOpaque(p, i, towards(paper.r, graphite.r, k), towards(paper.g, graphite.g, k), towards(paper.b, graphite.b, k));
        }
    });
}

std::span<const KernelDeclaration> blendKernelDeclarations()
{
    static constexpr KernelDeclaration declarations[] = {
        highPassDeclaration,
        overlayDeclaration,
        screenDeclaration,
        inkEdgesDeclaration,
        motionHighlightDeclaration,
        skinSmoothDeclaration,
        pencilSketchDeclaration,
    };
    return declarations;
}

}
