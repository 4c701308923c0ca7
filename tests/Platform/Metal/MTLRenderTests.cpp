/*
 * Tests the software render path. A vertex function turns vertex bytes into clip-space positions
 * and varyings, and triangles are rasterised into a BGRA8 target at pixel centres. A per-pixel
 * fragment function or a per-row span function then writes the colour. Drawing owns a device, a
 * target and a pipeline state; each draw clears to blue, encodes one draw call, commits and waits,
 * so pixels can be read right after. The tests cover coverage without seams or double shading, the
 * clear colour outside triangles, span arguments, degenerate input, pipeline validation,
 * presentation order and instancing.
 */
#include "Metal/Metal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <cstring>

namespace {

// Vertices of two floats each: clip-space x and y; the varyings carry them on.
MTLVertexOut passThrough(const MTLRenderArguments& arguments, std::size_t vertexID, std::size_t)
{
    // A vertex whose two floats would run past vertexLength falls back to (0, 0) instead of
    // reading beyond the bytes.
    float xy[2] = { 0, 0 };
    if ((vertexID + 1) * sizeof xy <= arguments.vertexLength)
        std::memcpy(xy, arguments.vertexBytes + vertexID * sizeof xy, sizeof xy);
    // The position gets z = 0 and w = 1; the varyings repeat x and y so the span test can check
    // interpolation. The instance argument is ignored.
    return { { xy[0], xy[1], 0, 1 }, { xy[0], xy[1], 0, 0 } };
}

struct Drawing {
    std::shared_ptr<MTLDevice> device = MTLCreateSystemDefaultDevice();
    std::shared_ptr<MTLTexture> target;
    std::shared_ptr<MTLRenderPipelineState> state;
    // Fragments run on several device threads at once.
    std::atomic<int> fragments { 0 };

    Drawing(std::size_t width, std::size_t height)
    {
        target = device->newTextureWithDescriptor(*MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height));
        MTLRenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = MTLFunction::makeVertex("v", passThrough);
        // The fragment returns RGBA (1, 0.5, 0, 1); stored as BGRA8 it becomes the drawn bytes {0,
        // 128, 255, 255}, with 0.5 × 255 = 127.5 rounding to 128.
        descriptor.fragmentFunction = MTLFunction::makeFragment("f", [this](const MTLRenderArguments&, const std::array<float, 4>&) {
            ++fragments;
            return std::array<float, 4> { 1, 0.5f, 0, 1 };
        });
        descriptor.colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
        state = device->newRenderPipelineStateWithDescriptor(descriptor);
    }

    // Each call uses a new queue and buffer, clears the target, draws xy.size() / 2 vertices and
    // blocks until the work is done.
    void draw(const std::vector<float>& xy, std::size_t instances = 1)
    {
        auto buffer = device->newCommandQueue()->commandBuffer();
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].texture = target;
        // The clear colour RGBA (0, 0, 1, 1) is stored as BGRA {255, 0, 0, 255}, the cleared
        // constant.
        pass.colorAttachments[0].clearColor = MTLClearColorMake(0, 0, 1, 1);
        auto encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        encoder->setRenderPipelineState(state);
        encoder->setVertexBytes(xy.data(), xy.size() * sizeof(float), 0);
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, xy.size() / 2, instances);
        encoder->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
    }

    std::array<std::uint8_t, 4> pixel(std::size_t x, std::size_t y) const
    {
        std::array<std::uint8_t, 4> bgra;
        // Pixels are 4 bytes each, located through row(y) so any row padding is respected.
        std::memcpy(bgra.data(), target->row(y) + x * 4, 4);
        return bgra;
    }
};

const std::array<std::uint8_t, 4> drawn { 0, 128, 255, 255 };
const std::array<std::uint8_t, 4> cleared { 255, 0, 0, 255 };

}

// A second instance that repeats the first would write the same values again: it is drawn once.
TEST(MTLRenderCommandEncoder, TwoTrianglesFillTheirQuadWithoutSeamOrOverlapAndARepeatedInstanceOnce)
{
    // For each size, two triangles share the diagonal of the full clip square. Exactly width ×
    // height fragments means pixels on the shared edge are shaded once and the identical second
    // instance adds none. In the 1 × 1 case, the one pixel centre lies on that diagonal.
    for (auto [width, height] : { std::pair { 7u, 5u }, std::pair { 64u, 48u }, std::pair { 1u, 1u } }) {
        Drawing drawing(width, height);
        ASSERT_TRUE(drawing.state);
        drawing.draw({ -1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1 }, 2);
        EXPECT_EQ(drawing.fragments, static_cast<int>(width * height)) << width << "x" << height;
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                ASSERT_EQ(drawing.pixel(x, y), drawn) << x << "," << y;
    }
}

