extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "AVFoundation/Internal/PictureConverter.h"
#include "AVFoundation/Internal/YUVConversion.h"

namespace {

// Release callback that does nothing, so unreferencing a wrapped frame leaves the caller's memory
// alone.
void keepCallerMemory(void*, std::uint8_t*) { }

// Our own loop for what every decoded H.264 frame needs: the scaler's fast path is off by up to
// 3/255 in saturated colours, its accurate path 20 times slower (bench/Media ConversionBenchmarks).
// False when the pair is not one it converts.
bool convertDirectly(const AVFrame& source, AVFrame& destination, YCbCrEncoding encoding)
{
    // Only 4:2:0 planar input, either limited or "J" full-range, going to BGRA of the same size
    // qualifies. The range used comes from `encoding`, not from whether the source format is the J
    // variant.
    if (destination.format != AV_PIX_FMT_BGRA || source.width != destination.width || source.height != destination.height
        || (source.format != AV_PIX_FMT_YUV420P && source.format != AV_PIX_FMT_YUVJ420P))
        return false;
    convertYUV420ToBGRA(encoding, source.data[0], source.linesize[0], source.data[1], source.linesize[1], source.data[2],
        source.linesize[2], source.width, source.height, destination.data[0], destination.linesize[0]);
    return true;
}

// Two checks decide: the format is not flagged RGB, and it has at least three components. Gray
// formats therefore count as not YUV, while YUVA formats count as YUV.
bool isYUV(int format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    return descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_RGB) && descriptor->nb_components >= 3;
}

}

// sws_freeContext does nothing when given null, so a converter that never configured is fine to
// destroy.
PictureConverter::~PictureConverter()
{
    sws_freeContext(m_context);
}

// Reuses the existing scaler when the source and destination sizes and formats and the encoding
// all match the last call. Otherwise it builds a new one. The cached values are updated only after
// a successful init, so a failure forces a rebuild next time.
bool PictureConverter::configure(const AVFrame& source, const AVFrame& destination, YCbCrEncoding encoding)
{
    if (m_context && source.width == m_sourceWidth && source.height == m_sourceHeight && source.format == m_sourceFormat
        && destination.width == m_destinationWidth && destination.height == m_destinationHeight
        && destination.format == m_destinationFormat && encoding == m_encoding)
        return true;
    sws_freeContext(m_context);
    m_context = sws_alloc_context();
    if (!m_context)
        return false;
    av_opt_set_int(m_context, "srcw", source.width, 0);
    av_opt_set_int(m_context, "srch", source.height, 0);
    av_opt_set_int(m_context, "src_format", source.format, 0);
    av_opt_set_int(m_context, "dstw", destination.width, 0);
    av_opt_set_int(m_context, "dsth", destination.height, 0);
    av_opt_set_int(m_context, "dst_format", destination.format, 0);
    // Uses bicubic scaling, accurate rounding and full chroma interpolation, choosing quality over
    // speed. A threads value of 0 lets the scaler pick its own thread count.
    av_opt_set_int(m_context, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, 0);
    av_opt_set_int(m_context, "threads", 0, 0);
    if (sws_init_context(m_context, nullptr, nullptr) < 0) {
        sws_freeContext(m_context);
        m_context = nullptr;
        return false;
    }
    // The RGB side is always full range, which the scaler spells as 0 for RGB formats. Its
    // pixel formats alone would give BT.601 and the range of the "J" formats only.
    const int* table = sws_getCoefficients(encoding.matrix == YCbCrMatrix::BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    int sourceRange = isYUV(source.format) && encoding.fullRange ? 1 : 0;
    int destinationRange = isYUV(destination.format) && encoding.fullRange ? 1 : 0;
    // 1 << 16 is 1.0 in the scaler's 16.16 fixed point, so contrast and saturation are unchanged,
    // and a brightness of 0 leaves brightness unchanged. The same matrix is given for both sides.
    sws_setColorspaceDetails(m_context, table, sourceRange, table, destinationRange, 0, 1 << 16, 1 << 16);
    m_sourceWidth = source.width;
    m_sourceHeight = source.height;
    m_sourceFormat = source.format;
    m_destinationWidth = destination.width;
    m_destinationHeight = destination.height;
    m_destinationFormat = destination.format;
    m_encoding = encoding;
    return true;
}

// The direct loop is tried first, so the common 4:2:0-to-BGRA case never builds a scaler. Any
// other pair goes through the cached scaler context.
bool PictureConverter::convert(const AVFrame& source, AVFrame& destination, YCbCrEncoding encoding)
{
    if (convertDirectly(source, destination, encoding))
        return true;
    if (!configure(source, destination, encoding))
        return false;
    return sws_scale_frame(m_context, &destination, &source) >= 0;
}

// Drops whatever `frame` held, then points plane 0 at `memory`, which spans bytesPerRow times
// height bytes. Setting buf[0] marks the planes as already allocated, so sws_scale_frame writes
// into them instead of allocating its own.
bool PictureConverter::wrapBGRA(AVFrame& frame, std::uint8_t* memory, std::size_t bytesPerRow, int width, int height)
{
    av_frame_unref(&frame);
    frame.buf[0] = av_buffer_create(memory, bytesPerRow * static_cast<std::size_t>(height), keepCallerMemory, nullptr, 0);
    if (!frame.buf[0])
        return false;
    frame.data[0] = memory;
    frame.linesize[0] = static_cast<int>(bytesPerRow);
    frame.width = width;
    frame.height = height;
    frame.format = AV_PIX_FMT_BGRA;
    return true;
}
