#pragma once

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreGraphics/CGImage.h"
#include "CoreMedia/CMTime.h"
#include "CoreVideo/CVPixelBuffer.h"

#include <filesystem>
#include <string>

// Movies with known pictures, and damaged copies of files, for the media tests.
namespace fixtures {

std::filesystem::path sampleVideo();

// Frame `index` of a known sequence: a flat colour that changes with the index and a white
// square that moves with it.
void paintFrame(CVPixelBuffer& buffer, int index);
// Mean absolute difference per channel between a picture and frame `index` painted at its size.
double differenceFromFrame(const std::uint8_t* pixels, std::size_t bytesPerRow, std::size_t width, std::size_t height,
    int index);

// Which of the first `count` known frames a decoded picture shows; -1 when none is close.
int frameIndexOf(const CVPixelBuffer& picture, int count);

// Writes `count` known frames, at 30 fps unless told another duration per frame, with the kit's
// writer. Returns false on any failure.
bool writeMovie(const std::filesystem::path& path, int width, int height, int count,
    CGAffineTransform transform = CGAffineTransformIdentity, CMTime frameDuration = CMTimeMake(1, 30));

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
void copyPrefix(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t bytes);
// Overwrites `length` bytes from the middle of a copy with a pattern of noise.
void copyCorrupted(const std::filesystem::path& from, const std::filesystem::path& to, std::size_t length);

// Standard output of a shell command.
std::string run(const std::string& command);

// Threads this process has now: what a kit's worker threads left behind shows here.
std::size_t runningThreads();

}
