/*
 * Runs each node kind against a VSContext on its own. VSController rearranges the texture stack
 * and is handed a null command buffer. VSFilter pops its inputs from the top of the stack, binds
 * them ahead of its destination and parameter buffers, and pushes a texture taken from the pool.
 * VSMPSFilter wraps a performance-shader kernel built from named settings. The helpers turn a
 * stack into identity numbers, run one node on a fresh command buffer and block until it finishes,
 * and copy float lists into device buffers. The expectations cover input order, short stacks, how
 * failed builds are reported and that the source texture is left unchanged.
 */
#include "EngineTestSupport.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"
#include "MetalPerformanceShaders/MPSImageSobel.h"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

// Lists the identity of each stack entry from bottom to top, since the top is the last element, so
// whole stacks compare as int lists.
std::vector<int> identities(const std::vector<VSTexture>& textures)
{
    std::vector<int> result;
    for (const auto& texture : textures)
        result.push_back(texture.identity);
    return result;
}

// Commits and blocks, so that probe records, pool contents and pixel reads after the call see
// finished work.
void encodeAndWait(const VSNode& node, VSContext& context)
{
    auto buffer = context.commandQueue()->commandBuffer();
    node.encode(buffer, context);
    buffer->commit();
    buffer->waitUntilCompleted();
}

// Copies the floats into a new device buffer of exactly their byte size.
std::shared_ptr<MTLBuffer> floats(VSContext& context, std::vector<float> values)
{
    return context.device()->newBufferWithBytes(values.data(), values.size() * sizeof(float));
}

}

TEST(VSController, RearrangesTheStackAsNamed)
{
    struct Case {
        const char* name;
        std::vector<int> before;
        std::vector<int> after;
    };
    // Each case gets a fresh context. fork copies the top, swap exchanges the top two, discard
    // drops the top, and shift moves the top to the bottom ({7, 8, 9} becomes {9, 7, 8}). swap
    // with a single entry leaves the stack empty, and every control on an empty stack leaves it
    // empty.
    for (const Case& c : std::initializer_list<Case> {
             { "fork", { 7 }, { 7, 7 } },
             { "fork", {}, {} },
             { "swap", { 7, 8 }, { 8, 7 } },
             { "swap", { 6, 7, 8 }, { 6, 8, 7 } },
             { "swap", { 7 }, {} },
             { "swap", {}, {} },
             { "discard", { 7, 8 }, { 7 } },
             { "discard", {}, {} },
             { "shift", { 7, 8, 9 }, { 9, 7, 8 } },
             { "shift", {}, {} },
         }) {
        VSContext context(MTLCreateSystemDefaultDevice());
        for (int identity : c.before)
            context.push(record(identity));
        auto node = VSController::make(c.name);
        ASSERT_TRUE(node) << c.name;
        // Controllers only rearrange the stack, so no command buffer is needed.
        node->encode(nullptr, context);
        EXPECT_EQ(identities(context.stack()), c.after) << c.name;
    }
    // Names must match exactly, case included. repeat is not a controller, because the script
    // expands it.
    EXPECT_FALSE(VSController::make("repeat"));
    EXPECT_FALSE(VSController::make("Fork"));
}

TEST(VSController, PreviousPushesLastFramesLeftoverOrTheSourceInTheFirstFrame)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto source = makeFrame(2, 2, {});
    // set puts the source on the stack with identity -1.
    context.set(source, nullptr);
    std::vector<std::string> printed;
    {
        PrintedLines lines;
        // With no previous frames recorded, previous prints a notice and pushes the source a
        // second time, which gives the two -1 entries.
        VSController::make("previous")->encode(nullptr, context);
        printed = lines.take();
    }
    EXPECT_EQ(printed, (std::vector<std::string> { "VSContext: prev returning source" }));
    EXPECT_EQ(identities(context.stack()), (std::vector<int> { -1, -1 }));

    // Once prevs holds a record, previous pushes that record instead of the source.
    context.prevs() = { record(3) };
    VSController::make("previous")->encode(nullptr, context);
    EXPECT_EQ(identities(context.stack()), (std::vector<int> { -1, -1, 3 }));
}

