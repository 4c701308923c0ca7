/*
 * Draws a texture into a Metal view as two triangles through one pipeline, built from the default
 * library's basic_vertex and basic_fragment functions. draw keeps the vertices made by quad in
 * m_vertexData. It remakes them only when none exist or the view's size has changed, and
 * resetVertexData forces the next draw to remake them. Without a device or library the pipeline
 * stays null, and draw then only prints.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/helpers/VSRenderer.h"

#include "Foundation/Print.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLRenderCommandEncoder.h"
#include "Metal/MTLRenderPipeline.h"
#include "Metal/MTLTexture.h"
#include "MetalKit/MTKView.h"
#include "Tavik/Kernels/DefaultLibrary.h"

#include <cmath>

namespace tavik {

VSRenderer::VSRenderer(const std::shared_ptr<MTLDevice>& device, MTLPixelFormat pixelFormat)
{
    installDefaultLibrary();
    auto library = device ? device->newDefaultLibrary() : nullptr;
    if (!library)
        return;
    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = library->newFunctionWithName("basic_vertex");
    descriptor.fragmentFunction = library->newFunctionWithName("basic_fragment");
    descriptor.colorAttachments[0].pixelFormat = pixelFormat;
    m_pipelineState = device->newRenderPipelineStateWithDescriptor(descriptor);
}

void VSRenderer::resetVertexData()
{
    m_vertexData.clear();
    m_dataSize = 0;
}

std::vector<VSVertex> VSRenderer::quad(int orientation, double textureWidth, double textureHeight, double viewWidth,
    double viewHeight)
{
    // Only a portrait display showing a landscape texture turns it; landscapeLeft and any other
    // value keep it upright.
    bool isPortrait = orientation == portrait || orientation == portraitUpsideDown;
    bool rotated = isPortrait && textureHeight < textureWidth;
    double contentWidth = rotated ? textureHeight : textureWidth;
    double contentHeight = rotated ? textureWidth : textureHeight;
    // Example: a 390×844 view (v ≈ 2.164) in portrait with a 1920×1080 texture turns to 1080×1920
    // content (c ≈ 1.778). Since v > c, sy = c / v ≈ 0.82, and the picture fills the width with
    // bars above and below.
    double v = viewHeight / viewWidth;
    double c = contentHeight / contentWidth;
    float sx = 1;
    float sy = 1;
    // A degenerate size leaves the full-view quad rather than an invisible or infinite one.
    if (std::isfinite(v) && std::isfinite(c) && v > 0 && c > 0) {
        if (v < c)
            sx = static_cast<float>(v / c);
        else
            sy = static_cast<float>(c / v);
    }
    // Two triangles in clip space: bottom-left, bottom-right, top-left, then bottom-right,
    // top-right, top-left.
    const float positions[6][2] = { { -sx, -sy }, { sx, -sy }, { -sx, sy }, { sx, -sy }, { sx, sy }, { -sx, sy } };
    // Texture rows run top down, so the bottom of the quad samples t = 1.
    const float upright[6][2] = { { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    const float turned[6][2] = { { 1, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 0 }, { 0, 1 } };
    const auto& coordinates = rotated ? turned : upright;
    std::vector<VSVertex> vertices;
    for (int i = 0; i < 6; ++i)
        vertices.push_back({ { positions[i][0], positions[i][1] }, { coordinates[i][0], coordinates[i][1] } });
    return vertices;
}

std::shared_ptr<MTLCommandBuffer> VSRenderer::draw(std::shared_ptr<MTLCommandBuffer> commandBuffer, MTKView& view,
    const std::shared_ptr<MTLTexture>& texture)
{
    if (!texture)
        return nullptr;
    auto bounds = view.bounds().size;
    if (m_dataSize == 0 || bounds != m_fittedViewSize) {
        m_fittedViewSize = bounds;
        m_vertexData = quad(m_orientation, static_cast<double>(texture->width()),
            static_cast<double>(texture->height()), bounds.width, bounds.height);
        // Six 16-byte vertices make 96 bytes; zero means no quad has been made yet.
        m_dataSize = static_cast<long>(m_vertexData.size() * sizeof(VSVertex));
    }
    auto pass = view.currentRenderPassDescriptor();
    auto drawable = view.currentDrawable();
    auto encoder = pass && commandBuffer ? commandBuffer->renderCommandEncoderWithDescriptor(*pass) : nullptr;
    if (!encoder || !m_pipelineState || !drawable) {
        print("VSR:draw something is wrong");
        // The command buffer comes back with nothing encoded, so the caller can still commit it.
        return commandBuffer;
    }
    encoder->setRenderPipelineState(m_pipelineState);
    encoder->setVertexBytes(m_vertexData.data(), static_cast<std::size_t>(m_dataSize), 0);
    encoder->setFragmentTexture(texture, 0);
    encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 6, 6 / 3);
    encoder->endEncoding();
    // The present is scheduled on the command buffer and takes place once the caller commits it.
    commandBuffer->presentDrawable(drawable);
    return commandBuffer;
}

}
