/*
 * Creates BGRA pixel buffers, either over freshly allocated, zeroed memory or over memory someone
 * else lends, and counts base-address locks. make sizes rows with alignedBytesPerRow and gives the
 * buffer a release function that frees the block. wrap keeps the caller's release function
 * instead, and the destructor runs whichever one the buffer holds. CVPixelBufferCreate turns
 * make's null result into the platform's error codes.
 */
#include "CoreVideo/CVPixelBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Keeps width × height × 4 well inside size_t and the memory a process can hand out.
constexpr std::size_t maximumSide = 1 << 15;

}

std::shared_ptr<CVPixelBuffer> CVPixelBuffer::make(std::size_t width, std::size_t height, OSType pixelFormat)
{
    // Both sides are checked before anything is multiplied, so a buffer is at most 131072 bytes
    // per row times 32768 rows.
    if (width == 0 || height == 0 || width > maximumSide || height > maximumSide)
        return nullptr;
    if (pixelFormat != kCVPixelFormatType_32BGRA)
        return nullptr;
    // Width 10 gives 40 bytes, rounded up to 64. aligned_alloc requires the size to be a multiple
    // of the alignment, and every row length here is one.
    std::size_t bytesPerRow = alignedBytesPerRow(width);
    void* memory = std::aligned_alloc(rowAlignment, bytesPerRow * height);
    if (!memory)
        return nullptr;
    std::memset(memory, 0, bytesPerRow * height);
    // The lambda owns the block and frees it from the destructor when the last shared_ptr goes
    // away.
    return std::make_shared<CVPixelBuffer>(width, height, bytesPerRow, static_cast<std::uint8_t*>(memory),
        [memory] { std::free(memory); });
}

std::shared_ptr<CVPixelBuffer> CVPixelBuffer::wrap(std::size_t width, std::size_t height, std::size_t bytesPerRow,
    std::uint8_t* memory, std::function<void()> release)
{
    // On rejection the lent memory goes back at once through release, so the lender never has to
    // free it after a failure.
    if (!memory || width == 0 || height == 0 || bytesPerRow < width * 4) {
        if (release)
            release();
        return nullptr;
    }
    return std::make_shared<CVPixelBuffer>(width, height, bytesPerRow, memory, std::move(release));
}

CVPixelBuffer::CVPixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::uint8_t* memory,
    std::function<void()> release)
    : m_width(width)
    , m_height(height)
    , m_bytesPerRow(bytesPerRow)
    , m_memory(memory)
    , m_release(std::move(release))
{
}

CVPixelBuffer::~CVPixelBuffer()
{
    if (m_release)
        m_release();
}

CVReturn CVPixelBuffer::lockBaseAddress()
{
    ++m_lockCount;
    return kCVReturnSuccess;
}

CVReturn CVPixelBuffer::unlockBaseAddress()
{
    // Decrements only while the count is positive. compare_exchange_weak reloads count on failure,
    // and an unlock with no lock left returns kCVReturnError instead of going negative.
    int count = m_lockCount.load();
    while (count > 0) {
        if (m_lockCount.compare_exchange_weak(count, count - 1))
            return kCVReturnSuccess;
    }
    return kCVReturnError;
}

CVReturn CVPixelBufferCreate(std::size_t width, std::size_t height, OSType pixelFormat, CVPixelBufferRef* out)
{
    if (!out)
        return kCVReturnInvalidArgument;
    // The format is checked here so it gets its own error code; make would only return null for
    // it.
    if (pixelFormat != kCVPixelFormatType_32BGRA) {
        *out = nullptr;
        return kCVReturnInvalidPixelFormat;
    }
    *out = CVPixelBuffer::make(width, height, pixelFormat);
    // Any other null from make, whether from a bad size or a failed allocation, is reported as an
    // invalid argument.
    return *out ? kCVReturnSuccess : kCVReturnInvalidArgument;
}
