/*
 * Tests VSScript, which turns a JSON document with pipeline, variables and dynamics keys into a
 * VSRuntime of nodes and dynamic variables against a VSContext. Compiling expands repeat entries
 * into shared copies of their nodes. It builds each named entry as a controller, a
 * performance-shader filter or a kernel filter whose parameter buffers come from catalogue
 * defaults, literal overrides and variables, and it registers a named buffer for each string-bound
 * attribute. The tests also cover the static helpers floatValues, makeDynamic and make from a file
 * URL. They end with whole-frame runs whose pixel values show the stack order, the previous-frame
 * feed, gain and mix running as one pass, and NaN handling.
 */
#include "EngineTestSupport.h"

#include "TemporaryDirectory.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSClosureVariable.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSController.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSMPSFilter.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSTimer.h"

#include "Foundation/Clock.h"
#include "Foundation/NSURL.h"
#include "Metal/MTLBuffer.h"
#include "Metal/MTLDevice.h"
#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tavik;

namespace {

// Parses text, records a test failure that shows the text if it does not parse, and returns a
// default Value in that case.
Value json(const char* text)
{
    auto value = Value::fromJSON(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : Value();
}

// Gives null when the node is of another kind, so tests can check which kind compile built.
template<typename Node>
const Node* as(const std::shared_ptr<const VSNode>& node)
{
    return dynamic_cast<const Node*>(node.get());
}

struct Compiled {
    VSRuntime runtime;
    std::vector<std::string> lines;
};

Compiled compile(const VSScript& script, VSContext& context)
{
    PrintedLines lines;
    // Braced initialisers run in order, so every line compile prints is caught before take is
    // called.
    Compiled compiled { script.compile(context), {} };
    compiled.lines = lines.take();
    return compiled;
}

}

TEST(VSScript, EmptyObjectCompilesToNothing)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto compiled = compile(VSScript(Value::dictionary({})), context);
    EXPECT_TRUE(compiled.runtime.nodes.empty());
    EXPECT_TRUE(compiled.runtime.dynamics.empty());
    EXPECT_TRUE(compiled.lines.empty());
}

TEST(VSScript, KeysOfAnotherShapeAreLeftEmpty)
{
    // Each key is all or nothing: one entry of the wrong shape leaves the whole pipeline,
    // variables or dynamics empty.
    VSScript script(json(R"({ "pipeline": [ { "name": "fork" }, 3 ],
                              "variables": { "a": [1], "b": "x" },
                              "dynamics": { "a": { "type": "sin" }, "b": 2 } })"));
    EXPECT_TRUE(script.pipeline().empty());
    EXPECT_TRUE(script.variables().empty());
    EXPECT_TRUE(script.dynamics().empty());
    VSScript other(json(R"({ "pipeline": { "name": "fork" }, "variables": [1], "dynamics": "sin" })"));
    EXPECT_TRUE(other.pipeline().empty());
    EXPECT_TRUE(other.variables().empty());
    EXPECT_TRUE(other.dynamics().empty());
}

