/*
 * Drives one compiled script synchronously, one frame per call. The constructor builds a context
 * on the system's default device and compiles the script against it. render offers a texture to
 * the context, encodes the runtime's nodes into one command buffer, waits for the GPU and pops the
 * top of the stack. renderImage wraps render between a picture-to-texture copy and a
 * texture-to-picture copy. Each render ends by closing the frame, and that is what lets the next
 * call's source be taken.
 */
#include "Tavik/VideoProcessing/FilterFrameRenderer.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "CoreGraphics/CGImage.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <cstring>

namespace tavik {

FilterFrameRenderer::FilterFrameRenderer(const VSScript& script)
{
    installDefaultLibrary();
    m_context = VSContext::make(MTLCreateSystemDefaultDevice());
    m_runtime = std::make_unique<VSRuntime>(script.compile(*m_context));
}

FilterFrameRenderer::~FilterFrameRenderer() = default;

std::size_t FilterFrameRenderer::nodeCount() const
{
    return m_runtime->nodes.size();
}

std::shared_ptr<MTLTexture> FilterFrameRenderer::render(std::shared_ptr<MTLTexture> source)
{
    if (!source)
        return nullptr;
    // The previous render closed its frame, so the context takes this source instead of counting
    // it as skipped; the sample buffer is null because nothing was captured.
    m_context->set(std::move(source), nullptr);
    std::shared_ptr<MTLTexture> result;
    if (m_context->hasUpdate()) {
        auto buffer = m_runtime->encode(m_context->commandQueue()->commandBuffer(), *m_context);
        buffer->commit();
        // Waiting makes the call synchronous, so the texture popped next holds the finished result
        // and not pending work.
        buffer->waitUntilCompleted();
        if (auto top = m_context->pop())
            result = top->texture;
    }
    // Reached whether or not anything was popped, so hasUpdate is cleared and whatever stays on
    // the stack becomes the next frame's prevs.
    m_context->closeFrame();
    return result;
}

std::shared_ptr<CGImage> FilterFrameRenderer::renderImage(const CGImage& source)
{
    auto texture = makeTexture(source);
    if (!texture)
        return nullptr;
    auto result = render(texture);
    return result ? makeImage(*result) : nullptr;
}

std::shared_ptr<MTLTexture> makeTexture(const CGImage& image)
{
    // Always BGRA8 at the picture's size and writable by kernels; each row copies the picture's
    // bytesPerRow bytes.
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, image.width(), image.height());
    descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite);
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*descriptor);
    if (!texture)
        return nullptr;
    for (std::size_t y = 0; y < image.height(); ++y)
        std::memcpy(texture->row(y), image.row(y), image.bytesPerRow());
    return texture;
}

std::shared_ptr<CGImage> makeImage(const MTLTexture& texture)
{
    auto image = CGImage::make(texture.width(), texture.height());
    if (!image)
        return nullptr;
    bool bgra = texture.pixelFormat() == MTLPixelFormatBGRA8Unorm;
    for (std::size_t y = 0; y < texture.height(); ++y) {
        const std::uint8_t* from = texture.row(y);
        std::uint8_t* to = image->row(y);
        for (std::size_t x = 0; x < texture.width(); ++x, from += 4, to += 4) {
            // The picture is premultiplied; the filters write straight colour.
            unsigned a = from[3];
            // For a texture in another format bytes 0 and 2 swap, so the picture comes out BGRA
            // either way. Each colour is scaled by alpha with integer division: 200 at alpha 128
            // gives 200*128/255 = 100.
            to[0] = static_cast<std::uint8_t>((bgra ? from[0] : from[2]) * a / 255);
            to[1] = static_cast<std::uint8_t>(from[1] * a / 255);
            to[2] = static_cast<std::uint8_t>((bgra ? from[2] : from[0]) * a / 255);
            to[3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

}
