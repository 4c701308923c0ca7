#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/Kernels.h"

namespace tavik::kernels {

MTL_CPU_KERNEL void gain(const MTLKernelArguments& arguments,
    const MTLThreadRect& rect)
{
    float red = arguments.floatAt(2, 0, 1);
    float green = arguments.floatAt(2, 1, 1);
    float blue = arguments.floatAt(2, 2, 1);
    forEachSpan(rect, arguments.texture(0), arguments.texture(1), [&](PixelSpan& p) {
        for (std::size_t i = 0; i < p.count; ++i) {
            p.r[i] *= red;
            p.g[i] *= green;
            p.b[i] *= blue;
        }
    });
}

}