TEST(VSScript, CompilesKernelRepeatSwapKernelWithRepeatsSharingNodes)
{
    auto clock = ManualClock::install(0);
    VSContext context(MTLCreateSystemDefaultDevice());
    VSScript script(json(R"({
        "pipeline": [
            { "name": "gain", "attr": { "gain": "W" } },
            { "name": "repeat", "count": 3, "nodes": [ { "name": "gaussian_blur" } ] },
            { "name": "swap" },
            { "name": "mix" }
        ],
        "variables": { "W": [0.5] },
        "dynamics": { "W": { "type": "sin", "interval": 2, "range": [0, 0.8] } }
    })"));
    // repeat with count 3 adds its node twice, which makes five nodes: gain, blur, blur, swap,
    // mix. Only W is bound by string, so it is the only named buffer.
    auto compiled = compile(script, context);
    const auto& nodes = compiled.runtime.nodes;
    ASSERT_EQ(nodes.size(), 5u);
    const auto* k1 = as<VSFilter>(nodes[0]);
    ASSERT_TRUE(k1);
    EXPECT_TRUE(as<VSMPSFilter>(nodes[1]));
    // The repeat contributes the same node object each time, not a new copy.
    EXPECT_EQ(nodes[1], nodes[2]);
    EXPECT_TRUE(as<VSController>(nodes[3]));
    const auto* k2 = as<VSFilter>(nodes[4]);
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->sourceCount(), 2);
    EXPECT_EQ(compiled.lines, (std::vector<std::string> { "VSContext:registerNamedBuffer W" }));

    // W got 0.5 at compile time over the gain's default [1, 1, 1].
    ASSERT_EQ(k1->paramBuffers().size(), 1u);
    // The gain's default [1, 1, 1] has its first value replaced by W's 0.5, and the buffer is
    // padded to four floats.
    EXPECT_EQ(bufferFloats(*k1->paramBuffers()[0]), (std::vector<float> { 0.5f, 1, 1, 0 }));
    ASSERT_EQ(compiled.runtime.dynamics.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const VSTimer*>(compiled.runtime.dynamics[0].get()));

    // Each frame the sine rewrites W first: a quarter period in, the gain's red factor is 0.8.
    clock->advance(0.5);
    auto result = quietly([&] { return runFrame(context, compiled.runtime, makeFrame(8, 8, { 0.5f, 0.5f, 0.5f, 1 })); });
    EXPECT_NEAR(bufferFloats(*k1->paramBuffers()[0])[0], 0.8f, 1e-5);
    ASSERT_TRUE(result);
    // With one source on the stack, "swap" finds no second texture and leaves the stack empty:
    // the two-source kernel runs without inputs and still writes (transparent black) and pushes.
    mtl::float4 c = pixelAt(*result, 4, 4);
    EXPECT_EQ(c.r + c.g + c.b + c.a, 0.0f);
    EXPECT_EQ(context.pool().size(), 2u);
    Clock::setCurrent(nullptr);
}

TEST(VSScript, RepeatContributesItsNodesCountMinusOneTimes)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    struct Case {
        const char* script;
        std::size_t nodes;
        std::vector<std::string> lines;
    };
    // count 1 and count 0 add nothing, and count 3 of two nodes adds 2 × 2 = 4. The nested case
    // adds 3 forks for the inner repeat, times 2 for the outer, giving 6. A count or nodes of the
    // wrong type is reported. In the last case each repeat adds 60000 nodes, 120000 together,
    // which exceeds the pipeline limit and leaves no nodes.
    for (const Case& c : std::initializer_list<Case> {
             { R"({ "pipeline": [ { "name": "repeat", "count": 1, "nodes": [ { "name": "fork" } ] } ] })", 0, {} },
             { R"({ "pipeline": [ { "name": "repeat", "count": 3, "nodes": [ { "name": "fork" }, { "name": "swap" } ] } ] })", 4, {} },
             { R"({ "pipeline": [ { "name": "repeat", "count": 0, "nodes": [ { "name": "fork" } ] } ] })", 0, {} },
             { R"({ "pipeline": [ { "name": "repeat", "count": 3, "nodes": [
                   { "name": "repeat", "count": 4, "nodes": [ { "name": "fork" } ] } ] } ] })", 6, {} },
             { R"({ "pipeline": [ { "name": "repeat", "nodes": [ { "name": "fork" } ] } ] })", 0,
                 { "VSScript: repeat is missing count or nodes" } },
             { R"({ "pipeline": [ { "name": "repeat", "count": "2", "nodes": [ { "name": "fork" } ] } ] })", 0,
                 { "VSScript: repeat is missing count or nodes" } },
             { R"({ "pipeline": [ { "name": "repeat", "count": 2, "nodes": { "name": "fork" } } ] })", 0,
                 { "VSScript: repeat is missing count or nodes" } },
             { R"({ "pipeline": [ { "name": "repeat", "count": 1e12, "nodes": [ { "name": "fork" } ] } ] })", 0,
                 { "VSScript: repeat count too large 1000000000000" } },
             // Repeats each within their cap still may not make the pipeline larger than it.
             { R"({ "pipeline": [ { "name": "repeat", "count": 60001, "nodes": [ { "name": "fork" } ] },
                   { "name": "repeat", "count": 60001, "nodes": [ { "name": "fork" } ] } ] })", 0,
                 { "VSScript: pipeline larger than 100000 nodes" } },
         }) {
        auto compiled = compile(VSScript(json(c.script)), context);
        EXPECT_EQ(compiled.runtime.nodes.size(), c.nodes) << c.script;
        EXPECT_EQ(compiled.lines, c.lines) << c.script;
    }
}

