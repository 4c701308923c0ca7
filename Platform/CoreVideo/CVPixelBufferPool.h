#pragma once

#include "CoreVideo/CVPixelBuffer.h"

#include <memory>

// Hands out pixel buffers of one size whose memory comes back for reuse when they are dropped,
// so a steady stream of frames allocates nothing after the first few.
class CVPixelBufferPool {
public:
    // Null for a size or format a pixel buffer cannot have.
    static std::shared_ptr<CVPixelBufferPool> make(std::size_t width, std::size_t height,
        OSType pixelFormat = kCVPixelFormatType_32BGRA);
    ~CVPixelBufferPool();

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    // Null only when memory runs out.
    CVPixelBufferRef createPixelBuffer();
    // Memory blocks waiting for reuse.
    std::size_t freeCount() const;

    struct Shared;
    CVPixelBufferPool(std::size_t width, std::size_t height);

private:
    std::size_t m_width;
    std::size_t m_height;
    std::shared_ptr<Shared> m_shared;
};

using CVPixelBufferPoolRef = std::shared_ptr<CVPixelBufferPool>;

CVReturn CVPixelBufferPoolCreatePixelBuffer(const CVPixelBufferPoolRef& pool, CVPixelBufferRef* out);
