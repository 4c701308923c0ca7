/*
 * Times image filters run through command buffers on the CPU device against OpenCV doing the same
 * work on the same pixels, plus a one-pass colour kernel against a plain frame copy. One shared
 * Frames holds the device, queue and textures. sourceMat wraps the source texture's bytes without
 * copying, so both sides read identical data. Each Tavik run commits a fresh command buffer and
 * waits for it. The results go to a RatioReporter that prints fastest-repetition ratios against
 * targets.
 */
#include "RatioReporter.h"

#include "Tavik/Kernels/Kernels.h"

#include "Metal/MTLCommandBuffer.h"
#include "Metal/MTLCommandQueue.h"
#include "Metal/MTLComputeCommandEncoder.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLLibrary.h"
#include "Metal/MTLTexture.h"
#include "Metal/MTLTextureDescriptor.h"
#include "MetalPerformanceShaders/MPSImageGaussianBlur.h"
#include "MetalPerformanceShaders/MPSImageLaplacian.h"
#include "MetalPerformanceShaders/MPSImageSobel.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>

// 1920 × 1080 BGRA frames: ours on the CPU device through command buffers, the peer on the same
// bytes with the same number of threads.
namespace {

constexpr int width = 1920;
constexpr int height = 1080;

struct Frames {
    std::shared_ptr<MTLDevice> device = MTLCreateSystemDefaultDevice();
    // Depends on device, so device must stay declared first.
    std::shared_ptr<MTLCommandQueue> queue = device->newCommandQueue();
    std::shared_ptr<MTLTexture> source;
    std::shared_ptr<MTLTexture> destination;
    cv::Mat sourceMat;
    cv::Mat destinationMat;

    Frames()
    {
        auto descriptor = MTLTextureDescriptor::texture2DDescriptor(MTLPixelFormatBGRA8Unorm, width, height);
        source = device->newTextureWithDescriptor(*descriptor);
        destination = device->newTextureWithDescriptor(*descriptor);
        // Gradients with noise: something like a video frame, nothing a filter can skip.
        std::mt19937 random(1);
        std::uniform_int_distribution<int> noise(-20, 20);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = source->row(y);
            for (int x = 0; x < width; ++x) {
                // Blue follows x, green follows y, and red wraps along the diagonal; x = 960 gives
                // 960 × 255 / 1920 = 127.
                int base[4] = { x * 255 / width, y * 255 / height, (x + y) % 256, 255 };
                for (int c = 0; c < 3; ++c)
                    row[4 * x + c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise(random), 0, 255));
                row[4 * x + 3] = 255;
            }
        }
        // Wraps the texture's memory with its row stride. destinationMat owns separate storage, so
        // OpenCV output never touches the destination texture.
        sourceMat = cv::Mat(height, width, CV_8UC4, source->bytes(), source->bytesPerRow());
        destinationMat = cv::Mat(height, width, CV_8UC4);
        // Gives OpenCV the same thread count as the device.
        cv::setNumThreads(static_cast<int>(device->parallelThreadCount()));
    }

    void run(const MPSUnaryImageKernel& kernel)
    {
        auto buffer = queue->commandBuffer();
        kernel.encodeToCommandBuffer(buffer, source, destination);
        buffer->commit();
        // Waiting means each timed run covers complete execution, not just encoding.
        buffer->waitUntilCompleted();
    }
};

Frames& frames()
{
    // Made on first use and shared by every benchmark.
    static Frames shared;
    return shared;
}

void GaussianBlurTavik(benchmark::State& state)
{
    auto& f = frames();
    MPSImageGaussianBlur blur(f.device, static_cast<float>(state.range(0)));
    for (auto _ : state)
        f.run(blur);
}

