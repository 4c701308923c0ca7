#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSDynamicVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"

#include "Metal/MTLCommandBuffer.h"

#include <map>

namespace tavik {

std::shared_ptr<MTLCommandBuffer> VSRuntime::encode(std::shared_ptr<MTLCommandBuffer> commandBuffer,
    VSContext& context) const
{
    std::vector<VSTexture> frameStack = context.stack();

    std::map<std::string, std::vector<float>> values;
    for (const auto& dynamic : dynamics) {
        dynamic->apply([&](const std::string& key, const std::vector<float>& reported) { values[key] = reported; });
    }
    context.updateNamedBuffers(values);

    for (const auto& node : nodes)
        node->encode(commandBuffer, context);

    if (commandBuffer) {
        commandBuffer->addCompletedHandler([frameStack = std::move(frameStack)](auto&) mutable {
            frameStack.clear();
        });
    }
    return commandBuffer;
}

}
