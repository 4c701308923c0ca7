#pragma once

#include "CoreGraphics/CGImage.h"
#include "Foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A still-picture file's bytes (PNG or JPEG), read for its picture and its properties.
class CGImageSource {
public:
    // Null when the bytes are neither PNG nor JPEG.
    static std::shared_ptr<CGImageSource> make(std::vector<std::uint8_t> data);

    explicit CGImageSource(std::vector<std::uint8_t> data, std::string type);

    // kUTTypePNG or kUTTypeJPEG.
    const std::string& type() const { return m_type; }
    std::size_t count() const { return 1; }
    // Null when the index is not 0 or the bytes cannot be decoded.
    CGImageRef imageAtIndex(std::size_t index) const;
    // PixelWidth, PixelHeight and, for a JPEG, its {TIFF} and {MakerApple} dictionaries; null
    // when the index is not 0 or the picture cannot be decoded.
    Value propertiesAtIndex(std::size_t index) const;
    const std::vector<std::uint8_t>& data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
    std::string m_type;
};

using CGImageSourceRef = std::shared_ptr<CGImageSource>;

inline CGImageSourceRef CGImageSourceCreateWithData(std::vector<std::uint8_t> data)
{
    return CGImageSource::make(std::move(data));
}
inline std::size_t CGImageSourceGetCount(const CGImageSourceRef& source) { return source ? source->count() : 0; }
inline CGImageRef CGImageSourceCreateImageAtIndex(const CGImageSourceRef& source, std::size_t index)
{
    return source ? source->imageAtIndex(index) : nullptr;
}
inline Value CGImageSourceCopyPropertiesAtIndex(const CGImageSourceRef& source, std::size_t index)
{
    return source ? source->propertiesAtIndex(index) : Value();
}
