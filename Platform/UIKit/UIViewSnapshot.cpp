/*
 * Renders the view, encodes the image as PNG and writes it, returning false when any step gives
 * nothing.
 */
#include "UIKit/UIViewSnapshot.h"

#include "ImageIO/ImageCodec.h"

bool writeViewPNG(UIView& view, const std::filesystem::path& path, CGFloat scale)
{
    auto image = view.renderImage(scale);
    if (!image)
        return false;
    auto data = ImageCodec::encodePNG(*image);
    return !data.empty() && ImageCodec::writeFileAtomically(path, data);
}
