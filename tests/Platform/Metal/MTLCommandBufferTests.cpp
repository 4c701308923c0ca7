/*
 * Tests command buffer scheduling. Buffers from any queue of one device run in the order they are
 * committed, on a thread other than the caller's. Each buffer's completed handlers run after its
 * own work and before the next buffer's work, and its status moves from NotEnqueued to Completed.
 * The tests also check that commit is one-shot and that waiting on an uncommitted buffer returns.
 * They check that references held by a handler, or by a buffer to its device, are let go, and that
 * the default device is shared.
 */
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

// Commits c, a, b across two queues and expects the log to follow commit order, with a's handler
// entry between a's work and b's work; the handler also sees its own buffer already Completed.
TEST(MTLCommandBuffer, RunsInCommitOrderOnTheDeviceThreadWithHandlersAfterTheWork)
{
    auto device = MTLCreateSystemDefaultDevice();
    auto first = device->newCommandQueue();
    auto second = device->newCommandQueue();
    std::mutex mutex;
    std::vector<std::string> log;
    // Entries come from the device thread, so each push is guarded by the mutex; the log is read
    // only after all three waits have returned.
    auto note = [&](std::string entry) {
        std::lock_guard lock(mutex);
        log.push_back(std::move(entry));
    };
    std::thread::id workThread;
    std::thread::id handlerThread;

    auto a = first->commandBuffer();
    auto b = second->commandBuffer();
    auto c = first->commandBuffer();
    a->encodeWork([&] {
        workThread = std::this_thread::get_id();
        note("a work");
    });
    a->addCompletedHandler([&](const std::shared_ptr<MTLCommandBuffer>& buffer) {
        handlerThread = std::this_thread::get_id();
        EXPECT_EQ(buffer.get(), a.get());
        EXPECT_EQ(buffer->status(), MTLCommandBufferStatusCompleted);
        note("a done");
    });
    b->encodeWork([&] { note("b work"); });
    b->addCompletedHandler([&](auto&) { note("b done"); });
    c->encodeWork([&] { note("c work"); });
    // An encoded but uncommitted buffer reports NotEnqueued.
    EXPECT_EQ(a->status(), MTLCommandBufferStatusNotEnqueued);

    // Committed out of creation order: commit order is what counts.
    c->commit();
    a->commit();
    b->commit();
    // Waiting in an order unlike commit order does not change the expected log, since the order is
    // fixed at commit.
    b->waitUntilCompleted();
    c->waitUntilCompleted();
    a->waitUntilCompleted();

    EXPECT_EQ(log, (std::vector<std::string> { "c work", "a work", "a done", "b work", "b done" }));
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(handlerThread, workThread);
    EXPECT_EQ(a->status(), MTLCommandBufferStatusCompleted);
    // committedCount is kept per queue: a and c came from first, b from second.
    EXPECT_EQ(first->committedCount(), 2u);
    EXPECT_EQ(second->committedCount(), 1u);
}

// After the first commit, further work is expected to be dropped (runs would gain 100) and no
// compute encoder is handed out. The repeated commit neither reruns the work nor adds to the
// queue's count.
TEST(MTLCommandBuffer, CommittedBufferTakesNoMoreWorkAndRunsOnce)
{
    auto queue = MTLCreateSystemDefaultDevice()->newCommandQueue();
    auto buffer = queue->commandBuffer();
    int runs = 0;
    buffer->encodeWork([&] { ++runs; });
    buffer->commit();
    buffer->encodeWork([&] { runs += 100; });
    EXPECT_FALSE(buffer->computeCommandEncoder());
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue->committedCount(), 1u);
}

// A buffer never committed has nothing to wait for, so waitUntilCompleted must not block, and its
// status stays NotEnqueued.
TEST(MTLCommandBuffer, WaitingOnAnUncommittedBufferReturnsAtOnce)
{
    auto buffer = MTLCreateSystemDefaultDevice()->newCommandQueue()->commandBuffer();
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), MTLCommandBufferStatusNotEnqueued);
}

// The handler's copy of buffer is a strong reference to its own buffer, so watch can expire only
// if handlers are released once they have run.
TEST(MTLCommandBuffer, HandlerThatCapturesItsBufferLeavesNoCycle)
{
    auto device = MTLDevice::make();
    std::weak_ptr<MTLCommandBuffer> watch;
    {
        auto buffer = device->newCommandQueue()->commandBuffer();
        watch = buffer;
        buffer->addCompletedHandler([buffer](auto&) { });
        buffer->commit();
        buffer->waitUntilCompleted();
    }
    // The device thread lets go of a buffer after its handlers; the next buffer marks that point.
    auto next = device->newCommandQueue()->commandBuffer();
    next->commit();
    next->waitUntilCompleted();
    EXPECT_TRUE(watch.expired());
}

// Once the scope closes, the device is reachable only through the buffer; commit, wait and reset
// must finish without hanging, and the handler must have run.
TEST(MTLDevice, DeviceReleasedByItsOwnInFlightWorkShutsDownCleanly)
{
    std::shared_ptr<MTLCommandBuffer> buffer;
    // The flag lives behind a shared_ptr so the handler holds its own reference to it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        auto device = MTLDevice::make();
        buffer = device->newCommandQueue()->commandBuffer();
    }
    // The buffer now holds the only reference to its device; the device thread drops it.
    buffer->addCompletedHandler([finished](auto&) { finished->store(true); });
    buffer->commit();
    buffer->waitUntilCompleted();
    buffer.reset();
    EXPECT_TRUE(finished->load());
}

// Repeated calls are expected to return the same pointer, and the device reports at least one
// parallel thread.
TEST(MTLDevice, DefaultDeviceIsOneDevice)
{
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), MTLCreateSystemDefaultDevice());
    EXPECT_GE(MTLCreateSystemDefaultDevice()->parallelThreadCount(), 1u);
}
