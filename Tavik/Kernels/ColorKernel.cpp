#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/Kernels.h"

#include <cmath>
#include <numbers>

namespace tavik::kernels {

MTL_CPU_KERNEL void colorKernel(const MTLKernelArguments& arguments,
    const MTLThreadRect& rect)
{
    float time = arguments.floatAt(2, 0, 0);
    // Rotation about the grey axis: keeps brightness, turns hue.
    double angle = std::isfinite(time) ? std::fmod(static_cast<double>(time), 4.0) / 4.0 * 2 * std::numbers::pi : 0;
    float c = static_cast<float>(std::cos(angle));
    float s = static_cast<float>(std::sin(angle));
    float third = 1.0f / 3.0f;
    float root = std::sqrt(third);
    float same = c + (1 - c) * third;
    float behind = (1 - c) * third - root * s;
    float ahead = (1 - c) * third + root * s;
    forEachSpan(rect, arguments.texture(0), arguments.texture(1), [&](PixelSpan& p) {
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

}
