/*
 * Pins down VSContext's frame bookkeeping: the state it starts in, how offered frames are taken or
 * skipped while one is open, how a new size resets its textures, how pooled textures are reused,
 * what prev and closeFrame leave behind, how named buffers are filled, what it prints when
 * released, and how lent textures leave and rejoin the pool. Each test builds its own context on
 * the default device and feeds it frames from makeFrame or identity-only records, checking printed
 * diagnostics through PrintedLines.
 */
#include "EngineTestSupport.h"

#include "Metal/MTLBuffer.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTextureDescriptor.h"

#include <gtest/gtest.h>

using tavik::VSContext;
using tavik::VSTexture;

namespace {

// Reduces textures to their identities so stacks can be compared as plain lists.
std::vector<int> identities(const std::vector<VSTexture>& textures)
{
    std::vector<int> result;
    for (const auto& texture : textures)
        result.push_back(texture.identity);
    return result;
}

}

TEST(VSContext, StartsEmptyAtOneByOne)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    EXPECT_EQ(context.pixelFormat(), 80u);
    EXPECT_EQ(context.width(), 1);
    EXPECT_EQ(context.height(), 1);
    EXPECT_EQ(context.threadGroupSize(), MTLSizeMake(16, 16, 1));
    // A 1 × 1 frame needs one 16 × 16 group.
    EXPECT_EQ(context.threadGroupCount(), MTLSizeMake(1, 1, 1));
    EXPECT_FALSE(context.hasUpdate());
    EXPECT_FALSE(context.textureOut());
    EXPECT_TRUE(context.commandQueue());
    EXPECT_TRUE(context.stack().empty());
}

TEST(VSContext, FirstFrameOfANewSizeConfiguresDescriptorAndThreadgroups)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto frame = makeFrame(1920, 1080, {});
    context.set(frame, nullptr);
    // Groups round up: 1920 / 16 = 120 and 1080 / 16 = 67.5, so 68.
    EXPECT_EQ(context.threadGroupCount(), MTLSizeMake(120, 68, 1));
    EXPECT_EQ(context.width(), 1920);
    EXPECT_EQ(context.height(), 1080);
    const auto& descriptor = *context.descriptor();
    EXPECT_EQ(descriptor.textureType(), MTLTextureType2D);
    EXPECT_EQ(descriptor.pixelFormat(), 80u);
    EXPECT_EQ(descriptor.width(), 1920u);
    EXPECT_EQ(descriptor.height(), 1080u);
    EXPECT_EQ(descriptor.usage(), 3u);
    ASSERT_EQ(context.stack().size(), 1u);
    // The offered frame sits on the stack with identity -1, outside the pool's numbering.
    EXPECT_EQ(context.stack()[0].identity, -1);
    EXPECT_EQ(context.stack()[0].texture, frame);
    EXPECT_EQ(context.sourceTexture()->texture, frame);
    EXPECT_TRUE(context.hasUpdate());
    // Every offer counts, taken or not.
    EXPECT_EQ(context.frameCount(), 1);
}

TEST(VSContext, FrameOfferedBeforeTheLastIsClosedIsSkippedThenTakenAfter)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto first = makeFrame(4, 4, {});
    auto second = makeFrame(4, 4, {});
    context.set(first, nullptr);
    // Offered while the first frame is still open, so skipped: two offers, one skipped, and the
    // first frame stays the source.
    context.set(second, nullptr);
    EXPECT_EQ(context.skippedFrameCount(), 1);
    EXPECT_EQ(context.frameCount(), 2);
    ASSERT_EQ(context.stack().size(), 1u);
    EXPECT_EQ(context.stack()[0].texture, first);
    EXPECT_EQ(context.sourceTexture()->texture, first);

    context.closeFrame();
    // Once the frame is closed the same texture is taken, and the skip count is unchanged.
    context.set(second, nullptr);
    EXPECT_EQ(context.skippedFrameCount(), 1);
    EXPECT_EQ(context.frameCount(), 3);
    ASSERT_EQ(context.stack().size(), 1u);
    EXPECT_EQ(context.stack()[0].texture, second);
}

