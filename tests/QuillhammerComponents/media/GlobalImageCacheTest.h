#pragma once

#include "QuillhammerComponents/media/ImageCache.h"

#include <gtest/gtest.h>

// For tests of the process-wide image cache: each starts with it empty at its first limit and
// leaves it so, whatever earlier tests stored or halved.
class GlobalImageCacheTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

private:
    static void reset()
    {
        auto& cache = quillhammer::ImageCache::global();
        cache.removeAllObjects();
        cache.setTotalCostLimit(25);
    }
};
