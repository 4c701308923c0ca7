/*
 * Wraps a CGImage with a scale in pixels per point and a rendering mode. Loading runs from
 * imageNamed, which searches a folder for scale-suffixed files, through contentsOfFile, which
 * reads the scale from an @2x or @3x suffix, and makeWithData, which decodes, to make, which turns
 * a null image into a null result. Size is pixels divided by scale. Tinting builds a new pixel
 * buffer, and drawing goes to the current graphics context.
 */
#include "UIKit/UIImage.h"

#include "CoreGraphics/CGContext.h"
#include "Foundation/NSBundle.h"
#include "ImageIO/ImageCodec.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UIScreen.h"

#include <cmath>

std::shared_ptr<UIImage> UIImage::make(CGImageRef image, CGFloat scale, UIImageRenderingMode mode)
{
    // A failed decode yields null here, so every loader reports failure as null.
    if (!image)
        return nullptr;
    auto result = std::make_shared<UIImage>();
    result->m_image = std::move(image);
    // Zero, negative and non-finite scales become 1.
    result->m_scale = scale > 0 && std::isfinite(scale) ? scale : 1;
    result->m_mode = mode;
    return result;
}

std::shared_ptr<UIImage> UIImage::makeWithData(const Data& data, CGFloat scale)
{
    return make(ImageCodec::decode(data), scale);
}

std::shared_ptr<UIImage> UIImage::contentsOfFile(const std::filesystem::path& path)
{
    auto data = ImageCodec::readFile(path);
    if (!data)
        return nullptr;
    std::string stem = path.stem().string();
    CGFloat scale = 1;
    if (stem.ends_with("@2x"))
        scale = 2;
    else if (stem.ends_with("@3x"))
        scale = 3;
    return makeWithData(*data, scale);
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name, const std::filesystem::path& folder)
{
    // Names containing '/' are rejected, so the search stays inside the folder.
    if (name.empty() || name.find('/') != std::string::npos)
        return nullptr;
    std::filesystem::path given(name);
    std::vector<std::string> extensions;
    std::string stem = name;
    // A recognised extension limits the search to that one type. Otherwise .png, .jpg and .jpeg
    // are tried in that order.
    if (given.has_extension() && (given.extension() == ".png" || given.extension() == ".jpg" || given.extension() == ".jpeg")) {
        extensions = { given.extension().string() };
        stem = given.stem().string();
    } else {
        extensions = { ".png", ".jpg", ".jpeg" };
    }
    // Builds the suffix order with the screen's own scale first. Scale 2 gives "@2x", "@3x", "";
    // scale 3 gives "@3x", "@2x", "".
    int screenScale = static_cast<int>(std::lround(UIScreen::main()->scale()));
    std::vector<std::string> suffixes { "@" + std::to_string(screenScale) + "x" };
    for (const char* suffix : { "@3x", "@2x", "" }) {
        if (suffixes.front() != suffix)
            suffixes.push_back(suffix);
    }
    // At scale 1 the list would begin with "@1x", so it is replaced by plain names first, then
    // @2x, then @3x.
    if (screenScale == 1)
        suffixes = { "", "@2x", "@3x" };
    // Extensions form the outer loop, so a .png at any scale is found before any .jpg.
    for (const auto& extension : extensions) {
        for (const auto& suffix : suffixes) {
            auto path = folder / (stem + suffix + extension);
            std::error_code error;
            // The error_code overload keeps a missing or unreadable path from throwing. A file
            // that fails to decode is skipped, and the search continues.
            if (std::filesystem::is_regular_file(path, error)) {
                if (auto image = contentsOfFile(path))
                    return image;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name, const std::shared_ptr<NSBundle>& bundle)
{
    // A null bundle means the main bundle.
    auto source = bundle ? bundle : NSBundle::mainBundle();
    if (!source)
        return nullptr;
    return imageNamed(name, std::filesystem::path(source->bundlePath()));
}

CGSize UIImage::size() const
{
    // For example, 200 × 100 pixels at scale 2 is 100 × 50 points.
    return { m_image->width() / m_scale, m_image->height() / m_scale };
}

std::shared_ptr<UIImage> UIImage::withRenderingMode(UIImageRenderingMode mode) const
{
    return make(m_image, m_scale, mode);
}

std::shared_ptr<UIImage> UIImage::withTintColor(const UIColorRef& color) const
{
    auto tinted = CGImage::make(m_image->width(), m_image->height());
    CGFloat r = 0, g = 0, b = 0, a = 1;
    // A null colour tints with opaque black; the result of getRed is ignored.
    if (color)
        color->getRed(&r, &g, &b, &a);
    auto unit = [](CGFloat v) { return std::clamp(v, 0.0, 1.0); };
    r = unit(r), g = unit(g), b = unit(b), a = unit(a);
    std::size_t count = m_image->width() * m_image->height();
    const std::uint8_t* source = m_image->data();
    std::uint8_t* target = tinted->data();
    // Only the source alpha is used. Each output pixel is written as blue, green, red, alpha, with
    // the colour multiplied by alpha. A source alpha of 128 with opaque red gives (0, 0, 128,
    // 128).
    for (std::size_t i = 0; i < count; ++i, source += 4, target += 4) {
        CGFloat alpha = source[3] / 255.0 * a;
        target[0] = static_cast<std::uint8_t>(std::lround(b * alpha * 255));
        target[1] = static_cast<std::uint8_t>(std::lround(g * alpha * 255));
        target[2] = static_cast<std::uint8_t>(std::lround(r * alpha * 255));
        target[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
    // AlwaysOriginal marks the result so that it is drawn as is rather than tinted again.
    return make(tinted, m_scale, UIImageRenderingMode::AlwaysOriginal);
}

UIImage::Data UIImage::pngData() const { return ImageCodec::encodePNG(*m_image); }
UIImage::Data UIImage::jpegData(CGFloat quality) const { return ImageCodec::encodeJPEG(*m_image, quality); }

void UIImage::drawInRect(const CGRect& rect) const
{
    // Draws the whole image scaled into rect; nothing happens without a current context.
    if (auto context = UIGraphicsGetCurrentContext())
        context->draw(*m_image, rect);
}
