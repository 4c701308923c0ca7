/*
 * Covers the per-frame values a script binds to named buffers and the runtime that applies them.
 * VSTimer gives a sine across a range over an interval of wall-clock time, and VSClosureVariable
 * reports whatever a host closure returns. Both report through apply, which calls back with a key
 * and values. VSRuntime applies its dynamics into the buffers registered by name on the context
 * before its nodes are encoded. The later tests check two lifetime rules: a frame's source
 * outlives the context's references until its command buffer completes, and a frame still queued
 * keeps the parameters it was encoded with after the next frame writes new ones.
 */
#include "EngineTestSupport.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSClosureVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTimer.h"

#include "Foundation/Clock.h"
#include "Foundation/Value.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"

#include <gtest/gtest.h>

#include <future>
#include <utility>

using namespace tavik;

namespace {

// Returns the values of the single callback that apply makes, and also the key when asked. The
// expectation fails if apply calls back zero times or more than once.
std::vector<float> reported(const VSDynamicVariable& dynamic, std::string* key = nullptr)
{
    std::vector<float> values;
    int calls = 0;
    dynamic.apply([&](const std::string& reportedKey, const std::vector<float>& reportedValues) {
        ++calls;
        values = reportedValues;
        if (key)
            *key = reportedKey;
    });
    EXPECT_EQ(calls, 1);
    return values;
}

// Builds the info dictionary a closure dynamic reads, with the function wrapped in a Value under
// "closure".
Value closureInfo(std::function<float()> closure)
{
    return Value::dictionary({ { "type", "closure" }, { "closure", Value(Value::Function(std::move(closure))) } });
}

}

TEST(VSTimer, OscillatesBetweenItsRangeWithItsIntervalOnTheWallClock)
{
    // The manual clock's dates start at an even number of seconds since 1970.
    auto clock = ManualClock::install(0);
    ASSERT_EQ(std::fmod(clock->secondsSince1970(), 2.0), 0.0);
    // With interval 2 and range [0, 0.8], the value is the midpoint 0.4 at a whole period, 0.8 a
    // quarter period later (0.5 s), and 0 at three quarters (1.5 s).
    VSTimer timer("W", Value::dictionary({ { "type", "sin" }, { "interval", 2 }, { "range", Value::array({ 0, 0.8 }) } }));
    std::string key;
    EXPECT_NEAR(reported(timer, &key)[0], 0.4f, 1e-5);
    EXPECT_EQ(key, "W");
    clock->advance(0.5);
    EXPECT_NEAR(reported(timer)[0], 0.8f, 1e-5);
    clock->advance(1.0);
    EXPECT_NEAR(reported(timer)[0], 0.0f, 1e-5);
    // Clears the current clock that the manual one was installed as.
    Clock::setCurrent(nullptr);
}

TEST(VSTimer, SettingsOfTheWrongLengthKeepTheDefaults)
{
    struct Case {
        Value info;
        double interval;
        std::vector<float> range;
    };
    // The defaults are interval 1 and range [0, 1]. A one-element interval array counts as a
    // number and a two-element one is ignored. range needs exactly two numbers, so [0] and a
    // string are ignored, and an interval of 0 is rejected.
    for (const Case& c : std::initializer_list<Case> {
             { Value::dictionary({}), 1.0, { 0, 1 } },
             { Value::dictionary({ { "interval", Value::array({ 1, 2 }) }, { "range", Value::array({ 0 }) } }), 1.0, { 0, 1 } },
             { Value::dictionary({ { "interval", Value::array({ 3 }) }, { "range", Value::array({ -1, 1 }) } }), 3.0, { -1, 1 } },
             { Value::dictionary({ { "interval", 0.5 }, { "range", "wide" } }), 0.5, { 0, 1 } },
             // A period of zero would turn every value into NaN.
             { Value::dictionary({ { "interval", 0 } }), 1.0, { 0, 1 } },
         }) {
        VSTimer timer("k", c.info);
        EXPECT_EQ(timer.interval(), c.interval) << c.info.description();
        EXPECT_EQ(timer.range(), c.range) << c.info.description();
    }
}

TEST(VSClosureVariable, ReportsWhatItsClosureReturnsOrOneWithoutOne)
{
    float frameTime = 1.5f;
    // The closure captures frameTime by reference and runs on every apply, so a change shows in
    // the next report.
    VSClosureVariable variable("presentationTime", closureInfo([&] { return frameTime; }));
    EXPECT_EQ(reported(variable), (std::vector<float> { 1.5f }));
    frameTime = 2.25f;
    EXPECT_EQ(reported(variable), (std::vector<float> { 2.25f }));

    // A closure entry that holds no function reports 1.
    VSClosureVariable plain("k", Value::dictionary({ { "type", "closure" }, { "closure", 3 } }));
    EXPECT_EQ(reported(plain), (std::vector<float> { 1.0f }));
}

