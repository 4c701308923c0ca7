/*
 * Picks the format from a file's leading bytes, hands decoding to the PNG or JPEG decoder, and
 * reads and writes whole files on disk.
 */
#include "ImageIO/ImageCodec.h"

#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace ImageCodec {

CGImageRef decodePNG(const std::uint8_t* bytes, std::size_t size);
CGImageRef decodeJPEG(const std::uint8_t* bytes, std::size_t size);

std::optional<Format> sniff(const std::uint8_t* bytes, std::size_t size)
{
    // The fixed 8-byte PNG signature.
    static const std::uint8_t png[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (bytes && size >= sizeof png && std::memcmp(bytes, png, sizeof png) == 0)
        return Format::PNG;
    // A JPEG starts with the SOI marker FF D8, followed by the FF of its next marker.
    if (bytes && size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return Format::JPEG;
    return std::nullopt;
}

CGImageRef decode(const std::uint8_t* bytes, std::size_t size)
{
    auto format = sniff(bytes, size);
    if (!format)
        return nullptr;
    return *format == Format::PNG ? decodePNG(bytes, size) : decodeJPEG(bytes, size);
}

std::optional<Data> readFile(const std::filesystem::path& path)
{
    constexpr std::uintmax_t limit = 256u << 20;
    std::error_code error;
    // The size is checked before any allocation, so an oversized file is rejected without being
    // read. The limit is 256 << 20 = 268435456 bytes.
    auto size = std::filesystem::file_size(path, error);
    if (error || size > limit)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    Data data(size);
    // An empty file gives an empty vector without a read.
    if (size > 0 && !file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return data;
}

bool writeFileAtomically(const std::filesystem::path& path, const Data& data)
{
    auto temporary = path;
    // The process id in the name keeps the temporary files of different processes apart.
    temporary += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        file.flush();
        // flush pushes the buffered bytes out, so a failed write shows in the stream state here,
        // before any rename.
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}
