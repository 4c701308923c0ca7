/*
 * Runs libjpeg on memory buffers, with errors turned into a longjmp back to the setjmp of the step
 * in progress. decodeJPEG reads the header, allocates a CGImage of the output size and reads
 * scanlines straight into its rows. encodeJPEG feeds the CGImage rows to the compressor and copies
 * libjpeg's output buffer into a vector. Past the empty-image check, the libjpeg struct is
 * destroyed on every path.
 */
#include "ImageIO/ImageCodec.h"

#include <cstdio>
#include <csetjmp>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ImageCodec {

namespace {

// base must stay the first member: libjpeg hands back only the jpeg_error_mgr pointer, which
// jumpOnError casts to the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Discards libjpeg's warning and trace messages instead of printing them.
void stayQuiet(j_common_ptr) { }

void installErrorManager(jpeg_common_struct* info, ErrorManager& errors)
{
    info->err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOnError;
    errors.base.output_message = stayQuiet;
}

}

// Each function that calls setjmp holds only plain locals, so a longjmp out of libjpeg skips
// no destructor and reads no clobbered object.
namespace {

bool readHeader(jpeg_decompress_struct& info, ErrorManager& errors, const std::uint8_t* bytes, std::size_t size)
{
    // setjmp returns nonzero when jumpOnError longjmps back after a libjpeg error.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // libjpeg-turbo's BGRA output fills alpha with 255, so the pixels need no premultiplying and
    // land in the same layout the PNG decoder writes.
    info.out_color_space = JCS_EXT_BGRA;
    // Computes output_width and output_height now, so the caller can size the CGImage before
    // decompression starts.
    jpeg_calc_output_dimensions(&info);
    return true;
}

bool readPixels(jpeg_decompress_struct& info, ErrorManager& errors, CGImage* image)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_start_decompress(&info);
    // Guards against scanlines of a different size than the buffer allocated from the header.
    if (info.output_width != image->width() || info.output_height != image->height())
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->row(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool writeAll(jpeg_compress_struct& info, ErrorManager& errors, const CGImage* image, int quality,
    unsigned char** buffer, unsigned long* size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image->width());
    info.image_height = static_cast<JDIMENSION>(image->height());
    info.input_components = 4;
    // Premultiplied BGRA over black is what an opaque reader shows, so it goes in as it is.
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantization tables within baseline JPEG limits.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image->row(info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

}

CGImageRef decodeJPEG(const std::uint8_t* bytes, std::size_t size)
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    installErrorManager(reinterpret_cast<jpeg_common_struct*>(&info), errors);
    CGImageRef image;
    if (readHeader(info, errors, bytes, size))
        image = CGImage::make(info.output_width, info.output_height);
    if (image && !readPixels(info, errors, image.get()))
        image = nullptr;
    jpeg_destroy_decompress(&info);
    return image;
}

Data encodeJPEG(const CGImage& image, double quality)
{
    if (image.width() == 0 || image.height() == 0)
        return {};
    jpeg_compress_struct info;
    ErrorManager errors;
    installErrorManager(reinterpret_cast<jpeg_common_struct*>(&info), errors);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Non-finite quality means best quality. Otherwise the value is clamped to 0…1 and scaled, so
    // 0.9 becomes libjpeg quality 90.
    double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    Data data;
    if (writeAll(info, errors, &image, static_cast<int>(std::lround(q * 100)), &buffer, &size) && buffer)
        data.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // The buffer that jpeg_mem_dest allocated is freed here, even after a failed write.
    std::free(buffer);
    return data;
}

}
