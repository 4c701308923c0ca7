#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"

#include <string>
#include <vector>

class MTLBuffer;
class MTLComputePipelineState;

namespace tavik {

namespace kernels {
struct KernelDeclaration;
}

// Runs a compute function of the default library: inputs from the top of the stack at texture
// arguments 0 to sourceCount − 1, a free pool texture as the destination at `sourceCount`, and the
// parameter buffers from buffer argument sourceCount + 1 on. The destination is pushed.
class VSFilter final : public VSNode {
public:
    // Null, with a diagnostic line, when the library has no such kernel or it cannot run.
    static std::shared_ptr<VSFilter> make(const std::string& kernelName,
        std::vector<std::shared_ptr<MTLBuffer>> paramBuffers, int sourceCount, VSContext& context);

    VSFilter(std::shared_ptr<MTLComputePipelineState> pipelineState,
        std::vector<std::shared_ptr<MTLBuffer>> paramBuffers, int sourceCount);

    const std::shared_ptr<MTLComputePipelineState>& pipelineState() const { return m_pipelineState; }
    const std::vector<std::shared_ptr<MTLBuffer>>& paramBuffers() const { return m_paramBuffers; }
    int sourceCount() const { return m_sourceCount; }
    // The declaration of the program's kernel this node runs, when that kernel works pixel by
    // pixel: such nodes in a row run as one pass (VSPixelStepChain).
    const kernels::KernelDeclaration* pixelStepDeclaration() const { return m_pixelStepDeclaration; }

    void encode(const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context) const override;

private:
    std::shared_ptr<MTLComputePipelineState> m_pipelineState;
    std::vector<std::shared_ptr<MTLBuffer>> m_paramBuffers;
    int m_sourceCount;
    const kernels::KernelDeclaration* m_pixelStepDeclaration { nullptr };
};

}
