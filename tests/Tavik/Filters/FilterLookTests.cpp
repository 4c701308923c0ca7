/*
 * Checks the filter catalogue as a whole. Every shader must compile to the expected number of
 * nodes without printing error lines, and fallback kernels must declare a single time value. Every
 * filter must visibly change a fixed frame, no two offered filters may look alike, time-driven
 * ones must move as the clock moves, and the motion filters must react to a moved square.
 * Rendering and comparison go through renderFilter and meanDifference, which set a manual clock
 * for each render and compare red, green and blue bytes.
 */
#include "FilterTestSupport.h"

#include "Tavik/VideoProcessing/FilterFrameRenderer.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSContext.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSNodeCatalogue.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"
#include "Tavik/Kernels/DefaultLibrary.h"

#include "CoreGraphics/CGImage.h"
#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"
#include "Metal/MTLDevice.h"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

// How many nodes a pipeline should compile to when every name resolves.
std::size_t expectedNodeCount(const Value::Array& pipeline)
{
    // Entries that are not dictionaries or have no name add nothing. A repeat entry adds its
    // nested count times (count − 1): count 3 around two nodes adds 4, and a repeat with no count
    // adds 0.
    std::size_t count = 0;
    for (const Value& entry : pipeline) {
        const auto* fields = entry.dictionary();
        if (!fields || !fields->count("name"))
            continue;
        if (fields->at("name").stringValue() == "repeat")
            count += static_cast<std::size_t>(fields->at("count").integerValue().value_or(1) - 1) * expectedNodeCount(*fields->at("nodes").array());
        else
            ++count;
    }
    return count;
}

struct Colour {
    int r, g, b;
};

// The pictures here are opaque, so their premultiplied bytes are the colour.
Colour colourAt(const CGImage& image, std::size_t x, std::size_t y)
{
    // Bytes are stored blue, green, red, alpha, so red is p[2].
    const std::uint8_t* p = image.row(y) + 4 * x;
    return { p[2], p[1], p[0] };
}

// A picture far enough from another that a person sees a different look: 2 % of the range
// on average.
constexpr double distinctLook = 0.02;

}

TEST(FilterCatalogue, EveryFilterCompilesWithAllItsNodes)
{
    // The default kernel library is installed before any script compiles.
    installDefaultLibrary();
    for (MetalShader shader : allMetalShaders()) {
        auto script = makeShaderScript(shader, [] { return 0.0f; });
        ASSERT_TRUE(script) << rawValue(shader);
        auto context = VSContext::make(MTLCreateSystemDefaultDevice());
        // Captures what compile prints; any line starting with ### or VSScript fails the test.
        CapturedOutput output;
        VSRuntime runtime = script->compile(*context);
        for (const std::string& line : output.lines())
            EXPECT_FALSE(line.starts_with("###") || line.starts_with("VSScript")) << line;
        EXPECT_EQ(runtime.nodes.size(), expectedNodeCount(script->pipeline())) << rawValue(shader);
        EXPECT_GT(runtime.nodes.size(), 0u) << rawValue(shader);
    }
}

TEST(FilterCatalogue, FallbackKernelsDeclareATimeOfOneValue)
{
    for (MetalShader shader : allMetalShaders()) {
        // Filters that have a js script in the bundle are skipped, so only those falling back to a
        // catalogue kernel are checked.
        if (NSBundle::mainBundle()->URLForResource(std::string(rawValue(shader)), "js"))
            continue;
        const auto& catalogue = VSNodeCatalogue::shared();
        auto entry = catalogue.find(std::string(rawValue(shader)));
        ASSERT_NE(entry, catalogue.end()) << rawValue(shader);
        // Reads the first attribute's default as floats; that attribute must be named time and
        // hold one value.
        auto time = VSScript::floatValues(entry->second.dictionary()->at("attr").array()->front(), "default");
        EXPECT_EQ(entry->second.dictionary()->at("attr").array()->front().dictionary()->at("name").stringValue(), "time");
        EXPECT_EQ(time ? time->size() : 0u, 1u) << rawValue(shader);
    }
}

TEST(FilterCatalogue, EveryFilterChangesThePicture)
{
    auto frame = fixedFrame();
    auto earlier = earlierFrame();
    ASSERT_TRUE(frame && earlier);
    for (MetalShader shader : allMetalShaders()) {
        // The earlier frame is rendered first, so the filters that look back have a past.
        auto picture = renderFilter(shader, *frame, 1.0f, earlier.get());
        ASSERT_TRUE(picture) << rawValue(shader);
        EXPECT_GT(meanDifference(*picture, *frame), distinctLook) << rawValue(shader);
    }
}

