#pragma once

#include <memory>

class MTLCommandBuffer;

namespace tavik {

class VSContext;

// One step of a pipeline: encodes its work for a frame and updates the context's stack.
// Nodes are immutable once built, so a pipeline may hold one node several times.
class VSNode {
public:
    virtual ~VSNode() = default;
    virtual void encode(const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context) const = 0;
};

}
