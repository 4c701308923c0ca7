/*
 * Loads a named image from the framework's own bundle, where a missing name stops the program.
 * fromCurrentBundle wraps this in one call.
 */
#include "QuillhammerComponents/Navigation/BundleImage.h"

#include "QuillhammerComponents/Utils/ComponentsBundle.h"
#include "QuillhammerComponents/Utils/FatalError.h"

namespace quillhammer {

BundleImage::BundleImage(const std::string& imageLiteralResourceName)
    : image(UIImage::imageNamed(imageLiteralResourceName, componentsBundle()))
{
    if (!image)
        fatalError("The framework holds no image named " + imageLiteralResourceName);
}

UIImageRef fromCurrentBundle(const std::string& name)
{
    return BundleImage(name).image;
}

}
