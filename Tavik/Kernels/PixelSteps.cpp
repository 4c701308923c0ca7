/*
 * Runs one or more per-pixel kernel steps over a band of the destination in a single pass. Each
 * row is cut into pieces of up to 128 pixels. A piece of input 0 is loaded into `top`, every step
 * transforms it in turn, and the result is stored. Each two-source step pulls the next input into
 * `below`.
 */
#include "Tavik/Kernels/PixelSteps.h"

#include <array>
#include <cassert>
#include <vector>

namespace tavik::kernels {

// Precondition: each step's declaration has a non-null pixelStep and one or two sources.
MTL_CPU_KERNEL void runPixelSteps(const MTLKernelArguments& arguments, const MTLThreadRect& rect,
    std::span<const MTLTexture* const> inputs, MTLTexture* destination, std::span<const PixelStepCall> steps)
{
    if (!destination || steps.empty())
        return;
    std::size_t x1 = std::min(rect.x1, destination->width());
    std::size_t y1 = std::min(rect.y1, destination->height());
    // Pieces of a row: the planes of two inputs stay in the core's first-level cache.
    PixelRow top;
    PixelRow below;
    // Inputs past the span's end read as null, which loadPixels turns into transparent black.
    auto input = [&](std::size_t index) { return index < inputs.size() ? inputs[index] : nullptr; };
    // Attribute values are read and held in range once per call, not once per piece.
    std::vector<DeclaredArguments> declared;
    declared.reserve(steps.size());
    for (const PixelStepCall& step : steps)
        declared.emplace_back(arguments, *step.declaration, step.firstBuffer);
    for (std::size_t y = rect.y0; y < y1; ++y) {
        for (std::size_t x = rect.x0; x < x1; x += PixelRow::capacity) {
            std::size_t count = std::min(PixelRow::capacity, x1 - x);
            top.count = count;
            below.count = count;
            loadPixels(input(0), x, y, count, top.r, top.g, top.b, top.a);
            // Each two-source step takes the next unused input: steps gain, mix, gain over inputs
            // A and B scale A, mix it with B, then scale the result.
            std::size_t next = 1;
            for (std::size_t k = 0; k < steps.size(); ++k) {
                const KernelDeclaration& declaration = *steps[k].declaration;
                assert(declaration.sources == 1 || declaration.sources == 2);
                if (declaration.sources == 1) {
                    // A one-source step gets `top` as both rows, matching the KernelPixelStep
                    // contract.
                    declaration.pixelStep(declared[k], top, top);
                    continue;
                }
                // `below` is reloaded for every two-source step, so no step sees another's second
                // input.
                loadPixels(input(next++), x, y, count, below.r, below.g, below.b, below.a);
                declaration.pixelStep(declared[k], top, below);
            }
            storePixels(*destination, x, y, count, top.r, top.g, top.b, top.a);
        }
    }
}

void runPixelStep(const MTLKernelArguments& arguments, const MTLThreadRect& rect, const KernelDeclaration& declaration)
{
    // The span passed on has exactly `sources` entries, so a one-source kernel never reads texture
    // 1.
    std::array<const MTLTexture*, 2> inputs { arguments.texture(0), declaration.sources > 1 ? arguments.texture(1) : nullptr };
    // Attributes start at the usual single-kernel buffer, right after the destination.
    PixelStepCall call { &declaration, attributeBufferIndex(declaration.sources, 0) };
    runPixelSteps(arguments, rect, std::span(inputs.data(), declaration.sources), arguments.texture(destinationTextureIndex(declaration.sources)),
        std::span(&call, 1));
}

}