TEST(VSRuntime, DynamicsWriteTheirKeysBeforeTheNodesRunAndTheLaterOneWins)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto parameter = context.device()->newBufferWithLength(16);
    auto untouched = context.device()->newBufferWithLength(16);
    std::vector<float> seed { 9, 9, 9, 9 };
    std::memcpy(untouched->contents(), seed.data(), 16);
    {
        // Registering prints a notice, which is caught here and not checked.
        PrintedLines lines;
        context.registerNamedBuffer("ratio", parameter);
        context.registerNamedBuffer("other", untouched);
    }
    VSRuntime runtime;
    // Both dynamics write "ratio" in the order listed, so the kernel sees the second value, 0.75.
    runtime.dynamics.push_back(std::make_shared<VSClosureVariable>("ratio", closureInfo([] { return 0.25f; })));
    runtime.dynamics.push_back(std::make_shared<VSClosureVariable>("ratio", closureInfo([] { return 0.75f; })));
    runtime.nodes.push_back(VSFilter::make("probe1", { parameter }, 1, context));
    quietly([&] { return runFrame(context, runtime, makeFrame(4, 4, {})); });
    // probe1 has one source, so textures take slots 0 and 1 and the parameter buffer is bound at
    // index 2.
    EXPECT_EQ(lastProbe().buffers[2], (std::vector<float> { 0.75f, 0, 0, 0 }));
    // A registered buffer whose key no dynamic names keeps its contents.
    EXPECT_EQ(bufferFloats(*untouched), seed);

    // No dynamics: nothing is written.
    VSRuntime still;
    // Without dynamics, the parameter keeps the 0.75 written by the previous frame.
    still.nodes = runtime.nodes;
    quietly([&] { return runFrame(context, still, makeFrame(4, 4, {})); });
    EXPECT_EQ(bufferFloats(*parameter), (std::vector<float> { 0.75f, 0, 0, 0 }));
}

TEST(VSRuntime, KeepsTheFramesSourceAliveUntilTheGPUHasFinished)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    VSRuntime runtime;
    runtime.nodes.push_back(VSController::make("discard"));
    auto source = makeFrame(4, 4, {});
    std::weak_ptr<MTLTexture> watch = source;
    context.set(std::move(source), nullptr);
    auto buffer = context.commandQueue()->commandBuffer();
    // encode hands back the same command buffer it was given.
    EXPECT_EQ(runtime.encode(buffer, context), buffer);
    context.closeFrame();
    context.set(makeFrame(8, 8, {}), nullptr);   // a new size drops the context's last reference
    context.closeFrame();
    context.set(makeFrame(8, 8, {}), nullptr);
    // The buffer is not yet committed, and the source still lives, so only the pending command
    // buffer keeps it.
    EXPECT_FALSE(watch.expired());
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_TRUE(watch.expired());
}

TEST(VSRuntime, AFrameStillRunningKeepsItsParametersWhenTheNextFrameWritesNew)
{
    // Paints the destination with the first parameter float, so the picture shows which value ran.
    MTLLibrary::registerDefaultKernel("paintParameter", [](const MTLKernelArguments& arguments, const MTLThreadRect& rect) {
        // With one source the destination is texture 1, and the parameter buffer sits at index 2.
        auto* destination = arguments.texture(1);
        float level = arguments.floatAt(2, 0, -1);
        for (std::size_t y = rect.y0; y < rect.y1; ++y)
            for (std::size_t x = rect.x0; x < rect.x1; ++x)
                if (mtl::contains(*destination, x, y))
                    mtl::write(*destination, x, y, { level, level, level, 1 });
    });
    VSContext context(MTLCreateSystemDefaultDevice());
    auto parameter = context.device()->newBufferWithLength(16);
    float level = 0;
    VSRuntime runtime;
    runtime.dynamics.push_back(std::make_shared<VSClosureVariable>("level", closureInfo([&] { return level; })));
    quietly([&] {
        context.registerNamedBuffer("level", parameter);
        runtime.nodes.push_back(VSFilter::make("paintParameter", { parameter }, 1, context));
    });
    ASSERT_TRUE(runtime.nodes.back());

    // Hold the device on a job queued ahead, so frame N has not run when frame N + 1 is encoded.
    // A failed assertion below still opens it, or the device would wait forever.
    struct Gate {
        std::promise<void> release;
        bool opened { false };
        void open()
        {
            // exchange makes open idempotent. std::promise::set_value throws if called a second
            // time, and the destructor calls open again.
            if (!std::exchange(opened, true))
                release.set_value();
        }
        ~Gate() { open(); }
    } gate;
    auto held = context.commandQueue()->commandBuffer();
    // This job blocks the queue until the gate opens, so both frames below are committed but
    // cannot run yet.
    held->encodeWork([opened = gate.release.get_future().share()] { opened.wait(); });
    held->commit();

    auto encodeFrame = [&](float value) {
        // The closure reads level when the runtime applies its dynamics during encode, so each
        // frame picks up its own value.
        level = value;
        context.set(makeFrame(4, 4, {}), nullptr);
        auto buffer = runtime.encode(context.commandQueue()->commandBuffer(), context);
        buffer->commit();
        auto result = context.pop();
        context.setTextureOut(result); // the host still writes it out, so the next frame draws elsewhere
        context.closeFrame();
        return std::pair { buffer, result->texture };
    };
    auto [frameN, pictureN] = quietly([&] { return encodeFrame(0.2f); });
    auto [frameNext, pictureNext] = quietly([&] { return encodeFrame(0.8f); });
    // Frame N is still pending while the named buffer already holds 0.8. When frame N later paints
    // 0.2, that shows its value is not read from the buffer's current contents at run time.
    ASSERT_NE(frameN->status(), MTLCommandBufferStatusCompleted);
    EXPECT_EQ(bufferFloats(*parameter)[0], 0.8f) << "the named buffer already holds the next frame's value";

    gate.open();
    frameNext->waitUntilCompleted();
    EXPECT_NEAR(pixelAt(*pictureN, 1, 1).r, 0.2f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*pictureNext, 1, 1).r, 0.8f, 1.0f / 255);
}
