/*
 * Per-pixel colour kernels. Four are written as pixel steps, functions that rewrite one row of
 * float pixels in place; each step is named in its declaration beside a kernel that only hands
 * that declaration to runPixelStep, so the same step can run alone or inside a chain from
 * runPixelSteps. vaporwave and mellowRainbow are ordinary kernels: each first fills a table of 256
 * entries from its attributes, then loops over spans reading from it. toneKernelDeclarations lists
 * all six.
 */
#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/PixelSteps.h"
#include "Tavik/Kernels/FilterKernels.h"

#include <array>
#include <numbers>

namespace tavik::kernels {

constexpr KernelAttribute posterizeAttributes[] = {
    { "levels", { 5 }, 2, 256 },
};

// "levels": steps per channel.
MTL_CPU_KERNEL void posterizeStep(const DeclaredArguments& a, PixelRow& p, const PixelRow&)
{
    // Steps read attributes by index and component, not by name; with 5 levels, steps is 4 and 0.3
    // becomes floor(1.7) · 0.25 = 0.25. Alpha is left as it is.
    float steps = a.value(attributeIndex(posterizeAttributes, "levels"), 0) - 1;
    float inverse = 1 / steps;
    for (std::size_t i = 0; i < p.count; ++i) {
        p.r[i] = std::floor(p.r[i] * steps + 0.5f) * inverse;
        p.g[i] = std::floor(p.g[i] * steps + 0.5f) * inverse;
        p.b[i] = std::floor(p.b[i] * steps + 0.5f) * inverse;
    }
}

constexpr KernelDeclaration posterizeDeclaration { "posterize", 1, posterizeAttributes, posterize, posterizeStep };

void posterize(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, posterizeDeclaration);
}

constexpr KernelAttribute threeToneAttributes[] = {
    { "dark", { 0, 0.2f, 0.33f }, 0, 1 },
    { "middle", { 0.84f, 0.1f, 0.13f }, 0, 1 },
    { "light", { 0.99f, 0.9f, 0.66f }, 0, 1 },
    { "thresholds", { 0.35f, 0.6f }, 0, 1 },
};

// "dark", "middle", "light": the three inks; "thresholds": the brightness where they change.
MTL_CPU_KERNEL void threeToneStep(const DeclaredArguments& a, PixelRow& p, const PixelRow&)
{
    float4 dark = a.colour(attributeIndex(threeToneAttributes, "dark"));
    float4 middle = a.colour(attributeIndex(threeToneAttributes, "middle"));
    float4 light = a.colour(attributeIndex(threeToneAttributes, "light"));
    float low = a.value(attributeIndex(threeToneAttributes, "thresholds"), 0);
    float high = a.value(attributeIndex(threeToneAttributes, "thresholds"), 1);
    for (std::size_t i = 0; i < p.count; ++i) {
        // Brightness with the Rec. 709 weights; below the first threshold a pixel gets dark, below
        // the second middle, else light, so mid-grey 0.5 takes middle by default. With the
        // thresholds reversed, middle is never chosen.
        float l = 0.2126f * p.r[i] + 0.7152f * p.g[i] + 0.0722f * p.b[i];
        float4 ink = l < low ? dark : (l < high ? middle : light);
        // The inks' alpha is ignored; the pixel keeps its own.
        p.r[i] = ink.r;
        p.g[i] = ink.g;
        p.b[i] = ink.b;
    }
}

constexpr KernelDeclaration threeToneDeclaration { "threeTone", 1, threeToneAttributes, threeTone, threeToneStep };

void threeTone(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, threeToneDeclaration);
}

constexpr KernelAttribute colorGradeAttributes[] = {
    { "shadows", { 0, 0, 0 }, -1, 2 },
    { "highlights", { 1, 1, 1 }, -1, 2 },
    { "saturation", { 1 }, 0, 4 },
    { "contrast", { 1 }, 0, 4 },
};

