#pragma once

#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

// One media sample: a decoded picture (image buffer) with its timing.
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

    const CVImageBufferRef& imageBuffer() const { return m_imageBuffer; }
    CMTime presentationTimeStamp() const { return m_presentationTime; }
    CMTime duration() const { return m_duration; }

private:
    CVImageBufferRef m_imageBuffer;
    CMTime m_presentationTime { kCMTimeInvalid };
    CMTime m_duration { kCMTimeInvalid };
};

using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;

inline CVImageBufferRef CMSampleBufferGetImageBuffer(const CMSampleBufferRef& sample)
{
    return sample ? sample->imageBuffer() : nullptr;
}
inline CMTime CMSampleBufferGetPresentationTimeStamp(const CMSampleBufferRef& sample)
{
    return sample ? sample->presentationTimeStamp() : kCMTimeInvalid;
}
