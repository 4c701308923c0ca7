/*
 * Reads a movie frame by frame into Metal textures for a weakly held delegate, on the main thread.
 * start loads the asset's tracks in the background and returns to the main queue. didLoadTracks
 * builds an asset reader with one BGRA output for the first video track and announces it.
 * readNextFrame, called once per wanted frame, pulls the next sample and wraps its pixel buffer as
 * a texture through a cache made on first use. Each outcome is a delegate call, dropped when the
 * delegate is gone.
 */
#include "Tavik/VideoProcessing/MetalVideoShaders/VSVideoReader.h"

#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVMediaFormat.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSThread.h"
#include "Foundation/Print.h"

namespace tavik {

std::shared_ptr<VSVideoReader> VSVideoReader::make(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat,
    NSURL url, std::weak_ptr<VSVideoReaderDelegate> delegate)
{
    return std::make_shared<VSVideoReader>(std::move(device), pixelFormat, std::move(url), std::move(delegate));
}

VSVideoReader::VSVideoReader(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat, NSURL url,
    std::weak_ptr<VSVideoReaderDelegate> delegate)
    : m_device(std::move(device))
    , m_pixelFormat(pixelFormat)
    , m_url(std::move(url))
    , m_delegate(std::move(delegate))
{
}

void VSVideoReader::start()
{
    NSThread::assertMainThread();
    auto asset = AVURLAsset::make(m_url);
    // Held weakly so that a reader released while its tracks load is not kept alive; the callback
    // then does nothing.
    std::weak_ptr<VSVideoReader> weakSelf = weak_from_this();
    asset->loadValuesAsynchronouslyForKeys({ "tracks" }, [weakSelf, asset] {
        // didLoadTracks asserts the main thread, so the load completion is sent on to the main
        // queue first.
        DispatchQueue::main()->async([weakSelf, asset] {
            if (auto self = weakSelf.lock())
                self->didLoadTracks(asset);
        });
    });
}

// Shared exit for every setup failure. m_reader and m_output stay null, so later readNextFrame
// calls return at once.
void VSVideoReader::failToRead()
{
    if (auto delegate = m_delegate.lock())
        delegate->readerDidFailToRead(*this);
}

void VSVideoReader::didLoadTracks(const std::shared_ptr<AVAsset>& asset)
{
    NSThread::assertMainThread();
    if (asset->statusOfValueForKey("tracks") != AVKeyValueStatus::Loaded)
        return failToRead();
    auto reader = AVAssetReader::make(asset);
    if (!reader)
        return failToRead();
    // A movie without a video track has nothing to read.
    auto tracks = asset->tracksWithMediaType(AVMediaTypeVideo);
    if (tracks.empty())
        return failToRead();
    auto track = tracks.front();
    // Every frame comes at the track's size, so that a stream whose pictures change size mid-way
    // still fits the movie being written.
    auto size = track->naturalSize();
    auto settings = Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } });
    // A size is requested only when it lies in 1...16384. A 1920×1080 track asks for 1920×1080
    // frames, while a 0×0 or 20000-wide one keeps the format-only settings.
    if (size.width >= 1 && size.height >= 1 && size.width <= 16384 && size.height <= 16384) {
        settings = Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA },
            { kCVPixelBufferWidthKey, static_cast<int>(size.width) },
            { kCVPixelBufferHeightKey, static_cast<int>(size.height) } });
    }
    auto output = AVAssetReaderTrackOutput::make(track, std::move(settings));
    if (!reader->canAddOutput(output))
        return failToRead();
    reader->addOutput(output);
    if (!reader->startReading())
        return failToRead();
    // Stored only once reading has started, so readNextFrame never sees a half-built reader.
    m_reader = std::move(reader);
    m_output = std::move(output);
    if (auto delegate = m_delegate.lock())
        delegate->readerDidLoad(*this, track);
}

void VSVideoReader::readNextFrame()
{
    NSThread::assertMainThread();
    if (!m_reader || !m_output)
        return;
    CMSampleBufferRef sample;
    if (m_reader->status() == AVAssetReaderStatus::Reading)
        sample = m_output->copyNextSampleBuffer();
    // A sample without an image, as at the end of the stream, is reported as finished.
    CVImageBufferRef image = CMSampleBufferGetImageBuffer(sample);
    if (!image) {
        if (auto delegate = m_delegate.lock())
            delegate->readerDidFinish(*this);
        return;
    }
    CMTime time = CMSampleBufferGetPresentationTimeStamp(sample);
    // Texture cache errors only print; the delegate hears nothing for this request.
    if (!m_textureCache && CVMetalTextureCacheCreate(m_device, &m_textureCache) != kCVReturnSuccess) {
        print("VSVideoReader: Failed to create texture");
        return;
    }
    CVMetalTextureRef cacheEntry;
    if (CVMetalTextureCacheCreateTextureFromImage(m_textureCache, image, m_pixelFormat, image->width(), image->height(), 0,
            &cacheEntry)
        != kCVReturnSuccess) {
        print("VSVideoReader: Failed to create texture");
        return;
    }
    // The texture shares memory with the decoded pixel buffer; nothing is copied.
    auto texture = CVMetalTextureGetTexture(cacheEntry);
    if (!texture) {
        print("VSVideoReader: Failed to get texture");
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->readerDidRead(*this, texture, time);
}

}
