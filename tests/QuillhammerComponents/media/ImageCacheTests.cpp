/*
 * Tests the names and cache costs of image sizes, and ImageCache: cost-bounded eviction of the
 * least recently used entry, and a limit that halves on each memory warning. Tests of the global
 * cache use GlobalImageCacheTest, so each starts empty at limit 25. The eviction test builds its
 * own cache with its own notification centre, so its posts never reach the global one.
 */
#include "GlobalImageCacheTest.h"
#include "QuillhammerComponents/media/ImageCache.h"
#include "QuillhammerComponents/media/ImageSize.h"

#include <gtest/gtest.h>

using namespace quillhammer;

TEST(ImageSize, DescriptionsAndCosts)
{
    EXPECT_EQ(description(ImageSize::original), "original");
    EXPECT_EQ(description(ImageSize::large), "large");
    EXPECT_EQ(description(ImageSize::small), "small");
    // The costs are 16, 4 and 1, so one original and two large images (24) fit under the limit of
    // 25.
    EXPECT_EQ(cacheCost(ImageSize::original), 16);
    EXPECT_EQ(cacheCost(ImageSize::large), 4);
    EXPECT_EQ(cacheCost(ImageSize::small), 1);
}

TEST_F(GlobalImageCacheTest, HalvesItsLimitOnEachMemoryWarning)
{
    ImageCache& cache = ImageCache::global();
    EXPECT_EQ(cache.totalCostLimit(), 25);
    auto center = NSNotificationCenter::defaultCenter();
    center->post(ImageCache::memoryWarningNotification);
    center->post(ImageCache::memoryWarningNotification);
    // Integer halving: 25 becomes 12, then 6.
    EXPECT_EQ(cache.totalCostLimit(), 6);
    for (int expected : { 3, 1, 0, 0 }) {
        center->post(ImageCache::memoryWarningNotification);
        EXPECT_EQ(cache.totalCostLimit(), expected);
    }
    // At zero it keeps nothing rather than everything.
    cache.setObject(CGImage::make(1, 1), "key", 1);
    EXPECT_FALSE(cache.objectForKey("key"));
}

TEST(ImageCache, EvictsTheLeastRecentlyUsedToStayWithinTheCost)
{
    auto center = NSNotificationCenter::make();
    // A private centre means a memory warning here halves only this cache's limit.
    auto cache = ImageCache::make(25, center);
    auto image = CGImage::make(2, 2);
    cache->setObject(image, "a", 16);
    cache->setObject(image, "b", 4);
    cache->setObject(image, "c", 4);
    // 16 + 4 + 4 = 24, which is within 25, so nothing is evicted yet.
    EXPECT_EQ(cache->totalCost(), 24);
    EXPECT_TRUE(cache->objectForKey("a")); // a becomes the most recent
    cache->setObject(image, "d", 4);       // 28 > 25: b, the least recent, goes
    EXPECT_FALSE(cache->objectForKey("b"));
    EXPECT_TRUE(cache->objectForKey("a"));
    // With b gone, a, c and d remain: 16 + 4 + 4 = 24.
    EXPECT_EQ(cache->totalCost(), 24);

    cache->setObject(image, "a", 1); // replacing a key replaces its cost
    // a now costs 1, c and d cost 4 each: 1 + 4 + 4 = 9.
    EXPECT_EQ(cache->totalCost(), 9);
    cache->setObject(image, "huge", 26);
    // A single entry costing more than the whole limit is not kept at all.
    EXPECT_FALSE(cache->objectForKey("huge"));

    center->post(ImageCache::memoryWarningNotification); // 12: everything still fits
    EXPECT_EQ(cache->count(), 3u);
    center->post(ImageCache::memoryWarningNotification); // 6: trims to the newest
    EXPECT_LE(cache->totalCost(), 6);
    cache->removeAllObjects();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->totalCost(), 0);
}
