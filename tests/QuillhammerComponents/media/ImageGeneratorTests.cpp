#include "Foundation/NSRunLoop.h"
#include "MovieFixtures.h"
#include "QuillhammerComponents/media/ImageGenerator.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace quillhammer;

// Tests ImageGenerator. A single-frame grab calls back off the calling thread and gives null for
// an unreadable file. generate delivers evenly spaced thumbnails on the main queue in time order,
// and an empty vector for a missing asset. The strip test reads back a 40-frame fixture movie
// whose flat colour changes with each frame, so each thumbnail's frame can be identified.
TEST(ImageGenerator, GrabsTheFrameAtATimeOnABackgroundQueue)
{
    auto asset = AVURLAsset::make(fixtures::sampleVideo().string());
    std::promise<std::pair<CGImageRef, std::thread::id>> first;
    // CMTimeMake(3, 1) is three seconds into the sample video.
    ImageGenerator::getCurrentFrame(asset, CMTimeMake(3, 1),
        [&](CGImageRef image) { first.set_value({ image, std::this_thread::get_id() }); });
    auto future = first.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    auto [image, thread] = future.get();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 720u);
    EXPECT_EQ(image->height(), 1280u);
    // The frame keeps the sample's full 720×1280 size, and the callback must not run on the test's
    // thread.
    EXPECT_NE(thread, std::this_thread::get_id());

    std::promise<CGImageRef> missing;
    ImageGenerator::generateImageAsynchronously(AVURLAsset::make("/nonexistent/movie.mov"), kCMTimeZero,
        [&](CGImageRef image) { missing.set_value(image); });
    auto missingFuture = missing.get_future();
    ASSERT_EQ(missingFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(missingFuture.get());
}

TEST(ImageGenerator, GenerateDeliversTheStripOnTheMainQueueInTimeOrder)
{
    TemporaryDirectory folder;
    auto movie = folder.path() / "known.mov";
    ASSERT_TRUE(fixtures::writeMovie(movie, 160, 96, 40));
    std::optional<std::vector<CGImageRef>> strip;
    std::thread::id deliveredOn;
    // A 160×96 movie fitted into 80×80 keeps its aspect ratio and scales by half, giving 80×48.
    ImageGenerator::generate(AVURLAsset::make(movie.string()), 10, CGSizeMake(80, 80), [&](std::vector<CGImageRef> images) {
        deliveredOn = std::this_thread::get_id();
        strip = std::move(images);
    });
    // The strip arrives on the main queue, so the test has to run the main loop for the callback
    // to fire.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return strip.has_value(); }, 30));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    ASSERT_EQ(strip->size(), 10u);
    // Times at (2i + 1) / 20 of 40 frames: frames 2, 6, 10, ... 38.
    for (std::size_t i = 0; i < strip->size(); ++i) {
        const CGImage& image = *(*strip)[i];
        EXPECT_EQ(image.width(), 80u);
        EXPECT_EQ(image.height(), 48u);
        // For example, i = 3 gives frame 14.
        int frame = static_cast<int>(4 * i + 2);
        // Compare the flat colour at a corner, away from the moving square.
        std::uint8_t expectedGreen = static_cast<std::uint8_t>(200 - (frame * 7) % 160);
        EXPECT_NEAR(image.row(47)[1], expectedGreen, 6) << i;
    }

    std::optional<std::vector<CGImageRef>> none;
    // nullopt asks for no maximum size. A missing file still calls back, with an empty vector.
    ImageGenerator::generate(AVURLAsset::make((folder.path() / "missing.mov").string()), 10, std::nullopt,
        [&](std::vector<CGImageRef> images) { none = std::move(images); });
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return none.has_value(); }, 30));
    EXPECT_TRUE(none->empty());
}
