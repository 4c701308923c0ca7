#pragma once

#include "CoreGraphics/CGImage.h"
#include "Foundation/NSURL.h"
#include "Foundation/Value.h"
#include "ImageIO/CGImageSource.h"

#include <memory>
#include <string>

// Writes one picture with its properties to a JPEG or PNG file. The file appears whole at
// finalize() or not at all.
class CGImageDestination {
public:
    // Null for another type, a count other than 1, or a URL that is not a local file in an
    // existing folder.
    static std::shared_ptr<CGImageDestination> make(const NSURL& url, const std::string& type, std::size_t count);

    CGImageDestination(std::string path, std::string type);

    // Property keys: kCGImageDestinationLossyCompressionQuality (JPEG, default 0.9), {TIFF} and
    // {MakerApple} (JPEG only; PNG files keep no metadata). The first image is kept; later ones
    // are ignored, as the count said one.
    void addImage(CGImageRef image, const Value& properties);
    // The source's picture with its own properties, each replaced by the one given in `properties`.
    void addImageFromSource(const CGImageSourceRef& source, std::size_t index, const Value& properties);
    // False when no picture was added, it cannot be encoded with these properties, or the file
    // cannot be written. Once only.
    bool finalize();

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_type;
    CGImageRef m_image;
    Value m_properties;
    bool m_finalized { false };
};

using CGImageDestinationRef = std::shared_ptr<CGImageDestination>;

inline CGImageDestinationRef CGImageDestinationCreateWithURL(const NSURL& url, const std::string& type, std::size_t count)
{
    return CGImageDestination::make(url, type, count);
}
inline void CGImageDestinationAddImage(const CGImageDestinationRef& destination, CGImageRef image, const Value& properties)
{
    if (destination)
        destination->addImage(std::move(image), properties);
}
inline void CGImageDestinationAddImageFromSource(const CGImageDestinationRef& destination, const CGImageSourceRef& source,
    std::size_t index, const Value& properties)
{
    if (destination)
        destination->addImageFromSource(source, index, properties);
}
inline bool CGImageDestinationFinalize(const CGImageDestinationRef& destination)
{
    return destination && destination->finalize();
}
