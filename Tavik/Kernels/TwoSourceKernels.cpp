#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/Kernels.h"

#include <cmath>

namespace tavik::kernels {

MTL_CPU_KERNEL void mix(const MTLKernelArguments& arguments,
    const MTLThreadRect& rect)
{
    float ratio = arguments.floatAt(3, 0, 0.5f);
    forEachSpan(rect, arguments.texture(0), arguments.texture(1), arguments.texture(2),
        [&](PixelSpan& top, const PixelSpan& below) {
            for (std::size_t i = 0; i < top.count; ++i) {
                top.r[i] += (below.r[i] - top.r[i]) * ratio;
                top.g[i] += (below.g[i] - top.g[i]) * ratio;
                top.b[i] += (below.b[i] - top.b[i]) * ratio;
                top.a[i] += (below.a[i] - top.a[i]) * ratio;
            }
        });
}

MTL_CPU_KERNEL void difference(const MTLKernelArguments& arguments,
    const MTLThreadRect& rect)
{
    forEachSpan(rect, arguments.texture(0), arguments.texture(1), arguments.texture(2),
        [&](PixelSpan& top, const PixelSpan& below) {
            for (std::size_t i = 0; i < top.count; ++i) {
                top.r[i] = std::abs(top.r[i] - below.r[i]);
                top.g[i] = std::abs(top.g[i] - below.g[i]);
                top.b[i] = std::abs(top.b[i] - below.b[i]);
                top.a[i] = 1.0f;
            }
        });
}

}
