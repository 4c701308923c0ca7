/*
 * Runs a compiled script for one frame: dynamic values are gathered and written to named buffers,
 * then the nodes are encoded in order, merging runs of pixel-step kernels into one pass when
 * enabled.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSDynamicVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSPixelStepChain.h"

#include "Metal/MTLCommandBuffer.h"

#include <map>

namespace tavik {

std::shared_ptr<MTLCommandBuffer> VSRuntime::encode(std::shared_ptr<MTLCommandBuffer> commandBuffer,
    VSContext& context) const
{
    // A copy of the incoming stack, held by the completion handler so those textures outlive the
    // GPU's use of them.
    std::vector<VSTexture> frameStack = context.stack();

    std::map<std::string, std::vector<float>> values;
    for (const auto& dynamic : dynamics) {
        // When two variables report the same key, the later one in dynamics wins.
        dynamic->apply([&](const std::string& key, const std::vector<float>& reported) { values[key] = reported; });
    }
    context.updateNamedBuffers(values);

    std::span<const std::shared_ptr<const VSNode>> rest(nodes);
    while (!rest.empty()) {
        // Checked afresh at each position; where no chain of two or more starts, the front node is
        // encoded alone.
        std::size_t chain = chainsPixelSteps ? VSPixelStepChain::length(rest) : 0;
        if (chain) {
            VSPixelStepChain::encode(rest.first(chain), commandBuffer, context);
            rest = rest.subspan(chain);
            continue;
        }
        rest.front()->encode(commandBuffer, context);
        rest = rest.subspan(1);
    }

    if (commandBuffer) {
        commandBuffer->addCompletedHandler([frameStack = std::move(frameStack)](auto&) mutable {
            frameStack.clear();
        });
    }
    return commandBuffer;
}

}