TEST(VSScript, UnknownNamesAreReportedAndEntriesWithoutANameSkippedSilently)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    // sparkle is an unknown name and is reported. The entry without a name and the one whose name
    // is a number are skipped without a line. missingKernel fails when its filter is built, so
    // only fork remains.
    auto compiled = compile(VSScript(json(R"({ "pipeline": [ { "name": "sparkle" }, { "attr": { "a": 1 } },
        { "name": 7 }, { "name": "missingKernel" }, { "name": "fork" } ] })")), context);
    EXPECT_EQ(compiled.runtime.nodes.size(), 1u);
    EXPECT_EQ(compiled.lines, (std::vector<std::string> { "### VSScript:makeNode Invalid node name sparkle",
                                  "### VSScript:makeNode failed to create kernel missingKernel" }));
}

TEST(VSScript, AttributeOverridesReplaceLeadingValuesAndBuffersRoundUpToSixteenBytes)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    struct Case {
        const char* attr;
        std::vector<float> a;
        std::vector<float> b;
    };
    // probe1 declares a = [1, 2, 3], an attribute without default, a nameless one and b = [5 … 9].
    for (const Case& c : std::initializer_list<Case> {
             { "{}", { 1, 2, 3, 0 }, { 5, 6, 7, 8, 9, 0, 0, 0 } },
             { R"({ "a": [9] })", { 9, 2, 3, 0 }, { 5, 6, 7, 8, 9, 0, 0, 0 } },
             { R"({ "a": 9.5, "b": [0, 0, 0, 0, 0] })", { 9.5f, 2, 3, 0 }, { 0, 0, 0, 0, 0, 0, 0, 0 } },
             { R"({ "a": [9, 9, 9, 9] })", { 1, 2, 3, 0 }, { 5, 6, 7, 8, 9, 0, 0, 0 } },
             { R"({ "a": [9, "x"], "nodefault": [1] })", { 1, 2, 3, 0 }, { 5, 6, 7, 8, 9, 0, 0, 0 } },
         }) {
        Value entry = Value::dictionary({ { "name", "probe1" }, { "attr", json(c.attr) } });
        VSScript script(Value::dictionary({ { "pipeline", Value::array({ entry }) } }));
        auto compiled = compile(script, context);
        ASSERT_EQ(compiled.runtime.nodes.size(), 1u);
        const auto& buffers = as<VSFilter>(compiled.runtime.nodes[0])->paramBuffers();
        ASSERT_EQ(buffers.size(), 2u) << c.attr;
        EXPECT_EQ(buffers[0]->length(), 16u);
        EXPECT_EQ(buffers[1]->length(), 32u);
        EXPECT_EQ(bufferFloats(*buffers[0]), c.a) << c.attr;
        EXPECT_EQ(bufferFloats(*buffers[1]), c.b) << c.attr;
    }
}

TEST(VSScript, AttributeBufferFollowsTheKernelsTexturesAtRun)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto compiled = compile(VSScript(json(R"({ "pipeline": [ { "name": "probe1", "attr": { "b": [4] } } ] })")), context);
    quietly([&] { return runFrame(context, compiled.runtime, makeFrame(4, 4, {})); });
    ProbeRecord seen = lastProbe();
    // Textures take slots 0 and 1, so a is bound at 2 and b at 3. The override 4 replaces only b's
    // leading 5.
    EXPECT_EQ(seen.buffers[2], (std::vector<float> { 1, 2, 3, 0 }));
    EXPECT_EQ(seen.buffers[3], (std::vector<float> { 4, 6, 7, 8, 9, 0, 0, 0 }));
}

