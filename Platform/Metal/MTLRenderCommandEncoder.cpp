/*
 * Records render passes as work on the command buffer. The constructor encodes an optional clear
 * of attachment 0, and the setters stage the pipeline, vertex bytes and fragment textures. Each
 * draw captures a snapshot of these in a closure. When that closure runs, it calls the vertex
 * function for every triangle of every instance, drops instances identical to the one before, and
 * rasterises the rest in row bands on the device's pool.
 */
#include "Metal/MTLRenderCommandEncoder.h"

#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLRasterizer.h"
#include "Metal/MTLRenderPipeline.h"
#include "Metal/MTLTexture.h"

#include <cstring>

namespace {

// Passed as the grain for runParallel over the target's rows.
constexpr std::size_t rowsPerBand = 16;

bool sameVertex(const MTLVertexOut& a, const MTLVertexOut& b) { return a.position == b.position && a.varyings == b.varyings; }

// Whether the `count` triangles from `first` equal the `count` after them.
bool sameTriangles(const std::vector<std::array<MTLVertexOut, 3>>& triangles, std::size_t first, std::size_t count)
{
    // Reads triangles up to first + 2 * count, so the vector must hold at least that many.
    for (std::size_t t = first; t < first + count; ++t) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (!sameVertex(triangles[t][i], triangles[t + count][i]))
                return false;
        }
    }
    return true;
}

std::uint8_t clearByte(double value)
{
    // NaN and values at or below 0 give 0; 0.5 rounds 127.5 + 0.5 to 128.
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
    return static_cast<std::uint8_t>(value * 255.0 + 0.5);
}

void clear(MTLTexture& texture, MTLClearColor colour)
{
    bool blueFirst = texture.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    std::uint8_t pixel[4] = { clearByte(blueFirst ? colour.blue : colour.red), clearByte(colour.green),
        clearByte(blueFirst ? colour.red : colour.blue), clearByte(colour.alpha) };
    for (std::size_t y = 0; y < texture.height(); ++y) {
        std::uint8_t* row = texture.row(y);
        for (std::size_t x = 0; x < texture.width(); ++x)
            std::memcpy(row + x * 4, pixel, 4);
    }
}

}

MTLRenderCommandEncoder::MTLRenderCommandEncoder(std::shared_ptr<MTLCommandBuffer> commandBuffer,
    const MTLRenderPassDescriptor& pass)
    : m_commandBuffer(std::move(commandBuffer))
    , m_target(pass.colorAttachments[0].texture)
{
    // Encoded before any draw of this encoder, so the clear comes first in the buffer's work.
    if (m_target && pass.colorAttachments[0].loadAction == MTLLoadActionClear) {
        m_commandBuffer->encodeWork([target = m_target, colour = pass.colorAttachments[0].clearColor] {
            clear(*target, colour);
        });
    }
}

void MTLRenderCommandEncoder::setRenderPipelineState(std::shared_ptr<MTLRenderPipelineState> state)
{
    m_state = std::move(state);
}

void MTLRenderCommandEncoder::setVertexBytes(const void* bytes, std::size_t length, std::size_t index)
{
    if (index != 0)
        return;
    // A fresh vector each call, so draws already encoded keep the bytes they captured. A null
    // source with a nonzero length leaves zeros.
    auto copy = std::make_shared<std::vector<std::uint8_t>>(length);
    if (bytes && length)
        std::memcpy(copy->data(), bytes, length);
    m_vertexBytes = std::move(copy);
}

void MTLRenderCommandEncoder::setFragmentTexture(std::shared_ptr<MTLTexture> texture, std::size_t index)
{
    if (index < m_fragmentTextures.size())
        m_fragmentTextures[index] = std::move(texture);
}

void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, std::size_t vertexStart, std::size_t vertexCount,
    std::size_t instanceCount)
{
    if (m_ended || type != MTLPrimitiveTypeTriangle || !m_state || !m_target)
        return;
    // A target whose format is not 4 bytes per pixel is skipped, which matches what the rasteriser
    // can write.
    if (MTLPixelFormatBytesPerPixel(m_target->pixelFormat()) != 4)
        return;
    // Captures copies of the shared pointers and of the texture array, so later setter calls do
    // not change this draw.
    m_commandBuffer->encodeWork([device = m_commandBuffer->device(), state = m_state, target = m_target,
                                    bytes = m_vertexBytes, textures = m_fragmentTextures, vertexStart, vertexCount,
                                    instanceCount] {
        MTLRenderArguments arguments;
        if (bytes) {
            arguments.vertexBytes = bytes->data();
            arguments.vertexLength = bytes->size();
        }
        for (std::size_t i = 0; i < textures.size(); ++i)
            arguments.fragmentTextures[i] = textures[i].get();
        const auto& vertex = state->vertexFunction().vertex();
        std::vector<std::array<MTLVertexOut, 3>> triangles;
        // With fewer than 3 vertices this is 0, so the instance check compares nothing and removes
        // nothing. Each new instance is compared with the last one kept, so three identical
        // instances of 2 triangles leave just 2 triangles.
        std::size_t perInstance = vertexCount / 3;
        for (std::size_t instance = 0; instance < instanceCount; ++instance) {
            // Leftover vertices that do not make a full triangle are dropped: vertexCount 7 gives
            // 2 triangles per instance.
            for (std::size_t first = 0; first + 3 <= vertexCount; first += 3) {
                std::array<MTLVertexOut, 3> triangle;
                for (std::size_t i = 0; i < 3; ++i)
                    triangle[i] = vertex(arguments, vertexStart + first + i, instance);
                triangles.push_back(triangle);
            }
            // Without blending, an instance that repeats the one before it writes every pixel
            // with the value it already has: drawing it again would change nothing.
            if (instance > 0 && sameTriangles(triangles, triangles.size() - 2 * perInstance, perInstance))
                triangles.resize(triangles.size() - perInstance);
        }
        // Bands of rows in parallel; within a band the triangles keep their order, so a later
        // one still covers an earlier one.
        const auto& fragment = state->fragmentFunction().fragment();
        // The lambda captures triangles and arguments by reference. This holds because runParallel
        // returns only after every band is done.
        device->runParallel(target->height(), rowsPerBand, [&](std::size_t firstRow, std::size_t endRow) {
            for (const auto& triangle : triangles)
                MTLRasterizeTriangle(*target, triangle, fragment, arguments, firstRow, endRow);
        });
    });
}

void MTLRenderCommandEncoder::endEncoding()
{
    // Only drawPrimitives checks this flag; the setters still change state after it.
    m_ended = true;
}
