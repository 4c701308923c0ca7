#pragma once

#include "Metal/MTLTypes.h"

#include <functional>
#include <memory>
#include <string>

class MTLBandPool;
class SerialExecutor;
class MTLBuffer;
class MTLCommandQueue;
class MTLComputePipelineState;
class MTLFunction;
class MTLLibrary;
class MTLRenderPipelineState;
struct MTLRenderPipelineDescriptor;
class MTLTexture;
class MTLTextureDescriptor;

// The CPU device: memory textures and buffers, committed work on one device thread, kernels in
// parallel bands on a pool sized to the cores.
class MTLDevice : public std::enable_shared_from_this<MTLDevice> {
public:
    static std::shared_ptr<MTLDevice> make();
    ~MTLDevice();

    std::string name() const { return "Tavik CPU Device"; }

    // Null when the device cannot make one.
    std::shared_ptr<MTLCommandQueue> newCommandQueue();
    std::shared_ptr<MTLBuffer> newBufferWithLength(std::size_t length, MTLResourceOptions options = 0);
    std::shared_ptr<MTLBuffer> newBufferWithBytes(const void* bytes, std::size_t length, MTLResourceOptions options = 0);
    std::shared_ptr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor);
    // A texture over memory that `keepAlive` owns; the pixels are not copied.
    std::shared_ptr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor, void* bytes,
        std::size_t bytesPerRow, std::shared_ptr<const void> keepAlive);
    std::shared_ptr<MTLLibrary> newDefaultLibrary();
    // Null, with the reason in `error`, for a missing function or one that is not a kernel.
    std::shared_ptr<MTLComputePipelineState> newComputePipelineStateWithFunction(
        const std::shared_ptr<MTLFunction>& function, std::string* error = nullptr);

    // Null, with the reason in `error`, unless the descriptor names a vertex and a fragment function
    // and a pixel format this device draws into.
    std::shared_ptr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(
        const MTLRenderPipelineDescriptor& descriptor, std::string* error = nullptr);

    // Runs body(begin, end) over [0, count) in parallel bands; returns when all are done.
    void runParallel(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body);
    std::size_t parallelThreadCount() const;
    // Queues committed work on the device thread.
    void schedule(std::function<void()> work);
    bool isDeviceThread() const;

    MTLDevice();

private:
    std::unique_ptr<MTLBandPool> m_pool;
    std::unique_ptr<SerialExecutor> m_thread;
};

// The process's one device, made on first use and never destroyed (SerialExecutor.h).
std::shared_ptr<MTLDevice> MTLCreateSystemDefaultDevice();
