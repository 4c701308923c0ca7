/*
 * Pixel steps that combine two inputs: top is the running row, either the first input or the
 * previous step's result, and below is the second input. Each kernel runs its step alone through
 * runPixelStep, with two sources declared.
 */
#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/PixelSteps.h"
#include "Tavik/Kernels/Kernels.h"

#include <cmath>

namespace tavik::kernels {

constexpr KernelAttribute mixAttributes[] = {
    { "ratio", { 0.5f }, 0, 1 },
};

MTL_CPU_KERNEL void mixStep(const DeclaredArguments& a, PixelRow& top, const PixelRow& below)
{
    float ratio = a.value(attributeIndex(mixAttributes, "ratio"), 0);
    for (std::size_t i = 0; i < top.count; ++i) {
        // Ratio 0 keeps top, 1 gives below, 0.5 the average; alpha is mixed like the colours.
        top.r[i] += (below.r[i] - top.r[i]) * ratio;
        top.g[i] += (below.g[i] - top.g[i]) * ratio;
        top.b[i] += (below.b[i] - top.b[i]) * ratio;
        top.a[i] += (below.a[i] - top.a[i]) * ratio;
    }
}

constexpr KernelDeclaration mixDeclaration { "mix", 2, mixAttributes, mix, mixStep };

void mix(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, mixDeclaration);
}

MTL_CPU_KERNEL void differenceStep(const DeclaredArguments&, PixelRow& top, const PixelRow& below)
{
    for (std::size_t i = 0; i < top.count; ++i) {
        top.r[i] = std::abs(top.r[i] - below.r[i]);
        top.g[i] = std::abs(top.g[i] - below.g[i]);
        top.b[i] = std::abs(top.b[i] - below.b[i]);
        // Colour is the per-channel absolute difference, so identical inputs give black; alpha is
        // always 1.
        top.a[i] = 1.0f;
    }
}

constexpr KernelDeclaration differenceDeclaration { "difference", 2, {}, difference, differenceStep };

void difference(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, differenceDeclaration);
}

std::span<const KernelDeclaration> twoSourceKernelDeclarations()
{
    static constexpr KernelDeclaration declarations[] = { mixDeclaration, differenceDeclaration };
    return declarations;
}

}
