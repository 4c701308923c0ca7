#pragma once

#include "Metal/MTLKernel.h"
#include "Metal/MTLTypes.h"

#include <memory>

class MTLBuffer;
class MTLCommandBuffer;
class MTLComputePipelineState;
class MTLTexture;

// Records dispatches into its command buffer; each dispatch keeps the bindings of its moment.
class MTLComputeCommandEncoder {
public:
    explicit MTLComputeCommandEncoder(std::shared_ptr<MTLCommandBuffer> commandBuffer);

    void setComputePipelineState(std::shared_ptr<MTLComputePipelineState> state);
    void setTexture(std::shared_ptr<MTLTexture> texture, std::size_t index);
    void setBuffer(std::shared_ptr<MTLBuffer> buffer, std::size_t offset, std::size_t index);
    // Binds a copy of `length` bytes taken now: later writes to the source do not reach this
    // encoder's dispatches. Nothing is bound for no bytes.
    void setBytes(const void* bytes, std::size_t length, std::size_t index);
    // threadgroups × threadsPerThreadgroup positions, rounded up to whole groups.
    void dispatchThreadgroups(MTLSize threadgroups, MTLSize threadsPerThreadgroup);
    // Exactly `threads` positions.
    void dispatchThreads(MTLSize threads, MTLSize threadsPerThreadgroup);
    void endEncoding();

private:
    void dispatch(std::size_t width, std::size_t height);

    std::shared_ptr<MTLCommandBuffer> m_commandBuffer;
    std::shared_ptr<MTLComputePipelineState> m_state;
    MTLKernelArguments m_arguments;
};
