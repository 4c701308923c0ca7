#pragma once

#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVMetalTextureCache.h"
#include "Foundation/NSURL.h"
#include "Metal/MTLTypes.h"

#include <memory>

class AVAsset;
class AVAssetReader;
class AVAssetReaderTrackOutput;
class AVAssetTrack;
class MTLDevice;
class MTLTexture;

namespace tavik {

class VSVideoReader;

// Receives everything a video reader has to say, on the main thread.
class VSVideoReaderDelegate {
public:
    virtual ~VSVideoReaderDelegate() = default;
    // Reading has started on `track`, whose size and transform set up the writer.
    virtual void readerDidLoad(VSVideoReader& reader, const std::shared_ptr<AVAssetTrack>& track) = 0;
    virtual void readerDidFailToRead(VSVideoReader& reader) = 0;
    virtual void readerDidRead(VSVideoReader& reader, const std::shared_ptr<MTLTexture>& texture, CMTime time) = 0;
    virtual void readerDidFinish(VSVideoReader& reader) = 0;
};

// Decodes a movie one frame per request into textures that alias the decoded pixel buffers, so
// that an export runs exactly as fast as frames are filtered and written.
class VSVideoReader : public std::enable_shared_from_this<VSVideoReader> {
public:
    static std::shared_ptr<VSVideoReader> make(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat, NSURL url,
        std::weak_ptr<VSVideoReaderDelegate> delegate);
    VSVideoReader(std::shared_ptr<MTLDevice> device, MTLPixelFormat pixelFormat, NSURL url,
        std::weak_ptr<VSVideoReaderDelegate> delegate);

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }
    MTLPixelFormat pixelFormat() const { return m_pixelFormat; }
    const NSURL& url() const { return m_url; }
    std::shared_ptr<VSVideoReaderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VSVideoReaderDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<AVAssetReader>& reader() const { return m_reader; }
    const std::shared_ptr<AVAssetReaderTrackOutput>& output() const { return m_output; }
    const CVMetalTextureCacheRef& textureCache() const { return m_textureCache; }

    // Loads the movie's tracks in the background; the delegate hears the outcome on the main queue.
    void start();
    // Delivers at most one frame, synchronously, or tells the delegate that reading has finished.
    void readNextFrame();

private:
    void didLoadTracks(const std::shared_ptr<AVAsset>& asset);
    void failToRead();

    std::shared_ptr<MTLDevice> m_device;
    MTLPixelFormat m_pixelFormat;
    NSURL m_url;
    std::weak_ptr<VSVideoReaderDelegate> m_delegate;
    std::shared_ptr<AVAssetReader> m_reader;
    std::shared_ptr<AVAssetReaderTrackOutput> m_output;
    CVMetalTextureCacheRef m_textureCache;
};

}
