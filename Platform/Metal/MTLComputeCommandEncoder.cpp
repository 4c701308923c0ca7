/*
 * The encoder holds a pipeline state and an argument table. Each dispatch copies both into a
 * closure encoded on the command buffer, so later changes do not affect earlier dispatches. When
 * the buffer runs, the closure splits the rows across the device's threads in bands of at least 16
 * rows, and each band calls the kernel with a rect of full width covering rows begin to end.
 * endEncoding drops the buffer, after which dispatches are ignored.
 */
#include "Metal/MTLComputeCommandEncoder.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"

MTLComputeCommandEncoder::MTLComputeCommandEncoder(std::shared_ptr<MTLCommandBuffer> commandBuffer)
    : m_commandBuffer(std::move(commandBuffer))
{
}

void MTLComputeCommandEncoder::setComputePipelineState(std::shared_ptr<MTLComputePipelineState> state)
{
    m_state = std::move(state);
}

void MTLComputeCommandEncoder::setTexture(std::shared_ptr<MTLTexture> texture, std::size_t index)
{
    m_arguments.setTexture(index, std::move(texture));
}

void MTLComputeCommandEncoder::setBuffer(std::shared_ptr<MTLBuffer> buffer, std::size_t offset, std::size_t index)
{
    m_arguments.setBuffer(index, std::move(buffer), offset);
}

void MTLComputeCommandEncoder::setBytes(const void* bytes, std::size_t length, std::size_t index)
{
    // The bytes are copied now, so the caller may reuse its memory at once; null bytes or a zero
    // length bind a null buffer.
    m_arguments.setBuffer(index, bytes ? MTLBuffer::make(bytes, length) : nullptr, 0);
}

void MTLComputeCommandEncoder::dispatchThreadgroups(MTLSize threadgroups, MTLSize threadsPerThreadgroup)
{
    // Total threads are groups times threads per group: 8×16 groups of 16×16 give a 128×256 grid.
    // Depth is not used.
    dispatch(threadgroups.width * threadsPerThreadgroup.width, threadgroups.height * threadsPerThreadgroup.height);
}

// Threads per threadgroup do not matter when the grid size is given directly.
void MTLComputeCommandEncoder::dispatchThreads(MTLSize threads, MTLSize)
{
    dispatch(threads.width, threads.height);
}

void MTLComputeCommandEncoder::dispatch(std::size_t width, std::size_t height)
{
    // An empty grid or a missing pipeline state records nothing.
    if (!m_commandBuffer || !m_state || width == 0 || height == 0)
        return;
    m_commandBuffer->encodeWork([device = m_commandBuffer->device(), state = m_state, arguments = m_arguments,
                                    width, height] {
        const auto& kernel = state->function().kernel();
        // Rows are the parallel axis; 16 is the smallest band in rows.
        device->runParallel(height, 16, [&](std::size_t begin, std::size_t end) {
            kernel(arguments, MTLThreadRect { 0, begin, width, end });
        });
    });
}

void MTLComputeCommandEncoder::endEncoding()
{
    m_commandBuffer = nullptr;
}
