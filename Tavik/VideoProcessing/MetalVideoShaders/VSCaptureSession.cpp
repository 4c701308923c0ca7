/*
 * Converts each captured video frame into a Metal texture backed by the frame's own image buffer,
 * through a texture cache made on first use. The texture goes, with its sample buffer and
 * presentation time, to a weakly held delegate. Drops are counted beside delivered frames so the
 * destructor can print the drop rate. The factory and constructor only store their arguments;
 * nothing here starts capture.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSCaptureSession.h"

#include "Foundation/Print.h"

namespace tavik {

std::shared_ptr<VSCaptureSession> VSCaptureSession::make(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat,
    AVCaptureDevicePosition cameraPosition, std::optional<int> fps, AVCaptureSessionPreset preset,
    std::weak_ptr<VSCaptureSessionDelegate> delegate)
{
    return std::make_shared<VSCaptureSession>(std::move(device), pixelFormat, cameraPosition, fps, std::move(preset),
        std::move(delegate));
}

VSCaptureSession::VSCaptureSession(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat,
    AVCaptureDevicePosition cameraPosition, std::optional<int> fps, AVCaptureSessionPreset preset,
    std::weak_ptr<VSCaptureSessionDelegate> delegate)
    : m_cameraPosition(cameraPosition)
    , m_fps(fps)
    , m_preset(std::move(preset))
    , m_device(std::move(device))
    , m_pixelFormat(pixelFormat)
    , m_delegate(std::move(delegate))
{
}

VSCaptureSession::~VSCaptureSession()
{
    long drops = m_dropCount.load();
    long frames = m_frameCount.load();
    print("VSCaptureSession:dropCount = ", drops, frames, static_cast<float>(drops) / static_cast<float>(frames));
}

void VSCaptureSession::captureOutputDidOutput(AVCaptureOutput& output, const CMSampleBufferRef& sampleBuffer,
    AVCaptureConnection&)
{
    // The session also receives audio as a delegate; any output other than video data is ignored
    // and not counted.
    if (!dynamic_cast<AVCaptureVideoDataOutput*>(&output))
        return;
    CVImageBufferRef image = CMSampleBufferGetImageBuffer(sampleBuffer);
    if (!image)
        return;
    // Counted only once an image buffer exists, so audio and empty samples stay out of the rate.
    ++m_frameCount;
    CMTime time = CMSampleBufferGetPresentationTimeStamp(sampleBuffer);
    if (!m_textureCache)
        CVMetalTextureCacheCreate(m_device, &m_textureCache);
    CVMetalTextureRef cacheEntry;
    auto result = CVMetalTextureCacheCreateTextureFromImage(m_textureCache, image, m_pixelFormat, image->width(),
        image->height(), 0, &cacheEntry);
    auto texture = result == kCVReturnSuccess ? CVMetalTextureGetTexture(cacheEntry) : nullptr;
    if (!texture) {
        print("VSCaptureSession failed to create texture");
        return;
    }
    // The delegate is weak: once it is gone, the texture is still made but goes nowhere.
    if (auto delegate = m_delegate.lock())
        delegate->captureSessionDidOutput(*this, texture, sampleBuffer, time);
}

void VSCaptureSession::captureOutputDidDrop(AVCaptureOutput&, const CMSampleBufferRef&, AVCaptureConnection&)
{
    // A drop counts as a frame too, so dropCount/frameCount is the share lost: 3 drops beside 97
    // delivered frames give 3/100.
    ++m_dropCount;
    ++m_frameCount;
}

}
