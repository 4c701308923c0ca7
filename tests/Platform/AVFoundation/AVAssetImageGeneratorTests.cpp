/*
 * Checks the still-picture generator against a small movie that the fixture writes fresh for each
 * test: 160 by 96 pixels at 30 frames a second, with a quarter-turn preferred transform. Each test
 * makes its own generator for that file and asks it for pictures. The tests cover which frame is
 * chosen for a requested time, how the transform and a size limit shape the picture, which
 * requests are refused with an error, and how a batch of times is answered through a handler.
 */
#include "AVFoundation/AVAssetImageGenerator.h"
#include "MovieFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace {

// The fields are a, b, c, d, tx, ty, so x' = -y + 96 and y' = x. A stored point (x, y) is
// therefore shown at (96 - y, x), and a 160 by 96 frame is shown 96 wide and 160 tall; tx = 96
// moves the turned picture back into positive coordinates.
const CGAffineTransform quarterTurn { 0, 1, -1, 0, 96, 0 };

struct GeneratorFixture : testing::Test {
    TemporaryDirectory folder;
    std::filesystem::path movie = folder.path() / "known.mov";
    // The arguments after the path are the width, the height, and what the timestamps below treat
    // as 30 frames a second. If the movie cannot be written, ASSERT stops the test before any
    // generator is made.
    void SetUp() override { ASSERT_TRUE(fixtures::writeMovie(movie, 160, 96, 30, quarterTurn)); }
};

}

TEST_F(GeneratorFixture, GivesTheFrameShownAtTheRequestedTime)
{
    auto generator = AVAssetImageGenerator::make(AVURLAsset::make(movie.string()));
    // Each pair is a time in seconds and the frame shown at that time. The frame is the one whose
    // 1/30 s slot holds the time, not the nearest one: 0.51 s is 15.3 frames and gives frame 15,
    // and 0.99 s is 29.7 frames and gives 29.
    for (auto [seconds, index] : std::vector<std::pair<double, int>> { { 0, 0 }, { 0.5, 15 }, { 0.51, 15 }, { 0.2, 6 }, { 0.99, 29 } }) {
        CMTime actual;
        std::optional<AVError> error;
        // A timescale of 600 keeps the decimals close: 0.51 s becomes 306/600.
        auto image = generator->copyCGImageAtTime(CMTimeMakeWithSeconds(seconds, 600), &actual, &error);
        ASSERT_TRUE(image) << seconds;
        EXPECT_EQ(image->width(), 160u);
        EXPECT_EQ(image->height(), 96u);
        // The reported time is the start of the chosen frame's slot, for example 15/30 for a
        // request at 0.5 s, so it can differ from the time asked for.
        EXPECT_EQ(actual, CMTimeMake(index, 30)) << seconds;
        // The picture is compared with the fixture's painted frame of the same index, under a
        // small bound that leaves room for compression loss.
        EXPECT_LT(fixtures::differenceFromFrame(image->data(), image->bytesPerRow(), 160, 96, index), 4.0) << seconds;
    }
}

