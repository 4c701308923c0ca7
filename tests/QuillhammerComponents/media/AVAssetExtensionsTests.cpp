/*
 * Tests two free functions over AVURLAsset: size, which reports the natural size after the track's
 * preferred transform, and load, which completes off the calling thread. Fixture movies are
 * written with a six-number transform, and each case pairs a file with the size it should report.
 * A missing file gives nullopt from size, while load still finishes for it.
 */
#include "MovieFixtures.h"
#include "QuillhammerComponents/media/AVAssetExtensions.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace quillhammer;

TEST(AVAssetExtensions, SizeIsTheNaturalSizeTurnedByThePreferredTransform)
{
    TemporaryDirectory folder;
    auto turned = folder.path() / "turned.mov";
    auto mirrored = folder.path() / "mirrored.mov";
    // The transform is in the order a, b, c, d, tx, ty. Here {0, 1, -1, 0} is a quarter turn, so
    // 192×108 reports 108×192. In the next movie, {-1, 0, 0, 1} mirrors horizontally, so the size
    // stays 192×108.
    ASSERT_TRUE(fixtures::writeMovie(turned, 192, 108, 2, { 0, 1, -1, 0, 108, 0 }));
    ASSERT_TRUE(fixtures::writeMovie(mirrored, 192, 108, 2, { -1, 0, 0, 1, 192, 0 }));
    struct Case {
        std::filesystem::path path;
        std::optional<CGSize> size;
    };
    for (const Case& c : { Case { fixtures::sampleVideo(), CGSizeMake(720, 1280) }, Case { turned, CGSizeMake(108, 192) },
             Case { mirrored, CGSizeMake(192, 108) }, Case { folder.path() / "missing.mov", std::nullopt } }) {
        auto asset = AVURLAsset::make(c.path.string());
        EXPECT_EQ(size(*asset), c.size) << c.path;
    }
}

TEST(AVAssetExtensions, LoadCompletesOnTheLoadingQueueWhetherOrNotTheFileIsReadable)
{
    TemporaryDirectory folder;
    for (auto path : { fixtures::sampleVideo(), folder.path() / "missing.mov" }) {
        auto asset = AVURLAsset::make(path.string());
        std::promise<std::thread::id> done;
        load(asset, [&] { done.set_value(std::this_thread::get_id()); });
        auto future = done.get_future();
        // The 30-second bound makes a completion that never comes fail the test instead of hanging
        // it.
        ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_NE(future.get(), std::this_thread::get_id());
        // After completion, the keys are resolved for a missing file as well: tracks is no longer
        // loading and playable is no longer unknown.
        EXPECT_NE(asset->statusOfValueForKey("tracks"), AVKeyValueStatus::Loading);
        EXPECT_NE(asset->statusOfValueForKey("playable"), AVKeyValueStatus::Unknown);
    }
}
