/*
 * Writes one image to a JPEG or PNG file: make checks the target, addImage or addImageFromSource
 * stores the single image with its properties, and finalize encodes and writes it, once.
 */
#include "ImageIO/CGImageDestination.h"

#include "ImageIO/CGImageProperties.h"
#include "ImageIO/ExifSegment.h"
#include "ImageIO/ImageCodec.h"

#include <filesystem>

namespace {

constexpr double defaultQuality = 0.9;

// The given properties replace the source's key by key: a given {MakerApple} is the whole note.
Value merged(const Value& base, const Value& over)
{
    // Non-dictionaries are not merged: a null override keeps the source's properties, and any
    // other value replaces them.
    if (!base.isDictionary() || !over.isDictionary())
        return over.isNull() ? base : over;
    Value::Dictionary result = *base.dictionary();
    for (const auto& [key, value] : *over.dictionary())
        result[key] = value;
    return Value(std::move(result));
}

}

std::shared_ptr<CGImageDestination> CGImageDestination::make(const NSURL& url, const std::string& type, std::size_t count)
{
    // Only a single JPEG or PNG image to a file URL whose parent directory exists is accepted; a
    // filesystem error counts as a missing directory.
    if ((type != kUTTypeJPEG && type != kUTTypePNG) || count != 1 || !url.isFileURL())
        return nullptr;
    std::filesystem::path path(url.path());
    std::error_code code;
    if (!path.has_filename() || !std::filesystem::is_directory(path.parent_path(), code))
        return nullptr;
    return std::make_shared<CGImageDestination>(path.string(), type);
}

CGImageDestination::CGImageDestination(std::string path, std::string type)
    : m_path(std::move(path))
    , m_type(std::move(type))
{
}

void CGImageDestination::addImage(CGImageRef image, const Value& properties)
{
    // Only the first image is kept; later calls are ignored.
    if (m_image || !image)
        return;
    m_image = std::move(image);
    m_properties = properties;
}

void CGImageDestination::addImageFromSource(const CGImageSourceRef& source, std::size_t index, const Value& properties)
{
    if (m_image || !source)
        return;
    auto image = source->imageAtIndex(index);
    if (image)
        addImage(std::move(image), merged(source->propertiesAtIndex(index), properties));
}

bool CGImageDestination::finalize()
{
    if (m_finalized || !m_image)
        return false;
    // Set before encoding, so a failed encode or write cannot be retried by calling finalize
    // again.
    m_finalized = true;
    ImageCodec::Data bytes;
    // PNG output takes only the image; quality and the other properties reach the JPEG path alone.
    if (m_type == kUTTypePNG) {
        bytes = ImageCodec::encodePNG(*m_image);
    } else {
        double quality = m_properties[kCGImageDestinationLossyCompressionQuality].doubleValue().value_or(defaultQuality);
        ImageCodec::Data jpeg = ImageCodec::encodeJPEG(*m_image, quality);
        if (!jpeg.empty())
            bytes = ExifSegment::insert(jpeg, m_properties);
    }
    if (bytes.empty())
        return false;
    return ImageCodec::writeFileAtomically(m_path, bytes);
}
