/*
 * Reads bound buffers for kernels, with bounds checks. Every accessor goes through bufferLength,
 * which yields 0 for an out-of-range index, an unbound slot or an offset at or past the buffer's
 * end.
 */
#include "Metal/MTLKernel.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLTexture.h"

const std::uint8_t* MTLKernelArguments::bufferBytes(std::size_t index) const
{
    if (bufferLength(index) == 0)
        return nullptr;
    const auto& binding = m_buffers[index];
    return static_cast<const std::uint8_t*>(binding.buffer->contents()) + binding.offset;
}

std::size_t MTLKernelArguments::bufferLength(std::size_t index) const
{
    if (index >= maximumIndex || !m_buffers[index].buffer)
        return 0;
    const auto& binding = m_buffers[index];
    return binding.offset < binding.buffer->length() ? binding.buffer->length() - binding.offset : 0;
}

float MTLKernelArguments::floatAt(std::size_t index, std::size_t element, float fallback) const
{
    // Element 2 needs 12 bytes from the offset. With only 8 bytes available, the fallback is
    // returned instead.
    if (bufferLength(index) < (element + 1) * sizeof(float))
        return fallback;
    float value;
    std::memcpy(&value, bufferBytes(index) + element * sizeof(float), sizeof(float));
    return value;
}

void MTLKernelArguments::setTexture(std::size_t index, std::shared_ptr<MTLTexture> texture)
{
    if (index < maximumIndex)
        m_textures[index] = std::move(texture);
}

// Indices at or above maximumIndex are silently dropped, as in setTexture.
void MTLKernelArguments::setBuffer(std::size_t index, std::shared_ptr<MTLBuffer> buffer, std::size_t offset)
{
    if (index < maximumIndex)
        m_buffers[index] = { std::move(buffer), offset };
}
