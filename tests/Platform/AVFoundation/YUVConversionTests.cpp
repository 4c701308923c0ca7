extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "AVFoundation/Internal/YUVConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The export converts its frames itself; the result must be the scaler's, which the decoder
// inverts, or exported colours would drift.
TEST(YUVConversion, MatchesTheScalerWithinOneStep)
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
    const std::uint8_t* sourcePlanes[4] = { bgra.data(), nullptr, nullptr, nullptr };
    const int sourceStrides[4] = { static_cast<int>(bytesPerRow), 0, 0, 0 };
    sws_scale(scaler, sourcePlanes, sourceStrides, 0, height, expected->data, expected->linesize);
    sws_freeContext(scaler);

    std::vector<std::uint8_t> y(width * height), u(width / 2 * height / 2), v(width / 2 * height / 2);
    convertBGRAToYUV420(bgra.data(), bytesPerRow, width, height, y.data(), width, u.data(), width / 2, v.data(), width / 2);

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
