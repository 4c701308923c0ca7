/*
 * Tests VideoAsset against real movie files: equality, asynchronous loading, and thumbnails kept
 * in the global ImageCache. Each asynchronous callback is turned into a blocking wait through a
 * promise, bounded at 30 seconds. The thumbnail tests run under the GlobalImageCacheTest fixture
 * because they read the shared cache's keys, count and total cost.
 */
#include "Foundation/NSRunLoop.h"
#include "GlobalImageCacheTest.h"
#include "MovieFixtures.h"
#include "QuillhammerComponents/media/ImageCache.h"
#include "QuillhammerComponents/media/VideoAsset.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>

using namespace quillhammer;

namespace {

CGImageRef loadThumbnailAndWait(const VideoAsset& asset, ImageSize size)
{
    // The callback may run on another thread. The promise hands its image to the test thread, and
    // a wait longer than 30 seconds is reported as a test failure.
    std::promise<CGImageRef> done;
    asset.loadThumbnail(size, [&](CGImageRef image) { done.set_value(image); });
    auto future = done.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
}

// Thumbnails go into the process-wide cache.
class VideoAssetThumbnail : public GlobalImageCacheTest { };

}

TEST(VideoAsset, EqualityFollowsTheAssetObjectNotThePath)
{
    std::string url = fixtures::sampleVideo().string();
    VideoAsset first(url);
    VideoAsset copy = first;
    VideoAsset second(url);
    EXPECT_EQ(first.path, url);
    EXPECT_EQ(copy, first);
    // Equality compares the underlying asset object. A copy shares that object, but a second
    // VideoAsset built from the same path gets its own, so it is unequal.
    EXPECT_FALSE(second == first);
    copy.path = "something else";
    // The copy stays equal after its path changes, so path plays no part in equality.
    EXPECT_EQ(copy, first);
}

TEST(VideoAsset, LoadGivesTheAssetWhenPlayableAndNotFoundOtherwise)
{
    TemporaryDirectory folder;
    auto text = folder.path() / "text.mov";
    fixtures::writeBytes(text, "not a movie");
    struct Case {
        std::filesystem::path path;
        bool playable;
    };
    // The cases are a playable sample, a file that does not exist, and a text file named .mov. The
    // last two must both report notFound.
    for (const Case& c : { Case { fixtures::sampleVideo(), true }, Case { folder.path() / "missing.mov", false }, Case { text, false } }) {
        VideoAsset asset(c.path.string());
        std::promise<std::pair<std::shared_ptr<AVURLAsset>, std::optional<AssetError>>> done;
        asset.load([&](std::shared_ptr<AVURLAsset> loaded, std::optional<AssetError> error) { done.set_value({ loaded, error }); });
        auto future = done.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        auto [loaded, error] = future.get();
        if (c.playable) {
            // On success, the callback hands back the same object that the asset holds in avasset.
            EXPECT_EQ(loaded, asset.avasset);
            EXPECT_FALSE(error);
        } else {
            EXPECT_FALSE(loaded) << c.path;
            ASSERT_TRUE(error) << c.path;
            EXPECT_EQ(error->kind(), AssetError::Kind::notFound);
        }
    }
}

TEST_F(VideoAssetThumbnail, IsTheMiddleFrameCachedUnderPathAndSizeClass)
{
    TemporaryDirectory folder;
    auto movie = folder.path() / "known.mov";
    ASSERT_TRUE(fixtures::writeMovie(movie, 160, 96, 30, { 0, 1, -1, 0, 96, 0 }));
    VideoAsset asset(movie.string());
    // Before any load, nothing is cached under the plain path, so thumbnail() starts out null.
    EXPECT_FALSE(asset.thumbnail());

    CGImageRef image = loadThumbnailAndWait(asset, ImageSize::large);
    ASSERT_TRUE(image);
    // Upright and full size, whatever the class.
    EXPECT_EQ(image->width(), 96u);
    EXPECT_EQ(image->height(), 160u);
    // The cache key is the path followed by the size class name, here asset.path + "large".
    EXPECT_EQ(ImageCache::global().objectForKey(asset.path + "large"), image);
    EXPECT_EQ(ImageCache::global().totalCost(), 4);
    EXPECT_FALSE(asset.thumbnail()) << "the plain path key is not written by loadThumbnail";

    // Served from the cache the second time.
    EXPECT_EQ(loadThumbnailAndWait(asset, ImageSize::large), image);
    CGImageRef original = loadThumbnailAndWait(asset, ImageSize::original);
    ASSERT_TRUE(original);
    EXPECT_NE(original, image);
    // Both entries are kept, and the total cost rises from 4 to 20, so this cache counts the
    // original-size entry at 16.
    EXPECT_EQ(ImageCache::global().totalCost(), 20);

    ImageCache::global().setObject(image, asset.path, 1);
    // thumbnail() reads only the plain path key, so it finds the image once something is stored
    // there.
    EXPECT_EQ(asset.thumbnail(), image);
}

TEST_F(VideoAssetThumbnail, OfAnUnreadableMovieIsNothingAndNothingIsCached)
{
    TemporaryDirectory folder;
    auto corrupt = folder.path() / "corrupt.mov";
    fixtures::writeBytes(corrupt, std::string(4096, '\x07'));
    // The inputs are a missing file and 4096 repeated bytes that are no movie. Each must yield a
    // null image.
    for (auto path : { folder.path() / "missing.mov", corrupt }) {
        VideoAsset asset(path.string());
        EXPECT_FALSE(loadThumbnailAndWait(asset, ImageSize::small));
    }
    // No entry is left in the global cache under any key, so failed loads cache nothing.
    EXPECT_EQ(ImageCache::global().count(), 0u);
}
