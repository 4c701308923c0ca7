#include "Tavik/Kernels/FilterKernels.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLKernel.h"
#include "Metal/MTLKernelPixels.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr std::size_t width = 150, height = 90;

std::shared_ptr<MTLTexture> makeTexture()
{
    return MTLTexture::make(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatRGBA8Unorm, width, height));
}

// Noise, so that a pixel given another cell's colour shows.
std::shared_ptr<MTLTexture> makeNoise()
{
    auto texture = makeTexture();
    std::mt19937 random(11);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < 4 * width; ++x)
            texture->row(y)[x] = x % 4 == 3 ? 255 : static_cast<std::uint8_t>(random() & 255);
    return texture;
}

std::shared_ptr<MTLTexture> run(MTLKernelFunction kernel, const std::shared_ptr<MTLTexture>& source,
    std::initializer_list<MTLThreadRect> bands)
{
    auto destination = makeTexture();
    MTLKernelArguments arguments;
    arguments.setTexture(0, source);
    arguments.setTexture(1, destination);
    for (const auto& band : bands)
        kernel(arguments, band);
    return destination;
}

bool samePixels(const MTLTexture& a, const MTLTexture& b)
{
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < 4 * width; ++x)
            if (a.row(y)[x] != b.row(y)[x])
                return false;
    return true;
}

}

// Cells keep colours they have looked up for the band they draw: any cut gives the same picture.
TEST(CellKernels, GiveTheSamePictureHoweverTheDeviceCutsTheFrame)
{
    auto source = makeNoise();
    struct Case {
        const char* name;
        MTLKernelFunction kernel;
    };
    for (const Case& kernel : { Case { "halftoneDots", tavik::kernels::halftoneDots },
             Case { "dotMatrix", tavik::kernels::dotMatrix }, Case { "mosaicTiles", tavik::kernels::mosaicTiles } }) {
        auto whole = run(kernel.kernel, source, { { 0, 0, width, height } });
        // Rows cut mid-cell, a band of one row, and columns cut apart.
        auto cut = run(kernel.kernel, source,
            { { 0, 0, width, 13 }, { 0, 13, width, 14 }, { 0, 14, 61, 57 }, { 61, 14, width, 57 }, { 0, 57, width + 64, height + 64 } });
        EXPECT_TRUE(samePixels(*whole, *cut)) << kernel.name;
    }
}

// Inside its grout a tile is the mean of four samples a quarter tile from its centre, shaded by
// its bevel: each tile shows its own part of the picture.
TEST(CellKernels, MosaicTilesShowTheirOwnCellsColour)
{
    auto source = makeNoise();
    auto mosaic = run(tavik::kernels::mosaicTiles, source, { { 0, 0, width, height } });
    constexpr long cell = 24, quarter = 6;
    int checked = 0;
    for (long cy = 0; (cy + 1) * cell <= static_cast<long>(height); ++cy)
        for (long cx = 0; (cx + 1) * cell <= static_cast<long>(width); ++cx) {
            long centreX = cx * cell + cell / 2, centreY = cy * cell + cell / 2;
            for (long y = cy * cell + 2; y < (cy + 1) * cell; y += 5)
                for (long x = cx * cell + 2; x < (cx + 1) * cell; x += 5) {
                    float fx = (static_cast<float>(x - cx * cell) + 0.5f) / cell;
                    float fy = (static_cast<float>(y - cy * cell) + 0.5f) / cell;
                    float bevel = 1.12f - 0.24f * (fx + fy) * 0.5f;
                    for (int c = 0; c < 3; ++c) {
                        float sum = 0;
                        for (long dy : { -quarter, quarter })
                            for (long dx : { -quarter, quarter })
                                sum += source->row(static_cast<std::size_t>(centreY + dy))[4 * (centreX + dx) + c];
                        float expected = std::min(255.0f, sum / 4 * bevel);
                        float actual = mosaic->row(static_cast<std::size_t>(y))[4 * x + c];
                        ASSERT_NEAR(actual, expected, 1.0) << "tile " << cx << "," << cy << " pixel " << x << "," << y;
                        ++checked;
                    }
                }
        }
    EXPECT_GT(checked, 1000);
}

