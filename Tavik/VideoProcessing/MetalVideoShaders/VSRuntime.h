#pragma once

#include <memory>
#include <vector>

class MTLCommandBuffer;

namespace tavik {

class VSContext;
class VSDynamicVariable;
class VSNode;

// A compiled script: the pipeline in execution order and the variables animated per frame.
struct VSRuntime {
    std::vector<std::shared_ptr<const VSNode>> nodes;
    std::vector<std::shared_ptr<const VSDynamicVariable>> dynamics;
    // Kernel nodes in a row that work pixel by pixel run as one pass (VSPixelStepChain); off, each
    // node runs on its own, as a reference for that pass.
    bool chainsPixelSteps { true };

    // Writes the dynamic values into the named buffers, encodes every node (each binds a copy of
    // its buffers, so a frame still running keeps its own values), and keeps the frame's source
    // textures alive until the GPU is done with them. Returns `commandBuffer` to commit.
    std::shared_ptr<MTLCommandBuffer> encode(std::shared_ptr<MTLCommandBuffer> commandBuffer,
        VSContext& context) const;
};

}
