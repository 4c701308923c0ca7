/*
 * Factories that return null instead of throwing: a zero length or a failed allocation gives null,
 * and the copying form fills a fresh zeroed buffer.
 */
#include "Metal/MTLBuffer.h"

#include <cstring>
#include <new>

std::shared_ptr<MTLBuffer> MTLBuffer::make(std::size_t length)
{
    if (length == 0)
        return nullptr;
    try {
        return std::make_shared<MTLBuffer>(length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<MTLBuffer> MTLBuffer::make(const void* bytes, std::size_t length)
{
    auto buffer = make(length);
    // Null bytes leave the buffer zero-filled.
    if (buffer && bytes)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}
