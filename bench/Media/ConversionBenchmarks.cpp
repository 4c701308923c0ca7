// The per-frame colour conversions of reading and writing at 1920 × 1080 with BT.709, ours beside
// the libraries that could do them, one thread each: processor time per frame, and the largest
// error against the exact conversion in floats (in steps of 1/255), so that speed is compared at
// the same accuracy.

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

#include "AVFoundation/Internal/YUVConversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
// Flat blocks of random colours: the error is measured inside them, where every way of siting
// and filtering chroma must give the block's own colour.
constexpr int block = 16;
// Only positions 4 to 11 of each 16 are checked, so filters reaching up to four pixels across a
// block edge cannot blend in a neighbour's colour. Chroma planes are half size in each direction:
// 960 × 540.
constexpr int margin = 4;

struct Planes {
    std::vector<std::uint8_t> y = std::vector<std::uint8_t>(width * height);
    std::vector<std::uint8_t> u = std::vector<std::uint8_t>(width / 2 * height / 2);
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(width / 2 * height / 2);
};

const std::vector<std::uint8_t>& blocksBGRA()
{
    // Built once, on the first call, and shared by every benchmark. The fixed seed gives the same
    // colours in each run.
    static std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(width * height * 4);
        std::mt19937 random(7);
        std::vector<std::uint32_t> colours((width / block) * (height / block));
        for (auto& c : colours)
            c = random() | 0xff000000u;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t c = colours[(y / block) * (width / block) + x / block];
                std::copy_n(reinterpret_cast<const std::uint8_t*>(&c), 4, &p[(y * width + x) * 4]);
            }
        return p;
    }();
    return pixels;
}

// x = 20 gives 20 % 16 = 4, inside; x = 28 gives 12, outside.
bool insideBlock(int x, int y) { return x % block >= margin && x % block < block - margin && y % block >= margin && y % block < block - margin; }

// BT.709 luma weights; kg comes to 0.7152.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;

// BT.709 video range, exactly.
void exactYUV(double r, double g, double b, double& y, double& u, double& v)
{
    double l = kr * r + kg * g + kb * b;
    // Video-range luma: l = 0 gives 16 and l = 255 gives 235.
    y = 16 + l * 219 / 255;
    // (b - l) / (2 × (1 - kb)) spans ±127.5, which the 224 / 255 scale maps to 128 ± 112.
    u = 128 + (b - l) / (2 * (1 - kb)) * 224 / 255;
    v = 128 + (r - l) / (2 * (1 - kr)) * 224 / 255;
}

// Returns the largest absolute difference over interior pixels between the planes and the exact
// BT.709 values, in 8-bit steps. It checks both luma and the chroma sample each pixel shares.
double worstYUVError(const Planes& planes)
{
    const auto& bgra = blocksBGRA();
    double worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!insideBlock(x, y))
                continue;
            const std::uint8_t* p = &bgra[(y * width + x) * 4];
            double ey, eu, ev;
            // The bytes are in B, G, R, A order, so p[2] is red.
            exactYUV(p[2], p[1], p[0], ey, eu, ev);
            worst = std::max(worst, std::abs(planes.y[y * width + x] - ey));
            // Pixel (21, 37) shares chroma sample (10, 18), at index 18 × 960 + 10.
            int c = (y / 2) * (width / 2) + x / 2;
            worst = std::max({ worst, std::abs(planes.u[c] - eu), std::abs(planes.v[c] - ev) });
        }
    return worst;
}

// Inverts the exact conversion from the planes themselves, not from the original colours, so only
// the decoding step's error is measured.
double worstBGRAError(const std::vector<std::uint8_t>& bgra, const Planes& planes)
{
    double worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!insideBlock(x, y))
                continue;
            int c = (y / 2) * (width / 2) + x / 2;
            double l = (planes.y[y * width + x] - 16) * 255.0 / 219;
            double pb = (planes.u[c] - 128) * 255.0 / 224, pr = (planes.v[c] - 128) * 255.0 / 224;
            double r = l + 2 * (1 - kr) * pr;
            double b = l + 2 * (1 - kb) * pb;
            // Solves l = kr·r + kg·g + kb·b for g.
            double g = (l - kr * r - kb * b) / kg;
            const std::uint8_t* p = &bgra[(y * width + x) * 4];
            for (auto [ours, exact] : { std::pair { p[2], r }, std::pair { p[1], g }, std::pair { p[0], b } })
                worst = std::max(worst, std::abs(ours - std::clamp(exact, 0.0, 255.0)));
        }
    return worst;
}

SwsContext* scaler(AVPixelFormat from, AVPixelFormat to, int flags)
{
    // Source and destination have the same size, so only the format changes. The flags come from
    // the benchmark argument.
    SwsContext* context = sws_getContext(width, height, from, width, height, to, flags, nullptr, nullptr, nullptr);
    const int* table = sws_getCoefficients(SWS_CS_ITU709);
    // BT.709 and limited range on both sides, with brightness 0. Contrast and saturation are 1 <<
    // 16, which is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(context, table, 0, table, 0, 0, 1 << 16, 1 << 16);
    return context;
}