TEST(VSScript, StringBoundAttributesStartAtTheirDefaultThenTakeTheirVariable)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    VSScript script(json(R"({
        "pipeline": [ { "name": "probe1", "attr": { "a": "lift", "b": "unset" } },
                      { "name": "gaussian_blur", "attr": { "sigma": "blur" } },
                      { "name": "fork", "attr": { "a": "x" } } ],
        "variables": { "lift": [7, 8], "blur": [30] }
    })"));
    // A named buffer is registered for each string-bound attribute of a filter, including "unset",
    // which has no variable. fork's attr gets none.
    auto compiled = compile(script, context);
    EXPECT_EQ(compiled.lines, (std::vector<std::string> { "VSContext:registerNamedBuffer lift",
                                  "VSContext:registerNamedBuffer unset", "VSContext:registerNamedBuffer blur" }));
    const auto& buffers = as<VSFilter>(compiled.runtime.nodes[0])->paramBuffers();
    // lift's [7, 8] replaces a's first two values. unset has no variable, so b keeps its default.
    EXPECT_EQ(bufferFloats(*buffers[0]), (std::vector<float> { 7, 8, 3, 0 }));
    EXPECT_EQ(bufferFloats(*buffers[1]), (std::vector<float> { 5, 6, 7, 8, 9, 0, 0, 0 }));
    // The blur's setting was fixed from the catalogue default when the node was built.
    const auto* blur = as<VSMPSFilter>(compiled.runtime.nodes[1]);
    ASSERT_TRUE(blur);
    EXPECT_FLOAT_EQ(dynamic_cast<const MPSImageGaussianBlur&>(*blur->kernel()).sigma(), 4.0f);
}

TEST(VSScript, PerformanceShaderSettingsComeFromTheResolvedAttributes)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    auto compiled = compile(VSScript(json(R"({ "pipeline": [
        { "name": "gaussian_blur", "attr": { "sigma": 1.5 } },
        { "name": "gaussian_blur", "attr": { "sigma": [1, 2] } },
        { "name": "sobel_mps", "attr": { "weight": [1] } },
        { "name": "laplacian" } ] })")), context);
    ASSERT_EQ(compiled.runtime.nodes.size(), 4u);
    // A scalar sigma of 1.5 is used as given.
    EXPECT_FLOAT_EQ(dynamic_cast<const MPSImageGaussianBlur&>(*as<VSMPSFilter>(compiled.runtime.nodes[0])->kernel()).sigma(), 1.5f);
    // A two-value sigma override is longer than the default and ignored.
    EXPECT_FLOAT_EQ(dynamic_cast<const MPSImageGaussianBlur&>(*as<VSMPSFilter>(compiled.runtime.nodes[1])->kernel()).sigma(), 4.0f);
    // A one-value weight replaces only the first of sobel's three defaults, so the setting keeps
    // length 3, the filter builds and nothing is printed.
    EXPECT_TRUE(as<VSMPSFilter>(compiled.runtime.nodes[2]));
    EXPECT_TRUE(compiled.lines.empty());
}

TEST(VSScript, DynamicsAreMadeForKnownTypesOnly)
{
    EXPECT_TRUE(dynamic_cast<const VSTimer*>(VSScript::makeDynamic("k", json(R"({ "type": "sin" })")).get()));
    EXPECT_TRUE(dynamic_cast<const VSClosureVariable*>(VSScript::makeDynamic("k", json(R"({ "type": "closure" })")).get()));
    // Only the types sin and closure make a dynamic. Any other type, or no type at all, gives
    // null, and compile drops such entries.
    EXPECT_FALSE(VSScript::makeDynamic("k", json(R"({ "type": "cos" })")));
    EXPECT_FALSE(VSScript::makeDynamic("k", json(R"({ "interval": 2 })")));
    VSContext context(MTLCreateSystemDefaultDevice());
    auto compiled = compile(VSScript(json(R"({ "dynamics": { "a": { "type": "sin" }, "b": { "type": "x" } } })")), context);
    EXPECT_EQ(compiled.runtime.dynamics.size(), 1u);
}

TEST(VSScript, FloatValuesReadNumbersOrArraysOfNumbersOnly)
{
    Value object = json(R"({ "one": 2.5, "many": [1, 2.5, -3], "empty": [], "mixed": [1, "2"], "text": "3",
                             "flag": true, "nested": [[1]] })");
    // A number gives one value and an array of numbers gives its values. An empty array gives an
    // empty list, which differs from the null returned for an absent key, any other shape, or an
    // object that is no dictionary.
    EXPECT_EQ(VSScript::floatValues(object, "one"), (std::vector<float> { 2.5f }));
    EXPECT_EQ(VSScript::floatValues(object, "many"), (std::vector<float> { 1, 2.5f, -3 }));
    EXPECT_EQ(VSScript::floatValues(object, "empty"), std::vector<float> {});
    for (const char* key : { "mixed", "text", "flag", "nested", "absent" })
        EXPECT_FALSE(VSScript::floatValues(object, key)) << key;
    EXPECT_FALSE(VSScript::floatValues(Value(3), "one"));
}

