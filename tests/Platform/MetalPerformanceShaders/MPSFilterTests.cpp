/*
 * Tests the Gaussian blur, Laplacian and Sobel image filters. Each filter is encoded on a fresh
 * command buffer, awaited, and its BGRA8 result compared with values computed here in doubles. The
 * blur is checked against exactGaussian across picture sizes, sigmas and channel layouts, and for
 * in-place use, flat pictures, and huge, tiny and invalid sigmas. The Laplacian and Sobel are
 * checked on small hand-built pictures with worked results, and the Sobel also against a full
 * reference. Shared checks cover mismatched or missing textures and encoded work that outlives its
 * kernel object.
 */
#include "MPSTestImages.h"

#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"
#include "MetalPerformanceShaders/MPSImageLaplacian.h"
#include "MetalPerformanceShaders/MPSImageSobel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Runs one kernel synchronously, so the destination can be read as soon as this returns.
void run(const MPSUnaryImageKernel& kernel, const std::shared_ptr<MTLTexture>& source,
    const std::shared_ptr<MTLTexture>& destination)
{
    auto buffer = MTLCreateSystemDefaultDevice()->newCommandQueue()->commandBuffer();
    kernel.encodeToCommandBuffer(buffer, source, destination);
    buffer->commit();
    buffer->waitUntilCompleted();
}

// The untruncated Gaussian (cut where weights vanish in double precision), edges clamped: one
// channel of the whole image, row-major. Clamping per axis keeps it separable.
std::vector<double> exactGaussian(MTLTexture& source, int channel, double sigma)
{
    // For σ = 1.5 the radius is 12, giving 25 taps. Each weight is exp(−d² / 2σ²), divided below
    // by their total so that the weights sum to one.
    long radius = static_cast<long>(std::ceil(8 * sigma));
    long width = static_cast<long>(source.width());
    long height = static_cast<long>(source.height());
    std::vector<double> weights;
    double total = 0;
    for (long d = -radius; d <= radius; ++d) {
        weights.push_back(std::exp(-(d * d) / (2 * sigma * sigma)));
        total += weights.back();
    }
    // A horizontal pass fills across, then a vertical pass over across fills result; both vectors
    // start at zero, so the passes can accumulate with +=.
    std::vector<double> across(width * height);
    std::vector<double> result(width * height);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            for (long d = -radius; d <= radius; ++d)
                across[y * width + x] += weights[d + radius] / total * byteAt(source, std::clamp(x + d, 0L, width - 1), y, channel);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            for (long d = -radius; d <= radius; ++d)
                result[y * width + x] += weights[d + radius] / total * across[std::clamp(y + d, 0L, height - 1) * width + x];
    return result;
}
}

TEST(MPSImageGaussianBlur, EveryChannelIsWithinTwoLevelsOfTheExactGaussian)
{
    // A small picture; one narrower than the blur reaches (found by fuzzing: its first taps were
    // indexed below zero, undefined behaviour under clang's sanitizer); one wider than the blur's
    // column tiles; pictures the blur may sum with fewer channels: opaque and grey throughout, or
    // only in their upper rows.
    enum class Kind { colour, opaqueGrey, opaqueGreyAbove };
    struct Case {
        std::size_t width, height;
        Kind kind;
    };
    for (Case picture : { Case { 41, 29, Kind::colour }, Case { 6, 4, Kind::colour }, Case { 150, 23, Kind::colour },
             Case { 150, 23, Kind::opaqueGrey }, Case { 150, 23, Kind::opaqueGreyAbove } }) {
        for (float sigma : { 0.6f, 1.5f, 4.0f, 10.0f }) {
            auto source = makeTestPicture(picture.width, picture.height, 7);
            // plainRows covers every row for opaqueGrey, the upper half (11 of 23) for
            // opaqueGreyAbove, and none for colour. In those rows, channels 1 and 2 copy channel 0
            // and alpha is 255.
            std::size_t plainRows = picture.kind == Kind::opaqueGrey ? picture.height
                : picture.kind == Kind::opaqueGreyAbove              ? picture.height / 2
                                                                     : 0;
            for (std::size_t y = 0; y < plainRows; ++y)
                for (std::size_t x = 0; x < picture.width; ++x) {
                    byteAt(*source, x, y, 1) = byteAt(*source, x, y, 2) = byteAt(*source, x, y, 0);
                    byteAt(*source, x, y, 3) = 255;
                }
            auto destination = makeImage(picture.width, picture.height);
            run(MPSImageGaussianBlur(MTLCreateSystemDefaultDevice(), sigma), source, destination);
            auto width = static_cast<long>(picture.width);
            double worst = 0;
            for (int c = 0; c < 4; ++c) {
                std::vector<double> exact = exactGaussian(*source, c, sigma);
                for (long y = 0; y < static_cast<long>(picture.height); ++y)
                    for (long x = 0; x < width; ++x)
                        worst = std::max(worst, std::abs(byteAt(*destination, x, y, c) - exact[y * width + x]));
            }
            std::string name = std::to_string(picture.width) + " kind " + std::to_string(static_cast<int>(picture.kind))
                + " sigma " + std::to_string(sigma);
            // RecordProperty writes the figure into the test's output, per picture and sigma.
            RecordProperty("worst " + name, std::to_string(worst));
            EXPECT_LE(worst, 2.0) << name;
            EXPECT_GT(worst, 0.0) << name;   // a blur that did nothing would not get here
        }
    }
}

