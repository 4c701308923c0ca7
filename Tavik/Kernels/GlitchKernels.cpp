/*
 * Holds four one-source kernels that build each output pixel from source pixels read at shifted
 * positions. Every read goes through fetch, so positions past the edge repeat the edge pixel, and
 * every output is opaque. Each kernel derives its offsets from "time" or its attributes once per
 * call or row, then fills each span pixel by pixel.
 */
#include "Tavik/Kernels/FilterKernelSupport.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/FilterKernels.h"

namespace tavik::kernels {

namespace {

// Red read `split` pixels to the right, blue as far to the left, everything shifted by `shift`.
inline float4 splitChannels(const MTLTexture* source, long x, long y, long shift, long split)
{
    // With shift 0 and split 6, red comes from x + 6, green from x and blue from x − 6; source
    // alpha is dropped.
    float4 red = fetch(source, x + shift + split, y);
    float4 centre = fetch(source, x + shift, y);
    float4 blue = fetch(source, x + shift - split, y);
    return { red.r, centre.g, blue.b, 1 };
}

}

constexpr KernelAttribute channelOffsetAttributes[] = {
    { "amount", { 8 }, -256, 256 },
    { "angle", { 0 }, -10, 10 },
};
constexpr KernelDeclaration channelOffsetDeclaration { "channelOffset", 1, channelOffsetAttributes, channelOffset };

// "amount": pixels between the red, green and blue images; "angle": their direction in radians.
MTL_CPU_KERNEL void channelOffset(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, channelOffsetDeclaration);
    const MTLTexture* source = a.source(0);
    float amount = a.value("amount");
    float angle = a.value("angle");
    // Rounded once per call: amount 8 at angle 0 gives dx 8, dy 0; at angle π/2 it gives dx 0, dy
    // 8, so red is read 8 rows below.
    long dx = std::lround(amount * std::cos(angle)), dy = std::lround(amount * std::sin(angle));
    forEachSpanPosition(rect, a.destination(), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        auto ly = static_cast<long>(y);
        for (std::size_t i = 0; i < p.count; ++i) {
            auto lx = static_cast<long>(x + i);
            put(p, i, { fetch(source, lx + dx, ly + dy).r, fetch(source, lx, ly).g, fetch(source, lx - dx, ly - dy).b, 1 });
        }
    });
}

constexpr KernelAttribute glitchPixelAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
};
constexpr KernelDeclaration glitchPixelDeclaration { "glitchPixel", 1, glitchPixelAttributes, glitchPixel };

// "time": eight times a second a new set of blocks jumps sideways with split, crushed colour.
MTL_CPU_KERNEL void glitchPixel(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, glitchPixelDeclaration);
    const MTLTexture* source = a.source(0);
    // Eight steps a second: time 1.3 gives step 10; negative steps wrap through the unsigned cast
    // but stay repeatable.
    auto step = static_cast<std::uint32_t>(static_cast<long>(std::floor(a.value("time") * 8)));
    // Every pixel of one 48 × 16 block hashes the same (bx, by, step), so blocks glitch whole.
    constexpr std::size_t blockWidth = 48, blockHeight = 16;
    forEachSpanPosition(rect, a.destination(), [&](std::size_t x, std::size_t y, PixelSpan& p) {
        auto by = static_cast<std::uint32_t>(y / blockHeight);
        for (std::size_t i = 0; i < p.count; ++i) {
            auto bx = static_cast<std::uint32_t>((x + i) / blockWidth);
            float chance = hash01(bx, by, step);
            auto lx = static_cast<long>(x + i);
            auto ly = static_cast<long>(y);
            // Blocks whose chance is above 0.16 pass the source through unchanged.
            if (chance > 0.16f) {
                put(p, i, fetch(source, lx, ly));
                continue;
            }
            // The jump hashes only the block row and step, so every glitched block of a row moves
            // by the same amount, within [−80, 80] pixels.
            long jump = std::lround((hash01(by, step, 7) - 0.5f) * 160);
            float4 c = splitChannels(source, lx + jump, ly, 0, 6);
            // Fewer colour levels, as a damaged stream decodes.
            c = { std::floor(c.r * 4) / 4, std::floor(c.g * 4) / 4, std::floor(c.b * 4) / 4, 1 };
            // The rarest blocks, chance below 0.04, also rotate channels: red shows blue, green
            // shows red, blue shows green.
            put(p, i, chance < 0.04f ? float4 { c.b, c.r, c.g, 1 } : c);
        }
    });
}