TEST(VSScript, FromAFileOnlyWhenItHoldsAJSONObject)
{
    TemporaryDirectory folder;
    auto write = [&](const char* name, const char* text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the URL is returned.
        std::ofstream(folder.path() / name) << text;
        return NSURL::fileURLWithPath((folder.path() / name).string());
    };
    // make gives null for no URL, an absent file, JSON that does not parse, a top-level array and
    // a directory.
    EXPECT_FALSE(VSScript::make(std::optional<NSURL>()));
    EXPECT_FALSE(VSScript::make(NSURL::fileURLWithPath((folder.path() / "absent.js").string())));
    EXPECT_FALSE(VSScript::make(write("broken.js", "{ \"pipeline\": [")));
    EXPECT_FALSE(VSScript::make(write("array.js", "[ { \"name\": \"fork\" } ]")));
    EXPECT_FALSE(VSScript::make(NSURL::fileURLWithPath(folder.path().string())));
    auto script = VSScript::make(write("good.js", R"({ "pipeline": [ { "name": "fork" } ], "variables": { "v": [1, 2] } })"));
    ASSERT_TRUE(script);
    EXPECT_EQ(script->pipeline().size(), 1u);
    EXPECT_EQ(script->variables().at("v"), (std::vector<float> { 1, 2 }));
}

TEST(VSScript, ScriptBuiltInCodeFeedsAClosureIntoAKernelsTimeAttribute)
{
    float presentationTime = 0;
    // The dynamic's key matches the string bound to colorKernel's time, which is how the closure's
    // value reaches the kernel each frame.
    Value document = Value::dictionary({
        { "dynamics", Value::dictionary({ { "presentationTime",
                          Value::dictionary({ { "type", "closure" },
                              { "closure", Value(Value::Function([&] { return presentationTime; })) } }) } }) },
        { "pipeline", Value::array({ Value::dictionary({ { "name", "colorKernel" },
                          { "attr", Value::dictionary({ { "time", "presentationTime" } }) } }) }) },
    });
    VSContext context(MTLCreateSystemDefaultDevice());
    auto compiled = compile(VSScript(document), context);
    ASSERT_EQ(compiled.runtime.nodes.size(), 1u);
    mtl::float4 red { 1, 0, 0, 1 };
    // At time 0 the hue is kept; a third of the way round (4/3 s) red turns green.
    auto still = quietly([&] { return runFrame(context, compiled.runtime, makeFrame(4, 4, red)); });
    EXPECT_NEAR(pixelAt(*still, 1, 1).r, 1.0f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*still, 1, 1).g, 0.0f, 1.0f / 255);
    presentationTime = 4.0f / 3.0f;
    auto turned = quietly([&] { return runFrame(context, compiled.runtime, makeFrame(4, 4, red)); });
    EXPECT_NEAR(pixelAt(*turned, 1, 1).r, 0.0f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*turned, 1, 1).g, 1.0f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*turned, 1, 1).b, 0.0f, 1.0f / 255);
}