TEST(MTLRenderCommandEncoder, PixelsOutsideTheTrianglesKeepTheClearColour)
{
    // Clip −0.5 to 0.5 maps to pixel coordinates 2 to 6 on 8 pixels, so columns and rows 2–5 have
    // their centres inside: 4 × 4 = 16 fragments.
    Drawing drawing(8, 8);
    // The middle half in both directions: pixel centres 2.5 … 5.5.
    drawing.draw({ -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f });
    EXPECT_EQ(drawing.fragments, 16);
    EXPECT_EQ(drawing.pixel(2, 2), drawn);
    EXPECT_EQ(drawing.pixel(5, 5), drawn);
    // Pixels (1, 2) and (6, 5) lie just outside the covered square on either side.
    EXPECT_EQ(drawing.pixel(1, 2), cleared);
    EXPECT_EQ(drawing.pixel(6, 5), cleared);
    EXPECT_EQ(drawing.pixel(0, 0), cleared);
}

TEST(MTLRenderCommandEncoder, ASpanFragmentGetsEachRowsRunWithItsStartingVaryingsAndTheirStep)
{
    Drawing drawing(8, 8);
    struct Run {
        std::size_t x, y, count;
        float u, du;
    };
    std::mutex mutex;
    std::vector<Run> runs;
    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = MTLFunction::makeVertex("v", passThrough);
    // The span function gets a pointer into the target, a pixel count, and the varyings at the
    // first pixel with their per-pixel step; it records them and paints the run itself.
    descriptor.fragmentFunction = MTLFunction::makeFragmentSpan("s", [&](const MTLRenderArguments&, const MTLFragmentSpan& span) {
        // The run's position comes from its byte offset from row 0: x is the remainder within a
        // row divided by 4 bytes, and y is the number of whole rows.
        std::ptrdiff_t offset = span.pixels - drawing.target->row(0);
        std::lock_guard lock(mutex);
        runs.push_back({ static_cast<std::size_t>(offset) % drawing.target->bytesPerRow() / 4,
            static_cast<std::size_t>(offset) / drawing.target->bytesPerRow(), span.count, span.varyings[0], span.step[0] });
        for (std::size_t i = 0; i < span.count; ++i)
            std::memcpy(span.pixels + i * 4, drawn.data(), 4);
    });
    descriptor.colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
    drawing.state = drawing.device->newRenderPipelineStateWithDescriptor(descriptor);
    // The middle half as two triangles: one run of four pixels on each of rows 2 to 5, the
    // first pixel centre at x = 2.5 (clip-space -0.375), a quarter further per pixel.
    drawing.draw({ -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f });
    std::map<std::size_t, std::size_t> coveredPerRow;
    for (const Run& run : runs) {
        // A row may be split between the two triangles, so counts are summed per row before
        // comparing.
        coveredPerRow[run.y] += run.count;
        // The first varying is clip-space x at the pixel centre, −1 + (x + 0.5) × 2 / 8. For x = 2
        // that is −0.375, and each further pixel adds 2 / 8 = 0.25.
        EXPECT_NEAR(run.u, -1 + (static_cast<float>(run.x) + 0.5f) / 4, 1e-5) << run.x << "," << run.y;
        EXPECT_NEAR(run.du, 0.25f, 1e-5);
    }
    EXPECT_EQ(coveredPerRow, (std::map<std::size_t, std::size_t> { { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 4 } }));
    EXPECT_EQ(drawing.pixel(2, 2), drawn);
    EXPECT_EQ(drawing.pixel(1, 2), cleared);
    EXPECT_EQ(drawing.pixel(6, 5), cleared);
}

TEST(MTLRenderCommandEncoder, DegenerateOrNonFiniteTrianglesAndShortVertexBytesDrawNothing)
{
    Drawing drawing(8, 8);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Collinear vertices, a NaN coordinate and only two vertices must all yield no fragment,
    // leaving the clear colour.
    drawing.draw({ -1, -1, 1, 1, 0, 0 });            // a line
    drawing.draw({ nan, -1, 1, -1, -1, 1 });          // not a number
    drawing.draw({ -1, -1, 1, -1 });                  // two vertices only
    EXPECT_EQ(drawing.fragments, 0);
    EXPECT_EQ(drawing.pixel(4, 4), cleared);
}

