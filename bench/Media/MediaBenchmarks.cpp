// Reading H.264 to BGRA textures and writing BGRA to H.264, each beside the ffmpeg command doing the same
// work on the same data in the same run; the counters give both frame rates and their ratio.

#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInputPixelBufferAdaptor.h"
#include "AVFoundation/AVMediaFormat.h"
#include "CoreVideo/CVMetalTextureCache.h"
#include "Metal/MTLDevice.h"
#include "Metal/MTLTexture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int sourceSeconds = 10;
// The 10-second, 30 fps source has 300 frames; only the first 60 are kept for writing.
constexpr int framesToWrite = 60;
// The export's encoder settings, given to the peer command as well.
constexpr const char* peerEncoderOptions = "-c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p";

// folder is per process; rawFrames holds the same pixels as frames, packed without row padding,
// for the peer command.
struct Inputs {
    fs::path folder;
    fs::path movie;
    fs::path rawFrames;
    std::vector<CVPixelBufferRef> frames;
};

bool shell(const std::string& command)
{
    // Any nonzero status from std::system counts as failure.
    return std::system(command.c_str()) == 0;
}

// A 1080p H.264 movie with moving detail, and the first frames of it as raw BGRA in memory
// and on disk, made once per run.
const Inputs& inputs()
{
    // A static local, made on the first call only; main calls it before any benchmark runs.
    static Inputs made = [] {
        Inputs in;
        // The process id in the name keeps concurrent runs out of each other's files.
        in.folder = fs::temp_directory_path() / ("tavik-media-bench-" + std::to_string(::getpid()));
        fs::create_directories(in.folder);
        in.movie = in.folder / "in.mp4";
        in.rawFrames = in.folder / "frames.bgra";
        // ffmpeg's testsrc2 generator at 30 fps. The path is single-quoted so spaces in it survive
        // the shell.
        shell("ffmpeg -v error -y -f lavfi -i testsrc2=s=" + std::to_string(width) + "x" + std::to_string(height)
            + ":r=30:d=" + std::to_string(sourceSeconds) + " -c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p '"
            + in.movie.string() + "'");
        auto asset = AVURLAsset::make(in.movie.string());
        auto reader = AVAssetReader::make(asset);
        // Asks the reader for 32BGRA, so decoded frames arrive in the format both benchmarks use.
        auto output = AVAssetReaderTrackOutput::make(asset->tracksWithMediaType(AVMediaTypeVideo).at(0),
            Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }));
        reader->addOutput(output);
        reader->startReading();
        std::ofstream raw(in.rawFrames, std::ios::binary);
        // Stops at framesToWrite or at the end of the track, whichever comes first.
        while (static_cast<int>(in.frames.size()) < framesToWrite) {
            auto sample = output->copyNextSampleBuffer();
            if (!sample)
                break;
            // A private copy: the reader's pool would otherwise hold every frame.
            auto source = sample->imageBuffer();
            auto copy = CVPixelBuffer::make(source->width(), source->height());
            for (std::size_t y = 0; y < source->height(); ++y) {
                // Copied row by row because the two buffers' row strides can differ. Only width ×
                // 4 bytes per row are copied, so padding is dropped.
                std::memcpy(copy->baseAddress() + y * copy->bytesPerRow(), source->baseAddress() + y * source->bytesPerRow(),
                    source->width() * 4);
                // Written packed, as ffmpeg's rawvideo input with -s expects.
                raw.write(reinterpret_cast<const char*>(source->baseAddress() + y * source->bytesPerRow()),
                    static_cast<std::streamsize>(source->width() * 4));
            }
            in.frames.push_back(copy);
        }
        return in;
    }();
    return made;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours: decodes every frame of the movie to BGRA textures, as the export's reader does.
// Returns the frame count.
std::int64_t readMovie(const Inputs& in)
{
    // The texture cache is made inside the timed read, so its setup is part of our time.
    auto cache = CVMetalTextureCache::make(MTLCreateSystemDefaultDevice());
    auto asset = AVURLAsset::make(in.movie.string());
    auto reader = AVAssetReader::make(asset);
    auto output = AVAssetReaderTrackOutput::make(asset->tracksWithMediaType(AVMediaTypeVideo).at(0),
        Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }));
    reader->addOutput(output);
    reader->startReading();
    std::int64_t frames = 0;
    // Ends when the output yields no further sample.
    while (auto sample = output->copyNextSampleBuffer()) {
        auto image = sample->imageBuffer();
        CVMetalTextureRef texture;
        cache->createTextureFromImage(image, MTLPixelFormatBGRA8Unorm, image->width(), image->height(), 0, &texture);
        // Keeps the compiler from discarding the texture's bytes.
        benchmark::DoNotOptimize(texture->texture()->bytes());
        ++frames;
    }
    return frames;
}

