/*
 * Turns the hue of every pixel of one source by a rotation about the grey axis. The angle is
 * worked out once per call from "time" and folded into three matrix weights. Those weights are
 * applied to each span the shared loop loads before it writes the destination.
 */
#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/KernelFamilies.h"
#include "Tavik/Kernels/Kernels.h"

#include <cmath>
#include <numbers>

namespace tavik::kernels {

constexpr KernelAttribute colorKernelAttributes[] = {
    { "time", { 0 }, -1e6f, 1e6f },
};
constexpr KernelDeclaration colorKernelDeclaration { "colorKernel", 1, colorKernelAttributes, colorKernel };

MTL_CPU_KERNEL void colorKernel(const MTLKernelArguments& arguments,
    const MTLThreadRect& rect)
{
    DeclaredArguments a(arguments, colorKernelDeclaration);
    float time = a.value("time");
    // Rotation about the grey axis: keeps brightness, turns hue.
    double angle = std::isfinite(time) ? std::fmod(static_cast<double>(time), 4.0) / 4.0 * 2 * std::numbers::pi : 0;
    float c = static_cast<float>(std::cos(angle));
    float s = static_cast<float>(std::sin(angle));
    float third = 1.0f / 3.0f;
    float root = std::sqrt(third);
    // The three weights sum to 1, so greys stay grey; at time 1 the angle is π/2, giving same =
    // 1/3, behind ≈ −0.244 and ahead ≈ 0.911.
    float same = c + (1 - c) * third;
    float behind = (1 - c) * third - root * s;
    float ahead = (1 - c) * third + root * s;
    forEachSpan(rect, a.source(0), a.destination(), [&](PixelSpan& p) {
        for (std::size_t i = 0; i < p.count; ++i) {
            float r = p.r[i];
            float g = p.g[i];
            float b = p.b[i];
            p.r[i] = same * r + behind * g + ahead * b;
            p.g[i] = ahead * r + same * g + behind * b;
            p.b[i] = behind * r + ahead * g + same * b;
        }
    });
}

std::span<const KernelDeclaration> hueKernelDeclarations()
{
    static constexpr KernelDeclaration declarations[] = { colorKernelDeclaration };
    return declarations;
}

}
