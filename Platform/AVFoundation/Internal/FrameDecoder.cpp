extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "AVFoundation/Internal/FFmpegSupport.h"
#include "AVFoundation/Internal/FrameDecoder.h"
#include "AVFoundation/Internal/PictureConverter.h"
#include "CoreVideo/CVPixelBufferPool.h"

namespace {

// The matrix and range a decoded frame is tagged with, in its stream or its container; untagged
// frames follow the platform's rule by size.
YCbCrEncoding encodingOf(const AVFrame& frame)
{
    YCbCrEncoding encoding;
    switch (frame.colorspace) {
    // Only these tags pick a matrix directly, BT.709 or the standard-definition tags sharing
    // BT.601 coefficients; any other tag falls back to the size rule.
    case AVCOL_SPC_BT709:
        encoding.matrix = YCbCrMatrix::BT709;
        break;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:
        encoding.matrix = YCbCrMatrix::BT601;
        break;
    default:
        encoding.matrix = defaultMatrixForSize(frame.width, frame.height);
        break;
    }
    // Full range comes from the range tag or from the YUVJ pixel formats, which are full range by
    // format even when the tag is left unspecified.
    encoding.fullRange = frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ420P
        || frame.format == AV_PIX_FMT_YUVJ422P || frame.format == AV_PIX_FMT_YUVJ444P;
    return encoding;
}

// A damaged stream may produce a run of bad packets and still recover; past this many in a
// row it is treated as unreadable.
constexpr int maximumConsecutiveErrors = 64;

}

// Owns every FFmpeg object of one decoder; target holds no picture of its own but is pointed at
// each output buffer for the converter.
struct FrameDecoder::State {
    AVFormatContext* format { nullptr };
    AVCodecContext* codec { nullptr };
    AVPacket* packet { nullptr };
    AVFrame* frame { nullptr };
    AVFrame* target { nullptr };
    PictureConverter converter;
    int streamIndex { -1 };
    AVRational timeBase { 1, 1 };
    // Per-frame duration from the stream's frame rate; stays invalid when the stream states none.
    CMTime frameDuration { kCMTimeInvalid };
    // Time of the last frame returned, used to extrapolate times for frames that carry no
    // timestamp.
    CMTime lastTime { kCMTimeInvalid };
    std::shared_ptr<CVPixelBufferPool> pool;
    // draining is set once the flush packet has been sent; finished is set at the end, after a
    // fatal error or when draining is done, and makes next() return nothing until seek() clears
    // it.
    bool draining { false };
    bool finished { false };

