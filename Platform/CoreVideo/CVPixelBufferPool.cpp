/*
 * Recycles the memory blocks behind fixed-size pixel buffers. Each buffer wraps a block, and its
 * release function holds only a weak reference to the pool's Shared state. On release it pushes
 * the block onto freeBlocks while the pool is alive and frees it otherwise. createPixelBuffer pops
 * a free block before allocating a new one, all under Shared's mutex. The pool's destructor marks
 * Shared dead and frees the waiting blocks, so blocks released later are freed rather than kept.
 */
#include "CoreVideo/CVPixelBufferPool.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// Lives as long as the pool or any buffer it lent: a buffer that outlives its pool frees its
// block instead of returning it.
struct CVPixelBufferPool::Shared {
    std::mutex mutex;
    // Each block is exactly one buffer of this pool's size, as allocated by createPixelBuffer.
    std::vector<void*> freeBlocks;
    bool poolAlive { true };

    ~Shared()
    {
        for (void* block : freeBlocks)
            std::free(block);
    }
};

std::shared_ptr<CVPixelBufferPool> CVPixelBufferPool::make(std::size_t width, std::size_t height, OSType pixelFormat)
{
    // A trial buffer checks the size and format with the same rules as a lone buffer.
    if (!CVPixelBuffer::make(width, height, pixelFormat))
        return nullptr;
    // The trial buffer is dropped at once; its memory is freed, not pooled.
    return std::make_shared<CVPixelBufferPool>(width, height);
}

CVPixelBufferPool::CVPixelBufferPool(std::size_t width, std::size_t height)
    : m_width(width)
    , m_height(height)
    , m_shared(std::make_shared<Shared>())
{
}

CVPixelBufferPool::~CVPixelBufferPool()
{
    // Done under the lock, so a release running now either sees the pool alive and pushes before
    // the list is freed, or sees it dead and frees its own block.
    std::lock_guard lock(m_shared->mutex);
    m_shared->poolAlive = false;
    for (void* block : m_shared->freeBlocks)
        std::free(block);
    m_shared->freeBlocks.clear();
}

CVPixelBufferRef CVPixelBufferPool::createPixelBuffer()
{
    std::size_t bytesPerRow = CVPixelBuffer::alignedBytesPerRow(m_width);
    std::size_t size = bytesPerRow * m_height;
    void* block = nullptr;
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->freeBlocks.empty()) {
            // A reused block keeps the previous frame's pixels; only freshly allocated blocks are
            // zeroed.
            block = m_shared->freeBlocks.back();
            m_shared->freeBlocks.pop_back();
        }
    }
    if (!block) {
        block = std::aligned_alloc(CVPixelBuffer::rowAlignment, size);
        if (!block)
            return nullptr;
        std::memset(block, 0, size);
    }
    // Weak, so buffers that are still out do not keep Shared alive on their own; once it is gone,
    // a released block is simply freed.
    std::weak_ptr<Shared> weakShared = m_shared;
    return CVPixelBuffer::wrap(m_width, m_height, bytesPerRow, static_cast<std::uint8_t*>(block), [weakShared, block] {
        if (auto shared = weakShared.lock()) {
            std::lock_guard lock(shared->mutex);
            if (shared->poolAlive) {
                shared->freeBlocks.push_back(block);
                return;
            }
        }
        std::free(block);
    });
}

std::size_t CVPixelBufferPool::freeCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->freeBlocks.size();
}

CVReturn CVPixelBufferPoolCreatePixelBuffer(const CVPixelBufferPoolRef& pool, CVPixelBufferRef* out)
{
    if (!out)
        return kCVReturnInvalidArgument;
    *out = pool ? pool->createPixelBuffer() : nullptr;
    // *out is written before the pool check, so it is null for a missing pool too. Allocation
    // failure is the only other way to get null.
    if (!pool)
        return kCVReturnInvalidArgument;
    return *out ? kCVReturnSuccess : kCVReturnAllocationFailed;
}
