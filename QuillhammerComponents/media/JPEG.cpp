/*
 * Copies the still at the stored path into a new one-image JPEG and adds a maker-note dictionary
 * that holds the asset identifier to the image's properties. The destination is opened first, then
 * the source file is read whole from disk, and finalizing writes the file.
 */
#include "QuillhammerComponents/media/JPEG.h"

#include "Foundation/NSFileManager.h"
#include "ImageIO/CGImageDestination.h"
#include "ImageIO/CGImageProperties.h"
#include "ImageIO/CGImageSource.h"

namespace quillhammer {

bool JPEG::write(const std::string& destination, const std::string& assetIdentifier) const
{
    auto output = CGImageDestinationCreateWithURL(NSURL::fileURLWithPath(destination), kUTTypeJPEG, 1);
    if (!output)
        return false;
    auto data = NSFileManager::defaultManager()->contentsAtPath(m_path);
    auto source = data ? CGImageSourceCreateWithData(std::move(*data)) : nullptr;
    if (!source) {
        CGImageDestinationFinalize(output);
        return false;
    }
    Value properties = CGImageSourceCopyPropertiesAtIndex(source, 0);
    // A source with no readable properties still gets a fresh dictionary, so the identifier is
    // written either way.
    if (!properties.isDictionary())
        properties = Value(Value::Dictionary {});
    (*properties.dictionary())[kCGImagePropertyMakerAppleDictionary]
        = Value::dictionary({ { kFigAppleMakerNote_AssetIdentifier, assetIdentifier } });
    CGImageDestinationAddImageFromSource(output, source, 0, properties);
    return CGImageDestinationFinalize(output);
}

}
