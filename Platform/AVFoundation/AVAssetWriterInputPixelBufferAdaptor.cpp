/*
 * Wraps a video input so pixel buffers can be appended, and builds one buffer pool on the first
 * request made while the writer is writing. Appends go straight to the input.
 */
#include "AVFoundation/AVAssetWriterInputPixelBufferAdaptor.h"

#include "AVFoundation/AVAssetWriter.h"

std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor> AVAssetWriterInputPixelBufferAdaptor::make(
    std::shared_ptr<AVAssetWriterInput> input, Value sourcePixelBufferAttributes)
{
    if (!input)
        return nullptr;
    return std::make_shared<AVAssetWriterInputPixelBufferAdaptor>(std::move(input), std::move(sourcePixelBufferAttributes));
}

AVAssetWriterInputPixelBufferAdaptor::AVAssetWriterInputPixelBufferAdaptor(std::shared_ptr<AVAssetWriterInput> input,
    Value attributes)
    : m_input(std::move(input))
    , m_attributes(std::move(attributes))
{
}

CVPixelBufferPoolRef AVAssetWriterInputPixelBufferAdaptor::pixelBufferPool()
{
    auto writer = m_input->writer();
    if (!writer || writer->status() != AVAssetWriterStatus::Writing)
        return nullptr;
    // The lock stops two threads asking at once from building two pools.
    std::lock_guard lock(m_mutex);
    if (!m_pool) {
        auto width = m_attributes[kCVPixelBufferWidthKey].doubleValue();
        auto height = m_attributes[kCVPixelBufferHeightKey].doubleValue();
        // A missing size, or one outside 1 to 16384, falls back to the input's settings, which may
        // itself be 0. A width of 1280.7 is truncated to 1280.
        std::size_t w = width && *width >= 1 && *width <= 16384 ? static_cast<std::size_t>(*width) : m_input->width();
        std::size_t h = height && *height >= 1 && *height <= 16384 ? static_cast<std::size_t>(*height) : m_input->height();
        m_pool = CVPixelBufferPool::make(w, h);
    }
    return m_pool;
}

bool AVAssetWriterInputPixelBufferAdaptor::appendPixelBuffer(const CVPixelBufferRef& buffer, CMTime presentationTime)
{
    return m_input->appendPixelBuffer(buffer, presentationTime);
}
