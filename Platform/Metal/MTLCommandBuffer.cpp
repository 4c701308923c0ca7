/*
 * Work closures collect while the buffer is NotEnqueued. commit marks it Committed, counts it on
 * the queue and schedules execute on the device. execute runs the work, marks the buffer
 * Completed, runs the handlers, and only then sets m_handlersDone and wakes waiters. Status
 * changes happen under m_mutex, but the work and the handlers run outside it. A presented drawable
 * is ordinary encoded work, so it is shown before any handler runs.
 */
#include "Metal/MTLCommandBuffer.h"

#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLComputeCommandEncoder.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLRenderCommandEncoder.h"
#include "Metal/MTLRenderPass.h"

MTLCommandBuffer::MTLCommandBuffer(std::shared_ptr<MTLCommandQueue> queue)
    : m_queue(std::move(queue))
{
}

const std::shared_ptr<MTLDevice>& MTLCommandBuffer::device() const
{
    return m_queue->device();
}

std::shared_ptr<MTLComputeCommandEncoder> MTLCommandBuffer::computeCommandEncoder()
{
    // Encoders are handed out only before commit.
    if (status() != MTLCommandBufferStatusNotEnqueued)
        return nullptr;
    return std::make_shared<MTLComputeCommandEncoder>(shared_from_this());
}

std::shared_ptr<MTLRenderCommandEncoder> MTLCommandBuffer::renderCommandEncoderWithDescriptor(
    const MTLRenderPassDescriptor& pass)
{
    // The pass needs a texture on colour attachment 0.
    if (status() != MTLCommandBufferStatusNotEnqueued || !pass.colorAttachments[0].texture)
        return nullptr;
    return std::make_shared<MTLRenderCommandEncoder>(shared_from_this(), pass);
}

void MTLCommandBuffer::presentDrawable(std::shared_ptr<MTLDrawable> drawable)
{
    if (drawable)
        encodeWork([drawable = std::move(drawable)] { drawable->present(); });
}

void MTLCommandBuffer::encodeWork(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    if (m_status == MTLCommandBufferStatusNotEnqueued && work)
        m_work.push_back(std::move(work));
}

void MTLCommandBuffer::addCompletedHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    // A handler added once the buffer has completed is dropped, not run.
    if (handler && m_status < MTLCommandBufferStatusCompleted)
        m_completedHandlers.push_back(std::move(handler));
}

void MTLCommandBuffer::commit()
{
    {
        std::lock_guard lock(m_mutex);
        // A second commit returns here.
        if (m_status != MTLCommandBufferStatusNotEnqueued)
            return;
        m_status = MTLCommandBufferStatusCommitted;
    }
    ++m_queue->m_committedCount;
    // The captured shared pointer keeps the buffer alive until execute runs; the buffer must be
    // owned by a shared_ptr.
    device()->schedule([self = shared_from_this()] { self->execute(); });
}

void MTLCommandBuffer::execute()
{
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_mutex);
        m_status = MTLCommandBufferStatusScheduled;
        // The work is swapped out so it runs without the lock; encodeWork ignores anything that
        // arrives now because the status is past NotEnqueued.
        work.swap(m_work);
    }
    for (auto& step : work)
        step();
    work.clear();
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(m_mutex);
        m_status = MTLCommandBufferStatusCompleted;
        handlers.swap(m_completedHandlers);
    }
    auto self = shared_from_this();
    // Handlers are released once run, so one that captures this buffer leaves no cycle behind.
    for (auto& handler : handlers)
        handler(self);
    handlers.clear();
    {
        std::lock_guard lock(m_mutex);
        m_handlersDone = true;
    }
    m_finished.notify_all();
}

void MTLCommandBuffer::waitUntilCompleted()
{
    std::unique_lock lock(m_mutex);
    // A buffer that was never committed would never signal, so this returns at once.
    if (m_status == MTLCommandBufferStatusNotEnqueued)
        return;
    // Waiting on m_handlersDone rather than the status makes sure the handlers have also finished.
    m_finished.wait(lock, [this] { return m_handlersDone; });
}

MTLCommandBufferStatus MTLCommandBuffer::status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}