constexpr KernelAttribute glitchSnakeAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
};
constexpr KernelDeclaration glitchSnakeDeclaration { "glitchSnake", 1, glitchSnakeAttributes, glitchSnake };

// "time": a wave of sideways slips that winds down the picture like a snake.
MTL_CPU_KERNEL void glitchSnake(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, glitchSnakeDeclaration);
    const MTLTexture* source = a.source(0);
    MTLTexture* destination = a.destination();
    // The destination's height is needed below to turn rows into fractions, so nothing is drawn
    // without one.
    if (!destination)
        return;
    float time = a.value("time");
    float height = static_cast<float>(destination->height());
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& p) {
        float v = static_cast<float>(y) / height;
        // The body: a band that travels down once every three seconds.
        float body = smoothstep(0.18f, 0.0f, std::abs(fract(v - time / 3) - 0.5f) - 0.1f);
        // Because body's smoothstep has its edges reversed, body is 1 within 0.1 of the band's
        // centre and 0 beyond 0.28; at 0.19 it is 0.5, so the wave there reaches 20 pixels.
        float wave = std::sin(v * 60 + time * 9) * 40 * body;
        // The colours part by up to 10 pixels, widest inside the band.
        long split = std::lround(10 * body);
        for (std::size_t i = 0; i < p.count; ++i)
            put(p, i, splitChannels(source, static_cast<long>(x + i), static_cast<long>(y), std::lround(wave), split));
    });
}

constexpr KernelAttribute sinwaveGlitchEffectAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
};
constexpr KernelDeclaration sinwaveGlitchEffectDeclaration { "sinwaveGlitchEffect", 1, sinwaveGlitchEffectAttributes, sinwaveGlitchEffect };

// "time": the whole picture sways on a sine, its colours parting at the swing's peaks.
MTL_CPU_KERNEL void sinwaveGlitchEffect(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, sinwaveGlitchEffectDeclaration);
    const MTLTexture* source = a.source(0);
    MTLTexture* destination = a.destination();
    if (!destination)
        return;
    float time = a.value("time");
    float height = static_cast<float>(destination->height());
    // pulse swings between 0.35 and 1, so the sway's reach varies from about 6 to 18 pixels.
    float pulse = 0.35f + 0.65f * std::abs(std::sin(time * 1.7f));
    forEachSpanPosition(rect, destination, [&](std::size_t x, std::size_t y, PixelSpan& p) {
        float v = static_cast<float>(y) / height;
        float sway = std::sin(v * 25 + time * 6) * 18 * pulse;
        // The split follows the sway: a full 18-pixel swing parts the colours by lround(7.2) = 7
        // pixels, and rows at the sine's zero crossings do not split.
        long split = std::lround(std::abs(sway) * 0.4f);
        for (std::size_t i = 0; i < p.count; ++i)
            put(p, i, splitChannels(source, static_cast<long>(x + i), static_cast<long>(y), std::lround(sway), split));
    });
}

// Each of the four declarations is listed once; gathered with the other families by
// kernelDeclarations().
std::span<const KernelDeclaration> glitchKernelDeclarations()
{
    static constexpr KernelDeclaration declarations[] = {
        channelOffsetDeclaration,
        glitchPixelDeclaration,
        glitchSnakeDeclaration,
        sinwaveGlitchEffectDeclaration,
    };
    return declarations;
}

}
