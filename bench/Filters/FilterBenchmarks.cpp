/*
 * Benchmarks each Metal filter on a synthetic 1920×1080 frame, registering one benchmark per
 * shader at run time. A plain memory copy of the same frame is registered as the peer. Results go
 * to FilterTableReporter, which prints the medians against that copy and a 4 ms budget. Standard
 * output is silenced, so only the reporter reaches the terminal, writing to a duplicate of the
 * original descriptor.
 */
#include "FilterTableReporter.h"

#include "Tavik/VideoProcessing/FilterFrameRenderer.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "Tavik/VideoProcessing/MetalShaderScript.h"
#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/NSBundle.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLKernelPixels.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"

#include <cmath>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr std::size_t width = 1920, height = 1080;

// Smooth colour with detail in it, so that edge and cell filters have work like on video.
std::shared_ptr<MTLTexture> makeFrame()
{
    auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
    descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageShaderWrite);
    auto texture = MTLCreateSystemDefaultDevice()->newTextureWithDescriptor(*descriptor);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;
            // The rings switch every π/60 ≈ 0.052 of normalised distance from the centre, which
            // puts hard edges across the smooth gradient.
            float ring = std::sin(std::hypot(u - 0.5f, v - 0.5f) * 60) > 0 ? 0.2f : 0.0f;
            mtl::write(*texture, x, y, { u * 0.8f + ring, v * 0.7f + 0.1f, 0.6f - u * 0.4f + ring, 1 });
        }
    return texture;
}

void runFilter(benchmark::State& state, tavik::MetalShader shader)
{
    // The frame is built once per process and shared by every filter benchmark, because filling it
    // one pixel write at a time would swamp the setup.
    static auto frame = makeFrame();
    float time = 0;
    // The script reads time through the reference, so each iteration moves the animation on by one
    // 30 fps frame.
    auto script = tavik::makeShaderScript(shader, [&time] { return time; });
    tavik::FilterFrameRenderer renderer(*script);
    renderer.render(frame); // the context's textures are made on the first frame
    for (auto _ : state) {
        time += 1.0f / 30;
        benchmark::DoNotOptimize(renderer.render(frame));
    }
}

void FrameCopy(benchmark::State& state)
{
    static auto source = makeFrame();
    static auto destination = makeFrame();
    for (auto _ : state) {
        // Copies whole rows, padding included: bytesPerRow times 1080.
        std::memcpy(destination->bytes(), source->bytes(), source->bytesPerRow() * height);
        benchmark::ClobberMemory();
    }
}

}

int main(int argc, char** argv)
{
    NSBundle::setMainBundlePathForTesting(std::filesystem::path(TAVIK_RESOURCES_DIR));
    benchmark::Initialize(&argc, argv);
    // Engine diagnostics would break up the table: the table keeps the real standard output.
    std::FILE* out = fdopen(dup(1), "w");
    if (!out || !std::freopen("/dev/null", "w", stdout))
        return 1;
    std::vector<std::string> names;
    // --all is recognised only as the first argument; without it, only the offered shaders are
    // measured.
    bool all = argc > 1 && std::string(argv[1]) == "--all";
    for (tavik::MetalShader shader : all ? tavik::allMetalShaders() : tavik::offeredMetalShaders()) {
        std::string name(tavik::rawValue(shader));
        names.push_back(name);
        benchmark::RegisterBenchmark(name.c_str(), runFilter, shader)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("FrameCopy", FrameCopy)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
    // FrameCopy is the denominator of each ratio, and 4.0 is the per-frame budget in milliseconds.
    FilterTableReporter reporter(out, names, "FrameCopy", 4.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
