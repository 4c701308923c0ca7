#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

class MTLTexture;
class MTLBuffer;

// A rectangle of thread positions, [x0, x1) × [y0, y1): the part of a dispatch grid that one
// band of the device's pool runs.
struct MTLThreadRect {
    std::size_t x0 { 0 };
    std::size_t y0 { 0 };
    std::size_t x1 { 0 };
    std::size_t y1 { 0 };
    bool operator==(const MTLThreadRect&) const = default;
};

// What a compute encoder had bound when it dispatched: textures and buffers by argument index.
class MTLKernelArguments {
public:
    static constexpr std::size_t maximumIndex = 31;

    struct BufferBinding {
        std::shared_ptr<MTLBuffer> buffer;
        std::size_t offset { 0 };
    };

    // Null when nothing is bound at `index`.
    MTLTexture* texture(std::size_t index) const { return index < maximumIndex ? m_textures[index].get() : nullptr; }
    const std::uint8_t* bufferBytes(std::size_t index) const;
    // Bytes from the binding's offset to the end of the buffer; 0 when unbound.
    std::size_t bufferLength(std::size_t index) const;
    // Element `element` of a float buffer, or `fallback` when the buffer is unbound or too short.
    float floatAt(std::size_t index, std::size_t element, float fallback) const;

    void setTexture(std::size_t index, std::shared_ptr<MTLTexture> texture);
    void setBuffer(std::size_t index, std::shared_ptr<MTLBuffer> buffer, std::size_t offset);

private:
    std::array<std::shared_ptr<MTLTexture>, maximumIndex> m_textures;
    std::array<BufferBinding, maximumIndex> m_buffers;
};

// A compute function: runs every thread position of `rect`. The grid is rounded up to whole
// threadgroups, so a function skips positions outside its destination.
using MTLKernelFunction = std::function<void(const MTLKernelArguments& arguments, const MTLThreadRect& rect)>;