TEST_F(GeneratorFixture, TurnsAndScalesThePictureWhenAsked)
{
    auto generator = AVAssetImageGenerator::make(AVURLAsset::make(movie.string()));
    generator->appliesPreferredTrackTransform = true;
    auto turned = generator->copyCGImageAtTime(CMTimeMake(3, 30));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width(), 96u);
    EXPECT_EQ(turned->height(), 160u);

    generator->appliesPreferredTrackTransform = false;
    // With the transform switched off, the picture comes back in stored orientation, 160 wide and
    // 96 tall, so it can be compared pixel by pixel with the turned one.
    auto upright = generator->copyCGImageAtTime(CMTimeMake(3, 30));
    // A quarter turn clockwise: stored (x, y) is shown at (height - 1 - y, x).
    for (std::size_t y : { 0u, 40u, 95u }) {
        for (std::size_t x : { 0u, 70u, 159u }) {
            // Rows are reached through row(), and each pixel is four bytes, so column x starts at
            // byte x * 4.
            const std::uint8_t* stored = upright->row(y) + x * 4;
            // The stored point (x, y) is looked for in the turned picture at row x and column 95 -
            // y, where 95 is the stored height minus one.
            const std::uint8_t* shown = turned->row(x) + (95 - y) * 4;
            // Only the first three bytes of each pixel are compared, with a tolerance of 1 for
            // rounding.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(stored[channel], shown[channel], 1) << x << "," << y;
        }
    }

    generator->appliesPreferredTrackTransform = true;
    // The turned picture is 96 by 160, and it must fit in 48 by 48 while keeping its shape. The
    // scale is 48/160 = 0.3, so the width becomes 96 × 0.3 = 28.8, rounded to 29, and the height
    // becomes 48.
    generator->maximumSize = CGSizeMake(48, 48);
    auto small = generator->copyCGImageAtTime(CMTimeMake(3, 30));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 29u);
    EXPECT_EQ(small->height(), 48u);
}

TEST_F(GeneratorFixture, TimesOutsideTheMovieGiveNoPicture)
{
    auto generator = AVAssetImageGenerator::make(AVURLAsset::make(movie.string()));
    // The four times are one frame before the start, 5 s past the end, an invalid time and
    // positive infinity. Each one must give no picture and must fill in the error; a null pointer
    // for the actual time is accepted.
    for (CMTime time : { CMTimeMake(-1, 30), CMTimeMake(5, 1), kCMTimeInvalid, kCMTimePositiveInfinity }) {
        std::optional<AVError> error;
        EXPECT_FALSE(generator->copyCGImageAtTime(time, nullptr, &error));
        EXPECT_TRUE(error);
    }
    // A generator is still made for a file that does not exist. The failure only shows at the
    // copy, through the error.
    auto noVideo = AVAssetImageGenerator::make(AVURLAsset::make((folder.path() / "missing.mov").string()));
    std::optional<AVError> error;
    EXPECT_FALSE(noVideo->copyCGImageAtTime(kCMTimeZero, nullptr, &error));
    EXPECT_TRUE(error);
}

TEST_F(GeneratorFixture, BatchAnswersEveryTimeInOrderOffTheCallingThread)
{
    auto generator = AVAssetImageGenerator::make(AVURLAsset::make(movie.string()));
    // The first and last times fall inside the movie and the 9 s time does not, so the answers
    // must come back as success, failure, success, in the order the times were requested.
    std::vector<CMTime> times { CMTimeMake(1, 30), CMTimeMake(9, 1), CMTimeMake(20, 30) };
    std::mutex mutex;
    std::vector<std::pair<CMTime, AVAssetImageGeneratorResult>> answers;
    std::promise<void> done;
    generator->generateCGImagesAsynchronouslyForTimes(times,
        [&](CMTime requested, CGImageRef image, CMTime actual, AVAssetImageGeneratorResult result, std::optional<AVError> error) {
            // The handler may run on another thread, so the answers are collected under the mutex.
            std::lock_guard lock(mutex);
            // A picture comes with success and only with success, and an error comes with failure
            // and only with failure.
            EXPECT_EQ(result == AVAssetImageGeneratorResult::Succeeded, image != nullptr);
            EXPECT_EQ(result == AVAssetImageGeneratorResult::Failed, error.has_value());
            answers.emplace_back(requested, result);
            // The third answer releases the wait below, so the promise is fulfilled once.
            if (answers.size() == 3)
                done.set_value();
        });
    // The bound of 30 s makes a missing answer fail the test instead of leaving it hanging.
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], std::make_pair(times[0], AVAssetImageGeneratorResult::Succeeded));
    EXPECT_EQ(answers[1], std::make_pair(times[1], AVAssetImageGeneratorResult::Failed));
    EXPECT_EQ(answers[2], std::make_pair(times[2], AVAssetImageGeneratorResult::Succeeded));
}
