/*
 * Recognises the format once from the leading bytes and keeps the bytes themselves. Every
 * imageAtIndex call decodes them afresh, and propertiesAtIndex decodes too, both to reject
 * undecodable bytes and to report the decoded size.
 */
#include "ImageIO/CGImageSource.h"

#include "ImageIO/CGImageProperties.h"
#include "ImageIO/ExifSegment.h"
#include "ImageIO/ImageCodec.h"

std::shared_ptr<CGImageSource> CGImageSource::make(std::vector<std::uint8_t> data)
{
    auto format = ImageCodec::sniff(data.data(), data.size());
    if (!format)
        return nullptr;
    // sniff knows only two formats, so anything that is not PNG here is JPEG.
    std::string type = *format == ImageCodec::Format::PNG ? kUTTypePNG : kUTTypeJPEG;
    return std::make_shared<CGImageSource>(std::move(data), std::move(type));
}

CGImageSource::CGImageSource(std::vector<std::uint8_t> data, std::string type)
    : m_data(std::move(data))
    , m_type(std::move(type))
{
}

CGImageRef CGImageSource::imageAtIndex(std::size_t index) const
{
    if (index != 0)
        return nullptr;
    return ImageCodec::decode(m_data);
}

Value CGImageSource::propertiesAtIndex(std::size_t index) const
{
    auto image = imageAtIndex(index);
    if (!image)
        return Value();
    Value::Dictionary properties;
    if (m_type == kUTTypeJPEG)
        properties = ExifSegment::read(m_data);
    // Written after the EXIF read, so the pixel size always comes from the decoded picture.
    properties[kCGImagePropertyPixelWidth] = Value(static_cast<long long>(image->width()));
    properties[kCGImagePropertyPixelHeight] = Value(static_cast<long long>(image->height()));
    return Value(std::move(properties));
}
