/*
 * Reads and writes still pictures for the command line: PNG through Cairo, JPEG through libjpeg,
 * and video frames through an AVAssetImageGenerator, all held as a CGImage of BGRA words. Cairo
 * surfaces are the meeting point: makeSurface copies a CGImage into one, and makeImage copies it
 * back. The PNG readers and writers, the square crop and the contact sheet all go through that
 * pair. libjpeg errors are caught with setjmp and longjmp instead of ending the process. Failure
 * comes back as null, false, nullopt or a message.
 */
#include "Tavik/CommandLine/FrameFiles.h"

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetImageGenerator.h"
#include "CoreGraphics/CGImage.h"
#include "CoreMedia/CMTime.h"
#include "Foundation/NSFileManager.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tavik {

namespace {

// Returns the extension with its dot, lowercased, so ".PNG" matches ".png"; a name with no
// extension gives an empty string.
std::string lowercaseExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

// The error manager is the first member, so the err pointer libjpeg hands back can be cast to the
// whole struct to reach the jump buffer.
struct JPEGFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// A damaged file must not end the program, which is libjpeg's default.
[[noreturn]] void jumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGFailure*>(info->err)->jump, 1);
}

// Decodes into `image`, which lives in the caller's frame: nothing here that changes after
// setjmp is read after the jump.
bool decodeJPEG(std::FILE* file, std::shared_ptr<CGImage>& image)
{
    // Messages are silenced and errors jump back to the setjmp below, where the decompressor is
    // destroyed and false is returned.
    jpeg_decompress_struct info {};
    JPEGFailure failure {};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jumpOut;
    failure.manager.output_message = [](j_common_ptr) { };
    jpeg_create_decompress(&info);
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // libjpeg-turbo's BGRA output lets each scanline go straight into an image row, with no
    // conversion afterwards.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // A picture size that CGImage::make refuses ends the decode as a failure.
    image = CGImage::make(info.output_width, info.output_height);
    if (!image) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // One scanline is decoded per call, into the row libjpeg reports as next.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->row(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The file is closed on both outcomes, and on a failed decode any partly filled image is dropped.
std::shared_ptr<CGImage> readJPEG(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open the file";
        return nullptr;
    }
    std::shared_ptr<CGImage> image;
    bool decoded = decodeJPEG(file, image);
    std::fclose(file);
    if (decoded)
        return image;
    error = "cannot read the picture";
    return nullptr;
}

// A Cairo surface over a copy of the picture (both are premultiplied BGRA words).
cairo_surface_t* makeSurface(const CGImage& image)
{
    // A surface that failed is returned as it is, and callers check its status. Rows are copied
    // using the image's bytesPerRow, because Cairo's stride may differ from it.
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width()), static_cast<int>(image.height()));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    // The surface is flushed before its memory is written directly and marked dirty afterwards, as
    // Cairo requires for direct pixel access.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (std::size_t y = 0; y < image.height(); ++y)
        std::memcpy(data + y * static_cast<std::size_t>(stride), image.row(y), image.bytesPerRow());
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Works on any surface, including Cairo's error surfaces, which fail the status check and give
// null.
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
    // An RGB24 surface (such as a PNG without alpha) leaves its fourth byte unused, so that byte
    // is set to 255 in every pixel to make the picture opaque.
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
    // Cairo returns an error surface rather than null for a missing or bad file, so makeImage's
    // status check catches it, and the status text becomes the message.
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
    // Still pictures are chosen by extension and ignore `seconds`; any other regular file is
    // opened as a video.
    if (!std::filesystem::is_regular_file(path)) {
        error = "no such file";
        return nullptr;
    }
    std::string extension = lowercaseExtension(path);
    if (extension == ".png")
        return readPNG(path, error);
    if (extension == ".jpg" || extension == ".jpeg")
        return readJPEG(path, error);
    // A non-finite or negative time is rejected before the asset is opened.
    if (!std::isfinite(seconds) || seconds < 0) {
        error = "the time is no number of seconds";
        return nullptr;
    }
    auto generator = AVAssetImageGenerator::make(AVURLAsset::make(path));
    // Frames come out upright, as the track's transform presents them.
    generator->appliesPreferredTrackTransform = true;
    std::optional<AVError> failure;
    // A timescale of 600 keeps common frame times exact; for example, 1.5 s becomes 900/600.
    auto image = generator->copyCGImageAtTime(CMTimeMakeWithSeconds(seconds, 600), nullptr, &failure);
    if (!image)
        error = "no picture in the file";
    return image;
}

