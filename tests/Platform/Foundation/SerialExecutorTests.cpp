/*
 * Tests SerialExecutor, which runs posted jobs one at a time on a thread of its own. Jobs keep
 * their posting order, and isCurrent is true only on that thread. The system thread name is cut to
 * fit, while name() keeps the full string. Destroying the executor first runs every job already
 * posted, and a job may destroy the executor it runs on.
 */
#include "Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <future>
#include <pthread.h>
#include <thread>
#include <vector>

TEST(SerialExecutor, RunsJobsInOrderOnItsOwnNamedThread)
{
    SerialExecutor executor("a long executor name");
    EXPECT_FALSE(executor.isCurrent());
    std::promise<std::pair<bool, std::string>> seen;
    // A null job is accepted, and the job posted after it still runs.
    executor.post(nullptr);
    executor.post([&] {
        char name[16] {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        seen.set_value({ executor.isCurrent(), name });
    });
    auto [current, name] = seen.get_future().get();
    EXPECT_TRUE(current);
    // The buffer holds 16 bytes including the terminator, so the thread name keeps the first 15
    // characters.
    EXPECT_EQ(name, "a long executor");
    EXPECT_EQ(executor.name(), "a long executor name");
}

TEST(SerialExecutor, DestroyingItRunsEveryJobAlreadyPostedInOrder)
{
    std::promise<void> gate;
    std::vector<int> ran;
    std::thread opener;
    {
        SerialExecutor executor("drain");
        // The first job blocks until another thread opens the gate, so the 50 later jobs can still
        // be queued when the destructor starts.
        executor.post([opened = gate.get_future().share()] { opened.wait(); });
        for (int job = 0; job < 50; ++job)
            executor.post([&ran, job] { ran.push_back(job); });
        opener = std::thread([&] { gate.set_value(); });
    }
    opener.join();
    ASSERT_EQ(ran.size(), 50u);
    for (int job = 0; job < 50; ++job)
        EXPECT_EQ(ran[static_cast<std::size_t>(job)], job);
}

TEST(SerialExecutor, AJobMayDestroyItsExecutorAndTheRestStillRuns)
{
    // The first job shares ownership of this holder, so it can reset the unique_ptr and destroy
    // the executor from its own thread.
    auto executor = std::make_shared<std::unique_ptr<SerialExecutor>>(std::make_unique<SerialExecutor>("self"));
    std::promise<void> lastRan;
    std::promise<void> mayRelease;
    auto released = mayRelease.get_future().share();
    (*executor)->post([executor, released] {
        released.wait();
        executor->reset(); // joins nothing: this is the executor's own thread
    });
    (*executor)->post([&] { lastRan.set_value(); });
    // The first job is released only after both jobs are posted, so the second is still queued
    // when the executor is destroyed.
    mayRelease.set_value();
    EXPECT_EQ(lastRan.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}
