#pragma once

#include "Metal/MTLRenderFunctions.h"
#include "Metal/MTLRenderPass.h"

#include <memory>
#include <vector>

class MTLCommandBuffer;
class MTLRenderPipelineState;
class MTLTexture;

enum MTLPrimitiveType : unsigned {
    MTLPrimitiveTypeTriangle = 3,
};

// Records draws into its command buffer; each draw keeps the bindings of its moment. Triangles
// are filled where they cover pixel centres, so two triangles sharing an edge leave no seam.
class MTLRenderCommandEncoder {
public:
    MTLRenderCommandEncoder(std::shared_ptr<MTLCommandBuffer> commandBuffer, const MTLRenderPassDescriptor& pass);

    void setRenderPipelineState(std::shared_ptr<MTLRenderPipelineState> state);
    // The bytes are copied now; only index 0 reaches the vertex function.
    void setVertexBytes(const void* bytes, std::size_t length, std::size_t index);
    void setFragmentTexture(std::shared_ptr<MTLTexture> texture, std::size_t index);
    void drawPrimitives(MTLPrimitiveType type, std::size_t vertexStart, std::size_t vertexCount,
        std::size_t instanceCount = 1);
    void endEncoding();

private:
    std::shared_ptr<MTLCommandBuffer> m_commandBuffer;
    std::shared_ptr<MTLTexture> m_target;
    std::shared_ptr<MTLRenderPipelineState> m_state;
    std::shared_ptr<const std::vector<std::uint8_t>> m_vertexBytes;
    std::array<std::shared_ptr<MTLTexture>, MTLRenderArguments::maximumTextures> m_fragmentTextures;
    bool m_ended { false };
};
