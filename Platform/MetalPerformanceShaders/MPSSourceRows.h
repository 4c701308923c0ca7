#pragma once

#include <cstddef>
#include <cstdint>

class MTLTexture;

// The source's rows as a filter whose bands read rows or columns other bands write sees them:
// filtering in place reads from a copy taken first (kept per thread between frames).
class MPSSourceRows {
public:
    MPSSourceRows(const MTLTexture& source, const MTLTexture& destination);

    const std::uint8_t* row(std::size_t y) const;
    // Rows above the first and below the last repeat the edge row.
    const std::uint8_t* clampedRow(long y) const;

private:
    const MTLTexture& m_source;
    const std::uint8_t* m_copy { nullptr };
    std::size_t m_rowBytes { 0 };
};