void GaussianBlurOpenCV(benchmark::State& state)
{
    auto& f = frames();
    double sigma = static_cast<double>(state.range(0));
    for (auto _ : state)
        cv::GaussianBlur(f.sourceMat, f.destinationMat, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
}

void SobelTavik(benchmark::State& state)
{
    auto& f = frames();
    MPSImageSobel sobel(f.device);
    for (auto _ : state)
        f.run(sobel);
}

// The same result: grey, both gradients, their length, back to bytes.
void SobelOpenCV(benchmark::State& state)
{
    auto& f = frames();
    // Declared outside the loop, so the matrices are allocated on the first iteration only.
    cv::Mat grey, gx, gy, length, bytes;
    for (auto _ : state) {
        cv::cvtColor(f.sourceMat, grey, cv::COLOR_BGRA2GRAY);
        cv::Sobel(grey, gx, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::Sobel(grey, gy, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_REPLICATE);
        cv::magnitude(gx, gy, length);
        // convertTo saturates lengths above 255.
        length.convertTo(bytes, CV_8U);
    }
}

void LaplacianTavik(benchmark::State& state)
{
    auto& f = frames();
    MPSImageLaplacian laplacian;
    for (auto _ : state)
        f.run(laplacian);
}

// Aperture 1 is the same 4-neighbour kernel.
void LaplacianOpenCV(benchmark::State& state)
{
    auto& f = frames();
    for (auto _ : state)
        cv::Laplacian(f.sourceMat, f.destinationMat, -1, 1, 1, 0, cv::BORDER_REPLICATE);
}

void ColorKernelTavik(benchmark::State& state)
{
    auto& f = frames();
    // The pipeline is built before the timed loop.
    auto state_ = f.device->newComputePipelineStateWithFunction(MTLFunction::makeKernel("colorKernel", tavik::kernels::colorKernel));
    float time = 1.3f;
    auto parameters = f.device->newBufferWithBytes(&time, sizeof time);
    for (auto _ : state) {
        auto buffer = f.queue->commandBuffer();
        auto encoder = buffer->computeCommandEncoder();
        encoder->setComputePipelineState(state_);
        encoder->setTexture(f.source, 0);
        encoder->setTexture(f.destination, 1);
        encoder->setBuffer(parameters, 0, 2);
        // Rounds up to whole 16 × 16 groups: 120 × 68 groups, covering 1088 rows for a frame of
        // 1080.
        encoder->dispatchThreadgroups(MTLSizeMake((width + 15) / 16, (height + 15) / 16, 1), MTLSizeMake(16, 16, 1));
        encoder->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
    }
}

void FrameCopy(benchmark::State& state)
{
    auto& f = frames();
    for (auto _ : state)
        std::memcpy(f.destination->bytes(), f.source->bytes(), f.source->bytesPerRow() * height);
}

}

// Five repetitions each; the ratios use the fastest, which other work on a shared machine can
// only slow down.
#define TAVIK_BENCHMARK(function) BENCHMARK(function)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
TAVIK_BENCHMARK(GaussianBlurTavik)->Arg(4)->Arg(10);
TAVIK_BENCHMARK(GaussianBlurOpenCV)->Arg(4)->Arg(10);
TAVIK_BENCHMARK(SobelTavik);
TAVIK_BENCHMARK(SobelOpenCV);
TAVIK_BENCHMARK(LaplacianTavik);
TAVIK_BENCHMARK(LaplacianOpenCV);
TAVIK_BENCHMARK(ColorKernelTavik);
TAVIK_BENCHMARK(FrameCopy);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // These names must match the generated benchmark names exactly, for example
    // GaussianBlurTavik/4/repeats:5/real_time. The colour kernel's target is three frame copies.
    RatioReporter reporter({
        { "Gaussian blur sigma 4 / OpenCV GaussianBlur", "GaussianBlurTavik/4/repeats:5/real_time", "GaussianBlurOpenCV/4/repeats:5/real_time", 1.0 },
        { "Gaussian blur sigma 10 / OpenCV GaussianBlur", "GaussianBlurTavik/10/repeats:5/real_time", "GaussianBlurOpenCV/10/repeats:5/real_time", 1.0 },
        { "Sobel / OpenCV grey + Sobel + magnitude", "SobelTavik/repeats:5/real_time", "SobelOpenCV/repeats:5/real_time", 1.0 },
        { "Laplacian / OpenCV Laplacian", "LaplacianTavik/repeats:5/real_time", "LaplacianOpenCV/repeats:5/real_time", 1.0 },
        { "one-pass colour kernel / frame copy", "ColorKernelTavik/repeats:5/real_time", "FrameCopy/repeats:5/real_time", 3.0 },
    });
    // Passing the reporter lets its ReportRuns and Finalize see every result.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
