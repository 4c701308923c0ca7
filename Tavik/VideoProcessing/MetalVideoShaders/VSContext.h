#pragma once

#include "Tavik/VideoProcessing/MetalVideoShaders/VSCaptureSessionDelegate.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTexture.h"

#include "Metal/MTLTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MTLBuffer;
class MTLCommandQueue;
class MTLDevice;
class MTLLibrary;
class MTLTextureDescriptor;

namespace tavik {

// The state one pipeline works on across frames: the texture stack the nodes pop and push, a pool
// of textures of the frame size, what the previous frame left over, the parameter buffers that
// script variables write into and the frame-skip counters. Main thread only: its operations
// assert it, and camera frames, which arrive on the capture queue, hop to the main queue.
class VSContext : public VSCaptureSessionDelegate, public std::enable_shared_from_this<VSContext> {
public:
    static std::shared_ptr<VSContext> make(std::shared_ptr<MTLDevice> device);
    explicit VSContext(std::shared_ptr<MTLDevice> device);
    ~VSContext() override;
    VSContext(const VSContext&) = delete;
    VSContext& operator=(const VSContext&) = delete;

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }
    // The device's default library, made the first time a kernel node asks; null when the program
    // has none.
    std::shared_ptr<MTLLibrary> library();
    MTLPixelFormat pixelFormat() const { return m_pixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { m_pixelFormat = format; }
    const std::optional<VSTexture>& textureOut() const { return m_textureOut; }
    void setTextureOut(std::optional<VSTexture> texture) { m_textureOut = std::move(texture); }
    bool hasUpdate() const { return m_hasUpdate; }
    void setHasUpdate(bool hasUpdate) { m_hasUpdate = hasUpdate; }
    MTLSize threadGroupSize() const { return m_threadGroupSize; }
    MTLSize threadGroupCount() const { return m_threadGroupCount; }
    const std::shared_ptr<MTLCommandQueue>& commandQueue() const { return m_commandQueue; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::shared_ptr<MTLTextureDescriptor>& descriptor() const { return m_descriptor; }
    const std::optional<VSTexture>& sourceTexture() const { return m_sourceTexture; }
    std::vector<VSTexture>& stack() { return m_stack; }
    const std::vector<VSTexture>& pool() const { return m_pool; }
    std::vector<VSTexture>& prevs() { return m_prevs; }
    int frameCount() const { return m_frameCount; }
    int skippedFrameCount() const { return m_skippedFrameCount; }

    // Offers a source frame; it is taken only when the previous frame has been closed.
    void set(std::shared_ptr<MTLTexture> texture, std::shared_ptr<CMSampleBuffer> sampleBuffer);
    // A pool texture that is not on the stack, in `prevs` or `textureOut`; a new one if none is.
    VSTexture get();
    std::optional<VSTexture> pop();
    void push(VSTexture texture) { m_stack.push_back(std::move(texture)); }
    // What the previous frame left, last first; the current source frame once that runs out.
    std::optional<VSTexture> prev();
    // The host's last step of a frame: what the nodes left below the result becomes `prevs`.
    void closeFrame();
    // Hands a frame's result to a reader on another thread while the next frames are made: a pool
    // texture leaves the pool, its place taken by one given back or a new one. Any other texture
    // (the source frame) is only returned, for the caller to keep alive.
    std::shared_ptr<MTLTexture> lend(const VSTexture& texture);
    // A lent texture, no longer read, comes back for the pool's next frames; one lent before the
    // frame size changed, or never lent, is let go.
    void giveBack(std::shared_ptr<MTLTexture> texture);

    void registerNamedBuffer(const std::string& key, std::shared_ptr<MTLBuffer> buffer);
    void updateNamedBuffers(const std::map<std::string, std::vector<float>>& values);

    // From the capture queue: offers the frame on the main queue, if the context still lives.
    void captureSessionDidOutput(VSCaptureSession& session, std::shared_ptr<MTLTexture> texture,
        std::shared_ptr<CMSampleBuffer> sampleBuffer, const CMTime& time) override;

private:
    struct NamedBuffer {
        std::string key;
        std::shared_ptr<MTLBuffer> buffer;
    };

    void resize(int width, int height);
    bool isInUse(int identity) const;

    std::shared_ptr<MTLDevice> m_device;
    std::shared_ptr<MTLLibrary> m_library;
    MTLPixelFormat m_pixelFormat { MTLPixelFormatBGRA8Unorm };
    std::optional<VSTexture> m_textureOut;
    bool m_hasUpdate { false };
    MTLSize m_threadGroupSize { 16, 16, 1 };
    MTLSize m_threadGroupCount { 1, 1, 1 };
    std::shared_ptr<MTLCommandQueue> m_commandQueue;
    std::vector<NamedBuffer> m_namedBuffers;
    int m_width { 1 };
    int m_height { 1 };
    std::shared_ptr<MTLTextureDescriptor> m_descriptor;
    std::optional<VSTexture> m_sourceTexture;
    std::vector<VSTexture> m_stack;
    std::vector<VSTexture> m_pool;
    std::vector<VSTexture> m_prevs;
    std::vector<std::shared_ptr<MTLTexture>> m_givenBack;
    // Identities only: the textures themselves are with their readers.
    std::vector<const MTLTexture*> m_lent;
    int m_frameCount { 0 };
    int m_skippedFrameCount { 0 };
};

}
