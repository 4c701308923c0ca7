// Movie files through the asset and its reader: any bytes open as a movie or fail with an error,
// and every frame read is a whole BGRA picture of the size it says.
#include "FuzzCheck.h"

#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVMediaFormat.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// The reader opens files by path; one file per fuzzing process, rewritten for each input.
const std::string& moviePath()
{
    static const std::string path = "/tmp/tavik-fuzz-movie-" + std::to_string(getpid()) + ".mov";
    return path;
}

// Frames a fuzzed movie may give before the harness moves on, so that one input stays quick.
constexpr int framesPerInput = 24;

void readVideo(const std::shared_ptr<AVAsset>& asset, const std::shared_ptr<AVAssetTrack>& track, const Value& settings)
{
    std::optional<AVError> error;
    auto reader = AVAssetReader::make(asset, &error);
    if (!reader) {
        FUZZ_CHECK(error);
        return;
    }
    auto output = AVAssetReaderTrackOutput::make(track, settings);
    if (!reader->canAddOutput(output))
        return;
    reader->addOutput(output);
    if (!reader->startReading()) {
        FUZZ_CHECK(reader->status() == AVAssetReaderStatus::Failed && reader->error());
        return;
    }
    for (int frame = 0; frame < framesPerInput; ++frame) {
        auto sample = output->copyNextSampleBuffer();
        if (!sample)
            break;
        auto image = CMSampleBufferGetImageBuffer(sample);
        FUZZ_CHECK(image);
        FUZZ_CHECK(image->pixelFormatType() == kCVPixelFormatType_32BGRA);
        FUZZ_CHECK(image->width() > 0 && image->height() > 0);
        FUZZ_CHECK(image->bytesPerRow() >= image->width() * 4);
        // Touches the last byte of the picture, so that a short buffer shows under the sanitizer.
        image->lockBaseAddress();
        auto* last = static_cast<volatile std::uint8_t*>(image->baseAddress())
            + image->bytesPerRow() * (image->height() - 1) + image->width() * 4 - 1;
        (void)*last;
        image->unlockBaseAddress();
    }
    reader->cancelReading();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(moviePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto asset = AVURLAsset::make(moviePath());
    (void)asset->duration();
    (void)asset->isPlayable();
    (void)asset->metadata();
    for (const auto& track : asset->tracksWithMediaType(AVMediaTypeVideo)) {
        (void)track->naturalSize();
        (void)track->preferredTransform();
        readVideo(asset, track, Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA } }));
        readVideo(asset, track, Value::dictionary({ { kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA },
            { kCVPixelBufferWidthKey, 6 }, { kCVPixelBufferHeightKey, 4 } }));
    }
    return 0;
}