namespace {

// The halftone screen worked out pixel by pixel as its description reads, in doubles: the cell
// under the pixel in the rotated screen, that cell's colour from four samples a quarter cell from
// its centre (clamped to the picture), and a dot as large as the colour is dark.
std::array<double, 3> referenceHalftone(const MTLTexture& source, double x, double y, double cell, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    double u = (c * x + s * y) / cell, v = (-s * x + c * y) / cell;
    double iu = std::floor(u), iv = std::floor(v);
    double cu = (iu + 0.5) * cell, cv = (iv + 0.5) * cell;
    long centreX = std::lround(c * cu - s * cv), centreY = std::lround(s * cu + c * cv);
    long q = std::max(1L, std::lround(cell / 4));
    std::array<double, 3> ink {};
    for (long dy : { -q, q })
        for (long dx : { -q, q }) {
            mtl::float4 sample = mtl::readClamped(source, centreX + dx, centreY + dy);
            ink[0] += sample.r / 4;
            ink[1] += sample.g / 4;
            ink[2] += sample.b / 4;
        }
    double radius = std::sqrt(1 - (0.2126 * ink[0] + 0.7152 * ink[1] + 0.0722 * ink[2])) * 0.72 * cell;
    double distance = std::hypot((u - iu - 0.5) * cell, (v - iv - 0.5) * cell);
    double t = std::clamp((distance - (radius + 0.75)) / -1.5, 0.0, 1.0);
    double inside = t * t * (3 - 2 * t);
    const double paper[3] = { 0.97, 0.95, 0.9 };
    std::array<double, 3> result;
    for (int k = 0; k < 3; ++k)
        result[k] = paper[k] + (ink[k] * 0.75 - paper[k]) * inside;
    return result;
}

}

// A small odd-sized frame, so that cells are cut by every edge; screens at several sizes and
// angles, up to one cell larger than the frame.
TEST(CellKernels, HalftoneDotsMatchTheDotsWorkedOutPixelByPixel)
{
    constexpr std::size_t oddWidth = 37, oddHeight = 23;
    auto source = MTLTexture::make(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, oddWidth, oddHeight));
    std::mt19937 random(5);
    for (std::size_t y = 0; y < oddHeight; ++y)
        for (std::size_t x = 0; x < 4 * oddWidth; ++x)
            source->row(y)[x] = x % 4 == 3 ? 255 : static_cast<std::uint8_t>(random() & 255);
    struct Screen {
        float cell, angle;
    };
    for (Screen screen : { Screen { 9, 0.4f }, Screen { 2, 0 }, Screen { 5.5f, -1.2f }, Screen { 60, 3 } }) {
        auto destination = MTLTexture::make(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, oddWidth, oddHeight));
        MTLKernelArguments arguments;
        arguments.setTexture(0, source);
        arguments.setTexture(1, destination);
        arguments.setBuffer(2, MTLBuffer::make(&screen.cell, sizeof(float)), 0);
        arguments.setBuffer(3, MTLBuffer::make(&screen.angle, sizeof(float)), 0);
        tavik::kernels::halftoneDots(arguments, { 0, 0, oddWidth, oddHeight });
        int worst = 0;
        for (std::size_t y = 0; y < oddHeight; ++y)
            for (std::size_t x = 0; x < oddWidth; ++x) {
                auto expected = referenceHalftone(*source, static_cast<double>(x), static_cast<double>(y), screen.cell, screen.angle);
                mtl::float4 actual = mtl::read(*destination, x, y);
                const float channels[3] = { actual.r, actual.g, actual.b };
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(static_cast<int>(std::lround(channels[k] * 255)) - static_cast<int>(std::lround(expected[k] * 255))));
                ASSERT_EQ(actual.a, 1.0f);
            }
        EXPECT_LE(worst, 1) << "cell " << screen.cell << " angle " << screen.angle;
    }
}