TEST(FilterCatalogue, NoTwoOfferedFiltersLookTheSame)
{
    auto frame = fixedFrame();
    auto earlier = earlierFrame();
    ASSERT_TRUE(frame && earlier);
    std::vector<std::shared_ptr<CGImage>> pictures;
    for (MetalShader shader : offeredMetalShaders())
        pictures.push_back(renderFilter(shader, *frame, 1.0f, earlier.get()));
    // Every pair is compared once, so n offered filters give n(n − 1)/2 checks.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(meanDifference(*pictures[i], *pictures[j]), distinctLook)
                << rawValue(offeredMetalShaders()[i]) << " and " << rawValue(offeredMetalShaders()[j]);
}

TEST(FilterCatalogue, TimeDrivenFiltersMoveOnTheClock)
{
    auto frame = fixedFrame();
    ASSERT_TRUE(frame);
    for (MetalShader shader : { MetalShader::colorKernel, MetalShader::mellowRainbow, MetalShader::glitchPixel,
             MetalShader::glitchSnake, MetalShader::retroCRT, MetalShader::sinwaveGlitchEffect, MetalShader::vhsFilter,
             MetalShader::edgeGlow, MetalShader::simpleVaporwaveFilter, MetalShader::ultraspiderFaultyVHS,
             MetalShader::colorChannelOffset }) {
        // Times 0.3 and 1.9 must differ by more than 0.002 on average, a tenth of distinctLook.
        auto early = renderFilter(shader, *frame, 0.3f);
        auto late = renderFilter(shader, *frame, 1.9f);
        ASSERT_TRUE(early && late) << rawValue(shader);
        EXPECT_GT(meanDifference(*early, *late), 0.002) << rawValue(shader);
    }
}

// Two frames, the second with a square moved: the filters that look back see the change.
TEST(FilterCatalogue, MotionFiltersSeeWhatMoved)
{
    // A grey ramp of 40 + x, so every column has its own level, from 40 to 103.
    auto still = CGImage::make(64, 64);
    for (std::size_t y = 0; y < 64; ++y)
        for (std::size_t x = 0; x < 64; ++x) {
            std::uint8_t* p = still->row(y) + 4 * x;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(40 + x);
            p[3] = 255;
        }
    auto moved = std::make_shared<CGImage>(*still);
    // A 20 × 20 square of 250, which is 400 pixels.
    for (std::size_t y = 20; y < 40; ++y)
        for (std::size_t x = 20; x < 40; ++x)
            moved->row(y)[4 * x] = moved->row(y)[4 * x + 1] = moved->row(y)[4 * x + 2] = 250;

    auto yellowPixels = [](const CGImage& image) {
        int count = 0;
        for (std::size_t y = 0; y < image.height(); ++y)
            for (std::size_t x = 0; x < image.width(); ++x) {
                auto p = colourAt(image, x, y);
                // Counts pixels with red above 200, green above 180 and blue below 60.
                count += p.r > 200 && p.g > 180 && p.b < 60;
            }
        return count;
    };
    // One manual clock at 0 serves both renderers.
    ManualClock::install(0);
    {
        FilterFrameRenderer detector(*makeShaderScript(MetalShader::motionDetector, [] { return 0.0f; }));
        // Same frame twice shows nothing. The first moved frame marks exactly the 400 square
        // pixels, and repeating it marks none, since only the change from the frame before is
        // shown.
        EXPECT_EQ(yellowPixels(*detector.renderImage(*still)), 0);
        EXPECT_EQ(yellowPixels(*detector.renderImage(*still)), 0);
        EXPECT_EQ(yellowPixels(*detector.renderImage(*moved)), 400);
        EXPECT_EQ(yellowPixels(*detector.renderImage(*moved)), 0);
    }
    {
        FilterFrameRenderer blur(*makeShaderScript(MetalShader::motionblur, [] { return 0.0f; }));
        blur.renderImage(*moved);
        // Pixel (30, 30) is inside the square: 70 when still, so the trail must exceed 130. Pixel
        // (5, 5) lies outside it.
        auto trail = blur.renderImage(*still);
        // The square fades rather than vanishing at once; away from it the still frame stays.
        EXPECT_GT(colourAt(*trail, 30, 30).r, colourAt(*still, 30, 30).r + 60);
        EXPECT_NEAR(colourAt(*trail, 5, 5).r, colourAt(*still, 5, 5).r, 1);
    }
    // The manual clock is cleared so that later tests do not run on it.
    Clock::setCurrent(nullptr);
}
