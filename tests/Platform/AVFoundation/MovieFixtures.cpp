/*
 * Builds movies whose frames can be recognised again after encoding, plus damaged file copies and
 * shell helpers for the media tests. paintFrame and differenceFromFrame use one pixel rule, so
 * frameIndexOf can score a decoded picture against each index that writeMovie painted. writeMovie
 * takes buffers from the adaptor's pool, stamps them one frame duration apart, and waits for the
 * writer to finish.
 */
#include "MovieFixtures.h"

#include "AVFoundation/AVAssetWriter.h"
#include "AVFoundation/AVAssetWriterInputPixelBufferAdaptor.h"
#include "AVFoundation/AVMediaFormat.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>

namespace fixtures {

std::filesystem::path sampleVideo()
{
    return std::filesystem::path(TAVIK_SOURCE_DIR) / "Tavik/Resources/video.mp4";
}

namespace {

struct Colour {
    std::uint8_t b, g, r;
};

Colour expectedPixel(int x, int y, std::size_t width, std::size_t height, int index)
{
    // The square moves 6 pixels per frame and wraps within the width minus its own 16-pixel size;
    // max keeps the modulus at least 1. For width 64, height 48 and index 10, 60 % 48 = 12, so the
    // square covers x 12–27 and y 16–31.
    int squareX = (index * 6) % std::max<int>(1, static_cast<int>(width) - 16);
    int squareY = static_cast<int>(height) / 3;
    if (x >= squareX && x < squareX + 16 && y >= squareY && y < squareY + 16)
        return { 250, 250, 250 };
    // Blue stays at 120. For index 10, green is 200 - 70 = 130 and red is 30 + 110 = 140.
    return { 120, static_cast<std::uint8_t>(200 - (index * 7) % 160), static_cast<std::uint8_t>(30 + (index * 11) % 200) };
}

}

void paintFrame(CVPixelBuffer& buffer, int index)
{
    for (std::size_t y = 0; y < buffer.height(); ++y) {
        // Rows step by bytesPerRow because a row may be padded. Each pixel is four bytes, blue
        // first, with alpha set to opaque.
        std::uint8_t* row = buffer.baseAddress() + y * buffer.bytesPerRow();
        for (std::size_t x = 0; x < buffer.width(); ++x) {
            Colour c = expectedPixel(static_cast<int>(x), static_cast<int>(y), buffer.width(), buffer.height(), index);
            row[x * 4 + 0] = c.b;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.r;
            row[x * 4 + 3] = 255;
        }
    }
}

double differenceFromFrame(const std::uint8_t* pixels, std::size_t bytesPerRow, std::size_t width, std::size_t height,
    int index)
{
    double total = 0;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + y * bytesPerRow;
        for (std::size_t x = 0; x < width; ++x) {
            Colour c = expectedPixel(static_cast<int>(x), static_cast<int>(y), width, height, index);
            total += std::abs(row[x * 4 + 0] - c.b) + std::abs(row[x * 4 + 1] - c.g) + std::abs(row[x * 4 + 2] - c.r);
        }
    }
    // Alpha is ignored, and the sum over three channels is divided into a mean per channel.
    return total / (3.0 * width * height);
}

int frameIndexOf(const CVPixelBuffer& picture, int count)
{
    int best = -1;
    // A match needs a mean difference under 4 levels. Strict < keeps the lower index on a tie, and
    // the result stays -1 when no frame matches.
    double bestDifference = 4.0;
    for (int index = 0; index < count; ++index) {
        double difference = differenceFromFrame(picture.baseAddress(), picture.bytesPerRow(), picture.width(),
            picture.height(), index);
        if (difference < bestDifference) {
            best = index;
            bestDifference = difference;
        }
    }
    return best;
}

bool writeMovie(const std::filesystem::path& path, int width, int height, int count, CGAffineTransform transform,
    CMTime frameDuration)
{
    auto writer = AVAssetWriter::make(path.string(), AVFileTypeQuickTimeMovie);
    if (!writer)
        return false;
    auto input = AVAssetWriterInput::make(AVMediaTypeVideo,
        Value::dictionary({ { AVVideoCodecKey, AVVideoCodecTypeH264 }, { AVVideoWidthKey, width }, { AVVideoHeightKey, height } }));
    input->setTransform(transform);
    auto adaptor = AVAssetWriterInputPixelBufferAdaptor::make(input, Value());
    writer->addInput(input);
    if (!writer->startWriting())
        return false;
    writer->startSessionAtSourceTime(kCMTimeZero);
    for (int i = 0; i < count; ++i) {
        auto buffer = adaptor->pixelBufferPool()->createPixelBuffer();
        paintFrame(*buffer, i);
        // With the default duration of 1/30, frame 3 starts at 3/30 s.
        if (!adaptor->appendPixelBuffer(buffer, CMTimeMake(i * frameDuration.value, frameDuration.timescale)))
            return false;
    }
    input->markAsFinished();
    std::promise<void> done;
    writer->finishWritingWithCompletionHandler([&] { done.set_value(); });
    // The promise turns the asynchronous completion into a wait of at most 60 seconds; after that
    // the function returns false.
    if (done.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return false;
    return writer->status() == AVAssetWriterStatus::Completed;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

static std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void copyPrefix(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t bytes)
{
    // substr stops at the end of the file, so a count larger than the file copies all of it.
    writeBytes(to, readAll(from).substr(0, bytes));
}

void copyCorrupted(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t length)
{
    std::string bytes = readAll(from);
    // The noise runs from the middle byte up to the end of the file at most. The state starts from
    // a fixed value, and each byte takes the top eight bits after one multiply-add step, so every
    // run writes the same noise.
    std::size_t start = bytes.size() / 2;
    std::uint32_t noise = 0x12345678;
    for (std::size_t i = start; i < std::min(bytes.size(), start + length); ++i) {
        noise = noise * 1664525 + 1013904223;
        bytes[i] = static_cast<char>(noise >> 24);
    }
    writeBytes(to, bytes);
}

std::string run(const std::string& command)
{
    std::string output;
    // Only standard output is captured and the exit status is dropped. A failing command therefore
    // shows up as empty or partial output, and so does a failed popen.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char chunk[4096];
    std::size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    pclose(pipe);
    return output;
}

std::size_t runningThreads()
{
    // On Linux, each thread of the process has one entry under /proc/self/task.
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

}
