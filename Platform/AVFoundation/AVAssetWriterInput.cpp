/*
 * Holds each writer input's media type, output settings and format hint, and passes appends to the
 * writer it belongs to, which it holds weakly and which encodes or stores the media. Appends and
 * readiness checks fail once that writer is gone or the input is marked finished.
 */
#include "AVFoundation/AVAssetWriterInput.h"

#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVMediaFormat.h"

namespace {

// Missing, non-integer, zero, negative or over-16384 values all give 0; for example, 20000 gives
// 0.
int dimension(const Value& settings, const char* key)
{
    auto value = settings[key].integerValue();
    return value && *value > 0 && *value <= 16384 ? static_cast<int>(*value) : 0;
}

}

std::shared_ptr<AVAssetWriterInput> AVAssetWriterInput::make(std::string mediaType, Value outputSettings)
{
    return std::make_shared<AVAssetWriterInput>(std::move(mediaType), std::move(outputSettings));
}

std::shared_ptr<AVAssetWriterInput> AVAssetWriterInput::make(std::string mediaType, Value outputSettings,
    CMFormatDescriptionRef sourceFormatHint)
{
    return std::make_shared<AVAssetWriterInput>(std::move(mediaType), std::move(outputSettings), std::move(sourceFormatHint));
}

AVAssetWriterInput::AVAssetWriterInput(std::string mediaType, Value outputSettings, CMFormatDescriptionRef sourceFormatHint)
    : m_mediaType(std::move(mediaType))
    , m_outputSettings(std::move(outputSettings))
    , m_sourceFormatHint(std::move(sourceFormatHint))
{
}

int AVAssetWriterInput::width() const
{
    return dimension(m_outputSettings, AVVideoWidthKey);
}

int AVAssetWriterInput::height() const
{
    return dimension(m_outputSettings, AVVideoHeightKey);
}

// The writer's own check may wait briefly for room in the encoder.
bool AVAssetWriterInput::isReadyForMoreMediaData() const
{
    auto writer = m_writer.lock();
    return writer && !m_finished && writer->isReadyForMoreMediaData(*this);
}

bool AVAssetWriterInput::appendSampleBuffer(const CMSampleBufferRef& sample)
{
    if (!sample)
        return false;
    // A sample with a data buffer is already compressed and goes to the writer unchanged.
    // Otherwise its image buffer is encoded at its presentation time.
    if (sample->dataBuffer()) {
        auto writer = m_writer.lock();
        return writer && !m_finished && writer->appendPassThrough(*this, sample);
    }
    return appendPixelBuffer(sample->imageBuffer(), sample->presentationTimeStamp());
}

bool AVAssetWriterInput::appendPixelBuffer(const CVPixelBufferRef& buffer, CMTime presentationTime)
{
    auto writer = m_writer.lock();
    // A null picture is refused here, before the writer sees it.
    if (!writer || !buffer || m_finished)
        return false;
    return writer->append(*this, buffer, presentationTime);
}
