#pragma once

#include "CoreVideo/CVReturn.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// An image in memory: BGRA rows, each aligned to 64 bytes. Its memory is either its own or
// lent by a pool, to which it goes back when the last reference is dropped.
class CVPixelBuffer {
public:
    static constexpr std::size_t rowAlignment = 64;

    // Owns fresh, zeroed memory; null for a zero or absurd size or a format other than BGRA.
    static std::shared_ptr<CVPixelBuffer> make(std::size_t width, std::size_t height,
        OSType pixelFormat = kCVPixelFormatType_32BGRA);
    // Wraps memory lent by someone else; `release` runs when the buffer goes away.
    static std::shared_ptr<CVPixelBuffer> wrap(std::size_t width, std::size_t height, std::size_t bytesPerRow,
        std::uint8_t* memory, std::function<void()> release);

    static std::size_t alignedBytesPerRow(std::size_t width) { return (width * 4 + rowAlignment - 1) / rowAlignment * rowAlignment; }

    ~CVPixelBuffer();
    CVPixelBuffer(const CVPixelBuffer&) = delete;
    CVPixelBuffer& operator=(const CVPixelBuffer&) = delete;

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t bytesPerRow() const { return m_bytesPerRow; }
    std::size_t dataSize() const { return m_bytesPerRow * m_height; }
    OSType pixelFormatType() const { return m_pixelFormat; }

    // The memory is always mapped; the lock count documents who is touching it.
    CVReturn lockBaseAddress();
    CVReturn unlockBaseAddress();
    int lockCount() const { return m_lockCount.load(); }
    std::uint8_t* baseAddress() { return m_memory; }
    const std::uint8_t* baseAddress() const { return m_memory; }

    CVPixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::uint8_t* memory,
        std::function<void()> release);

private:
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    std::size_t m_bytesPerRow { 0 };
    OSType m_pixelFormat { kCVPixelFormatType_32BGRA };
    std::uint8_t* m_memory { nullptr };
    std::function<void()> m_release;
    std::atomic<int> m_lockCount { 0 };
};

using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
using CVImageBufferRef = CVPixelBufferRef;

// The platform's function names, for callers written against them.
CVReturn CVPixelBufferCreate(std::size_t width, std::size_t height, OSType pixelFormat, CVPixelBufferRef* out);
inline std::size_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer) { return buffer ? buffer->width() : 0; }
inline std::size_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer) { return buffer ? buffer->height() : 0; }
inline std::size_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer) { return buffer ? buffer->bytesPerRow() : 0; }
inline void* CVPixelBufferGetBaseAddress(const CVPixelBufferRef& buffer) { return buffer ? buffer->baseAddress() : nullptr; }
inline CVReturn CVPixelBufferLockBaseAddress(const CVPixelBufferRef& buffer) { return buffer ? buffer->lockBaseAddress() : kCVReturnInvalidArgument; }
inline CVReturn CVPixelBufferUnlockBaseAddress(const CVPixelBufferRef& buffer) { return buffer ? buffer->unlockBaseAddress() : kCVReturnInvalidArgument; }
