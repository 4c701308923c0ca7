/*
 * Reads and writes PNG through libpng's simplified png_image interface in BGRA order. Alpha is
 * premultiplied after decoding, and encoding works from a straight-alpha copy, since PNG stores
 * straight alpha.
 */
#include "ImageIO/ImageCodec.h"
#include "ImageIO/PixelConversion.h"

#include <png.h>

#include <cstring>

namespace ImageCodec {

CGImageRef decodePNG(const std::uint8_t* bytes, std::size_t size)
{
    png_image png;
    // The simplified API needs the struct zeroed, with only version set, before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
        return nullptr;
    // Set after the header is read, so libpng converts whatever the file stores into BGRA.
    png.format = PNG_FORMAT_BGRA;
    auto image = CGImage::make(png.width, png.height);
    if (!image) {
        png_image_free(&png);
        return nullptr;
    }
    if (!png_image_finish_read(&png, nullptr, image->data(), static_cast<png_int_32>(image->bytesPerRow()), nullptr)) {
        png_image_free(&png);
        return nullptr;
    }
    premultiplyBGRA(image->data(), image->width() * image->height());
    return image;
}

Data encodePNG(const CGImage& image)
{
    if (image.width() == 0 || image.height() == 0)
        return {};
    std::vector<std::uint8_t> straight(image.data(), image.data() + image.bytesPerRow() * image.height());
    unpremultiplyBGRA(straight.data(), image.width() * image.height());
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    auto stride = static_cast<png_int_32>(image.bytesPerRow());
    // The first call, with no buffer, only reports the needed size. The second writes into a
    // buffer of that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, straight.data(), stride, nullptr))
        return {};
    Data data(size);
    if (!png_image_write_to_memory(&png, data.data(), &size, 0, straight.data(), stride, nullptr))
        return {};
    data.resize(size);
    return data;
}

}
