#include "QuartzCore/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Radii of three boxes whose succession has the variance of a Gaussian of `sigma`.
void boxRadii(double sigma, int radii[3])
{
    double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    int upper = lower + 2;
    double m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
}

// Rounded averages of every sum a box of `window` samples can make: a table instead of a
// division per pixel, kept per thread for the last window asked.
const std::vector<std::uint8_t>& averages(int window)
{
    thread_local std::vector<std::uint8_t> table;
    thread_local int tableWindow = 0;
    if (tableWindow == window)
        return table;
    table.resize(static_cast<std::size_t>(255 * window + 1));
    for (std::size_t sum = 0; sum < table.size(); ++sum)
        table[sum] = static_cast<std::uint8_t>((sum + static_cast<std::size_t>(window / 2)) / static_cast<std::size_t>(window));
    tableWindow = window;
    return table;
}

// The two samples around output `i` of a doubled line: a quarter of the nearer neighbour and
// three quarters of its own.
std::uint8_t doubled(const std::uint8_t* line, std::size_t count, std::size_t step, std::size_t i)
{
    std::size_t own = i / 2;
    int neighbour = 0;
    if (i % 2 == 0 ? own > 0 : own + 1 < count)
        neighbour = line[(i % 2 == 0 ? own - 1 : own + 1) * step];
    return static_cast<std::uint8_t>((3 * line[own * step] + neighbour + 2) / 4);
}

// Box-averages each row of the packed image `in` (samples outside count as 0) into `out`.
void boxRows(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height, int radius)
{
    const auto& table = averages(2 * radius + 1);
    auto n = static_cast<long>(width);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = in + y * width;
        std::uint8_t* result = out + y * width;
        long sum = 0;
        for (long i = 0; i <= radius && i < n; ++i)
            sum += row[i];
        for (long i = 0; i < n; ++i) {
            result[i] = table[static_cast<std::size_t>(sum)];
            if (i + radius + 1 < n)
                sum += row[i + radius + 1];
            if (i - radius >= 0)
                sum -= row[i - radius];
        }
    }
}

// Box-averages each column of the packed image `in` into `out`, a row at a time so that memory
// is read in order.
void boxColumns(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height, int radius)
{
    const auto& table = averages(2 * radius + 1);
    auto n = static_cast<long>(height);
    std::vector<std::uint32_t> sums(width, 0);
    for (long y = 0; y <= radius && y < n; ++y) {
        const std::uint8_t* row = in + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x)
            sums[x] += row[x];
    }
    for (long y = 0; y < n; ++y) {
        std::uint8_t* result = out + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x)
            result[x] = table[sums[x]];
        if (y + radius + 1 < n) {
            const std::uint8_t* entering = in + static_cast<std::size_t>(y + radius + 1) * width;
            for (std::size_t x = 0; x < width; ++x)
                sums[x] += entering[x];
        }
        if (y - radius >= 0) {
            const std::uint8_t* leaving = in + static_cast<std::size_t>(y - radius) * width;
            for (std::size_t x = 0; x < width; ++x)
                sums[x] -= leaving[x];
        }
    }
}

}

void blurAlpha(std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t stride, double sigma)
{
    if (!(sigma > 0.2) || width == 0 || height == 0)
        return;
    int radii[3];
    boxRadii(sigma, radii);
    std::vector<std::uint8_t> image(width * height), scratch(width * height);
    for (std::size_t y = 0; y < height; ++y)
        std::copy(pixels + y * stride, pixels + y * stride + width, image.begin() + static_cast<long>(y * width));
    for (int pass = 0; pass < 3; ++pass) {
        if (radii[pass] <= 0)
            continue;
        boxRows(image.data(), scratch.data(), width, height, radii[pass]);
        boxColumns(scratch.data(), image.data(), width, height, radii[pass]);
    }
    for (std::size_t y = 0; y < height; ++y)
        std::copy(image.begin() + static_cast<long>(y * width), image.begin() + static_cast<long>((y + 1) * width), pixels + y * stride);
}

void upsampleAlpha2x(const std::uint8_t* in, std::size_t width, std::size_t height, std::size_t inStride, std::uint8_t* out,
    std::size_t outWidth, std::size_t outHeight, std::size_t outStride)
{
    outWidth = std::min(outWidth, 2 * width);
    outHeight = std::min(outHeight, 2 * height);
    if (outWidth == 0 || outHeight == 0)
        return;
    std::vector<std::uint8_t> wide(outWidth * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < outWidth; ++x)
            wide[y * outWidth + x] = doubled(in + y * inStride, width, 1, x);
    }
    for (std::size_t y = 0; y < outHeight; ++y) {
        for (std::size_t x = 0; x < outWidth; ++x)
            out[y * outStride + x] = doubled(wide.data() + x, height, outWidth, y);
    }
}
