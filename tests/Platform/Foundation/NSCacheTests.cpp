/*
 * Checks the order in which NSCache evicts entries under a count limit and under a total cost
 * limit, using string keys that also serve as their values.
 */
#include "Foundation/NSCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cache = NSCache<std::string, std::string>;

// Looks the keys up in the given order; each successful lookup counts as a use, so calling this
// also changes recency and therefore which entry a later put evicts.
std::vector<std::string> present(Cache& cache, const std::vector<std::string>& keys)
{
    std::vector<std::string> found;
    for (const auto& key : keys) {
        if (cache.objectForKey(key))
            found.push_back(key);
    }
    return found;
}

void put(Cache& cache, const std::string& key, std::size_t cost = 0)
{
    cache.setObjectForKey(std::make_shared<std::string>(key), key, cost);
}

}

TEST(NSCache, EvictsTheLeastRecentlyUsedUntilCountAndCostFit)
{
    Cache byCount;
    byCount.setCountLimit(2);
    put(byCount, "a");
    put(byCount, "b");
    ASSERT_TRUE(byCount.objectForKey("a")); // "b" is now the oldest use
    put(byCount, "c");
    EXPECT_EQ(present(byCount, {"a", "b", "c"}), (std::vector<std::string> {"a", "c"}));

    Cache byCost;
    byCost.setTotalCostLimit(100);
    put(byCost, "a", 40);
    put(byCost, "b", 40);
    put(byCost, "c", 40);
    // Three puts of cost 40 reach 120, above the limit of 100, so the least recent entry, a, is
    // evicted and the total drops to 80.
    EXPECT_EQ(present(byCost, {"a", "b", "c"}), (std::vector<std::string> {"b", "c"}));
    EXPECT_EQ(byCost.totalCost(), 80u);
    put(byCost, "huge", 101);
    EXPECT_EQ(present(byCost, {"b", "c", "huge"}), (std::vector<std::string> {"b", "c"})) << "too costly to keep, evicts nothing";
    put(byCost, "b", 10);
    EXPECT_EQ(byCost.totalCost(), 50u) << "replacing an object replaces its cost";
    byCost.setTotalCostLimit(20);
    // The put of b above made it the most recent, so c is the oldest; the total of 50 exceeds 20,
    // so c (40) is evicted and b (10) stays.
    EXPECT_EQ(present(byCost, {"b", "c"}), (std::vector<std::string> {"b"})) << "a lower limit evicts at once";
    byCost.removeAllObjects();
    EXPECT_EQ(byCost.count(), 0u);
    EXPECT_EQ(byCost.totalCost(), 0u);
}
