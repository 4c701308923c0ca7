#pragma once

#include "Metal/MTLKernel.h"
#include "Metal/MTLKernelPixels.h"

#include <algorithm>

// What every kernel of the default library shares: the walk over its band of thread positions,
// clipped to the destination (the grid is rounded up to whole threadgroups), and input reads that
// tolerate an argument left unbound when the stack ran out.
namespace tavik::kernels {

using mtl::float4;

inline float4 readInput(const MTLTexture* texture, std::size_t x, std::size_t y)
{
    return texture && mtl::contains(*texture, x, y) ? mtl::read(*texture, x, y) : float4 {};
}

// Writes pixel(x, y) at every position of `rect` inside `destination`.
template<typename PixelFunction>
void forEachPixel(const MTLThreadRect& rect, MTLTexture* destination, PixelFunction pixel)
{
    if (!destination)
        return;
    std::size_t x1 = std::min(rect.x1, destination->width());
    std::size_t y1 = std::min(rect.y1, destination->height());
    for (std::size_t y = rect.y0; y < y1; ++y)
        for (std::size_t x = rect.x0; x < x1; ++x)
            mtl::write(*destination, x, y, pixel(x, y));
}

}