    // Each free call takes the member's address and does nothing on null, so a State left
    // half-built by a failed open() is released the same way.
    ~State()
    {
        av_frame_free(&target);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::unique_ptr<FrameDecoder> FrameDecoder::open(const std::string& path, int streamIndex, std::string* error)
{
    auto state = std::make_unique<State>();
    // Failing only sets the message and returns null; the State unique_ptr then frees whatever was
    // allocated so far.
    auto fail = [&](const std::string& message) -> std::unique_ptr<FrameDecoder> {
        if (error)
            *error = message;
        return nullptr;
    };
    int result = openMediaFile(path, &state->format);
    if (result < 0)
        return fail(describeFFmpegError(result));
    if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= state->format->nb_streams)
        return fail("no such track");
    AVStream* stream = state->format->streams[streamIndex];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return fail("not a video track");
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return fail("no decoder for the track's format");
    state->codec = avcodec_alloc_context3(decoder);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    state->target = av_frame_alloc();
    if (!state->codec || !state->packet || !state->frame || !state->target)
        return fail("out of memory");
    if (avcodec_parameters_to_context(state->codec, stream->codecpar) < 0)
        return fail("bad codec parameters");
    state->codec->thread_count = 0;
    state->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    state->codec->pkt_timebase = stream->time_base;
    result = avcodec_open2(state->codec, decoder, nullptr);
    if (result < 0)
        return fail(describeFFmpegError(result));
    // Everything but the decoded stream is skipped at the demuxer.
    for (unsigned i = 0; i < state->format->nb_streams; ++i) {
        if (static_cast<int>(i) != streamIndex)
            state->format->streams[i]->discard = AVDISCARD_ALL;
    }
    state->streamIndex = streamIndex;
    state->timeBase = stream->time_base;
    // The average rate is preferred and the base rate taken when it is unknown; 30000/1001 fps
    // gives a duration of 1001/30000 s, about 33.4 ms.
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        state->frameDuration = CMTimeMake(rate.den, rate.num);
    return std::unique_ptr<FrameDecoder>(new FrameDecoder(std::move(state)));
}

FrameDecoder::FrameDecoder(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

FrameDecoder::~FrameDecoder() = default;

std::optional<FrameDecoder::Frame> FrameDecoder::next()
{
    return next(0, 0);
}

std::optional<FrameDecoder::Frame> FrameDecoder::next(int width, int height)
{
    // Runs the send/receive cycle: take a decoded frame if one is ready, otherwise read and send
    // the next packet, and at end of file send a flush and collect the rest.
    State& s = *m_state;
    int errors = 0;
    while (!s.finished) {
        int result = avcodec_receive_frame(s.codec, s.frame);
        if (result == AVERROR_EOF) {
            s.finished = true;
            break;
        }
        if (result == 0) {
            AVFrame& frame = *s.frame;
            if (frame.width <= 0 || frame.height <= 0 || !frame.data[0]) {
                av_frame_unref(&frame);
                continue;
            }
            int outWidth = width > 0 ? width : frame.width;
            int outHeight = height > 0 ? height : frame.height;
            // The pool is remade whenever the output size changes, for example when a caller
            // switches from next() to next(640, 360).
            if (!s.pool || static_cast<int>(s.pool->width()) != outWidth || static_cast<int>(s.pool->height()) != outHeight)
                s.pool = CVPixelBufferPool::make(outWidth, outHeight);
            CVPixelBufferRef buffer = s.pool ? s.pool->createPixelBuffer() : nullptr;
            bool converted = buffer
                && PictureConverter::wrapBGRA(*s.target, buffer->baseAddress(), buffer->bytesPerRow(), outWidth, outHeight)
                && s.converter.convert(frame, *s.target, encodingOf(frame));
            av_frame_unref(s.target);
            if (!converted) {
                av_frame_unref(&frame);
                m_failed = true;
                m_error = "cannot convert the frame to BGRA";
                s.finished = true;
                break;
            }
            CMTime time = cmTimeFromStreamTime(frame.best_effort_timestamp, s.timeBase.num, s.timeBase.den);
            // With no timestamp the frame follows the last one by one frame duration, so after
            // 1.000 s at 25 fps it gets 1.040 s; with no previous frame or no rate it gets zero.
            if (!time.isNumeric())
                time = s.lastTime.isNumeric() && s.frameDuration.isNumeric() ? CMTimeAdd(s.lastTime, s.frameDuration) : kCMTimeZero;
            s.lastTime = time;
            av_frame_unref(&frame);
            return Frame { std::move(buffer), time, s.frameDuration };
        }
        // A receive error other than EAGAIN is retried; past the limit the decoder is marked
        // failed and the loop ends.
        if (result != AVERROR(EAGAIN)) {
            if (++errors > maximumConsecutiveErrors) {
                m_failed = true;
                m_error = describeFFmpegError(result);
                s.finished = true;
            }
            continue;
        }
        if (s.draining) {
            s.finished = true;
            break;
        }
        result = av_read_frame(s.format, s.packet);
        if (result < 0) {
            // A read error still drains the decoder, so frames already inside it come out before
            // next() gives nothing; end of file alone is not a failure.
            if (result != AVERROR_EOF) {
                m_failed = true;
                m_error = describeFFmpegError(result);
            }
            avcodec_send_packet(s.codec, nullptr);
            s.draining = true;
            continue;
        }
        if (s.packet->stream_index != s.streamIndex) {
            av_packet_unref(s.packet);
            continue;
        }
        result = avcodec_send_packet(s.codec, s.packet);
        av_packet_unref(s.packet);
        if (result < 0 && result != AVERROR(EAGAIN) && ++errors > maximumConsecutiveErrors) {
            m_failed = true;
            m_error = describeFFmpegError(result);
            s.finished = true;
        }
    }
    return std::nullopt;
}

bool FrameDecoder::seek(CMTime time)
{
    State& s = *m_state;
    // The time is converted to stream units; AVSEEK_FLAG_BACKWARD lands on the key frame at or
    // before it.
    std::int64_t target = streamTimeFromCMTime(time, s.timeBase.num, s.timeBase.den);
    if (target == AV_NOPTS_VALUE)
        return false;
    if (av_seek_frame(s.format, s.streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Flushing drops frames and references from before the seek, and the flags are reset so
    // decoding and any failure report start over.
    avcodec_flush_buffers(s.codec);
    s.draining = false;
    s.finished = false;
    s.lastTime = kCMTimeInvalid;
    m_failed = false;
    m_error.clear();
    return true;
}
