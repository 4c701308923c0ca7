/*
 * Delivers one track's samples to an AVAssetReader. When reading starts, the reader calls open().
 * Audio gets a PacketReader that passes compressed packets through. Video gets a FrameDecoder
 * wrapped in a FramePrefetcher that decodes a few BGRA frames ahead. copyNextSampleBuffer pulls
 * from whichever was opened, and on the first empty result marks the output ended and tells the
 * reader once.
 */
#include "AVFoundation/AVAssetReaderTrackOutput.h"

#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/Internal/FramePrefetcher.h"
#include "AVFoundation/Internal/PacketReader.h"

namespace {

// Enough to cover a slow frame of the decoder without holding much memory: a 1080p BGRA frame is 8 MB.
constexpr std::size_t framesDecodedAhead = 3;

// A requested size in pixels: for example 1280 gives 1280, while a missing value, a non-positive
// value or anything above 32768 gives 0.
int dimension(const Value& settings, const char* key)
{
    auto value = settings[key].integerValue();
    return value && *value > 0 && *value <= (1 << 15) ? static_cast<int>(*value) : 0;
}

}

std::shared_ptr<AVAssetReaderTrackOutput> AVAssetReaderTrackOutput::make(std::shared_ptr<AVAssetTrack> track,
    Value outputSettings)
{
    if (!track)
        return nullptr;
    return std::make_shared<AVAssetReaderTrackOutput>(std::move(track), std::move(outputSettings));
}

AVAssetReaderTrackOutput::AVAssetReaderTrackOutput(std::shared_ptr<AVAssetTrack> track, Value outputSettings)
    : m_track(std::move(track))
    , m_outputSettings(std::move(outputSettings))
{
}

AVAssetReaderTrackOutput::~AVAssetReaderTrackOutput() = default;

// Video is decoded to BGRA; audio is passed through compressed, for the kit's writer to store.
bool AVAssetReaderTrackOutput::isSupported() const
{
    // The asset is weak and may be gone, which makes the output unsupported.
    if (m_track->mediaType() == AVMediaTypeAudio && m_outputSettings.isNull()) {
        auto asset = m_track->asset();
        return asset && PacketReader::canPassThroughToQuickTime(asset->filePath(), m_track->streamIndex());
    }
    if (m_track->mediaType() != AVMediaTypeVideo || !m_track->isPlayable())
        return false;
    auto format = m_outputSettings[kCVPixelBufferPixelFormatTypeKey].integerValue();
    // Video settings without the 32BGRA pixel format are rejected.
    return format && *format == kCVPixelFormatType_32BGRA;
}

bool AVAssetReaderTrackOutput::open(const std::string& filePath, std::string* error)
{
    // Audio tracks never get a prefetcher, so stopDecoding does nothing for them.
    if (m_track->mediaType() == AVMediaTypeAudio) {
        m_packets = PacketReader::open(filePath, m_track->streamIndex(), error);
        return m_packets != nullptr;
    }
    auto decoder = FrameDecoder::open(filePath, m_track->streamIndex(), error);
    if (!decoder)
        return false;
    m_frames = std::make_unique<FramePrefetcher>(std::move(decoder), dimension(m_outputSettings, kCVPixelBufferWidthKey),
        dimension(m_outputSettings, kCVPixelBufferHeightKey), framesDecodedAhead);
    return true;
}

void AVAssetReaderTrackOutput::stopDecoding()
{
    if (m_frames)
        m_frames->stop();
}

CMSampleBufferRef AVAssetReaderTrackOutput::copyNextSampleBuffer()
{
    auto reader = m_reader.lock();
    // Once ended, returns null without calling the reader again, so outputDidEnd runs once per
    // output.
    if (!reader || reader->status() != AVAssetReaderStatus::Reading || m_ended)
        return nullptr;
    if (m_packets) {
        auto sample = m_packets->next();
        if (!sample) {
            // Set before notifying, so the reader's all-ended check counts this output.
            m_ended = true;
            reader->outputDidEnd(m_packets->failed(), m_packets->error());
        }
        return sample;
    }
    // Not opened, because reading never started for this output.
    if (!m_frames)
        return nullptr;
    auto frame = m_frames->next();
    if (!frame) {
        m_ended = true;
        reader->outputDidEnd(m_frames->failed(), m_frames->error());
        return nullptr;
    }
    return CMSampleBuffer::make(std::move(frame->buffer), frame->time, frame->duration);
}
