#include "Tavik/Kernels/RenderFunctions.h"

#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavik::kernels {

namespace {

constexpr std::size_t vertexStride = 16;

}

MTLVertexOut basicVertex(const MTLRenderArguments& arguments, std::size_t vertexID, std::size_t)
{
    MTLVertexOut out;
    out.position = { 0, 0, 0, 1 };
    if (!arguments.vertexBytes || vertexID >= arguments.vertexLength / vertexStride)
        return out;
    float record[4];
    std::memcpy(record, arguments.vertexBytes + vertexID * vertexStride, sizeof record);
    out.position = { record[0], record[1], 0, 1 };
    out.varyings = { record[2], record[3], 0, 0 };
    return out;
}

std::array<float, 4> basicFragment(const MTLRenderArguments& arguments, const std::array<float, 4>& varyings)
{
    const MTLTexture* texture = arguments.fragmentTextures[0];
    if (!texture || texture->width() == 0 || texture->height() == 0)
        return { 0, 0, 0, 0 };
    float u = std::isfinite(varyings[0]) ? varyings[0] : 0;
    float v = std::isfinite(varyings[1]) ? varyings[1] : 0;
    // Texel centres sit at half-integers: u = 0 and u = 1 are the outer edges of the image.
    float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(texture->width()) - 0.5f;
    float y = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(texture->height()) - 0.5f;
    auto maxX = static_cast<long>(texture->width()) - 1;
    auto maxY = static_cast<long>(texture->height()) - 1;
    long x0 = static_cast<long>(std::floor(x));
    long y0 = static_cast<long>(std::floor(y));
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    long xs[2] = { std::clamp(x0, 0L, maxX), std::clamp(x0 + 1, 0L, maxX) };
    long ys[2] = { std::clamp(y0, 0L, maxY), std::clamp(y0 + 1, 0L, maxY) };
    float weights[2][2] = { { (1 - fx) * (1 - fy), fx * (1 - fy) }, { (1 - fx) * fy, fx * fy } };
    float sum[4] = { 0, 0, 0, 0 };
    for (int j = 0; j < 2; ++j) {
        const std::uint8_t* row = texture->row(static_cast<std::size_t>(ys[j]));
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t* pixel = row + xs[i] * 4;
            for (int k = 0; k < 4; ++k)
                sum[k] += weights[j][i] * pixel[k];
        }
    }
    bool blueFirst = texture->pixelFormat() == MTLPixelFormatBGRA8Unorm;
    float red = blueFirst ? sum[2] : sum[0];
    float blue = blueFirst ? sum[0] : sum[2];
    return { red / 255.0f, sum[1] / 255.0f, blue / 255.0f, sum[3] / 255.0f };
}

}