// Ours: encodes the frames to an H.264 QuickTime movie. Returns whether the movie completed.
bool writeMovie(const Inputs& in)
{
    fs::path out = in.folder / "ours.mov";
    // Clears the previous iteration's movie so the writer starts on a fresh file.
    fs::remove(out);
    auto writer = AVAssetWriter::make(out.string(), AVFileTypeQuickTimeMovie);
    auto input = AVAssetWriterInput::make(AVMediaTypeVideo,
        Value::dictionary({ { AVVideoCodecKey, AVVideoCodecTypeH264 }, { AVVideoWidthKey, width }, { AVVideoHeightKey, height } }));
    auto adaptor = AVAssetWriterInputPixelBufferAdaptor::make(input, Value());
    writer->addInput(input);
    writer->startWriting();
    writer->startSessionAtSourceTime(kCMTimeZero);
    for (std::size_t i = 0; i < in.frames.size(); ++i)
        adaptor->appendPixelBuffer(in.frames[i], CMTimeMake(static_cast<std::int64_t>(i), 30));
    input->markAsFinished();
    std::promise<void> done;
    // Finishing is asynchronous; waiting here keeps `done` alive until the handler has set it.
    writer->finishWritingWithCompletionHandler([&] { done.set_value(); });
    done.get_future().wait();
    return writer->status() == AVAssetWriterStatus::Completed;
}

// Each iteration runs ours and then the peer, so that both see the same machine load; the
// counters are frame rates over all iterations and their ratio.
void report(benchmark::State& state, std::int64_t frames, double ourSeconds, std::int64_t peerFrames, double peerSeconds)
{
    double ours = frames / ourSeconds;
    double peer = peerFrames / peerSeconds;
    state.counters["ours_fps"] = ours;
    state.counters["ffmpeg_fps"] = peer;
    // A ratio of frame rates, so above 1 means ours is faster: 120 fps against 60 gives 2.
    state.counters["ratio"] = ours / peer;
}

void ReadH264ToBGRA(benchmark::State& state)
{
    const Inputs& in = inputs();
    std::int64_t frames = 0, peerFrames = 0;
    double ourSeconds = 0, peerSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frames += readMovie(in);
        double iteration = secondsSince(start);
        ourSeconds += iteration;
        start = std::chrono::steady_clock::now();
        // Decodes to bgra and discards the output through the null muxer.
        if (!shell("ffmpeg -v error -i '" + in.movie.string() + "' -pix_fmt bgra -f null -"))
            state.SkipWithError("ffmpeg failed");
        peerSeconds += secondsSince(start);
        // The peer's frames are taken as the source's 300, not counted.
        peerFrames += sourceSeconds * 30;
        // Under UseManualTime the reported time is ours alone; the peer's time reaches only the
        // counters.
        state.SetIterationTime(iteration);
    }
    report(state, frames, ourSeconds, peerFrames, peerSeconds);
}

void WriteBGRAToH264(benchmark::State& state)
{
    const Inputs& in = inputs();
    std::int64_t frames = 0, peerFrames = 0;
    double ourSeconds = 0, peerSeconds = 0;
    // Built once, outside the loop, with the same encoder settings as the export.
    std::string peerCommand = "ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(width) + "x"
        + std::to_string(height) + " -r 30 -i '" + in.rawFrames.string() + "' " + peerEncoderOptions + " '"
        + (in.folder / "peer.mov").string() + "'";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!writeMovie(in))
            state.SkipWithError("writing failed");
        double iteration = secondsSince(start);
        ourSeconds += iteration;
        frames += static_cast<std::int64_t>(in.frames.size());
        start = std::chrono::steady_clock::now();
        if (!shell(peerCommand))
            state.SkipWithError("ffmpeg failed");
        peerSeconds += secondsSince(start);
        peerFrames += static_cast<std::int64_t>(in.frames.size());
        state.SetIterationTime(iteration);
    }
    report(state, frames, ourSeconds, peerFrames, peerSeconds);
}

}

// A fixed four iterations, because each one decodes or encodes the whole input twice.
BENCHMARK(ReadH264ToBGRA)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(WriteBGRAToH264)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Makes the inputs before any benchmark runs, so generating them is never part of a
    // measurement.
    inputs();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing.
    fs::remove_all(inputs().folder, ignored);
    return 0;
}
