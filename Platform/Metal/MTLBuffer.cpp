#include "Metal/MTLBuffer.h"

#include <cstring>

std::shared_ptr<MTLBuffer> MTLBuffer::make(std::size_t length)
{
    if (length == 0)
        return nullptr;
    return std::make_shared<MTLBuffer>(length);
}

std::shared_ptr<MTLBuffer> MTLBuffer::make(const void* bytes, std::size_t length)
{
    auto buffer = make(length);
    if (buffer && bytes)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}