TEST(MPSImageGaussianBlur, InPlaceMatchesSeparateAndFlatStaysFlat)
{
    auto source = makeTestPicture(23, 17, 3);
    auto separate = makeImage(23, 17);
    MPSImageGaussianBlur blur(MTLCreateSystemDefaultDevice(), 2.5f);
    run(blur, source, separate);
    // Blurring source onto itself must match, byte for byte, the copy made earlier from the
    // untouched source.
    run(blur, source, source);
    for (std::size_t y = 0; y < 17; ++y)
        for (std::size_t x = 0; x < 23; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(byteAt(*source, x, y, c), byteAt(*separate, x, y, c));

    // Sigmas far wider than the picture, up to one with no int radius (found by fuzzing).
    for (float sigma : { 30.0f, 3e30f, 3.4e38f }) {
        auto flat = makeImage(9, 4);
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t x = 0; x < 9; ++x)
                for (int c = 0; c < 4; ++c)
                    byteAt(*flat, x, y, c) = static_cast<std::uint8_t>(50 * c + 7);
        run(MPSImageGaussianBlur(MTLCreateSystemDefaultDevice(), sigma), flat, flat);
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t x = 0; x < 9; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(byteAt(*flat, x, y, c), 50 * c + 7) << sigma;
    }
}

TEST(MPSImageGaussianBlur, SigmaThatIsNoPositiveNumberCopies)
{
    // Zero, negative, NaN and infinite sigmas are expected to copy the picture; 32 bytes per row
    // are the 8 BGRA pixels.
    for (float sigma : { 0.0f, -1.0f, std::nanf(""), INFINITY }) {
        auto source = makeTestPicture(8, 6, 1);
        auto destination = makeImage(8, 6);
        run(MPSImageGaussianBlur(MTLCreateSystemDefaultDevice(), sigma), source, destination);
        for (std::size_t y = 0; y < 6; ++y)
            ASSERT_TRUE(std::equal(source->row(y), source->row(y) + 32, destination->row(y))) << sigma;
    }
}

TEST(MPSUnaryImageKernel, MismatchedOrMissingTexturesEncodeNothing)
{
    auto source = makeTestPicture(8, 6, 1);
    auto smaller = makeImage(8, 5);
    // A destination one row shorter than the source, or a null source, gets nothing encoded, so
    // the destination stays all zero.
    run(MPSImageLaplacian(), source, smaller);
    run(MPSImageLaplacian(), nullptr, smaller);
    for (std::size_t y = 0; y < 5; ++y)
        for (std::size_t x = 0; x < 32; ++x)
            ASSERT_EQ(smaller->row(y)[x], 0);
}

