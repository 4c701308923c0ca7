#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/Kernels.h"

namespace tavik::kernels {

void mix(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* top = arguments.texture(0);
    const MTLTexture* below = arguments.texture(1);
    float ratio = arguments.floatAt(3, 0, 0.5f);
    forEachPixel(rect, arguments.texture(2), [&](std::size_t x, std::size_t y) {
        return mtl::mix(readInput(top, x, y), readInput(below, x, y), ratio);
    });
}

void difference(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* top = arguments.texture(0);
    const MTLTexture* below = arguments.texture(1);
    forEachPixel(rect, arguments.texture(2), [&](std::size_t x, std::size_t y) {
        float4 d = readInput(top, x, y) - readInput(below, x, y);
        return float4 { std::abs(d.r), std::abs(d.g), std::abs(d.b), 1.0f };
    });
}

}
