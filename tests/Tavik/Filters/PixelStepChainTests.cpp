#include "FilterTestSupport.h"

#include "Tavik/Kernels/DefaultLibrary.h"
#include "Tavik/VideoProcessing/FilterFrameRenderer.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSPixelStepChain.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSRuntime.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "CoreGraphics/CGImage.h"
#include "Foundation/Clock.h"
#include "Foundation/Value.h"
#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>

using namespace tavik;

namespace {

struct Rendered {
    std::shared_ptr<MTLTexture> texture;
    std::size_t poolSize { 0 };
};

// One frame through `script`, its pixel-step kernels chained or each on its own.
Rendered render(const VSScript& script, bool chained, const CGImage& frame)
{
    auto context = VSContext::make(MTLCreateSystemDefaultDevice());
    VSRuntime runtime = script.compile(*context);
    runtime.chainsPixelSteps = chained;
    context->set(makeTexture(frame), nullptr);
    auto buffer = runtime.encode(context->commandQueue()->commandBuffer(), *context);
    buffer->commit();
    buffer->waitUntilCompleted();
    auto top = context->pop();
    context->closeFrame();
    return { top ? top->texture : nullptr, context->pool().size() };
}

std::size_t chainCount(const VSScript& script)
{
    auto context = VSContext::make(MTLCreateSystemDefaultDevice());
    VSRuntime runtime = script.compile(*context);
    std::span<const std::shared_ptr<const VSNode>> rest(runtime.nodes);
    std::size_t chains = 0;
    while (!rest.empty()) {
        std::size_t length = VSPixelStepChain::length(rest);
        chains += length ? 1 : 0;
        rest = rest.subspan(length ? length : 1);
    }
    return chains;
}

int largestChannelDifference(const MTLTexture& a, const MTLTexture& b)
{
    int largest = 0;
    for (std::size_t y = 0; y < a.height(); ++y)
        for (std::size_t x = 0; x < 4 * a.width(); ++x)
            largest = std::max(largest, std::abs(int(a.row(y)[x]) - int(b.row(y)[x])));
    return largest;
}

// One chained pass gives the picture of its kernels run one by one, within one level; where the
// intermediate texture was the largest need, from fewer textures.
void expectChainMatchesNodes(const VSScript& script, const char* what, bool fewerTextures = false)
{
    SCOPED_TRACE(what);
    ASSERT_GE(chainCount(script), 1u);
    Rendered chained, alone;
    {
        CapturedOutput quiet;
        chained = render(script, true, *fixedFrame());
        alone = render(script, false, *fixedFrame());
    }
    ASSERT_TRUE(chained.texture && alone.texture);
    EXPECT_LE(largestChannelDifference(*chained.texture, *alone.texture), 1);
    if (fewerTextures)
        EXPECT_LT(chained.poolSize, alone.poolSize);
}

}

TEST(PixelStepChain, ShippedFiltersLookAsWithTheirNodesRunOneByOne)
{
    installDefaultLibrary();
    auto clock = ManualClock::install(1.0);
    for (MetalShader shader : { MetalShader::cartoon, MetalShader::cartoonHipass, MetalShader::motionDetector }) {
        auto script = makeShaderScript(shader, [] { return 1.0f; });
        ASSERT_TRUE(script);
        expectChainMatchesNodes(*script, std::string(rawValue(shader)).c_str());
    }
}

// Three steps whose inputs are all different pictures, so that an input taken from the wrong
// place in the stack shows: [F] → [F, G] → [F, G, G] → colorGrade: [F, G, C] → screen(C, G):
// [F, S] → mix(S, F).
TEST(PixelStepChain, EachStepTakesItsInputsFromWhereTheStackHasThem)
{
    installDefaultLibrary();
    auto entry = [](const char* name, Value::Dictionary attributes = {}) {
        return Value::dictionary({ { "name", Value(name) }, { "attr", Value(std::move(attributes)) } });
    };
    VSScript script(Value::dictionary({ { "pipeline",
        Value::array({ entry("fork"), entry("gain", { { "gain", Value::array({ 0.3, 1.6, 0.8 }) } }), entry("fork"),
            entry("colorGrade", { { "saturation", Value(1.8) }, { "shadows", Value::array({ 0.1, 0.0, 0.2 }) } }),
            entry("screen"), entry("mix", { { "ratio", Value(0.3) } }) }) } }));
    expectChainMatchesNodes(script, "colorGrade, screen, mix", true);
}
