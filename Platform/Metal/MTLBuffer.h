#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Bytes shared between the CPU and the kernels, zero-filled when made.
class MTLBuffer {
public:
    // Null for a length of zero or one that cannot be had.
    static std::shared_ptr<MTLBuffer> make(std::size_t length);
    static std::shared_ptr<MTLBuffer> make(const void* bytes, std::size_t length);

    void* contents() { return m_bytes.data(); }
    const void* contents() const { return m_bytes.data(); }
    std::size_t length() const { return m_bytes.size(); }

    explicit MTLBuffer(std::size_t length) : m_bytes(length, 0) { }

private:
    std::vector<std::uint8_t> m_bytes;
};
