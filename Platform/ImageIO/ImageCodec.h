#pragma once

#include "CoreGraphics/CGImage.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Still-picture files: PNG through libpng, JPEG through libjpeg-turbo. Decoding never throws and
// never crashes on damaged or hostile data; it gives null instead.
namespace ImageCodec {

using Data = std::vector<std::uint8_t>;

enum class Format { PNG, JPEG };

// The format a file's first bytes announce.
std::optional<Format> sniff(const std::uint8_t* bytes, std::size_t size);

CGImageRef decode(const std::uint8_t* bytes, std::size_t size);
inline CGImageRef decode(const Data& data) { return decode(data.data(), data.size()); }

// Empty on failure.
Data encodePNG(const CGImage& image);
// Quality 0…1 as on the platform; JPEG has no alpha, so transparent pixels come out black.
Data encodeJPEG(const CGImage& image, double quality);

// Reads a whole file (limited to 256 MB); nullopt when it cannot be read.
std::optional<Data> readFile(const std::filesystem::path& path);
// Writes to a temporary file beside `path` and renames it over `path`: readers see the old
// file or the whole new one.
bool writeFileAtomically(const std::filesystem::path& path, const Data& data);

}
