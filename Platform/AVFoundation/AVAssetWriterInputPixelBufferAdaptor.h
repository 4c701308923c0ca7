#pragma once

#include "AVFoundation/AVAssetWriterInput.h"
#include "CoreVideo/CVPixelBufferPool.h"

#include <memory>
#include <mutex>

// Appends pixel buffers to a video input, and lends buffers of the input's size from a pool
// that exists once the writer is writing.
class AVAssetWriterInputPixelBufferAdaptor {
public:
    // Source attributes: {kCVPixelBufferPixelFormatTypeKey: BGRA, kCVPixelBufferWidthKey: w,
    // kCVPixelBufferHeightKey: h}; without a size the input's size is used.
    static std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor> make(std::shared_ptr<AVAssetWriterInput> input,
        Value sourcePixelBufferAttributes);
    static std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor> assetWriterInputPixelBufferAdaptorWithAssetWriterInput(
        std::shared_ptr<AVAssetWriterInput> input, Value sourcePixelBufferAttributes)
    {
        return make(std::move(input), std::move(sourcePixelBufferAttributes));
    }

    AVAssetWriterInputPixelBufferAdaptor(std::shared_ptr<AVAssetWriterInput> input, Value attributes);

    const std::shared_ptr<AVAssetWriterInput>& assetWriterInput() const { return m_input; }
    const Value& sourcePixelBufferAttributes() const { return m_attributes; }
    // Null until the input's writer has started writing.
    CVPixelBufferPoolRef pixelBufferPool();
    bool appendPixelBuffer(const CVPixelBufferRef& buffer, CMTime presentationTime);

private:
    std::shared_ptr<AVAssetWriterInput> m_input;
    Value m_attributes;
    std::mutex m_mutex;
    CVPixelBufferPoolRef m_pool;
};
