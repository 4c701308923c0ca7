extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "AVFoundation/Internal/PictureConverter.h"

namespace {

void keepCallerMemory(void*, std::uint8_t*) { }

}

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_context);
}

bool PictureConverter::configure(const AVFrame& source, const AVFrame& destination)
{
    if (m_context && source.width == m_sourceWidth && source.height == m_sourceHeight && source.format == m_sourceFormat
        && destination.width == m_destinationWidth && destination.height == m_destinationHeight
        && destination.format == m_destinationFormat)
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
    av_opt_set_int(m_context, "sws_flags", SWS_BICUBIC, 0);
    av_opt_set_int(m_context, "threads", 0, 0);
    if (sws_init_context(m_context, nullptr, nullptr) < 0) {
        sws_freeContext(m_context);
        m_context = nullptr;
        return false;
    }
    m_sourceWidth = source.width;
    m_sourceHeight = source.height;
    m_sourceFormat = source.format;
    m_destinationWidth = destination.width;
    m_destinationHeight = destination.height;
    m_destinationFormat = destination.format;
    return true;
}

bool PictureConverter::convert(const AVFrame& source, AVFrame& destination)
{
    if (!configure(source, destination))
        return false;
    return sws_scale_frame(m_context, &destination, &source) >= 0;
}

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
