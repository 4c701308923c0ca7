/*
 * Tests DispatchQueue, DispatchGroup and the main run loop. The fixture installs a manual clock
 * before each test, so delayed work becomes due only when a test advances it, and TearDown puts
 * the system clock back. Background work is waited for with real-time limits of generousWait, and
 * anything sent to the main queue runs only while the main thread spins
 * NSRunLoop::main()->runUntil.
 */
#include "Foundation/Clock.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Real-time bound for waiting on background threads; reaching it means the test failed.
constexpr double generousWait = 10;

class Dispatch : public testing::Test {
protected:
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Initialised as a member, so the manual clock is current before any test body runs.
    std::shared_ptr<ManualClock> clock = ManualClock::install();
};

}

TEST_F(Dispatch, SerialQueueKeepsEachSubmittersOrderAndRunsOneItemAtATime)
{
    auto queue = DispatchQueue::make("serial order");
    EXPECT_EQ(queue->label(), "serial order");
    constexpr int submitters = 4, itemsEach = 200;
    std::vector<std::pair<int, int>> ran; // touched only by the queue's work
    std::atomic<int> running {0};
    std::atomic<bool> overlapped {false};
    std::vector<std::thread> threads;
    for (int submitter = 0; submitter < submitters; ++submitter) {
        threads.emplace_back([&, submitter] {
            for (int item = 0; item < itemsEach; ++item) {
                queue->async([&, submitter, item] {
                    // fetch_add returns the count before this item, so a non-zero result means
                    // another item was still running.
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    ran.emplace_back(submitter, item);
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The queue is serial, so this empty sync returns only after every earlier item has run, and
    // ran can then be read here.
    queue->sync([] { });

    EXPECT_FALSE(overlapped);
    ASSERT_EQ(ran.size(), std::size_t(submitters * itemsEach));
    std::vector<int> next(submitters, 0);
    // Submitters interleave freely; only each submitter's own items must appear as 0, 1, 2 and so
    // on.
    for (auto [submitter, item] : ran)
        ASSERT_EQ(item, next[submitter]++) << "submitter " << submitter;
}

TEST_F(Dispatch, SyncWaitsForTheWorkAndRunsInlineOnTheQueuesOwnThread)
{
    auto queue = DispatchQueue::make("sync");
    std::string trace;
    queue->sync([&] {
        trace += "outer ";
        EXPECT_TRUE(queue->isCurrent());
        // A sync onto the queue that is already running this work runs inline instead of waiting
        // for itself.
        queue->sync([&] { trace += "inner "; });
        DispatchQueue::global()->sync([&] { trace += "global"; });
    });
    EXPECT_EQ(trace, "outer inner global");
    EXPECT_FALSE(queue->isCurrent());

    bool ranOnMain = false;
    // The test runs on the main thread, so a sync to the main queue runs at once instead of
    // waiting for the run loop.
    DispatchQueue::main()->sync([&] { ranOnMain = NSThread::isMainThread(); });
    EXPECT_TRUE(ranOnMain) << "main queue sync from the main thread runs at once";
}

TEST_F(Dispatch, BackgroundWorkHopsToTheMainQueue)
{
    std::atomic<bool> hopped {false}, onMain {false}, syncReturned {false};
    int syncResult = 0;
    DispatchQueue::global()->async([&] {
        EXPECT_FALSE(NSThread::isMainThread());
        dispatch_async(dispatch_get_main_queue(), [&] {
            onMain = NSThread::isMainThread() && DispatchQueue::main()->isCurrent();
            hopped = true;
        });
        // Blocks this background thread until the main thread, spinning its run loop below, runs
        // the work.
        DispatchQueue::main()->sync([&] { syncResult = 42; });
        syncReturned = true;
    });
    // Without spinning the run loop neither main-queue item runs, and the sync above would never
    // return.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return hopped && syncReturned; }, generousWait));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(syncResult, 42);
    EXPECT_EQ(dispatch_get_main_queue(), DispatchQueue::main());
}

TEST_F(Dispatch, GlobalQueueRunsWorkSideBySide)
{
    // Each item waits for the other to start: only a pool of two or more threads finishes both.
    std::atomic<int> started {0};
    std::atomic<int> sawBoth {0};
    auto group = DispatchGroup::make();
    for (int item = 0; item < 2; ++item) {
        DispatchQueue::global()->async(group, [&] {
            started.fetch_add(1);
            // The bound makes a pool of one thread fail the test instead of hanging it.
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(int(generousWait));
            while (started.load() < 2 && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            if (started.load() == 2)
                sawBoth.fetch_add(1);
        });
    }
    ASSERT_TRUE(group->wait(2 * generousWait));
    EXPECT_EQ(sawBoth, 2);
}

TEST_F(Dispatch, DelayedWorkOnABackgroundQueueFollowsTheManualClockInDueOrder)
{
    auto queue = DispatchQueue::make("delayed");
    std::vector<std::string> log; // touched only by the queue's work
    auto group = DispatchGroup::make();
    auto schedule = [&](double delay, std::string entry) {
        group->enter();
        queue->asyncAfter(delay, [&, entry] {
            log.push_back(entry);
            group->leave();
        });
    };
    schedule(3, "3");
    schedule(1, "1");
    // Items due at the same time run in the order they were scheduled.
    schedule(2, "2 first");
    schedule(2, "2 second");

    // At 0.5 nothing is due yet; the earliest item is due at 1.
    clock->advance(0.5);
    // Anything due by now would reach the queue before this marker.
    auto marker = DispatchGroup::make();
    marker->enter();
    queue->asyncAfter(0, [&] { marker->leave(); });
    ASSERT_TRUE(marker->wait(generousWait));
    // The sync then makes sure anything already queued has run before the log is checked.
    queue->sync([&] { EXPECT_TRUE(log.empty()); });

    // At 2.5 the items due at 1 and 2 run, and the one due at 3 keeps waiting.
    clock->advance(2);
    // A timeout of 0 checks the group without blocking.
    ASSERT_FALSE(group->wait(0)) << "the item due at 3 is still waiting";
    clock->advance(1);
    ASSERT_TRUE(group->wait(generousWait));
    EXPECT_EQ(log, (std::vector<std::string> {"1", "2 first", "2 second", "3"}));
}

TEST_F(Dispatch, DelayedWorkFiresOnTimeWithTheSystemClock)
{
    // Drops the manual clock so the delay passes in real time.
    Clock::setCurrent(nullptr);
    auto group = DispatchGroup::make();
    double start = Clock::seconds();
    double ranAt = 0;
    group->enter();
    DispatchQueue::global()->asyncAfter(0.02, [&] {
        ranAt = Clock::seconds();
        group->leave();
    });
    ASSERT_TRUE(group->wait(generousWait));
    EXPECT_GE(ranAt - start, 0.02);
}

TEST_F(Dispatch, GroupNotifiesOnceEmptyAndWaitHonoursItsTimeout)
{
    auto group = DispatchGroup::make();
    std::atomic<int> done {0};
    auto release = DispatchGroup::make();
    release->enter();
    for (int item = 0; item < 3; ++item) {
        DispatchQueue::global()->async(group, [&] {
            // Each item blocks until release is left, keeping the group non-empty.
            release->wait(generousWait);
            done.fetch_add(1);
        });
    }
    int notifiedWith = -1;
    // The notification is sent to the main queue, so notifiedWith changes only while the run loop
    // is spun, after all three items have finished.
    group->notify(DispatchQueue::main(), [&] { notifiedWith = done.load(); });
    EXPECT_FALSE(group->wait(0.02)) << "work is held back";
    release->leave();
    ASSERT_TRUE(group->wait(generousWait));
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return notifiedWith >= 0; }, generousWait));
    EXPECT_EQ(notifiedWith, 3);

    group->leave(); // unbalanced: ignored
    bool emptyNotified = false;
    // Notifying on a group that is already empty still fires.
    group->notify(DispatchQueue::main(), [&] { emptyNotified = true; });
    EXPECT_TRUE(NSRunLoop::main()->runUntil([&] { return emptyNotified; }, generousWait));
    group->enter();
    EXPECT_FALSE(group->wait(0)) << "the ignored leave must not cancel this enter";
    group->leave();
    EXPECT_TRUE(group->wait(0));
}

TEST_F(Dispatch, SerialQueueMayBeReleasedByItsOwnWork)
{
    auto group = DispatchGroup::make();
    bool ranLast = false;
    {
        auto queue = DispatchQueue::make("self-releasing");
        // Once the scope ends, this item's copy is the only reference to the queue the test
        // leaves, so the queue can be released from inside its own work; the second item must
        // still run.
        queue->async(group, [queue] { });
        queue->async(group, [&] { ranLast = true; });
    }
    ASSERT_TRUE(group->wait(generousWait));
    EXPECT_TRUE(ranLast);
}