// Only the first case is valid. A kernel in either stage, a missing vertex function or an invalid
// attachment format must each give null, with the error streamed on failure.
TEST(MTLDevice, RenderPipelineNeedsAVertexAndAFragmentFunctionAndAFormatItDrawsInto)
{
    auto device = MTLCreateSystemDefaultDevice();
    auto vertex = MTLFunction::makeVertex("v", passThrough);
    auto fragment = MTLFunction::makeFragment("f", [](const MTLRenderArguments&, const std::array<float, 4>&) {
        return std::array<float, 4> {};
    });
    auto kernel = MTLFunction::makeKernel("k", [](const MTLKernelArguments&, const MTLThreadRect&) { });
    struct Case {
        std::shared_ptr<MTLFunction> vertex, fragment;
        MTLPixelFormat format;
        bool made;
    };
    for (const Case& c : { Case { vertex, fragment, MTLPixelFormatBGRA8Unorm, true },
             Case { kernel, fragment, MTLPixelFormatBGRA8Unorm, false },
             Case { vertex, kernel, MTLPixelFormatBGRA8Unorm, false },
             Case { nullptr, fragment, MTLPixelFormatBGRA8Unorm, false },
             Case { vertex, fragment, MTLPixelFormatInvalid, false } }) {
        MTLRenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = c.vertex;
        descriptor.fragmentFunction = c.fragment;
        descriptor.colorAttachments[0].pixelFormat = c.format;
        std::string error;
        EXPECT_EQ(device->newRenderPipelineStateWithDescriptor(descriptor, &error) != nullptr, c.made) << error;
    }
}

TEST(MTLCommandBuffer, PresentsADrawableAfterTheDrawingBeforeItsCompletedHandlers)
{
    // A drawable that logs when presented, so presentation can be ordered against the encoded work
    // and the completed handler.
    struct Recorder : MTLDrawable {
        std::vector<std::string>* events;
        void present() override { events->push_back("present"); }
    };
    std::vector<std::string> events;
    auto drawable = std::make_shared<Recorder>();
    drawable->events = &events;
    auto buffer = MTLCreateSystemDefaultDevice()->newCommandQueue()->commandBuffer();
    buffer->encodeWork([&] { events.push_back("draw"); });
    buffer->presentDrawable(drawable);
    buffer->addCompletedHandler([&](const auto&) { events.push_back("completed"); });
    buffer->commit();
    buffer->waitUntilCompleted();
    // The expected order is the buffer's work, then present, then the completed handler.
    EXPECT_EQ(events, (std::vector<std::string> { "draw", "present", "completed" }));
}

TEST(MTLRenderCommandEncoder, InstancesThatDifferAreEachDrawn)
{
    Drawing drawing(8, 4);
    MTLRenderPipelineDescriptor descriptor;
    // The second instance covers the left half only.
    descriptor.vertexFunction = MTLFunction::makeVertex("v", [](const MTLRenderArguments& arguments, std::size_t vertexID, std::size_t instance) {
        MTLVertexOut out = passThrough(arguments, vertexID, instance);
        if (instance == 1 && out.position[0] > 0)
            out.position[0] = 0;
        return out;
    });
    // This state replaces the one built in the constructor, so the fragment counts into
    // drawing.fragments by reference.
    descriptor.fragmentFunction = MTLFunction::makeFragment("f", [&drawing](const MTLRenderArguments&, const std::array<float, 4>&) {
        ++drawing.fragments;
        return std::array<float, 4> { 1, 0.5f, 0, 1 };
    });
    descriptor.colorAttachments[0].pixelFormat = MTLPixelFormatBGRA8Unorm;
    drawing.state = drawing.device->newRenderPipelineStateWithDescriptor(descriptor);
    ASSERT_TRUE(drawing.state);
    drawing.draw({ -1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1 }, 2);
    // Instance 0 covers all 8 × 4 pixels and instance 1 the left 4 × 4, each shaded once: 32 + 16
    // = 48. Pixel (7, 3) is reached only by instance 0.
    EXPECT_EQ(drawing.fragments, 8 * 4 + 4 * 4);
    EXPECT_EQ(drawing.pixel(7, 3), drawn);
}
