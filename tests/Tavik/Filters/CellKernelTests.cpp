#include "Tavik/Kernels/FilterKernels.h"

#include "Metal/MTLKernel.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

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