TEST(MPSUnaryImageKernel, EncodedWorkOutlivesTheKernel)
{
    auto source = makeImage(3, 3);
    byteAt(*source, 1, 1, 2) = 40;
    auto destination = makeImage(3, 3);
    auto buffer = MTLCreateSystemDefaultDevice()->newCommandQueue()->commandBuffer();
    {
        auto laplacian = std::make_shared<MPSImageLaplacian>();
        // The Laplacian object is destroyed before commit, yet the encoded work must still run.
        laplacian->encodeToCommandBuffer(buffer, source, destination);
    }
    buffer->commit();
    buffer->waitUntilCompleted();
    // (1, 0) is directly above the spot, so it gains the spot's 40 in channel 2.
    EXPECT_EQ(byteAt(*destination, 1, 0, 2), 40);
}

TEST(MPSImageLaplacian, SpotGivesItsNeighboursAndLosesItsCentreWithBiasAndKeptAlpha)
{
    auto source = makeImage(5, 5);
    for (std::size_t y = 0; y < 5; ++y)
        for (std::size_t x = 0; x < 5; ++x)
            byteAt(*source, x, y, 3) = 200;
    byteAt(*source, 2, 2, 1) = 30;   // green spot
    auto destination = makeImage(5, 5);
    MPSImageLaplacian laplacian;
    // A lone green spot of 30 on flat alpha: the 4-neighbour kernel with centre weight −4 works
    // per channel, and alpha is carried over unchanged.
    run(laplacian, source, destination);
    EXPECT_EQ(byteAt(*destination, 2, 2, 1), 0);       // -120 clamps at 0
    EXPECT_EQ(byteAt(*destination, 2, 1, 1), 30);
    EXPECT_EQ(byteAt(*destination, 1, 2, 1), 30);
    EXPECT_EQ(byteAt(*destination, 1, 1, 1), 0);       // diagonal: not a neighbour
    EXPECT_EQ(byteAt(*destination, 2, 2, 3), 200);

    // The bias is a fraction of 255, added before rounding; 0.5 adds 127.5.
    laplacian.setBias(0.5f);
    run(laplacian, source, destination);
    EXPECT_EQ(byteAt(*destination, 2, 2, 1), 8);       // 127.5 - 120 rounds to 8
    EXPECT_EQ(byteAt(*destination, 3, 2, 1), 158);     // 127.5 + 30
    EXPECT_EQ(byteAt(*destination, 0, 0, 0), 128);     // flat (clamped corner)
}

TEST(MPSImageSobel, GreyWeightsPickTheChannelAndEdgesGiveTheGradientLength)
{
    // Red steps from 0 to 100 between columns 2 and 3; blue is flat.
    auto source = makeImage(6, 4);
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 6; ++x) {
            byteAt(*source, x, y, 2) = x >= 3 ? 100 : 0;
            byteAt(*source, x, y, 0) = 90;
        }
    auto destination = makeImage(6, 4);
    // The first weight applies to channel 2, so red 0 to 100 becomes grey 0 to 50. Columns 2 and 3
    // straddle the step; rows are identical and edge rows clamp, so the vertical gradient is 0.
    run(MPSImageSobel(MTLCreateSystemDefaultDevice(), { 0.5f, 0.0f, 0.0f }), source, destination);
    for (std::size_t y = 0; y < 4; ++y) {
        // At columns 0 and 5, edge clamping leaves equal grey on both sides, so the result is 0.
        // The grey result goes to every colour channel, and alpha is 255.
        EXPECT_EQ(byteAt(*destination, 0, y, 2), 0);
        EXPECT_EQ(byteAt(*destination, 2, y, 2), 200);   // (1 + 2 + 1) · 50
        EXPECT_EQ(byteAt(*destination, 3, y, 0), 200);
        EXPECT_EQ(byteAt(*destination, 5, y, 1), 0);
        EXPECT_EQ(byteAt(*destination, 3, y, 3), 255);
    }
    // Weighting blue only sees no edge at all.
    run(MPSImageSobel(MTLCreateSystemDefaultDevice(), { 0.0f, 0.0f, 1.0f }), source, destination);
    for (std::size_t x = 0; x < 6; ++x)
        EXPECT_EQ(byteAt(*destination, x, 1, 2), 0);
}

