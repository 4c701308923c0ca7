#pragma once

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreMedia/CMFormatDescription.h"
#include "CoreMedia/CMSampleBuffer.h"
#include "Foundation/Value.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class AVAssetWriter;
class DispatchQueue;

// One track of a movie being written. Video inputs take output settings
// {AVVideoCodecKey: AVVideoCodecTypeH264, AVVideoWidthKey: w, AVVideoHeightKey: h}. Audio inputs
// take null settings and store the compressed samples of a reader output unchanged. Metadata
// inputs take null settings and a boxed metadata format hint, and are fed by a metadata adaptor.
class AVAssetWriterInput : public std::enable_shared_from_this<AVAssetWriterInput> {
public:
    static std::shared_ptr<AVAssetWriterInput> make(std::string mediaType, Value outputSettings);
    // The platform's spelling of make().
    static std::shared_ptr<AVAssetWriterInput> assetWriterInputWithMediaType(std::string mediaType, Value outputSettings)
    {
        return make(std::move(mediaType), std::move(outputSettings));
    }

    static std::shared_ptr<AVAssetWriterInput> make(std::string mediaType, Value outputSettings,
        CMFormatDescriptionRef sourceFormatHint);
    static std::shared_ptr<AVAssetWriterInput> assetWriterInputWithMediaType(std::string mediaType, Value outputSettings,
        CMFormatDescriptionRef sourceFormatHint)
    {
        return make(std::move(mediaType), std::move(outputSettings), std::move(sourceFormatHint));
    }

    AVAssetWriterInput(std::string mediaType, Value outputSettings, CMFormatDescriptionRef sourceFormatHint = nullptr);

    const std::string& mediaType() const { return m_mediaType; }
    const Value& outputSettings() const { return m_outputSettings; }
    const CMFormatDescriptionRef& sourceFormatHint() const { return m_sourceFormatHint; }
    int width() const;
    int height() const;

    // Written as the track's display matrix: how players turn the frames for display.
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(CGAffineTransform transform) { m_transform = transform; }
    bool expectsMediaDataInRealTime() const { return m_expectsMediaDataInRealTime; }
    void setExpectsMediaDataInRealTime(bool value) { m_expectsMediaDataInRealTime = value; }

    // True while its writer is writing, the input has not been marked finished and the encoder's
    // queue has room. When the queue is full, an input that does not expect real-time data first
    // waits briefly for the encoder to make room, so that a caller polling this does not spin.
    bool isReadyForMoreMediaData() const;
    void markAsFinished() { m_finished = true; }
    // Calls `block` on `queue` whenever the input is ready for more data, until it is marked
    // finished or its writer stops writing. The block appends while the input stays ready.
    void requestMediaDataWhenReadyOnQueue(std::shared_ptr<DispatchQueue> queue, std::function<void()> block);
    bool isFinished() const { return m_finished.load(); }

    // Appends the sample's picture at its presentation time. The picture is encoded later, on the
    // encoder's thread, and stays retained until then: the caller must not change it. A caller
    // that appends while not ready waits here until the encoder makes room.
    bool appendSampleBuffer(const CMSampleBufferRef& sample);
    // Appends a picture at a presentation time (what the pixel buffer adaptor does).
    bool appendPixelBuffer(const CVPixelBufferRef& buffer, CMTime presentationTime);

    std::shared_ptr<AVAssetWriter> writer() const { return m_writer.lock(); }

private:
    friend class AVAssetWriter;

    std::string m_mediaType;
    Value m_outputSettings;
    CMFormatDescriptionRef m_sourceFormatHint;
    CGAffineTransform m_transform {};
    bool m_expectsMediaDataInRealTime { false };
    std::atomic<bool> m_finished { false };
    std::weak_ptr<AVAssetWriter> m_writer;
    std::size_t m_trackIndex { 0 };
};