TEST(VSFilter, TwoSourceKernelTakesTheTopFirstAndWritesAFreshTexture)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto x = makeFrame(4, 4, {});
    context.set(x, nullptr);
    // In a fresh context the first pool texture has identity 0. y takes it, so the kernel's
    // destination becomes identity 1.
    auto y = context.get();
    context.push(y);   // stack [X, Y], Y on top
    auto parameter = floats(context, { 0.25f, 0, 0, 0 });
    auto node = VSFilter::make("probe2", { parameter }, 2, context);
    ASSERT_TRUE(node);
    encodeAndWait(*node, context);

    ProbeRecord seen = lastProbe();
    ASSERT_EQ(context.stack().size(), 1u);
    VSTexture made = context.stack()[0];
    EXPECT_EQ(made.identity, 1);
    // Inputs are bound top first: y in slot 0, x in slot 1, then the destination, and slot 3 stays
    // empty.
    EXPECT_EQ(seen.textures[0], y.texture.get());
    EXPECT_EQ(seen.textures[1], x.get());
    EXPECT_EQ(seen.textures[2], made.texture.get());
    EXPECT_EQ(seen.textures[3], nullptr);
    // Buffer numbers continue after the texture numbers.
    for (std::size_t unused : { 0, 1, 2 })
        EXPECT_EQ(seen.bufferLengths[unused], 0u);
    // Two sources and one destination fill texture slots 0 to 2, so the only parameter buffer is
    // bound at index 3.
    EXPECT_EQ(seen.buffers[3], (std::vector<float> { 0.25f, 0, 0, 0 }));
}

TEST(VSFilter, ForkedInputIsConsumedOnceAndInputsThatRunOutStayUnbound)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto x = makeFrame(4, 4, {});
    context.set(x, nullptr);
    // fork leaves [X, X]. probe1 pops one copy and pushes its result, pool identity 0, giving {-1,
    // 0}.
    VSController::make("fork")->encode(nullptr, context);
    auto one = VSFilter::make("probe1", {}, 1, context);
    encodeAndWait(*one, context);
    EXPECT_EQ(identities(context.stack()), (std::vector<int> { -1, 0 }));

    // Three inputs wanted, two on the stack: the third stays unbound, the result is still pushed.
    auto three = VSFilter::make("probe3", {}, 3, context);
    // probe3 pops 0 and then X, finds nothing for its third input, and writes to the next pool
    // texture, identity 1, in slot 3.
    encodeAndWait(*three, context);
    ProbeRecord seen = lastProbe();
    EXPECT_EQ(seen.textures[0], context.pool()[0].texture.get());
    EXPECT_EQ(seen.textures[1], x.get());
    EXPECT_EQ(seen.textures[2], nullptr);
    EXPECT_EQ(seen.textures[3], context.pool()[1].texture.get());
    EXPECT_EQ(identities(context.stack()), (std::vector<int> { 1 }));
}

TEST(VSFilter, MissingKernelOrOneThatCannotRunIsReportedAndNotBuilt)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    std::vector<std::string> printed;
    {
        PrintedLines lines;
        // Each failure returns null and prints one line. The cases are a name with no function, a
        // function that gives no compute pipeline, and a negative source count.
        EXPECT_FALSE(VSFilter::make("missingKernel", {}, 1, context));
        EXPECT_FALSE(VSFilter::make("vertexOnly", {}, 1, context));
        EXPECT_FALSE(VSFilter::make("probe1", {}, -1, context));
        printed = lines.take();
    }
    EXPECT_EQ(printed, (std::vector<std::string> { "### VSScript:makeNode failed to create kernel missingKernel",
                                "### VSScript:makeNode failed to create pipeline state vertexOnly",
                                "### VSScript:makeNode invalid source count probe1" }));
}