// "shadows" and "highlights": what black and white become; "saturation", "contrast" around mid-grey.
MTL_CPU_KERNEL void colorGradeStep(const DeclaredArguments& a, PixelRow& p, const PixelRow&)
{
    float4 shadows = a.colour(attributeIndex(colorGradeAttributes, "shadows"));
    float4 highlights = a.colour(attributeIndex(colorGradeAttributes, "highlights"));
    float saturation = a.value(attributeIndex(colorGradeAttributes, "saturation"), 0);
    float contrast = a.value(attributeIndex(colorGradeAttributes, "contrast"), 0);
    // Per-channel distance from shadows to highlights; the graded [0, 1] value is laid onto it, so
    // shadows 0.1 and highlights 0.9 turn white into 0.9, and a highlight below its shadow inverts
    // that channel.
    float4 span = highlights - shadows;
    for (std::size_t i = 0; i < p.count; ++i) {
        float l = 0.2126f * p.r[i] + 0.7152f * p.g[i] + 0.0722f * p.b[i];
        // Saturation scales each channel's distance from the luma, then contrast scales the
        // distance from 0.5; with contrast 2, 0.75 becomes 1.0 before the clamp.
        float r = mtl::clamp01((l + (p.r[i] - l) * saturation - 0.5f) * contrast + 0.5f);
        float g = mtl::clamp01((l + (p.g[i] - l) * saturation - 0.5f) * contrast + 0.5f);
        float b = mtl::clamp01((l + (p.b[i] - l) * saturation - 0.5f) * contrast + 0.5f);
        p.r[i] = shadows.r + r * span.r;
        p.g[i] = shadows.g + g * span.g;
        p.b[i] = shadows.b + b * span.b;
    }
}

constexpr KernelDeclaration colorGradeDeclaration { "colorGrade", 1, colorGradeAttributes, colorGrade, colorGradeStep };

void colorGrade(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, colorGradeDeclaration);
}

constexpr KernelAttribute colorVisionAttributes[] = {
    { "matrix", { 1, 0, 0, 0, 1, 0, 0, 0, 1 }, -4, 4 },
};

// "matrix": 3 × 3, row by row, applied to linear light; the identity by default.
MTL_CPU_KERNEL void colorVisionStep(const DeclaredArguments& a, PixelRow& p, const PixelRow&)
{
    // The nine entries are components 0 to 8 of one attribute, read once per row before the pixel
    // loop.
    std::array<float, 9> m;
    for (std::size_t k = 0; k < 9; ++k)
        m[k] = a.value(attributeIndex(colorVisionAttributes, "matrix"), k);
    for (std::size_t i = 0; i < p.count; ++i) {
        // Squares and roots stand in for the display curve: close, and cheap.
        float r = p.r[i] * p.r[i];
        float g = p.g[i] * p.g[i];
        float b = p.b[i] * p.b[i];
        // The clamp keeps the square root off negative sums, which a matrix with negative entries
        // can give.
        p.r[i] = std::sqrt(mtl::clamp01(m[0] * r + m[1] * g + m[2] * b));
        p.g[i] = std::sqrt(mtl::clamp01(m[3] * r + m[4] * g + m[5] * b));
        p.b[i] = std::sqrt(mtl::clamp01(m[6] * r + m[7] * g + m[8] * b));
    }
}

constexpr KernelDeclaration colorVisionDeclaration { "colorVision", 1, colorVisionAttributes, colorVision, colorVisionStep };

void colorVision(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, colorVisionDeclaration);
}

constexpr KernelAttribute vaporwaveAttributes[] = {
    { "shift", { 0 }, -4, 4 },
    { "mix", { 0.75f }, 0, 1 },
};
constexpr KernelDeclaration vaporwaveDeclaration { "vaporwave", 1, vaporwaveAttributes, vaporwave };

