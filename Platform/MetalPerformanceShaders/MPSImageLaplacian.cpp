#include "MetalPerformanceShaders/MPSImageLaplacian.h"

#include "MetalPerformanceShaders/MPSSourceRows.h"

#include "Metal/MTLCloneTargets.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One output row from the rows above, at and below it; j runs over channel values, 4 per pixel,
// so the left and right neighbours are 4 values away. The edge pixels use themselves as the
// missing neighbour.
// 16-bit integer sums, so the loop vectorises over many lanes; the bias is rounded to a whole
// level, which gives the same bytes as adding it before rounding the (integer) sum. Alpha (every
// fourth value) is copied from the centre.
inline std::uint8_t laplacianValue(std::int16_t above, std::int16_t below, std::int16_t left, std::int16_t right,
    std::int16_t centre, std::int16_t bias, bool alpha)
{
    auto sum = static_cast<std::int16_t>(above + below + left + right - 4 * centre + bias);
    sum = sum > 0 ? sum : std::int16_t(0);
    sum = sum < 255 ? sum : std::int16_t(255);
    return alpha ? static_cast<std::uint8_t>(centre) : static_cast<std::uint8_t>(sum);
}

MTL_CPU_CLONES void laplacianRow(const std::uint8_t* above,
    const std::uint8_t* row, const std::uint8_t* below, std::uint8_t* out, std::size_t width, std::int16_t bias)
{
    std::size_t n = 4 * width;
    if (width < 2) {
        for (std::size_t j = 0; j < n; ++j)
            out[j] = laplacianValue(above[j], below[j], row[j], row[j], row[j], bias, j % 4 == 3);
        return;
    }
    for (std::size_t j = 0; j < 4; ++j) {
        out[j] = laplacianValue(above[j], below[j], row[j], row[j + 4], row[j], bias, j == 3);
        std::size_t e = n - 4 + j;
        out[e] = laplacianValue(above[e], below[e], row[e - 4], row[e], row[e], bias, j == 3);
    }
    for (std::size_t j = 4; j < n - 4; ++j)
        out[j] = laplacianValue(above[j], below[j], row[j - 4], row[j + 4], row[j], bias, j % 4 == 3);
}

}

void MPSImageLaplacian::apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const
{
    std::size_t width = source.width();
    std::size_t height = source.height();
    // Filtering in place needs the untouched neighbours.
    MPSSourceRows rows(source, destination);
    float scaled = m_bias * 255.0f;
    // Beyond ±1024 levels every output saturates anyway; also keeps NaN out of the integer cast.
    auto bias = static_cast<std::int16_t>(scaled > -1024.0f ? (scaled < 1024.0f ? static_cast<int>(std::floor(scaled + 0.5f)) : 1024) : -1024);
    device.runParallel(height, 8, [&](std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            long row = static_cast<long>(y);
            std::uint8_t* out = destination.row(y);
            laplacianRow(rows.clampedRow(row - 1), rows.clampedRow(row), rows.clampedRow(row + 1), out, width, bias);
        }
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageLaplacian::copy() const
{
    return std::make_shared<MPSImageLaplacian>(*this);
}
