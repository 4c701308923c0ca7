/*
 * Holds one media sample as shared references plus three timestamps. make wraps a decoded image
 * with a presentation time, and makeWithData wraps compressed bytes with their format and decode
 * time. Fields a factory does not set stay null or kCMTimeInvalid, so an image sample has no data
 * buffer, format or decode time. The free functions accept a null sample and return null or an
 * invalid time.
 */
#pragma once

#include "CoreMedia/CMFormatDescription.h"
#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

// One media sample with its timing: a decoded picture (image buffer), or compressed bytes (data
// buffer) described by a format description.
class CMSampleBuffer {
public:
    static std::shared_ptr<CMSampleBuffer> make(CVImageBufferRef imageBuffer, CMTime presentationTime,
        CMTime duration = kCMTimeInvalid)
    {
        auto sample = std::make_shared<CMSampleBuffer>();
        sample->m_imageBuffer = std::move(imageBuffer);
        sample->m_presentationTime = presentationTime;
        sample->m_duration = duration;
        return sample;
    }

    using DataBuffer = std::shared_ptr<const std::vector<std::uint8_t>>;
    // The bytes are held through a shared pointer to const, so several samples can refer to one
    // buffer.
    static std::shared_ptr<CMSampleBuffer> makeWithData(DataBuffer data, CMFormatDescriptionRef format,
        CMTime presentationTime, CMTime decodeTime, CMTime duration)
    {
        auto sample = std::make_shared<CMSampleBuffer>();
        sample->m_dataBuffer = std::move(data);
        sample->m_formatDescription = std::move(format);
        sample->m_presentationTime = presentationTime;
        sample->m_decodeTime = decodeTime;
        sample->m_duration = duration;
        return sample;
    }

    const CVImageBufferRef& imageBuffer() const { return m_imageBuffer; }
    const DataBuffer& dataBuffer() const { return m_dataBuffer; }
    const CMFormatDescriptionRef& formatDescription() const { return m_formatDescription; }
    CMTime decodeTimeStamp() const { return m_decodeTime; }
    CMTime presentationTimeStamp() const { return m_presentationTime; }
    CMTime duration() const { return m_duration; }

private:
    CVImageBufferRef m_imageBuffer;
    DataBuffer m_dataBuffer;
    CMFormatDescriptionRef m_formatDescription;
    // Every time starts invalid, so a reader can detect an unset timestamp with CMTIME_IS_VALID.
    CMTime m_decodeTime { kCMTimeInvalid };
    CMTime m_presentationTime { kCMTimeInvalid };
    CMTime m_duration { kCMTimeInvalid };
};

using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;

inline CVImageBufferRef CMSampleBufferGetImageBuffer(const CMSampleBufferRef& sample)
{
    // A null sample gives null instead of being dereferenced.
    return sample ? sample->imageBuffer() : nullptr;
}
inline CMTime CMSampleBufferGetPresentationTimeStamp(const CMSampleBufferRef& sample)
{
    return sample ? sample->presentationTimeStamp() : kCMTimeInvalid;
}