TEST(VSScript, PreviousFrameFeedsATwoSourceKernel)
{
    // What changed since the last frame: the source is forked, one copy stays below the result
    // and becomes the next frame's "previous".
    VSContext context(MTLCreateSystemDefaultDevice());
    // Frame one: fork gives [S, S]. With no previous frame, previous pushes S again, and
    // difference of S against S is 0, leaving one S below as the next prev. Frame two: (0.7, 0.5,
    // 0.2) against 0.2 gives (0.5, 0.3, 0).
    auto compiled = compile(VSScript(json(R"({ "pipeline": [ { "name": "fork" }, { "name": "previous" },
        { "name": "difference" } ] })")), context);
    auto earlier = makeFrame(4, 4, { 0.2f, 0.2f, 0.2f, 1 });
    std::vector<std::string> printed;
    std::shared_ptr<MTLTexture> first;
    {
        PrintedLines lines;
        first = runFrame(context, compiled.runtime, earlier);
        printed = lines.take();
    }
    EXPECT_EQ(printed, (std::vector<std::string> { "VSContext: prev returning source",
                           "VSContext:get, making a new Texture 0" }));
    EXPECT_NEAR(pixelAt(*first, 2, 2).r, 0.0f, 1.0f / 255);
    ASSERT_EQ(context.prevs().size(), 1u);
    // The recorded previous frame is the first frame's source texture itself.
    EXPECT_EQ(context.prevs()[0].texture, earlier);

    auto second = quietly([&] { return runFrame(context, compiled.runtime, makeFrame(4, 4, { 0.7f, 0.5f, 0.2f, 1 })); });
    EXPECT_NEAR(pixelAt(*second, 2, 2).r, 0.5f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*second, 2, 2).g, 0.3f, 1.0f / 255);
    EXPECT_NEAR(pixelAt(*second, 2, 2).b, 0.0f, 1.0f / 255);
    // The pool stays at its working size: the result of frame one was free again.
    EXPECT_EQ(context.pool().size(), 1u);
}

TEST(VSScript, ForkedFrameIsFilteredAndBlendedWithItself)
{
    VSContext context(MTLCreateSystemDefaultDevice());
    // The override [0.5] replaces only the first gain value, so the copy becomes (0.4, 0.4, 0.2).
    // Mixing it with the source gives r = 0.75 · 0.4 + 0.25 · 0.8 = 0.5, g = 0.4 and b = 0.2.
    auto compiled = compile(VSScript(json(R"({ "pipeline": [ { "name": "fork" },
        { "name": "gain", "attr": { "gain": [0.5] } }, { "name": "mix", "attr": { "ratio": "r" } } ],
        "variables": { "r": [0.25] } })")), context);
    // mix(top = gained copy, below = source, 0.25) = 0.75 · gained + 0.25 · source.
    auto result = quietly([&] { return runFrame(context, compiled.runtime, makeFrame(5, 3, { 0.8f, 0.4f, 0.2f, 1 })); });
    // Columns 0 and 4 are the edges of the 5-wide frame, and row 2 is its last row.
    for (std::size_t x : { 0, 4 }) {
        mtl::float4 c = pixelAt(*result, x, 2);
        EXPECT_NEAR(c.r, 0.5f, 1.5f / 255);
        EXPECT_NEAR(c.g, 0.4f, 1.5f / 255);
        EXPECT_NEAR(c.b, 0.2f, 1.5f / 255);
        EXPECT_NEAR(c.a, 1.0f, 1.5f / 255);
    }
    // Frame after frame the pool keeps its working size of one: gain and mix run as one pass,
    // with nothing between them in a texture.
    for (int frame = 0; frame < 3; ++frame)
        quietly([&] { return runFrame(context, compiled.runtime, makeFrame(5, 3, {})); });
    EXPECT_EQ(context.pool().size(), 1u);
}

TEST(VSScript, NotANumberFromAClosureGivesDefinedPixels)
{
    // A closure may return anything; kernels must still write defined bytes.
    Value document = Value::dictionary({
        { "dynamics", Value::dictionary({ { "t", Value::dictionary({ { "type", "closure" },
                          { "closure", Value(Value::Function([] { return std::nanf(""); })) } }) } }) },
        { "pipeline", Value::array({ Value::dictionary({ { "name", "colorKernel" }, { "attr", Value::dictionary({ { "time", "t" } }) } }),
                          Value::dictionary({ { "name", "gain" }, { "attr", Value::dictionary({ { "gain", "t" } }) } }) }) },
    });
    VSContext context(MTLCreateSystemDefaultDevice());
    // Both nodes read "t", so colorKernel's time and gain's first factor are NaN on every frame.
    auto compiled = compile(VSScript(document), context);
    auto result = quietly([&] { return runFrame(context, compiled.runtime, makeFrame(3, 3, { 0.5f, 0.5f, 0.5f, 1 })); });
    mtl::float4 c = pixelAt(*result, 1, 1);
    EXPECT_NEAR(c.r, 0.5f, 1.0f / 255);   // NaN reads as the declared default gain, 1
    EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);   // only the first gain value is bound to "t"
    EXPECT_NEAR(c.a, 1.0f, 1.0f / 255);
}
