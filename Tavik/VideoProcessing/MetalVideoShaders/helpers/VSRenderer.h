#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "Metal/MTLTypes.h"

#include <memory>
#include <vector>

class MTKView;
class MTLCommandBuffer;
class MTLDevice;
class MTLRenderPipelineState;
class MTLTexture;

namespace tavik {

// One corner of the drawn quad as the vertex function reads it: 16 bytes.
struct VSVertex {
    float position[2];
    float textureCoordinate[2];
    bool operator==(const VSVertex&) const = default;
};
static_assert(sizeof(VSVertex) == 16);

// Draws a frame into a Metal view: aspect-fit, centred, and a quarter turn when a portrait
// display shows frames stored landscape.
class VSRenderer {
public:
    // Device orientations as the platform numbers them.
    static constexpr int portrait = 1;
    static constexpr int portraitUpsideDown = 2;
    static constexpr int landscapeLeft = 3;

    VSRenderer(const std::shared_ptr<MTLDevice>& device, MTLPixelFormat pixelFormat);

    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    const std::shared_ptr<MTLRenderPipelineState>& pipelineState() const { return m_pipelineState; }
    const std::vector<VSVertex>& vertexData() const { return m_vertexData; }
    long dataSize() const { return m_dataSize; }
    // A host showing another video forgets the quad; the next draw computes it again.
    void resetVertexData();

    // Encodes drawing `texture` and presenting the view's drawable, for the caller to commit.
    // Null without a texture.
    std::shared_ptr<MTLCommandBuffer> draw(std::shared_ptr<MTLCommandBuffer> commandBuffer, MTKView& view,
        const std::shared_ptr<MTLTexture>& texture);

    // The quad that fits content of `textureWidth` × `textureHeight` into a view of the given
    // bounds held in `orientation`.
    static std::vector<VSVertex> quad(int orientation, double textureWidth, double textureHeight, double viewWidth,
        double viewHeight);

private:
    int m_orientation { portrait };
    std::shared_ptr<MTLRenderPipelineState> m_pipelineState;
    std::vector<VSVertex> m_vertexData;
    long m_dataSize { 0 };
    // The view size the quad was fitted to: a view laid out or resized since gets a new quad.
    CGSize m_fittedViewSize {};
};

}
