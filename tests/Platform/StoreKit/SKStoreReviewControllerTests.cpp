/*
 * Checks that each requestReview raises the shared count, stamps the current clock time and calls
 * the observer. Once the observer is cleared, later requests no longer reach it.
 */
#include "StoreKit/SKStoreReviewController.h"

#include "Foundation/Clock.h"

#include <gtest/gtest.h>

TEST(SKStoreReviewController, RequestsAreCountedDatedAndObserved)
{
    auto clock = ManualClock::install(10);
    int before = SKStoreReviewController::requestCount();
    int noticed = 0;
    SKStoreReviewController::setRequestObserver([&] { ++noticed; });
    SKStoreReviewController::requestReview();
    clock->advance(4);
    SKStoreReviewController::requestReview();
    EXPECT_EQ(SKStoreReviewController::requestCount(), before + 2);
    EXPECT_EQ(noticed, 2);
    // The date is the second request's time, after the clock advanced by 4.
    EXPECT_EQ(SKStoreReviewController::lastRequestDate(), NSDate::now());
    SKStoreReviewController::setRequestObserver(nullptr);
    SKStoreReviewController::requestReview();
    EXPECT_EQ(noticed, 2);
    Clock::setCurrent(nullptr);
}
