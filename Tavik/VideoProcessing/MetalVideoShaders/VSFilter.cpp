#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

#include "Tavik/Kernels/KernelDeclaration.h"

#include "Foundation/Print.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLComputeCommandEncoder.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernel.h"
#include "Metal/MTLLibrary.h"

namespace tavik {

std::shared_ptr<VSFilter> VSFilter::make(const std::string& kernelName,
    std::vector<std::shared_ptr<MTLBuffer>> paramBuffers, int sourceCount, VSContext& context)
{
    // Every input, the destination and every buffer must find an argument slot.
    if (sourceCount < 0 || sourceCount + 1 > static_cast<int>(MTLKernelArguments::maximumIndex)) {
        print("### VSScript:makeNode invalid source count", kernelName);
        return nullptr;
    }
    auto library = context.library();
    auto function = library ? library->newFunctionWithName(kernelName) : nullptr;
    if (!function) {
        print("### VSScript:makeNode failed to create kernel", kernelName);
        return nullptr;
    }
    auto state = context.device()->newComputePipelineStateWithFunction(function);
    if (!state) {
        print("### VSScript:makeNode failed to create pipeline state", kernelName);
        return nullptr;
    }
    auto filter = std::make_shared<VSFilter>(std::move(state), std::move(paramBuffers), sourceCount);
    // Only the program's own kernel of that name, bound as declared, may be run as a step: a
    // library can hold another function under the name.
    const auto* declaration = kernels::findKernelDeclaration(kernelName);
    const auto* pointer = function->kernel().target<kernels::KernelFunctionPointer>();
    if (declaration && declaration->pixelStep && pointer && *pointer == declaration->function
        && static_cast<std::size_t>(sourceCount) == declaration->sources)
        filter->m_pixelStepDeclaration = declaration;
    return filter;
}

VSFilter::VSFilter(std::shared_ptr<MTLComputePipelineState> pipelineState,
    std::vector<std::shared_ptr<MTLBuffer>> paramBuffers, int sourceCount)
    : m_pipelineState(std::move(pipelineState))
    , m_paramBuffers(std::move(paramBuffers))
    , m_sourceCount(sourceCount)
{
}

void VSFilter::encode(const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context) const
{
    auto encoder = commandBuffer ? commandBuffer->computeCommandEncoder() : nullptr;
    if (!encoder)
        return;
    encoder->setComputePipelineState(m_pipelineState);
    // Taken before any input is removed, so it is never one of them.
    VSTexture destination = context.get();
    auto sources = static_cast<std::size_t>(m_sourceCount);
    for (std::size_t i = 0; i < sources; ++i) {
        if (auto input = context.pop())
            encoder->setTexture(input->texture, i);
    }
    encoder->setTexture(destination.texture, kernels::destinationTextureIndex(sources));
    // Each command buffer reads its own copy of the parameters: the next frame rewrites the
    // buffers while this one may still be running on the device.
    for (std::size_t j = 0; j < m_paramBuffers.size(); ++j) {
        if (const auto& parameters = m_paramBuffers[j])
            encoder->setBytes(parameters->contents(), parameters->length(), kernels::attributeBufferIndex(sources, j));
    }
    encoder->dispatchThreadgroups(context.threadGroupCount(), context.threadGroupSize());
    encoder->endEncoding();
    context.push(destination);
}

}