TEST(VSContext, SizeChangeEmptiesStackPoolAndPrevsEvenWhenTheFrameIsSkipped)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto first = makeFrame(4, 4, {});
    context.set(first, nullptr);
    // Pool textures 0 and 1 go onto the stack above the source.
    context.push(context.get());
    context.push(context.get());
    // Closing moves the source, 0 and 1 into prevs, so making the output needs a third pool
    // texture.
    context.closeFrame();
    context.set(makeFrame(4, 4, {}), nullptr);
    context.setTextureOut(context.get());
    EXPECT_EQ(context.pool().size(), 3u);
    EXPECT_EQ(context.prevs().size(), 3u);

    auto larger = makeFrame(40, 20, {});
    // The first 4 × 4 frame is still open, so this offer is skipped, yet its new size still clears
    // the textures.
    context.set(larger, nullptr);
    EXPECT_EQ(context.skippedFrameCount(), 1);
    EXPECT_TRUE(context.stack().empty());
    EXPECT_TRUE(context.pool().empty());
    EXPECT_TRUE(context.prevs().empty());
    EXPECT_EQ(context.width(), 40);
    // 40 / 16 = 2.5 and 20 / 16 = 1.25, rounded up to 3 by 2.
    EXPECT_EQ(context.threadGroupCount(), MTLSizeMake(3, 2, 1));
    // Being skipped, the larger frame did not become the source.
    EXPECT_NE(context.sourceTexture()->texture, larger);
    // The output texture outlives the reset.
    EXPECT_TRUE(context.textureOut());

    // The next pool texture has the new size.
    auto made = context.get();
    // With the pool emptied, numbering restarts at 0 and new textures take the new size.
    EXPECT_EQ(made.identity, 0);
    EXPECT_EQ(made.texture->width(), 40u);
    EXPECT_EQ(made.texture->height(), 20u);
}

TEST(VSContext, GetReusesFreeTexturesAndMakesOnlyWhenAllAreInUse)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    context.set(makeFrame(8, 8, {}), nullptr);
    // An empty stack, so only what the test pushes counts as in use.
    context.stack().clear();
    std::vector<std::string> printed;
    {
        PrintedLines lines;
        auto a = context.get();
        // Texture 0 is not on the stack yet, so it is still free and is handed out again.
        auto again = context.get();
        EXPECT_EQ(a.identity, 0);
        EXPECT_EQ(again.identity, 0);
        EXPECT_EQ(again.texture, a.texture);
        context.push(a);
        context.push(context.get());
        context.push(context.get());
        // Pool of three: 0 and 2 on the stack, 1 the output a host still writes.
        context.setTextureOut(context.stack()[1]);
        context.stack().erase(context.stack().begin() + 1);
        // All three pool textures are in use, two on the stack and one as output, so a fourth is
        // made.
        auto fourth = context.get();
        EXPECT_EQ(fourth.identity, 3);
        EXPECT_EQ(context.pool().size(), 4u);
        EXPECT_EQ(fourth.texture->pixelFormat(), 80u);
        // Leftovers of the previous frame are in use as well.
        context.prevs().push_back(fourth);
        // A texture kept among prevs counts as in use, so a fifth is made.
        EXPECT_EQ(context.get().identity, 4);
        context.setTextureOut(std::nullopt);
        // Clearing the output frees texture 1, the lowest free one.
        EXPECT_EQ(context.get().identity, 1);
        printed = lines.take();
    }
    // One line for each texture made, five in all; reuse prints nothing.
    EXPECT_EQ(printed, (std::vector<std::string> { "VSContext:get, making a new Texture 0",
                           "VSContext:get, making a new Texture 1", "VSContext:get, making a new Texture 2",
                           "VSContext:get, making a new Texture 3", "VSContext:get, making a new Texture 4" }));
}

TEST(VSContext, PrevHandsOutLeftoversLastFirstThenTheSourceFrame)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto source = makeFrame(2, 2, {});
    context.set(source, nullptr);
    context.prevs() = { record(4) };
    PrintedLines lines;
    // The last leftover comes first.
    auto first = context.prev();
    // With no leftovers left, prev prints its message and returns the source frame.
    auto second = context.prev();
    EXPECT_EQ(lines.take(), (std::vector<std::string> { "VSContext: prev returning source" }));
    EXPECT_EQ(first->identity, 4);
    EXPECT_EQ(second->identity, -1);
    EXPECT_EQ(second->texture, source);
}

TEST(VSContext, PrevWithoutAnySourceFrameGivesNothing)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    PrintedLines lines;
    // No frame was ever offered, so the same message is printed and the result is empty.
    auto none = context.prev();
    EXPECT_EQ(lines.take(), (std::vector<std::string> { "VSContext: prev returning source" }));
    EXPECT_FALSE(none);
}

TEST(VSContext, ClosingAFrameKeepsWhatWasLeftBelowTheResult)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    context.set(makeFrame(2, 2, {}), nullptr);
    context.push(record(0));
    context.push(record(1));
    // Pops the top record, identity 1; closing keeps only what lay below it.
    context.pop();
    context.closeFrame();
    EXPECT_FALSE(context.hasUpdate());
    EXPECT_TRUE(context.stack().empty());
    // The source and record 0 move to prevs, bottom first.
    EXPECT_EQ(identities(context.prevs()), (std::vector<int> { -1, 0 }));
}

