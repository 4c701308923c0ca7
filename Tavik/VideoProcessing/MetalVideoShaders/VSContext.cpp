/*
 * Manages a pipeline's textures on the main thread. set takes a source frame and pushes it on the
 * stack, nodes pop and push, and get hands out pool textures that no stack, prevs or output entry
 * still holds. closeFrame turns the leftovers into the next frame's prevs. lend and giveBack swap
 * a pool texture out for a reader elsewhere and recycle it once returned. A size change rebuilds
 * the descriptor and thread-group counts and empties every list, and camera frames from the
 * capture queue reach set through the main queue.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"

#include "Tavik/Kernels/DefaultLibrary.h"

#include "Foundation/Dispatch.h"
#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavik {

std::shared_ptr<VSContext> VSContext::make(std::shared_ptr<MTLDevice> device)
{
    return std::make_shared<VSContext>(std::move(device));
}

VSContext::VSContext(std::shared_ptr<MTLDevice> device)
    : m_device(std::move(device))
    , m_descriptor(MTLTextureDescriptor::make())
{
    // With no device or no queue the program aborts here, so the other members use the queue
    // without a check.
    if (m_device)
        m_commandQueue = m_device->newCommandQueue();
    if (!m_commandQueue) {
        print("VSContext: no command queue");
        std::abort();
    }
}

VSContext::~VSContext()
{
    print("VSContext:frame skip rate = ", m_skippedFrameCount, m_frameCount,
        static_cast<float>(m_skippedFrameCount) / static_cast<float>(m_frameCount));
}

std::shared_ptr<MTLLibrary> VSContext::library()
{
    NSThread::assertMainThread();
    // Made once and kept; the default library is installed before the device is asked for it.
    if (!m_library) {
        installDefaultLibrary();
        m_library = m_device->newDefaultLibrary();
    }
    return m_library;
}

void VSContext::resize(int width, int height)
{
    m_width = width;
    m_height = height;
    // Every held texture has the old size, so all lists are dropped. Clearing m_lent makes
    // giveBack let go of textures lent before the change.
    m_stack.clear();
    m_pool.clear();
    m_prevs.clear();
    m_givenBack.clear();
    m_lent.clear();
    m_descriptor->setTextureType(MTLTextureType2D);
    m_descriptor->setPixelFormat(m_pixelFormat);
    m_descriptor->setWidth(static_cast<std::size_t>(width));
    m_descriptor->setHeight(static_cast<std::size_t>(height));
    m_descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite);
    // Ceiling division, so partial groups at the edges are still dispatched: a 1920 by 1080 frame
    // with 16 by 16 groups needs 120 by 68.
    auto groups = [](int length, std::size_t group) { return (static_cast<std::size_t>(length) + group - 1) / group; };
    m_threadGroupCount = { groups(width, m_threadGroupSize.width), groups(height, m_threadGroupSize.height),
        m_threadGroupCount.depth };
}

void VSContext::set(std::shared_ptr<MTLTexture> texture, std::shared_ptr<CMSampleBuffer> sampleBuffer)
{
    NSThread::assertMainThread();
    if (!texture)
        return;
    int width = static_cast<int>(texture->width());
    int height = static_cast<int>(texture->height());
    if (width != m_width || height != m_height)
        resize(width, height);
    ++m_frameCount;
    // One frame in flight: a slow pipeline lowers the frame rate instead of building a backlog.
    if (m_hasUpdate) {
        ++m_skippedFrameCount;
        return;
    }
    m_hasUpdate = true;
    // Identity -1 matches no pool index, so the source is never taken for a pool slot, and lend
    // returns it unchanged.
    m_sourceTexture = VSTexture { std::move(texture), -1, std::move(sampleBuffer) };
    m_stack.push_back(*m_sourceTexture);
}

bool VSContext::isInUse(int identity) const
{
    auto has = [identity](const VSTexture& texture) { return texture.identity == identity; };
    return std::any_of(m_stack.begin(), m_stack.end(), has) || std::any_of(m_prevs.begin(), m_prevs.end(), has)
        || (m_textureOut && m_textureOut->identity == identity);
}

VSTexture VSContext::get()
{
    NSThread::assertMainThread();
    // Returns the first free texture in pool order. Identities equal pool indices, which is the
    // rule lend checks.
    for (const auto& texture : m_pool) {
        if (!isInUse(texture.identity))
            return texture;
    }
    print("VSContext:get, making a new Texture", m_pool.size());
    // The new texture's identity is its index in the pool: the third one made has identity 2.
    VSTexture made { m_device->newTextureWithDescriptor(*m_descriptor), static_cast<int>(m_pool.size()), nullptr };
    m_pool.push_back(made);
    return made;
}

std::optional<VSTexture> VSContext::pop()
{
    NSThread::assertMainThread();
    if (m_stack.empty())
        return std::nullopt;
    VSTexture top = std::move(m_stack.back());
    m_stack.pop_back();
    return top;
}

std::optional<VSTexture> VSContext::prev()
{
    NSThread::assertMainThread();
    if (m_prevs.empty()) {
        print("VSContext: prev returning source");
        // On the first frame, or when the previous frame left nothing, nodes that read back get
        // the current source instead.
        return m_sourceTexture;
    }
    VSTexture last = std::move(m_prevs.back());
    m_prevs.pop_back();
    return last;
}

void VSContext::closeFrame()
{
    NSThread::assertMainThread();
    m_hasUpdate = false;
    // Everything the nodes left on the stack becomes prevs, including the source if it was never
    // popped; clear() leaves the moved-from vector empty for the next frame.
    m_prevs = std::move(m_stack);
    m_stack.clear();
}

std::shared_ptr<MTLTexture> VSContext::lend(const VSTexture& texture)
{
    NSThread::assertMainThread();
    auto index = static_cast<std::size_t>(texture.identity);
    // Not the pool's current texture for that slot (a negative identity, an out-of-range index or
    // an already lent texture): it is returned as it is, with nothing swapped.
    if (texture.identity < 0 || index >= m_pool.size() || m_pool[index].texture != texture.texture)
        return texture.texture;
    std::shared_ptr<MTLTexture> replacement;
    if (!m_givenBack.empty()) {
        replacement = std::move(m_givenBack.back());
        m_givenBack.pop_back();
    } else {
        // Given-back textures are used first; only when none is left is a new one made at the
        // current size.
        replacement = m_device->newTextureWithDescriptor(*m_descriptor);
    }
    // Without memory for a replacement nothing is lent: the pool's texture would be written under its reader.
    if (!replacement)
        return nullptr;
    // The slot keeps its identity but now holds the replacement, so get can hand it out again
    // while the lent texture is read elsewhere; only the lent texture's address is recorded.
    auto lent = std::move(m_pool[index].texture);
    m_pool[index].texture = std::move(replacement);
    m_lent.push_back(lent.get());
    return lent;
}

void VSContext::giveBack(std::shared_ptr<MTLTexture> texture)
{
    NSThread::assertMainThread();
    // Only the pool's own come back: a source frame may still be someone else's to read.
    auto found = std::find(m_lent.begin(), m_lent.end(), texture.get());
    if (!texture || found == m_lent.end())
        return;
    m_lent.erase(found);
    // Kept for lend's next swap, not put back into any slot.
    m_givenBack.push_back(std::move(texture));
}

void VSContext::registerNamedBuffer(const std::string& key, std::shared_ptr<MTLBuffer> buffer)
{
    NSThread::assertMainThread();
    print("VSContext:registerNamedBuffer", key);
    m_namedBuffers.push_back({ key, std::move(buffer) });
}

void VSContext::updateNamedBuffers(const std::map<std::string, std::vector<float>>& values)
{
    NSThread::assertMainThread();
    // A key registered twice updates each of its buffers.
    for (const auto& named : m_namedBuffers) {
        auto found = values.find(named.key);
        // Skipped when the key has no value, the list is empty, the buffer is null or the buffer
        // is too short; three floats need 12 bytes.
        if (found == values.end() || found->second.empty() || !named.buffer)
            continue;
        std::size_t length = found->second.size() * sizeof(float);
        if (named.buffer->length() < length)
            continue;
        std::memcpy(named.buffer->contents(), found->second.data(), length);
    }
}

void VSContext::captureSessionDidOutput(VSCaptureSession&, std::shared_ptr<MTLTexture> texture,
    std::shared_ptr<CMSampleBuffer> sampleBuffer, const CMTime&)
{
    // Already on the main thread, the frame is offered directly, with no hop.
    if (NSThread::isMainThread()) {
        set(std::move(texture), std::move(sampleBuffer));
        return;
    }
    // The frame-skip rule then applies on the main thread, where the frames are consumed.
    dispatch_async(dispatch_get_main_queue(),
        [weakSelf = weak_from_this(), texture = std::move(texture), sampleBuffer = std::move(sampleBuffer)]() mutable {
            // The block holds the context weakly, so a context destroyed meanwhile drops the frame
            // instead of being kept alive by it.
            if (auto self = weakSelf.lock())
                self->set(std::move(texture), std::move(sampleBuffer));
        });
}

}
