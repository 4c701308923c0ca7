#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSNode.h"

#include <functional>
#include <string>

namespace tavik {

// Rearranges the stack while the frame is encoded; no GPU work.
class VSController final : public VSNode {
public:
    using Encoder = std::function<void(const std::shared_ptr<MTLCommandBuffer>&, VSContext&)>;

    // "fork", "swap", "discard", "shift" or "previous"; null for any other name.
    static std::shared_ptr<VSController> make(const std::string& name);

    explicit VSController(Encoder encoder) : m_encoder(std::move(encoder)) { }

    void encode(const std::shared_ptr<MTLCommandBuffer>& commandBuffer, VSContext& context) const override
    {
        m_encoder(commandBuffer, context);
    }

private:
    Encoder m_encoder;
};

}
