/*
 * Reads the pairing identifier from each half of a live photo. The still's comes from the
 * properties of its first image and the movie's from the asset's metadata items. Each returns
 * nullopt when the file cannot be read or the entry is not a string.
 */
#include "Photos/LivePhotoIdentifiers.h"

#include "AVFoundation/AVAsset.h"
#include "ImageIO/CGImageProperties.h"
#include "ImageIO/CGImageSource.h"
#include "ImageIO/ImageCodec.h"

namespace LivePhotoIdentifiers {

std::optional<std::string> ofPhoto(const std::filesystem::path& path)
{
    auto data = ImageCodec::readFile(path);
    if (!data)
        return std::nullopt;
    auto source = CGImageSourceCreateWithData(std::move(*data));
    Value properties = CGImageSourceCopyPropertiesAtIndex(source, 0);
    const Value& identifier = properties[kCGImagePropertyMakerAppleDictionary]["17"];
    if (!identifier.isString())
        return std::nullopt;
    return identifier.stringValue();
}

std::optional<std::string> ofMovie(const std::filesystem::path& path)
{
    auto asset = AVURLAsset::make(path.string());
    if (!asset)
        return std::nullopt;
    for (const AVMetadataItem& item : asset->metadata()) {
        // The first matching item that holds a string wins, and later duplicates are ignored.
        if (item.key == "com.apple.quicktime.content.identifier" && item.value.isString())
            return item.value.stringValue();
    }
    return std::nullopt;
}

}
