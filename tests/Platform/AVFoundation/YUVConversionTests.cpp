extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "AVFoundation/Internal/YUVConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

void expectTheScalersResult(YCbCrMatrix matrix)
{
    constexpr int width = 66;
    constexpr int height = 38;
    constexpr std::size_t bytesPerRow = width * 4 + 12;
    std::vector<std::uint8_t> bgra(bytesPerRow * height);
    // Gentle gradients, where the scaler's wider chroma filter and a 2 × 2 mean agree, running in a
    // different direction in each channel so that a swapped channel shows.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &bgra[y * bytesPerRow + x * 4];
            pixel[0] = static_cast<std::uint8_t>(60 + x * 2);
            pixel[1] = static_cast<std::uint8_t>(250 - y * 2);
            pixel[2] = static_cast<std::uint8_t>(20 + x + y * 3);
            pixel[3] = 255;
        }
    }

    AVFrame* expected = av_frame_alloc();
    expected->format = AV_PIX_FMT_YUV420P;
    expected->width = width;
    expected->height = height;
    ASSERT_GE(av_frame_get_buffer(expected, 0), 0);
    SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
        nullptr, nullptr, nullptr);
    ASSERT_TRUE(scaler);
    const int* table = sws_getCoefficients(matrix == YCbCrMatrix::BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler, table, 0, table, 0, 0, 1 << 16, 1 << 16);
    const std::uint8_t* sourcePlanes[4] = { bgra.data(), nullptr, nullptr, nullptr };
    const int sourceStrides[4] = { static_cast<int>(bytesPerRow), 0, 0, 0 };
    sws_scale(scaler, sourcePlanes, sourceStrides, 0, height, expected->data, expected->linesize);
    sws_freeContext(scaler);

    std::vector<std::uint8_t> y(width * height), u(width / 2 * height / 2), v(width / 2 * height / 2);
    convertBGRAToYUV420(matrix, bgra.data(), bytesPerRow, width, height, y.data(), width, u.data(), width / 2, v.data(), width / 2);

    struct Plane {
        const char* name;
        const std::vector<std::uint8_t>& ours;
        int width;
        int height;
    };
    int index = 0;
    for (const Plane& plane : { Plane { "Y", y, width, height }, Plane { "U", u, width / 2, height / 2 },
             Plane { "V", v, width / 2, height / 2 } }) {
        int worst = 0;
        for (int row = 0; row < plane.height; ++row) {
            for (int x = 0; x < plane.width; ++x) {
                int difference = std::abs(plane.ours[row * plane.width + x] - expected->data[index][row * expected->linesize[index] + x]);
                worst = std::max(worst, difference);
            }
        }
        EXPECT_LE(worst, 1) << plane.name;
        ++index;
    }
    av_frame_free(&expected);
}

}

// The export converts its frames itself; the result must be the scaler's with the same matrix,
// which the decoder inverts, or exported colours would drift.
TEST(YUVConversion, MatchesTheScalerWithinOneStep)
{
    for (YCbCrMatrix matrix : { YCbCrMatrix::BT601, YCbCrMatrix::BT709 }) {
        SCOPED_TRACE(matrix == YCbCrMatrix::BT709 ? "BT.709" : "BT.601");
        expectTheScalersResult(matrix);
    }
}

// At an odd width or height the last chroma column and row come from the pixels there are: a
// picture whose last column and row have colours of their own shows them in those samples.
TEST(YUVConversion, OddSizesSetTheLastChromaColumnAndRow)
{
    struct Size {
        int width, height;
    };
    for (Size size : { Size { 7, 4 }, Size { 6, 5 }, Size { 7, 5 } }) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::size_t bytesPerRow = size.width * 4;
        std::vector<std::uint8_t> bgra(bytesPerRow * size.height);
        // Grey inside, pure red in the last column, pure blue in the last row (blue wins the corner).
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                std::uint8_t* pixel = &bgra[y * bytesPerRow + x * 4];
                bool lastColumn = size.width % 2 && x == size.width - 1;
                bool lastRow = size.height % 2 && y == size.height - 1;
                pixel[0] = lastRow ? 255 : lastColumn ? 0 : 128;
                pixel[1] = lastRow || lastColumn ? 0 : 128;
                pixel[2] = lastRow ? 0 : lastColumn ? 255 : 128;
                pixel[3] = 255;
            }
        }
        const int chromaWidth = (size.width + 1) / 2, chromaHeight = (size.height + 1) / 2;
        std::vector<std::uint8_t> y(size.width * size.height), u(chromaWidth * chromaHeight, 0), v(chromaWidth * chromaHeight, 0);
        convertBGRAToYUV420(YCbCrMatrix::BT601, bgra.data(), bytesPerRow, size.width, size.height, y.data(), size.width,
            u.data(), chromaWidth, v.data(), chromaWidth);
        // BT.601 video range: grey 128 has U = V = 128; red (U 90, V 240); blue (U 240, V 110).
        for (int row = 0; row < chromaHeight; ++row) {
            for (int x = 0; x < chromaWidth; ++x) {
                bool lastColumn = size.width % 2 && x == chromaWidth - 1;
                bool lastRow = size.height % 2 && row == chromaHeight - 1;
                int expectedU = lastRow ? 240 : lastColumn ? 90 : 128;
                int expectedV = lastRow ? 110 : lastColumn ? 240 : 128;
                EXPECT_NEAR(u[row * chromaWidth + x], expectedU, 1) << "U at " << x << "," << row;
                EXPECT_NEAR(v[row * chromaWidth + x], expectedV, 1) << "V at " << x << "," << row;
            }
        }
        EXPECT_NEAR(y.back(), size.height % 2 ? 41 : 81, 1) << "luma of the last pixel";
    }
}
