/*
 * Tests CVPixelBuffer allocation, wrapping, lock counting and CVPixelBufferPool reuse. Buffers are
 * 32BGRA, with rows padded to a multiple of rowAlignment and the base address aligned to it;
 * wrapped memory gets its release callback once, both when the buffer dies and when the wrap is
 * refused. The pool hands a dropped buffer's memory to the next request, and buffers it made stay
 * usable after the pool itself is gone.
 */
#include "CoreVideo/CVPixelBufferPool.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(CVPixelBuffer, RowsAreAlignedAndMemoryIsZeroedAndAddressable)
{
    // Widths on both sides of 16 and odd large widths exercise the padding: width 17 needs 68
    // bytes per row, which must be raised to a multiple of rowAlignment.
    for (std::size_t width : { 1u, 15u, 16u, 17u, 720u, 1921u }) {
        auto buffer = CVPixelBuffer::make(width, 3);
        ASSERT_TRUE(buffer) << width;
        EXPECT_GE(buffer->bytesPerRow(), width * 4);
        EXPECT_EQ(buffer->bytesPerRow() % CVPixelBuffer::rowAlignment, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer->baseAddress()) % CVPixelBuffer::rowAlignment, 0u);
        EXPECT_EQ(buffer->pixelFormatType(), kCVPixelFormatType_32BGRA);
        // The last byte of the last row belongs to the buffer (AddressSanitizer checks).
        buffer->baseAddress()[buffer->dataSize() - 1] = 0xff;
        // New memory starts zeroed.
        EXPECT_EQ(buffer->baseAddress()[0], 0);
    }
}

TEST(CVPixelBuffer, RefusesSizesAndFormatsItCannotHold)
{
    CVPixelBufferRef out;
    EXPECT_EQ(CVPixelBufferCreate(0, 10, kCVPixelFormatType_32BGRA, &out), kCVReturnInvalidArgument);
    // A failed create leaves the out parameter empty.
    EXPECT_FALSE(out);
    EXPECT_EQ(CVPixelBufferCreate(10, 10, 0x34323076 /* '420v' */, &out), kCVReturnInvalidPixelFormat);
    // 2²⁰ × 2²⁰ pixels at 4 bytes each is 4 TiB, a size the buffer refuses.
    EXPECT_FALSE(CVPixelBuffer::make(1 << 20, 1 << 20));
    EXPECT_FALSE(CVPixelBuffer::wrap(4, 4, 8, nullptr, nullptr));
    EXPECT_EQ(CVPixelBufferCreate(2, 2, kCVPixelFormatType_32BGRA, &out), kCVReturnSuccess);
    EXPECT_EQ(CVPixelBufferGetWidth(out), 2u);
    EXPECT_EQ(CVPixelBufferGetWidth(nullptr), 0u);
    EXPECT_EQ(CVPixelBufferLockBaseAddress(nullptr), kCVReturnInvalidArgument);
}

TEST(CVPixelBuffer, LockAndUnlockBalance)
{
    auto buffer = CVPixelBuffer::make(4, 4);
    // Unlocking without a lock is an error; each lock needs its own unlock, so two locks take two
    // unlocks and a third unlock fails.
    EXPECT_EQ(buffer->unlockBaseAddress(), kCVReturnError);
    EXPECT_EQ(buffer->lockBaseAddress(), kCVReturnSuccess);
    EXPECT_EQ(buffer->lockBaseAddress(), kCVReturnSuccess);
    EXPECT_EQ(buffer->lockCount(), 2);
    EXPECT_EQ(buffer->unlockBaseAddress(), kCVReturnSuccess);
    EXPECT_EQ(buffer->unlockBaseAddress(), kCVReturnSuccess);
    EXPECT_EQ(buffer->unlockBaseAddress(), kCVReturnError);
}

TEST(CVPixelBuffer, WrappedMemoryIsReleasedExactlyOnce)
{
    std::vector<std::uint8_t> memory(64 * 2);
    int releases = 0;
    {
        auto buffer = CVPixelBuffer::wrap(16, 2, 64, memory.data(), [&] { ++releases; });
        ASSERT_TRUE(buffer);
        // The wrapped buffer uses the given memory in place instead of copying it.
        EXPECT_EQ(buffer->baseAddress(), memory.data());
    }
    EXPECT_EQ(releases, 1);
    // A refused wrap still gives the memory back.
    EXPECT_FALSE(CVPixelBuffer::wrap(16, 2, 8, memory.data(), [&] { ++releases; }));
    // A stride of 8 is below 16 × 4 = 64 bytes, so the wrap is refused, and the callback still
    // runs once.
    EXPECT_EQ(releases, 2);
}

TEST(CVPixelBufferPool, ReusesTheMemoryOfDroppedBuffers)
{
    auto pool = CVPixelBufferPool::make(320, 240);
    ASSERT_TRUE(pool);
    CVPixelBufferRef first;
    ASSERT_EQ(CVPixelBufferPoolCreatePixelBuffer(pool, &first), kCVReturnSuccess);
    std::uint8_t* memory = first->baseAddress();
    CVPixelBufferRef second = pool->createPixelBuffer();
    // While the first buffer is alive, the second must get memory of its own.
    EXPECT_NE(second->baseAddress(), memory);
    first.reset();
    // Dropping the first buffer returns its memory to the pool's free list.
    EXPECT_EQ(pool->freeCount(), 1u);
    CVPixelBufferRef third = pool->createPixelBuffer();
    EXPECT_EQ(third->baseAddress(), memory);
    EXPECT_EQ(third->width(), 320u);
    EXPECT_EQ(third->height(), 240u);
    EXPECT_EQ(pool->freeCount(), 0u);
}

TEST(CVPixelBufferPool, BuffersMayOutliveTheirPool)
{
    CVPixelBufferRef survivor;
    {
        auto pool = CVPixelBufferPool::make(8, 8);
        survivor = pool->createPixelBuffer();
        // This buffer is dropped at once, so its memory goes back to the pool before the pool
        // itself is destroyed.
        pool->createPixelBuffer();
    }
    // Writing to it and dropping it after the pool is gone must neither fault nor leak.
    survivor->baseAddress()[0] = 1;
    survivor.reset();
    // A zero width makes no pool.
    EXPECT_FALSE(CVPixelBufferPool::make(0, 8));
    CVPixelBufferRef none;
    EXPECT_EQ(CVPixelBufferPoolCreatePixelBuffer(nullptr, &none), kCVReturnInvalidArgument);
}
