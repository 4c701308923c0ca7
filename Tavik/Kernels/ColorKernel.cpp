#include "Tavik/Kernels/KernelLoop.h"
#include "Tavik/Kernels/Kernels.h"

#include <cmath>
#include <numbers>

namespace tavik::kernels {

void colorKernel(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    const MTLTexture* source = arguments.texture(0);
    float time = arguments.floatAt(2, 0, 0);
    // Rotation about the grey axis: keeps brightness, turns hue.
    double angle = std::fmod(static_cast<double>(time), 4.0) / 4.0 * 2 * std::numbers::pi;
    float c = static_cast<float>(std::cos(angle));
    float s = static_cast<float>(std::sin(angle));
    float third = 1.0f / 3.0f;
    float root = std::sqrt(third);
    float a = c + (1 - c) * third;
    float b = (1 - c) * third - root * s;
    float d = (1 - c) * third + root * s;
    forEachPixel(rect, arguments.texture(1), [&](std::size_t x, std::size_t y) {
        float4 in = readInput(source, x, y);
        return float4 { a * in.r + b * in.g + d * in.b, d * in.r + a * in.g + b * in.b,
            b * in.r + d * in.g + a * in.b, in.a };
    });
}

}