TEST(VSFilter, KernelWritesEveryPixelOfAFrameThatIsNoMultipleOfTheGroupSize)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    // 37 by 19 is no multiple of the group size, so the columns at x 36 and the row at y 18 lie in
    // partly filled groups.
    context.set(makeFrame(37, 19, { 0.2f, 0.4f, 0.8f, 1.0f }), nullptr);
    // Gain factors {2, 0.5, 1} scale {0.2, 0.4, 0.8} to {0.4, 0.2, 0.8}, which is what every
    // sampled pixel must read.
    auto node = VSFilter::make("gain", { floats(context, { 2.0f, 0.5f, 1.0f, 0 }) }, 1, context);
    ASSERT_TRUE(node);
    encodeAndWait(*node, context);
    auto result = context.pop();
    for (std::size_t y : { 0, 9, 18 }) {
        for (std::size_t x : { 0, 20, 36 }) {
            mtl::float4 c = pixelAt(*result->texture, x, y);
            EXPECT_NEAR(c.r, 0.4f, 1.0f / 255);
            EXPECT_NEAR(c.g, 0.2f, 1.0f / 255);
            EXPECT_NEAR(c.b, 0.8f, 1.0f / 255);
        }
    }
}

TEST(VSMPSFilter, IsBuiltOnlyForItsNamesWithSettingsOfTheRightLength)
{
    auto device = MTLCreateSystemDefaultDevice();
    using Settings = std::map<std::string, std::vector<float>>;
    // Only gaussian_blur with exactly one sigma, sobel_mps with exactly three weight values, and
    // laplacian with no settings build. A wrong length, an absent key, a wrong key or another name
    // gives null.
    auto blur = VSMPSFilter::make("gaussian_blur", Settings { { "sigma", { 3 } } }, device);
    ASSERT_TRUE(blur);
    // The reference dynamic_cast throws bad_cast if the wrapped kernel is of another kind, so this
    // also checks which kernel was made.
    EXPECT_FLOAT_EQ(dynamic_cast<MPSImageGaussianBlur&>(*blur->kernel()).sigma(), 3);
    auto sobel = VSMPSFilter::make("sobel_mps", Settings { { "weight", { 0.1f, 0.2f, 0.7f } } }, device);
    ASSERT_TRUE(sobel);
    EXPECT_EQ(dynamic_cast<MPSImageSobel&>(*sobel->kernel()).colorTransform(), (std::array<float, 3> { 0.1f, 0.2f, 0.7f }));
    EXPECT_TRUE(VSMPSFilter::make("laplacian", {}, device));

    EXPECT_FALSE(VSMPSFilter::make("gaussian_blur", Settings { { "sigma", { 1, 2 } } }, device));
    EXPECT_FALSE(VSMPSFilter::make("gaussian_blur", {}, device));
    EXPECT_FALSE(VSMPSFilter::make("sobel_mps", Settings { { "weight", { 1, 1 } } }, device));
    EXPECT_FALSE(VSMPSFilter::make("sobel_mps", Settings { { "sigma", { 1, 1, 1 } } }, device));
    EXPECT_FALSE(VSMPSFilter::make("gain", Settings { { "sigma", { 1 } } }, device));
}

TEST(VSMPSFilter, BlurOnAnEmptyStackEncodesAndPushesNothing)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto node = VSMPSFilter::make("gaussian_blur", { { "sigma", { 2 } } }, context.device());
    auto buffer = context.commandQueue()->commandBuffer();
    quietly([&] { node->encode(buffer, context); return 0; });
    EXPECT_TRUE(context.stack().empty());
    EXPECT_EQ(context.pool().size(), 1u);   // its destination stays free in the pool
    buffer->commit();
    buffer->waitUntilCompleted();
}

TEST(VSMPSFilter, FiltersTheTopIntoAFreshTexture)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto frame = makeFrame(6, 6, {});
    mtl::write(*frame, 2, 3, { 0, 0.4f, 0, 1 });   // green spot
    context.set(frame, nullptr);
    // The source is popped and the result lands in the first pool texture, identity 0.
    encodeAndWait(*VSMPSFilter::make("laplacian", {}, context.device()), context);
    ASSERT_EQ(identities(context.stack()), (std::vector<int> { 0 }));
    auto result = context.stack()[0].texture;
    // The test expects the pixel next to the spot to pick up its 0.4 and the spot itself to read 0
    // after the Laplacian.
    EXPECT_NEAR(pixelAt(*result, 2, 2).g, 0.4f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*result, 2, 3).g, 0.0f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*frame, 2, 3).g, 0.4f, 1.0f / 255);   // the source is untouched
}
