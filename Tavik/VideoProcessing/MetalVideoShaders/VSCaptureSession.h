#pragma once

#include "AVFoundation/AVCaptureOutput.h"
#include "CoreVideo/CVMetalTextureCache.h"
#include "Metal/MTLTypes.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSCaptureSessionDelegate.h"

#include <atomic>
#include <memory>
#include <optional>

class MTLDevice;

namespace tavik {

// Turns camera frames into textures for a delegate (the render context), without copying them.
// It carries the frame path only: no screen starts a camera, and this platform has none, so
// frames come from whatever feeds the capture output it is the delegate of.
class VSCaptureSession final : public AVCaptureVideoDataOutputSampleBufferDelegate,
                               public AVCaptureAudioDataOutputSampleBufferDelegate {
public:
    static std::shared_ptr<VSCaptureSession> make(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat,
        AVCaptureDevicePosition cameraPosition, std::optional<int> fps, AVCaptureSessionPreset preset,
        std::weak_ptr<VSCaptureSessionDelegate> delegate);
    VSCaptureSession(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat, AVCaptureDevicePosition cameraPosition,
        std::optional<int> fps, AVCaptureSessionPreset preset, std::weak_ptr<VSCaptureSessionDelegate> delegate);
    // Reports how many frames the capture output dropped.
    ~VSCaptureSession() override;

    AVCaptureDevicePosition cameraPosition() const { return m_cameraPosition; }
    std::optional<int> fps() const { return m_fps; }
    const AVCaptureSessionPreset& preset() const { return m_preset; }
    const std::shared_ptr<MTLDevice>& device() const { return m_device; }
    MTLPixelFormat pixelFormat() const { return m_pixelFormat; }
    std::shared_ptr<VSCaptureSessionDelegate> delegate() const { return m_delegate.lock(); }
    long frameCount() const { return m_frameCount.load(); }
    long dropCount() const { return m_dropCount.load(); }

    // On the capture output's queue.
    void captureOutputDidOutput(AVCaptureOutput& output, const CMSampleBufferRef& sampleBuffer,
        AVCaptureConnection& connection) override;
    void captureOutputDidDrop(AVCaptureOutput& output, const CMSampleBufferRef& sampleBuffer,
        AVCaptureConnection& connection) override;

private:
    AVCaptureDevicePosition m_cameraPosition;
    std::optional<int> m_fps;
    AVCaptureSessionPreset m_preset;
    std::shared_ptr<MTLDevice> m_device;
    MTLPixelFormat m_pixelFormat;
    std::weak_ptr<VSCaptureSessionDelegate> m_delegate;
    CVMetalTextureCacheRef m_textureCache;
    std::atomic<long> m_frameCount { 0 };
    std::atomic<long> m_dropCount { 0 };
};

}
