#include "MetalPerformanceShaders/MPSImageLaplacian.h"

#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One output row from the rows above, at and below it; x runs over channel values, 4 per pixel.
__attribute__((target_clones("avx2", "default"))) void laplacianRow(const std::uint8_t* above,
    const std::uint8_t* row, const std::uint8_t* below, std::uint8_t* out, std::size_t width, float bias)
{
    std::size_t n = 4 * width;
    auto value = [&](std::size_t j, std::size_t left, std::size_t right) {
        float sum = float(above[j]) + float(below[j]) + float(row[left]) + float(row[right]) - 4.0f * float(row[j]);
        return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, sum + bias)) + 0.5f);
    };
    for (std::size_t j = 0; j < std::min<std::size_t>(4, n); ++j)
        out[j] = value(j, j, width > 1 ? j + 4 : j);
    for (std::size_t j = 4; j + 4 < n; ++j)
        out[j] = value(j, j - 4, j + 4);
    if (width > 1) {
        for (std::size_t j = n - 4; j < n; ++j)
            out[j] = value(j, j - 4, j);
    }
}

}

void MPSImageLaplacian::apply(MTLDevice& device, const MTLTexture& source, MTLTexture& destination) const
{
    std::size_t width = source.width();
    std::size_t height = source.height();
    // Filtering in place needs the untouched neighbours.
    thread_local std::vector<std::uint8_t> snapshotScratch;
    // Bands on pool threads must see this thread's scratch, not their own.
    auto& snapshot = snapshotScratch;
    if (&source == &destination) {
        snapshot.resize(4 * width * height);
        for (std::size_t y = 0; y < height; ++y)
            std::memcpy(snapshot.data() + y * 4 * width, source.row(y), 4 * width);
    }
    auto sourceRow = [&](long y) -> const std::uint8_t* {
        std::size_t row = static_cast<std::size_t>(std::clamp<long>(y, 0, static_cast<long>(height) - 1));
        return &source == &destination ? snapshot.data() + row * 4 * width : source.row(row);
    };
    float bias = m_bias * 255.0f;
    device.runParallel(height, 8, [&](std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            long row = static_cast<long>(y);
            std::uint8_t* out = destination.row(y);
            const std::uint8_t* centre = sourceRow(row);
            laplacianRow(sourceRow(row - 1), centre, sourceRow(row + 1), out, width, bias);
            for (std::size_t x = 0; x < width; ++x)
                out[4 * x + 3] = centre[4 * x + 3];
        }
    });
}

std::shared_ptr<const MPSUnaryImageKernel> MPSImageLaplacian::copy() const
{
    return std::make_shared<MPSImageLaplacian>(*this);
}
