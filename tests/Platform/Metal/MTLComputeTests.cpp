/*
 * Tests the compute path. Kernels registered by name are found through the default library, and
 * pipeline states are built only from kernel functions. A dispatch reads textures and a parameter
 * buffer through MTLKernelArguments and calls the kernel with rectangles of the grid across the
 * device's thread pool. A dispatch keeps the bindings current when it is recorded, and the command
 * buffer runs it after commit. The file also checks the fallbacks of MTLKernelArguments reads and
 * that new MTLBuffers start zeroed.
 */
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLComputeCommandEncoder.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernelPixels.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Builds a BGRA8 texture straight from a descriptor, without going through a device.
std::shared_ptr<MTLTexture> makeTexture(std::size_t width, std::size_t height)
{
    return MTLTexture::make(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height));
}

// Adds the float in buffer 1 to the red of texture 0, writing texture 1.
void addRed(const MTLKernelArguments& arguments, const MTLThreadRect& rect)
{
    // Reads texture slots 0 and 1 and the first float of buffer slot 2, falling back to 0 when
    // that slot cannot supply it; rect gives half-open x and y ranges.
    MTLTexture* source = arguments.texture(0);
    MTLTexture* destination = arguments.texture(1);
    float amount = arguments.floatAt(2, 0, 0);
    for (std::size_t y = rect.y0; y < rect.y1; ++y) {
        for (std::size_t x = rect.x0; x < rect.x1; ++x) {
            // The rounded-up grid can hand out positions past the destination, so those are
            // skipped before any read or write.
            if (!mtl::contains(*destination, x, y))
                continue;
            mtl::float4 c = mtl::read(*source, x, y);
            c.r += amount;
            mtl::write(*destination, x, y, c);
        }
    }
}

}

// Registration makes add_red visible to the default library; a lookup of any other name, including
// the empty one, returns null.
TEST(MTLLibrary, FindsRegisteredFunctionsByNameAndNothingElse)
{
    MTLLibrary::registerDefaultKernel("add_red", addRed);
    auto device = MTLCreateSystemDefaultDevice();
    auto library = device->newDefaultLibrary();
    ASSERT_TRUE(library);
    auto function = library->newFunctionWithName("add_red");
    ASSERT_TRUE(function);
    EXPECT_EQ(function->name(), "add_red");
    EXPECT_EQ(function->functionType(), MTLFunctionTypeKernel);
    EXPECT_FALSE(library->newFunctionWithName("add_blue"));
    EXPECT_FALSE(library->newFunctionWithName(""));

    std::string error;
    EXPECT_TRUE(device->newComputePipelineStateWithFunction(function, &error));
    // A null function yields no pipeline state and fills the error string; a vertex-type function
    // is refused as well.
    EXPECT_FALSE(device->newComputePipelineStateWithFunction(nullptr, &error));
    EXPECT_FALSE(error.empty());
    auto vertex = std::make_shared<MTLFunction>("vertex_only", MTLFunctionTypeVertex, nullptr);
    EXPECT_FALSE(device->newComputePipelineStateWithFunction(vertex));
}

TEST(MTLComputeCommandEncoder, KernelReadsItsBindingsAndSkipsPositionsOutsideTheDestination)
{
    auto device = MTLCreateSystemDefaultDevice();
    // makeKernel builds the function directly, without a library lookup.
    auto state = device->newComputePipelineStateWithFunction(MTLFunction::makeKernel("add_red", addRed));
    // 37 × 21 is no multiple of 16: the rounded-up grid reaches 11 columns and rows past it.
    auto source = makeTexture(37, 21);
    auto destination = makeTexture(37, 21);
    for (std::size_t y = 0; y < 21; ++y)
        for (std::size_t x = 0; x < 37; ++x)
            mtl::write(*source, x, y, { x / 100.0f, y / 100.0f, 0, 1 });
    float amount = 0.25f;
    // The float is bound at buffer slot 2 with offset 0, where addRed reads its amount.
    auto parameters = device->newBufferWithBytes(&amount, sizeof amount);

    auto buffer = device->newCommandQueue()->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(state);
    encoder->setTexture(source, 0);
    encoder->setTexture(destination, 1);
    encoder->setBuffer(parameters, 0, 2);
    encoder->dispatchThreadgroups(MTLSizeMake(3, 2, 1), MTLSizeMake(16, 16, 1));
    // Bindings changed after the dispatch do not reach it.
    encoder->setTexture(nullptr, 1);
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();

    for (std::size_t y = 0; y < 21; y += 5) {
        for (std::size_t x = 0; x < 37; x += 6) {
            mtl::float4 c = mtl::read(*destination, x, y);
            // A tolerance of one 8-bit level covers BGRA8Unorm rounding; at x = 36, for example,
            // red expects 0.36 + 0.25 = 0.61.
            EXPECT_NEAR(c.r, x / 100.0f + 0.25f, 1.0f / 255) << x << "," << y;
            EXPECT_NEAR(c.g, y / 100.0f, 1.0f / 255);
        }
    }
}

