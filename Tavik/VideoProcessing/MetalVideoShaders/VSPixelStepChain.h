#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"

#include <span>

namespace tavik {

class VSFilter;

// Kernel nodes in a row that work pixel by pixel, run as one pass. Each node of such a row takes
// the texture the one before pushed as its first input, so the results between them never need
// a texture of their own: the pass reads the inputs the nodes would pop, in the order they would
// pop them, and pushes one result. Between steps the values stay in floats instead of being
// rounded to 8 bits, which moves a channel by at most about 1/255.
class VSPixelStepChain {
public:
    // How many nodes from `first` on form a chain (at least two), or 0 when they do not.
    static std::size_t length(std::span<const std::shared_ptr<const VSNode>> nodes);

    // Encodes the first `length` nodes as one pass.
    static void encode(std::span<const std::shared_ptr<const VSNode>> chain,
        const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context);
};

}
