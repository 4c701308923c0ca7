/*
 * Builds the CPU device and hands out its resources. Buffers, textures, queues and libraries come
 * from their own factories, while the two pipeline makers check their functions and return null
 * with a reason when a check fails. Kernels and draws fan out over the band pool through
 * runParallel, and committed work is serialised on the single executor thread through schedule.
 * The default device is one shared instance, created on first use.
 */
#include "Metal/MTLDevice.h"

#include "Foundation/SerialExecutor.h"
#include "Metal/MTLBandPool.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLRenderPipeline.h"
#include "Metal/MTLTexture.h"

#include <algorithm>
#include <thread>

std::shared_ptr<MTLDevice> MTLDevice::make()
{
    return std::make_shared<MTLDevice>();
}

// The pool gets one thread fewer than the cores reported, so 8 cores give 7. When
// hardware_concurrency reports 0 for unknown, max lifts it to 1 and the pool gets 0 threads.
MTLDevice::MTLDevice()
    : m_pool(std::make_unique<MTLBandPool>(std::max(1u, std::thread::hardware_concurrency()) - 1))
    , m_thread(std::make_unique<SerialExecutor>("MTLDevice"))
{
}

// The device thread finishes queued work before the pool it uses goes away.
MTLDevice::~MTLDevice()
{
    m_thread.reset();
    m_pool.reset();
}

std::shared_ptr<MTLCommandQueue> MTLDevice::newCommandQueue()
{
    // shared_from_this needs the device to be held by a shared_ptr already, as make() and
    // MTLCreateSystemDefaultDevice arrange.
    return std::make_shared<MTLCommandQueue>(shared_from_this());
}

std::shared_ptr<MTLBuffer> MTLDevice::newBufferWithLength(std::size_t length, MTLResourceOptions)
{
    return MTLBuffer::make(length);
}

std::shared_ptr<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, std::size_t length, MTLResourceOptions)
{
    return MTLBuffer::make(bytes, length);
}

std::shared_ptr<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor)
{
    return MTLTexture::make(descriptor);
}

std::shared_ptr<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor, void* bytes,
    std::size_t bytesPerRow, std::shared_ptr<const void> keepAlive)
{
    return MTLTexture::makeAliasing(descriptor, bytes, bytesPerRow, std::move(keepAlive));
}

std::shared_ptr<MTLLibrary> MTLDevice::newDefaultLibrary()
{
    return MTLLibrary::makeDefault();
}

std::shared_ptr<MTLComputePipelineState> MTLDevice::newComputePipelineStateWithFunction(
    const std::shared_ptr<MTLFunction>& function, std::string* error)
{
    // Writes the reason only when the caller passed somewhere to put it, and always yields null,
    // so each check can return it directly.
    auto fail = [&](const char* reason) -> std::shared_ptr<MTLComputePipelineState> {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (!function)
        return fail("no function");
    // A kernel-typed function with an empty callable is refused too, so every pipeline that is
    // made has something to dispatch.
    if (function->functionType() != MTLFunctionTypeKernel || !function->kernel())
        return fail("function is not a kernel");
    return std::make_shared<MTLComputePipelineState>(function);
}

std::shared_ptr<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(
    const MTLRenderPipelineDescriptor& descriptor, std::string* error)
{
    auto fail = [&](const char* reason) -> std::shared_ptr<MTLRenderPipelineState> {
        if (error)
            *error = reason;
        return nullptr;
    };
    auto& vertex = descriptor.vertexFunction;
    auto& fragment = descriptor.fragmentFunction;
    if (!vertex || vertex->functionType() != MTLFunctionTypeVertex || !vertex->vertex())
        return fail("no vertex function");
    if (!fragment || fragment->functionType() != MTLFunctionTypeFragment || !fragment->fragment())
        return fail("no fragment function");
    // Only colour attachment 0 is checked, and the rasteriser writes 4 bytes per pixel, so a
    // format of any other size is refused.
    auto format = descriptor.colorAttachments[0].pixelFormat;
    if (MTLPixelFormatBytesPerPixel(format) != 4)
        return fail("pixel format cannot be drawn into");
    return std::make_shared<MTLRenderPipelineState>(vertex, fragment, format);
}

void MTLDevice::runParallel(std::size_t count, std::size_t grain,
    const std::function<void(std::size_t, std::size_t)>& body)
{
    m_pool->run(count, grain, body);
}

std::size_t MTLDevice::parallelThreadCount() const
{
    return m_pool->threadCount();
}

void MTLDevice::schedule(std::function<void()> work)
{
    m_thread->post(std::move(work));
}

bool MTLDevice::isDeviceThread() const
{
    return m_thread->isCurrent();
}

std::shared_ptr<MTLDevice> MTLCreateSystemDefaultDevice()
{
    // The shared_ptr is allocated on the heap and never freed, so the device is never destroyed at
    // exit. The function-local static is initialised once even when several threads make the first
    // call at the same time.
    static auto* device = new std::shared_ptr<MTLDevice>(MTLDevice::make());
    return *device;
}