TEST(MPSImageSobel, DiagonalGradientCombinesBothDirectionsAndSaturates)
{
    auto source = makeImage(3, 3);
    byteAt(*source, 2, 2, 2) = 60;   // red corner
    auto destination = makeImage(3, 3);
    run(MPSImageSobel(MTLCreateSystemDefaultDevice(), { 1.0f, 0.0f, 0.0f }), source, destination);
    // At the centre: gx = gy = 60, length 60·√2.
    EXPECT_EQ(byteAt(*destination, 1, 1, 0), static_cast<int>(std::lround(60 * std::sqrt(2.0))));
    byteAt(*source, 2, 2, 2) = 250;
    // The default weights are expected to weigh red by 0.2126: 0.2126 × 250 × √2 ≈ 75.2 rounds to
    // 75. The value goes to every colour channel of this in-place run, and channel 1 is the one
    // read here.
    run(MPSImageSobel(MTLCreateSystemDefaultDevice()), source, source);
    EXPECT_EQ(byteAt(*source, 1, 1, 1), static_cast<int>(std::lround(0.2126 * 250 * std::sqrt(2.0))));
}

TEST(MPSImageGaussianBlur, TinySigmaKeepsThePicture)
{
    // Weights beside the centre that vanish, down to a sigma whose square has no float.
    for (float sigma : { 0.05f, 1e-20f, 1e-45f }) {
        // Sigmas of 0.05, 1e−20 and 1e−45 must copy the picture exactly; 4 × 13 bytes per row.
        auto source = makeTestPicture(13, 7, 4);
        auto destination = makeImage(13, 7);
        run(MPSImageGaussianBlur(MTLCreateSystemDefaultDevice(), sigma), source, destination);
        for (std::size_t y = 0; y < 7; ++y)
            ASSERT_TRUE(std::equal(source->row(y), source->row(y) + 4 * 13, destination->row(y))) << sigma;
    }
}

// The 3 × 3 operator worked out pixel by pixel in doubles on a small odd-sized picture with edges
// everywhere, edges clamped, to a copy and in place.
TEST(MPSImageSobel, MatchesTheOperatorWorkedOutPixelByPixel)
{
    constexpr long width = 37, height = 23;
    const std::array<float, 3> weights { 0.2126f, 0.7152f, 0.0722f };
    auto source = makeTestPicture(width, height, 9);
    // grey clamps coordinates to the picture, matching the filter's edge handling, and weighs
    // channels 2, 1 and 0 in that order.
    auto grey = [&](long x, long y) {
        x = std::clamp(x, 0L, width - 1);
        y = std::clamp(y, 0L, height - 1);
        return weights[0] * byteAt(*source, x, y, 2) + weights[1] * byteAt(*source, x, y, 1)
            + weights[2] * byteAt(*source, x, y, 0);
    };
    std::vector<int> expected(width * height);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            double gx = 0, gy = 0;
            for (long d = -1; d <= 1; ++d) {
                // The middle row or column weighs 2 and the outer ones 1.
                double side = d == 0 ? 2 : 1;
                gx += side * (grey(x + 1, y + d) - grey(x - 1, y + d));
                gy += side * (grey(x + d, y + 1) - grey(x + d, y - 1));
            }
            // The gradient length hypot(gx, gy) is capped at 255, then rounded.
            expected[y * width + x] = static_cast<int>(std::lround(std::min(255.0, std::hypot(gx, gy))));
        }
    auto destination = makeImage(width, height);
    run(MPSImageSobel(MTLCreateSystemDefaultDevice(), weights), source, destination);
    auto inPlace = makeTestPicture(width, height, 9);
    run(MPSImageSobel(MTLCreateSystemDefaultDevice(), weights), inPlace, inPlace);
    int edges = 0;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            int want = expected[y * width + x];
            edges += want > 0;
            // Both the copy and the in-place result must match within one level in each colour
            // channel and keep alpha at 255.
            for (const auto& result : { destination, inPlace }) {
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(byteAt(*result, x, y, c), want, 1) << x << "," << y;
                ASSERT_EQ(byteAt(*result, x, y, 3), 255);
            }
        }
    // More than a quarter of the 851 pixels (over 212) must have a nonzero expected value, so the
    // comparison is not made mostly on flat areas.
    EXPECT_GT(edges, width * height / 4);
}
