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

// Box-averages `count` samples `step` bytes apart into the packed line `out`.
void boxLine(const std::uint8_t* in, std::uint8_t* out, std::size_t count, std::size_t step, int radius)
{
    if (radius <= 0) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i * step];
        return;
    }
    auto n = static_cast<long>(count);
    auto at = [&](long i) -> int { return i < 0 || i >= n ? 0 : in[static_cast<std::size_t>(i) * step]; };
    long sum = 0;
    for (long i = -radius; i <= radius; ++i)
        sum += at(i);
    int window = 2 * radius + 1;
    for (long i = 0; i < n; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

}

void blurAlpha(std::uint8_t* pixels, std::size_t width, std::size_t height, std::size_t stride, double sigma)
{
    if (!(sigma > 0.2) || width == 0 || height == 0)
        return;
    int radii[3];
    boxRadii(sigma, radii);
    std::vector<std::uint8_t> line(std::max(width, height));
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t y = 0; y < height; ++y) {
            std::uint8_t* row = pixels + y * stride;
            boxLine(row, line.data(), width, 1, radii[pass]);
            std::copy(line.begin(), line.begin() + static_cast<long>(width), row);
        }
        for (std::size_t x = 0; x < width; ++x) {
            boxLine(pixels + x, line.data(), height, stride, radii[pass]);
            for (std::size_t y = 0; y < height; ++y)
                pixels[y * stride + x] = line[y];
        }
    }
}
