/*
 * Shared helpers for the filter tests. A global gtest environment points the main bundle at the
 * source resources before any test runs. Two frames of the sample video are read once and cached.
 * renderFilter runs one filter under a manual clock set to the same time as its time function.
 * meanDifference measures how far two pictures are apart, and CapturedOutput collects standard
 * output between its construction and its first lines() call.
 */
#include "FilterTestSupport.h"

#include "Tavik/CommandLine/FrameFiles.h"
#include "Tavik/VideoProcessing/FilterFrameRenderer.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "CoreGraphics/CGImage.h"
#include "Foundation/Clock.h"
#include "Foundation/NSBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// The source tree's resources are the main bundle: scripts and catalogue as committed.
class FilterEnvironment : public testing::Environment {
public:
    void SetUp() override { NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR)); }
};

// Registered during static initialisation; gtest takes ownership of the environment.
[[maybe_unused]] testing::Environment* const s_environment = testing::AddGlobalTestEnvironment(new FilterEnvironment);

}

namespace {

std::shared_ptr<CGImage> sampleFrame(double seconds)
{
    std::string error;
    // The error text is ignored: a frame that cannot be read yields null.
    auto image = tavik::readFrame(std::string(TAVIK_RESOURCES_DIR) + "/video.mp4", seconds, error);
    return image ? tavik::squareCrop(*image, 192) : nullptr;
}

}

std::shared_ptr<CGImage> fixedFrame()
{
    // Read once, on first call; later calls share the same image, or the same null.
    static std::shared_ptr<CGImage> frame = sampleFrame(2.0);
    return frame;
}

std::shared_ptr<CGImage> earlierFrame()
{
    static std::shared_ptr<CGImage> frame = sampleFrame(1.5);
    return frame;
}

std::shared_ptr<CGImage> renderFilter(tavik::MetalShader shader, const CGImage& frame, float time, const CGImage* previous)
{
    // The clock and the script's time function both report time, so both sources of time agree.
    auto clock = ManualClock::install(time);
    auto script = tavik::makeShaderScript(shader, [time] { return time; });
    if (!script)
        return nullptr;
    tavik::FilterFrameRenderer renderer(*script);
    // The previous frame's picture is thrown away; it only gives filters that look back a frame to
    // compare.
    if (previous)
        renderer.renderImage(*previous);
    auto result = renderer.renderImage(frame);
    Clock::setCurrent(nullptr);
    return result;
}

double meanDifference(const CGImage& a, const CGImage& b)
{
    // Pictures of different sizes count as wholly different.
    if (a.width() != b.width() || a.height() != b.height())
        return 1.0;
    double total = 0;
    for (std::size_t y = 0; y < a.height(); ++y)
        for (std::size_t x = 0; x < a.width() * 4; ++x)
            if (x % 4 != 3)
                total += std::abs(a.row(y)[x] - b.row(y)[x]);
    // Alpha is skipped. Example: 2 × 1 pictures that differ by 255 in one channel give 255 / (255
    // × 3 × 2) = 1/6.
    return total / (255.0 * 3.0 * static_cast<double>(a.width() * a.height()));
}

CapturedOutput::CapturedOutput()
{
    testing::internal::CaptureStdout();
}

CapturedOutput::~CapturedOutput()
{
    // Ends the capture if lines() was never called.
    lines();
}

std::vector<std::string> CapturedOutput::lines()
{
    std::vector<std::string> result;
    // Only the first call reads the capture; later calls return no lines.
    if (m_done)
        return result;
    m_done = true;
    std::istringstream text(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(text, line);)
        result.push_back(line);
    return result;
}
