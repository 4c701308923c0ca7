/*
 * Tests that the test's own thread counts as main and a new one does not. assertMainThread on
 * another thread must end the process with the caller's file and line.
 */
#include "Foundation/NSThread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(NSThread, OnlyTheFirstThreadIsMain)
{
    EXPECT_TRUE(NSThread::isMainThread());
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = NSThread::isMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

TEST(NSThread, MainThreadAssertionStopsAnotherThreadWithTheCallersName)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the assertion is compiled in debug and sanitizer builds only";
#else
    // The threadsafe style re-executes the test binary, which is needed because threads already
    // exist in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NSThread::assertMainThread();
    EXPECT_DEATH(std::thread([] { NSThread::assertMainThread(); }).join(), "ThreadTests.cpp:[0-9]+: .*must run on the main thread");
#endif
}
