#pragma once

#include "CoreGraphics/CGImage.h"
#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIColor.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class NSBundle;

enum class UIImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

// A picture with a scale: its size in points is its pixel size divided by the scale.
// A template image draws only its alpha, in the tint colour of whoever shows it.
class UIImage {
public:
    using Data = std::vector<std::uint8_t>;

    // Null when `image` is null.
    static std::shared_ptr<UIImage> make(CGImageRef image, CGFloat scale = 1,
        UIImageRenderingMode mode = UIImageRenderingMode::Automatic);
    // PNG or JPEG bytes; null when they are neither or damaged.
    static std::shared_ptr<UIImage> makeWithData(const Data& data, CGFloat scale = 1);
    // The scale comes from an "@2x"/"@3x" suffix of the file name.
    static std::shared_ptr<UIImage> contentsOfFile(const std::filesystem::path& path);
    // Looks in `folder` for `name` (with or without an extension): the variant for the main
    // screen's scale first (name@2x.png), then the others, PNG before JPEG.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name, const std::filesystem::path& folder);
    // The same in a bundle's folder; the main bundle when `bundle` is null.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name, const std::shared_ptr<NSBundle>& bundle = nullptr);

    const CGImageRef& cgImage() const { return m_image; }
    CGFloat scale() const { return m_scale; }
    CGSize size() const;
    UIImageRenderingMode renderingMode() const { return m_mode; }
    std::shared_ptr<UIImage> withRenderingMode(UIImageRenderingMode mode) const;
    // The alpha of the picture filled with `color` (what a template image shows).
    std::shared_ptr<UIImage> withTintColor(const UIColorRef& color) const;

    Data pngData() const;
    Data jpegData(CGFloat quality) const;

    // Into the current graphics context; nothing happens without one.
    void drawInRect(const CGRect& rect) const;
    void drawAtPoint(CGPoint point) const { drawInRect({ point, size() }); }

private:
    CGImageRef m_image;
    CGFloat m_scale { 1 };
    UIImageRenderingMode m_mode { UIImageRenderingMode::Automatic };
};

using UIImageRef = std::shared_ptr<UIImage>;

inline UIImage::Data UIImagePNGRepresentation(const UIImageRef& image) { return image ? image->pngData() : UIImage::Data {}; }
inline UIImage::Data UIImageJPEGRepresentation(const UIImageRef& image, CGFloat quality)
{
    return image ? image->jpegData(quality) : UIImage::Data {};
}
