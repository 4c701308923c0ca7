/*
 * Multiplies red, green and blue by the three "gain" factors, each held within [0, 16]. The
 * declaration carries both the whole kernel and its per-pixel step, so the same step can run alone
 * through runPixelStep or chained with others in one pass.
 */
#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/PixelSteps.h"
#include "Tavik/Kernels/Kernels.h"

namespace tavik::kernels {

constexpr KernelAttribute gainAttributes[] = {
    { "gain", { 1, 1, 1 }, 0, 16 },
};

MTL_CPU_KERNEL void gainStep(const DeclaredArguments& a, PixelRow& p, const PixelRow&)
{
    // attributeIndex runs while compiling, so a misspelt name fails the build; the second row is
    // never read.
    float red = a.value(attributeIndex(gainAttributes, "gain"), 0);
    float green = a.value(attributeIndex(gainAttributes, "gain"), 1);
    float blue = a.value(attributeIndex(gainAttributes, "gain"), 2);
    for (std::size_t i = 0; i < p.count; ++i) {
        p.r[i] *= red;
        p.g[i] *= green;
        p.b[i] *= blue;
    }
}

constexpr KernelDeclaration gainDeclaration { "gain", 1, gainAttributes, gain, gainStep };

void gain(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    runPixelStep(arguments, rect, gainDeclaration);
}

std::span<const KernelDeclaration> gainKernelDeclarations()
{
    static constexpr KernelDeclaration declarations[] = { gainDeclaration };
    return declarations;
}

}
