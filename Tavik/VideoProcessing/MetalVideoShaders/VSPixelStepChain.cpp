#include "Tavik/VideoProcessing/MetalVideoShaders/VSPixelStepChain.h"

#include "Tavik/Kernels/PixelSteps.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLComputeCommandEncoder.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernel.h"
#include "Metal/MTLLibrary.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tavik {

namespace {

const VSFilter* pixelStepFilter(const std::shared_ptr<const VSNode>& node)
{
    const auto* filter = dynamic_cast<const VSFilter*>(node.get());
    return filter && filter->pixelStepDeclaration() ? filter : nullptr;
}

// Inputs the node pops in a chain: all of them first, all but the previous result later.
std::size_t poppedInputs(const VSFilter& filter, bool first)
{
    auto sources = static_cast<std::size_t>(filter.sourceCount());
    return first ? sources : sources - 1;
}

// Buffer slots of one node: an attribute whose buffer could not be made leaves its slot empty,
// so that the node reads its default, as on its own, and not the next node's buffer.
std::size_t bufferSlots(const VSFilter& filter)
{
    return std::max(filter.paramBuffers().size(), filter.pixelStepDeclaration()->attributes.size());
}

}

std::size_t VSPixelStepChain::length(std::span<const std::shared_ptr<const VSNode>> nodes)
{
    std::size_t count = 0;
    // The destination's texture argument, then one argument per input and buffer slot.
    std::size_t arguments = 1;
    for (const auto& node : nodes) {
        const VSFilter* filter = pixelStepFilter(node);
        if (!filter)
            break;
        std::size_t needed = poppedInputs(*filter, count == 0) + bufferSlots(*filter);
        if (arguments + needed > MTLKernelArguments::maximumIndex)
            break;
        arguments += needed;
        ++count;
    }
    return count >= 2 ? count : 0;
}

void VSPixelStepChain::encode(std::span<const std::shared_ptr<const VSNode>> chain,
    const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context)
{
    auto encoder = commandBuffer ? commandBuffer->computeCommandEncoder() : nullptr;
    if (!encoder)
        return;
    // As each node would: the destination is taken before any input is removed.
    VSTexture destination = context.get();
    std::vector<std::shared_ptr<MTLTexture>> inputs;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        for (std::size_t i = poppedInputs(*pixelStepFilter(chain[k]), k == 0); i > 0; --i) {
            auto input = context.pop();
            inputs.push_back(input ? input->texture : nullptr);
        }
    }
    std::size_t inputCount = inputs.size();
    for (std::size_t i = 0; i < inputCount; ++i)
        if (inputs[i])
            encoder->setTexture(inputs[i], i);
    encoder->setTexture(destination.texture, inputCount);

    std::vector<kernels::PixelStepCall> calls;
    std::size_t firstBuffer = inputCount + 1;
    for (const auto& node : chain) {
        const VSFilter& filter = *pixelStepFilter(node);
        calls.push_back({ filter.pixelStepDeclaration(), firstBuffer });
        // Copied per command buffer, as a lone filter's are: the next frame rewrites the buffers.
        for (std::size_t j = 0; j < filter.paramBuffers().size(); ++j) {
            if (const auto& parameters = filter.paramBuffers()[j])
                encoder->setBytes(parameters->contents(), parameters->length(), firstBuffer + j);
        }
        firstBuffer += bufferSlots(filter);
    }
    auto function = MTLFunction::makeKernel("pixelStepChain",
        [calls = std::move(calls), inputCount](const MTLKernelArguments& arguments, const MTLThreadRect& rect) {
            std::array<const MTLTexture*, MTLKernelArguments::maximumIndex> textures {};
            for (std::size_t i = 0; i < inputCount; ++i)
                textures[i] = arguments.texture(i);
            kernels::runPixelSteps(arguments, rect, std::span(textures.data(), inputCount), arguments.texture(inputCount),
                calls);
        });
    encoder->setComputePipelineState(context.device()->newComputePipelineStateWithFunction(function));
    encoder->dispatchThreadgroups(context.threadGroupCount(), context.threadGroupSize());
    encoder->endEncoding();
    context.push(destination);
}

}