// "shift" in [0, 1] slides brightness along a purple, pink and cyan ramp; "mix": how much of it.
MTL_CPU_KERNEL void vaporwave(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, vaporwaveDeclaration);
    float shift = a.value("shift");
    float amount = a.value("mix");
    const float4 stops[3] = { { 0.18f, 0.02f, 0.35f, 1 }, { 1.0f, 0.33f, 0.74f, 1 }, { 0.35f, 0.96f, 1.0f, 1 } };
    std::array<float4, 256> ramp;
    for (std::size_t k = 0; k < ramp.size(); ++k) {
        // t runs over [0, 2]: below 1 it mixes purple into pink, above 1 pink into cyan. With
        // shift 0, level 0 gives purple and level 255 gives 0.7 · 2 = 1.4, 40% of the way from
        // pink to cyan; each unit of shift moves t by 0.8, and the clamp holds it inside the ramp.
        float t = mtl::clamp01(static_cast<float>(k) / 255.0f * 0.8f + shift * 0.4f - 0.1f) * 2;
        ramp[k] = t < 1 ? mtl::mix(stops[0], stops[1], t) : mtl::mix(stops[1], stops[2], t - 1);
    }
    forEachSpan(rect, a.source(0), a.destination(), [&](PixelSpan& p) {
        for (std::size_t i = 0; i < p.count; ++i) {
            float l = 0.2126f * p.r[i] + 0.7152f * p.g[i] + 0.0722f * p.b[i];
            // The luma picks a ramp entry through mtl::toLevel; amount then moves red, green and
            // blue that far towards it, leaving alpha.
            const float4& c = ramp[static_cast<std::size_t>(mtl::toLevel(l))];
            p.r[i] += (c.r - p.r[i]) * amount;
            p.g[i] += (c.g - p.g[i]) * amount;
            p.b[i] += (c.b - p.b[i]) * amount;
        }
    });
}

constexpr KernelAttribute mellowRainbowAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
};
constexpr KernelDeclaration mellowRainbowDeclaration { "mellowRainbow", 1, mellowRainbowAttributes, mellowRainbow };

// "time": soft rainbow bands drifting across the picture diagonally.
MTL_CPU_KERNEL void mellowRainbow(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, mellowRainbowDeclaration);
    const MTLTexture* source = a.source(0);
    MTLTexture* destination = a.destination();
    if (!destination)
        return;
    float time = a.value("time");
    // What each channel is multiplied by around the hue circle; soft light keeps the picture's
    // shading under the colour.
    std::array<float, 256> red, green, blue;
    for (std::size_t k = 0; k < red.size(); ++k) {
        // Three cosines a third of a turn (2.094 rad) apart; each factor lies between 0.6 and 1.2,
        // so no channel drops below 60% or gains more than 20%.
        float h = static_cast<float>(k) / 256.0f * 2 * std::numbers::pi_v<float>;
        red[k] = 0.45f + 0.75f * (0.6f + 0.4f * std::cos(h));
        green[k] = 0.45f + 0.75f * (0.6f + 0.4f * std::cos(h - 2.094f));
        blue[k] = 0.45f + 0.75f * (0.6f + 0.4f * std::cos(h + 2.094f));
    }
    // Bands follow lines of equal x + y; across width plus height there are 1.5 of them, and phase
    // moves them one full cycle every 10 units of time.
    float diagonal = static_cast<float>(destination->width() + destination->height());
    float phase = fract(time * 0.1f);
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& p) {
        loadSpan(source, x, y, p);
        for (std::size_t i = 0; i < p.count; ++i) {
            float t = fract(static_cast<float>(x + i + y) / diagonal * 1.5f - phase);
            // fract keeps t below 1, so k is at most 254 and stays inside the tables.
            auto k = static_cast<std::uint32_t>(t * 255.0f);
            p.r[i] *= red[k];
            p.g[i] *= green[k];
            p.b[i] *= blue[k];
        }
    });
}

std::span<const KernelDeclaration> toneKernelDeclarations()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr KernelDeclaration declarations[] = {
        posterizeDeclaration,
        threeToneDeclaration,
        colorGradeDeclaration,
        colorVisionDeclaration,
        vaporwaveDeclaration,
        mellowRainbowDeclaration,
    };
    return declarations;
}

}