// 3 × 4 groups of 16 × 16 make a 48 × 64 grid, matching visits; every cell counted exactly once
// shows that the rectangles neither overlap nor leave gaps.
TEST(MTLComputeCommandEncoder, GridIsCoveredOnceInBandsAcrossThePool)
{
    auto device = MTLCreateSystemDefaultDevice();
    std::mutex mutex;
    std::vector<int> visits(48 * 64, 0);
    std::set<std::thread::id> threads;
    // The kernel is called from several pool threads, so the counts and the thread set are updated
    // under the mutex.
    auto count = [&](const MTLKernelArguments&, const MTLThreadRect& rect) {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        for (std::size_t y = rect.y0; y < rect.y1; ++y)
            for (std::size_t x = rect.x0; x < rect.x1; ++x)
                ++visits[y * 48 + x];
    };
    auto state = device->newComputePipelineStateWithFunction(MTLFunction::makeKernel("count", count));
    auto buffer = device->newCommandQueue()->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(state);
    encoder->dispatchThreadgroups(MTLSizeMake(3, 4, 1), MTLSizeMake(16, 16, 1));
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();

    for (int v : visits)
        ASSERT_EQ(v, 1);
    // The number of distinct calling threads may not exceed parallelThreadCount.
    EXPECT_LE(threads.size(), device->parallelThreadCount());
}

// With no pipeline state set, the dispatch has no kernel to run, yet the buffer is still expected
// to complete.
TEST(MTLComputeCommandEncoder, DispatchWithoutPipelineStateDoesNothing)
{
    auto device = MTLCreateSystemDefaultDevice();
    auto buffer = device->newCommandQueue()->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    encoder->dispatchThreadgroups(MTLSizeMake(1, 1, 1), MTLSizeMake(16, 16, 1));
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(buffer->status(), MTLCommandBufferStatusCompleted);
}

TEST(MTLKernelArguments, FloatReadsFallBackWhenTheBufferIsMissingOrShort)
{
    MTLKernelArguments arguments;
    std::vector<float> values { 1.5f, 2.5f, 3.5f };
    // Three floats (12 bytes) are bound at slot 3 with byte offset 4. Element 0 reads bytes 4–7
    // (2.5) and element 1 reads bytes 8–11 (3.5). Element 2 would need bytes 12–15, past the end,
    // so the fallback −1 comes back.
    arguments.setBuffer(3, MTLBuffer::make(values.data(), 12), 4);
    EXPECT_FLOAT_EQ(arguments.floatAt(3, 0, -1), 2.5f);
    EXPECT_FLOAT_EQ(arguments.floatAt(3, 1, -1), 3.5f);
    EXPECT_FLOAT_EQ(arguments.floatAt(3, 2, -1), -1);
    // Slot 4 is unbound and slot 99 is out of range; both give the fallback.
    EXPECT_FLOAT_EQ(arguments.floatAt(4, 0, -1), -1);
    EXPECT_FLOAT_EQ(arguments.floatAt(99, 0, -1), -1);
    // An offset of 40 into a 12-byte buffer leaves no readable length, and an unbound texture slot
    // reads as null.
    arguments.setBuffer(5, MTLBuffer::make(values.data(), 12), 40);
    EXPECT_EQ(arguments.bufferLength(5), 0u);
    EXPECT_EQ(arguments.texture(40), nullptr);
}

TEST(MTLBuffer, StartsZeroedAndRefusesZeroLength)
{
    auto device = MTLCreateSystemDefaultDevice();
    // A 32-byte buffer is expected zero-filled; a zero-length request gives null.
    auto buffer = device->newBufferWithLength(32);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), 32u);
    auto* bytes = static_cast<const std::uint8_t*>(buffer->contents());
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_FALSE(device->newBufferWithLength(0));
}
