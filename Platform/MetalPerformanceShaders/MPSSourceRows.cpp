/*
 * Serves the source rows that filters read. When the source and destination are the same texture,
 * it first copies every row into a per-thread buffer and reads from there; otherwise it reads the
 * source texture directly.
 */
#include "MetalPerformanceShaders/MPSSourceRows.h"

#include "Metal/MTLTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

MPSSourceRows::MPSSourceRows(const MTLTexture& source, const MTLTexture& destination)
    : m_source(source)
{
    if (&source != &destination)
        return;
    // The buffer belongs to the calling thread, and the next in-place construction on that thread
    // resizes it, so a pointer from row() is only good until then.
    thread_local std::vector<std::uint8_t> copy;
    m_rowBytes = 4 * source.width();
    copy.resize(m_rowBytes * source.height());
    for (std::size_t y = 0; y < source.height(); ++y)
        std::memcpy(copy.data() + y * m_rowBytes, source.row(y), m_rowBytes);
    m_copy = copy.data();
}

const std::uint8_t* MPSSourceRows::row(std::size_t y) const
{
    return m_copy ? m_copy + y * m_rowBytes : m_source.row(y);
}

const std::uint8_t* MPSSourceRows::clampedRow(long y) const
{
    // Example: with height 3, y = −1 reads row 0 and y = 3 reads row 2.
    return row(static_cast<std::size_t>(std::clamp<long>(y, 0, static_cast<long>(m_source.height()) - 1)));
}
