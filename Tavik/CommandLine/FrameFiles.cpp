#include "Tavik/CommandLine/FrameFiles.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetImageGenerator.h"
#include "CoreGraphics/CGImage.h"
#include "CoreMedia/CMTime.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace tavik {

namespace {

bool hasPNGExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".png";
}

// A Cairo surface over a copy of the picture (both are premultiplied BGRA words).
cairo_surface_t* makeSurface(const CGImage& image)
{
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width()), static_cast<int>(image.height()));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (std::size_t y = 0; y < image.height(); ++y)
        std::memcpy(data + y * static_cast<std::size_t>(stride), image.row(y), image.bytesPerRow());
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::shared_ptr<CGImage> makeImage(cairo_surface_t* surface)
{
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    auto image = CGImage::make(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
    if (!image)
        return nullptr;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < height; ++y) {
        std::memcpy(image->row(static_cast<std::size_t>(y)), data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), image->bytesPerRow());
        if (opaque)
            for (std::size_t x = 0; x < image->width(); ++x)
                image->row(static_cast<std::size_t>(y))[4 * x + 3] = 255;
    }
    return image;
}

std::shared_ptr<CGImage> readPNG(const std::string& path, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    auto image = makeImage(surface);
    if (!image)
        error = std::string("cannot read the picture: ") + cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return image;
}

}

std::shared_ptr<CGImage> readFrame(const std::string& path, double seconds, std::string& error)
{
    if (!std::filesystem::is_regular_file(path)) {
        error = "no such file";
        return nullptr;
    }
    if (hasPNGExtension(path))
        return readPNG(path, error);
    if (!std::isfinite(seconds) || seconds < 0) {
        error = "the time is no number of seconds";
        return nullptr;
    }
    auto generator = AVAssetImageGenerator::make(AVURLAsset::make(path));
    generator->appliesPreferredTrackTransform = true;
    std::optional<AVError> failure;
    auto image = generator->copyCGImageAtTime(CMTimeMakeWithSeconds(seconds, 600), nullptr, &failure);
    if (!image)
        error = "no picture in the file";
    return image;
}

std::optional<double> videoDuration(const std::string& path)
{
    auto asset = AVURLAsset::make(path);
    if (asset->tracks().empty())
        return std::nullopt;
    double seconds = CMTimeGetSeconds(asset->duration());
    return std::isfinite(seconds) ? std::optional<double>(seconds) : std::nullopt;
}

bool writePNG(const CGImage& image, const std::string& path)
{
    cairo_surface_t* surface = makeSurface(image);
    bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
        && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::shared_ptr<CGImage> squareCrop(const CGImage& image, int side)
{
    if (side <= 0)
        return nullptr;
    cairo_surface_t* source = makeSurface(image);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    double edge = static_cast<double>(std::min(image.width(), image.height()));
    double scale = side / edge;
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, -(static_cast<double>(image.width()) - edge) / 2, -(static_cast<double>(image.height()) - edge) / 2);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto result = makeImage(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return result;
}

std::shared_ptr<CGImage> makeContactSheet(const std::vector<LabelledFrame>& frames, int columns, int cellWidth)
{
    if (frames.empty() || columns <= 0 || cellWidth <= 0 || !frames.front().image)
        return nullptr;
    const CGImage& first = *frames.front().image;
    int pictureHeight = static_cast<int>(std::lround(cellWidth * static_cast<double>(first.height()) / static_cast<double>(first.width())));
    constexpr int labelHeight = 22, gap = 6;
    int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    int width = columns * (cellWidth + gap) + gap;
    int height = rows * (pictureHeight + labelHeight + gap) + gap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.11);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        double x = gap + static_cast<double>(static_cast<int>(i) % columns) * (cellWidth + gap);
        double y = gap + static_cast<double>(static_cast<int>(i) / columns) * (pictureHeight + labelHeight + gap);
        if (const auto& image = frames[i].image) {
            cairo_surface_t* picture = makeSurface(*image);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, cellWidth / static_cast<double>(image->width()), pictureHeight / static_cast<double>(image->height()));
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(picture);
        }
        cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
        cairo_move_to(cr, x + 2, y + pictureHeight + 16);
        cairo_show_text(cr, frames[i].label.c_str());
    }
    cairo_destroy(cr);
    auto result = makeImage(sheet);
    cairo_surface_destroy(sheet);
    return result;
}

}