std::optional<double> videoDuration(const std::string& path)
{
    // A file with no tracks, or a non-finite duration, has no duration.
    auto asset = AVURLAsset::make(path);
    if (asset->tracks().empty())
        return std::nullopt;
    double seconds = CMTimeGetSeconds(asset->duration());
    return std::isfinite(seconds) ? std::optional<double>(seconds) : std::nullopt;
}

bool writePNG(const CGImage& image, const std::string& path)
{
    cairo_surface_t* surface = makeSurface(image);
    // Writes only from a surface that was made successfully; either failure gives false.
    bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
        && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

std::optional<PictureFormat> pictureFormatForPath(const std::string& path)
{
    std::string extension = lowercaseExtension(path);
    if (extension == ".png")
        return PictureFormat::PNG;
    if (extension == ".jpg" || extension == ".jpeg")
        return PictureFormat::JPEG;
    return std::nullopt;
}

namespace {

std::optional<Value::Data> encodePNG(const CGImage& image)
{
    Value::Data data;
    cairo_surface_t* surface = makeSurface(image);
    // Appends each chunk Cairo hands over to `data`; this writer never reports an error, so only
    // the encoding itself can fail.
    auto append = [](void* closure, const unsigned char* bytes, unsigned int length) {
        auto* out = static_cast<Value::Data*>(closure);
        out->insert(out->end(), bytes, bytes + length);
        return CAIRO_STATUS_SUCCESS;
    };
    bool encoded = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
        && cairo_surface_write_to_png_stream(surface, append, &data) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return encoded ? std::optional(std::move(data)) : std::nullopt;
}

// JPEG has no alpha: the premultiplied pixels are written as they are, which is the picture over black.
bool compressJPEG(const CGImage& image, unsigned char*& buffer, unsigned long& size)
{
    jpeg_compress_struct info {};
    JPEGFailure failure {};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jumpOut;
    failure.manager.output_message = [](j_common_ptr) { };
    jpeg_create_compress(&info);
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    // jpeg_mem_dest allocates and grows `buffer`; the caller frees it even after an error jump.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 4;
    // Four BGRA bytes per pixel go in, and libjpeg-turbo's conversion reads only the colour
    // channels.
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    // Quality 92, with baseline quantization tables forced.
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(image.row(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

std::optional<Value::Data> encodeJPEG(const CGImage& image)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool compressed = compressJPEG(image, buffer, size);
    std::optional<Value::Data> data;
    // An error jump or an empty buffer gives nullopt; the buffer is freed either way.
    if (compressed && buffer)
        data = Value::Data(buffer, buffer + size);
    std::free(buffer);
    return data;
}

}

std::optional<std::string> writePicture(const CGImage& image, PictureFormat format, const std::string& path)
{
    // Every format other than PNG is encoded as JPEG.
    auto data = format == PictureFormat::PNG ? encodePNG(image) : encodeJPEG(image);
    if (!data)
        return "cannot encode the picture";
    if (auto error = NSFileManager::defaultManager()->writeData(*data, path))
        return error->message;
    return std::nullopt;
}

std::shared_ptr<CGImage> squareCrop(const CGImage& image, int side)
{
    // A side of 0 or less gives no image.
    if (side <= 0)
        return nullptr;
    cairo_surface_t* source = makeSurface(image);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    // The shorter side is scaled to `side` and the longer one is centred. Example: a 1920x1080
    // picture with a side of 256 scales by 256/1080 and is offset 420 source pixels, cutting 420
    // from the left and 420 from the right.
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
    // Returns null when there is nothing to lay out, or when the first frame, whose shape sets
    // every cell, has no image.
    if (frames.empty() || columns <= 0 || cellWidth <= 0 || !frames.front().image)
        return nullptr;
    const CGImage& first = *frames.front().image;
    // Every cell takes the first frame's aspect ratio, and other frames are stretched to fit it.
    // Example: a cellWidth of 200 with a 1920x1080 first frame gives lround(112.5) = 113.
    int pictureHeight = static_cast<int>(std::lround(cellWidth * static_cast<double>(first.height()) / static_cast<double>(first.width())));
    constexpr int labelHeight = 22, gap = 6;
    // Rows round up. Example: 7 frames in 3 columns give 3 rows; with the cell above, the sheet is
    // 3·206+6 = 624 wide and 3·(113+22+6)+6 = 429 tall.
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
        // A frame with no image leaves its cell as background but is still labelled.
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
        // The label's baseline sits 16 px below the picture, inside the 22 px label band.
        cairo_move_to(cr, x + 2, y + pictureHeight + 16);
        cairo_show_text(cr, frames[i].label.c_str());
    }
    cairo_destroy(cr);
    auto result = makeImage(sheet);
    cairo_surface_destroy(sheet);
    return result;
}

}
