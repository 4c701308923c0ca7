#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/Kernels.h"

namespace tavik::kernels {

void gain(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float red = arguments.floatAt(2, 0, 1);
    float green = arguments.floatAt(2, 1, 1);
    float blue = arguments.floatAt(2, 2, 1);
    forEachPixel(rect, arguments.texture(1), [&](std::size_t x, std::size_t y) {
        float4 in = readInput(source, x, y);
        return float4 { in.r * red, in.g * green, in.b * blue, in.a };
    });
}

}
