#pragma once

#include "Metal/MTLTypes.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLDrawable;
class MTLRenderCommandEncoder;
struct MTLRenderPassDescriptor;
class MTLDevice;

// Work encoded on the CPU, run on the device thread once committed (in commit order), followed
// by its completed handlers on that same thread.
class MTLCommandBuffer : public std::enable_shared_from_this<MTLCommandBuffer> {
public:
    using Handler = std::function<void(const std::shared_ptr<MTLCommandBuffer>&)>;

    explicit MTLCommandBuffer(std::shared_ptr<MTLCommandQueue> queue);

    const std::shared_ptr<MTLCommandQueue>& commandQueue() const { return m_queue; }
    const std::shared_ptr<MTLDevice>& device() const;

    // Null once the buffer is committed.
    std::shared_ptr<MTLComputeCommandEncoder> computeCommandEncoder();
    // Null once the buffer is committed or when the pass has no colour texture.
    std::shared_ptr<MTLRenderCommandEncoder> renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass);
    // The drawable is shown once this buffer's work has run, before its other completed handlers.
    void presentDrawable(std::shared_ptr<MTLDrawable> drawable);
    // How encoders and the performance shaders record their work; ignored once committed.
    void encodeWork(std::function<void()> work);

    void addCompletedHandler(Handler handler);
    // A second commit does nothing.
    void commit();
    // Returns once the work and the completed handlers have run. Never call it on the device
    // thread: the buffer would wait for itself.
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const;

private:
    void execute();

    std::shared_ptr<MTLCommandQueue> m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    MTLCommandBufferStatus m_status { MTLCommandBufferStatusNotEnqueued };
    bool m_handlersDone { false };
    std::vector<std::function<void()>> m_work;
    std::vector<Handler> m_completedHandlers;
};