void BGRAToYUV420_Ours(benchmark::State& state)
{
    Planes planes;
    // Each iteration converts the same frame. The error is measured afterwards, outside the timed
    // loop.
    for (auto _ : state)
        convertBGRAToYUV420(YCbCrMatrix::BT709, blocksBGRA().data(), width * 4, width, height, planes.y.data(), width,
            planes.u.data(), width / 2, planes.v.data(), width / 2);
    state.counters["worst_error"] = worstYUVError(planes);
}

void BGRAToYUV420_Swscale(benchmark::State& state)
{
    Planes planes;
    SwsContext* context = scaler(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P, static_cast<int>(state.range(0)));
    // The unused plane and stride slots are zero-initialised.
    const std::uint8_t* in[4] = { blocksBGRA().data() };
    int inStride[4] = { width * 4 };
    std::uint8_t* out[4] = { planes.y.data(), planes.u.data(), planes.v.data() };
    int outStride[4] = { width, width / 2, width / 2 };
    for (auto _ : state)
        sws_scale(context, in, inStride, 0, height, out, outStride);
    // Freed before the error check, since the output planes do not belong to the context.
    sws_freeContext(context);
    state.counters["worst_error"] = worstYUVError(planes);
}

// Only BT.601 in this libyuv: its speed is the measure, its error is against BT.709.
void BGRAToYUV420_Libyuv601(benchmark::State& state)
{
    Planes planes;
    for (auto _ : state)
        libyuv::ARGBToI420(blocksBGRA().data(), width * 4, planes.y.data(), width, planes.u.data(), width / 2,
            planes.v.data(), width / 2, width, height);
    state.counters["worst_error"] = worstYUVError(planes);
}

// Our own BT.709 encoding of the blocks, made once and fed to every decoder. Decoding error is
// measured against the exact inverse of these planes, so encoding error is not counted twice.
const Planes& yuvBlocks()
{
    static Planes planes = [] {
        Planes p;
        convertBGRAToYUV420(YCbCrMatrix::BT709, blocksBGRA().data(), width * 4, width, height, p.y.data(), width,
            p.u.data(), width / 2, p.v.data(), width / 2);
        return p;
    }();
    return planes;
}

void YUV420ToBGRA_Ours(benchmark::State& state)
{
    const Planes& planes = yuvBlocks();
    std::vector<std::uint8_t> bgra(width * height * 4);
    for (auto _ : state)
        convertYUV420ToBGRA({ YCbCrMatrix::BT709, false }, planes.y.data(), width, planes.u.data(), width / 2,
            planes.v.data(), width / 2, width, height, bgra.data(), width * 4);
    state.counters["worst_error"] = worstBGRAError(bgra, planes);
}

// libyuv holds its blue coefficient to what fits its 8-bit multiplies: saturated blues come out
// darker.
void YUV420ToBGRA_Libyuv(benchmark::State& state)
{
    const Planes& planes = yuvBlocks();
    std::vector<std::uint8_t> bgra(width * height * 4);
    // The argument is kFilterNone or kFilterBilinear, chosen by the registrations below.
    auto filter = static_cast<libyuv::FilterMode>(state.range(0));
    for (auto _ : state)
        libyuv::I420ToARGBMatrixFilter(planes.y.data(), width, planes.u.data(), width / 2, planes.v.data(), width / 2,
            bgra.data(), width * 4, &libyuv::kYuvH709Constants, width, height, filter);
    state.counters["worst_error"] = worstBGRAError(bgra, planes);
}

void YUV420ToBGRA_Swscale(benchmark::State& state)
{
    const Planes& planes = yuvBlocks();
    std::vector<std::uint8_t> bgra(width * height * 4);
    SwsContext* context = scaler(AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGRA, static_cast<int>(state.range(0)));
    const std::uint8_t* in[4] = { planes.y.data(), planes.u.data(), planes.v.data() };
    int inStride[4] = { width, width / 2, width / 2 };
    std::uint8_t* out[4] = { bgra.data() };
    int outStride[4] = { width * 4 };
    for (auto _ : state)
        sws_scale(context, in, inStride, 0, height, out, outStride);
    sws_freeContext(context);
    state.counters["worst_error"] = worstBGRAError(bgra, planes);
}

}

// Counts processor time across the whole process, so work on any helper threads is included.
BENCHMARK(BGRAToYUV420_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BGRAToYUV420_Swscale)
    ->Arg(SWS_BICUBIC)
    ->Arg(SWS_BICUBIC | SWS_ACCURATE_RND)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BGRAToYUV420_Libyuv601)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(YUV420ToBGRA_Ours)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(YUV420ToBGRA_Libyuv)
    ->Arg(libyuv::kFilterNone)
    ->Arg(libyuv::kFilterBilinear)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(YUV420ToBGRA_Swscale)
    ->Arg(SWS_BICUBIC)
    ->Arg(SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