TEST(VSContext, NamedBuffersReceiveTheirKeysValuesWhenLongEnough)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto device = context.device();
    auto first = device->newBufferWithLength(16);
    auto second = device->newBufferWithLength(32);
    auto shortOne = device->newBufferWithLength(4);
    auto other = device->newBufferWithLength(16);
    std::vector<float> seed { 7, 7, 7, 7 };
    // Seven in all four floats, so the test can see which ones an update overwrites.
    std::memcpy(first->contents(), seed.data(), 16);
    {
        PrintedLines lines;
        context.registerNamedBuffer("W", first);
        // Three buffers under one name, each registration printing a line.
        context.registerNamedBuffer("W", second);
        context.registerNamedBuffer("W", shortOne);
        context.registerNamedBuffer("other", other);
        EXPECT_EQ(lines.take(), (std::vector<std::string> { "VSContext:registerNamedBuffer W",
                                    "VSContext:registerNamedBuffer W", "VSContext:registerNamedBuffer W",
                                    "VSContext:registerNamedBuffer other" }));
    }
    // Every buffer under W gets the two values at its start; a key with no buffer is ignored.
    context.updateNamedBuffers({ { "W", { 0.5f, 1.5f } }, { "nobody", { 3 } } });
    // Four floats fit: the first two are overwritten and the rest keep the seed.
    EXPECT_EQ(bufferFloats(*first), (std::vector<float> { 0.5f, 1.5f, 7, 7 }));
    EXPECT_EQ(bufferFloats(*second), (std::vector<float> { 0.5f, 1.5f, 0, 0, 0, 0, 0, 0 }));
    // Four bytes hold one float, fewer than the two values, so this buffer is left alone.
    EXPECT_EQ(bufferFloats(*shortOne), (std::vector<float> { 0 }));
    EXPECT_EQ(bufferFloats(*other), (std::vector<float> { 0, 0, 0, 0 }));

    // Neither empty values for W nor an empty update changes the buffers.
    context.updateNamedBuffers({ { "W", {} } });
    context.updateNamedBuffers({});
    EXPECT_EQ(bufferFloats(*first), (std::vector<float> { 0.5f, 1.5f, 7, 7 }));
}

TEST(VSContext, ReleasedContextPrintsItsFrameSkipRate)
{
    PrintedLines lines;
    {
        VSContext context(MTLCreateSystemDefaultDevice());
        auto frame = makeFrame(2, 2, {});
        context.set(frame, nullptr);
        context.set(frame, nullptr);
        context.set(frame, nullptr);
        context.closeFrame();
        context.set(frame, nullptr);
        context.set(frame, nullptr);
    }
    // Offers 1 and 4 were taken and 2, 3 and 5 skipped: 3 of 5, so 0.6.
    EXPECT_EQ(lines.take(), (std::vector<std::string> { "VSContext:frame skip rate =  3 5 0.6" }));
}

TEST(VSContext, ReleasedContextThatSawNoFrameReportsNotANumber)
{
    PrintedLines lines;
    { VSContext context(MTLCreateSystemDefaultDevice()); }
    // No offers: 0 of 0 prints as nan.
    EXPECT_EQ(lines.take(), (std::vector<std::string> { "VSContext:frame skip rate =  0 0 nan" }));
}

// A result lent to another thread leaves the pool until it is given back, then serves again;
// the source frame, never the pool's, is only passed through.
TEST(VSContext, LentTexturesLeaveThePoolUntilGivenBack)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto frame = makeFrame(8, 4, {});
    context.set(frame, nullptr);
    VSTexture result = context.get();
    context.push(result);
    // The result becomes the output, leaving the stack.
    context.setTextureOut(context.pop());
    context.closeFrame();

    // Lending hands out the result's texture and fills its pool slot with a new texture of the
    // frame's 8-point width.
    auto lent = context.lend(result);
    ASSERT_EQ(lent, result.texture);
    ASSERT_EQ(context.pool().size(), 1u);
    auto replacement = context.pool()[0].texture;
    EXPECT_NE(replacement, lent);
    EXPECT_EQ(replacement->width(), 8u);

    // Kept aside for reuse, not put straight back into the slot.
    context.giveBack(lent);
    auto secondResult = context.pool()[0];
    // Lending the replacement fills the slot with the given-back texture instead of a new one.
    EXPECT_EQ(context.lend(secondResult), replacement);
    EXPECT_EQ(context.pool()[0].texture, lent) << "the given-back texture takes the slot instead of a new one";

    // The source frame is handed out as it is, and the pool keeps its slot.
    EXPECT_EQ(context.lend(*context.sourceTexture()), frame);
    EXPECT_EQ(context.pool()[0].texture, lent);
    // The source was never the pool's, and lent is already back in the slot, so neither of these
    // is kept for reuse.
    context.giveBack(frame);
    context.giveBack(lent);
    // Neither the source nor a texture back in the pool is given out twice.
    EXPECT_EQ(context.lend(context.pool()[0]), lent);
    EXPECT_NE(context.pool()[0].texture, frame);
    EXPECT_NE(context.pool()[0].texture, lent);
}
