extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include "AVFoundation/Internal/FFmpegSupport.h"

#include <climits>
#include <cmath>
#include <mutex>

void quietFFmpegLogging()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
    });
}

int openMediaFile(const std::string& path, AVFormatContext** format)
{
    quietFFmpegLogging();
    *format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // A name without the prefix gets it, so the file-only protocol whitelist applies: "/a.mov"
    // becomes "file:/a.mov".
    std::string location = path.rfind("file:", 0) == 0 ? path : "file:" + path;
    int result = avformat_open_input(format, location.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return result;
    result = avformat_find_stream_info(*format, nullptr);
    // Closing on failure sets *format back to null, so the caller never holds a half-opened
    // context.
    if (result < 0)
        avformat_close_input(format);
    return result;
}

std::string describeFFmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] {};
    av_strerror(code, text, sizeof text);
    return text;
}

CMTime cmTimeFromStreamTime(std::int64_t ticks, int timeBaseNum, int timeBaseDen)
{
    if (ticks == AV_NOPTS_VALUE || timeBaseNum <= 0 || timeBaseDen <= 0)
        return kCMTimeInvalid;
    // A 1/n base is kept exactly, so 3003 ticks at 1/30000 become 3003/30000; any other base is
    // rescaled to a timescale of 90000.
    if (timeBaseNum == 1)
        return CMTimeMake(ticks, timeBaseDen);
    return CMTimeMake(av_rescale_q(ticks, AVRational { timeBaseNum, timeBaseDen }, AVRational { 1, 90000 }), 90000);
}

std::int64_t streamTimeFromCMTime(CMTime time, int timeBaseNum, int timeBaseDen)
{
    if (!time.isNumeric())
        return AV_NOPTS_VALUE;
    // Rounds to the nearest tick, and INT64_MIN and INT64_MAX pass through unchanged instead of
    // being rescaled.
    return av_rescale_q_rnd(time.value, AVRational { 1, time.timescale }, AVRational { timeBaseNum, timeBaseDen },
        static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

CGAffineTransform transformFromDisplayMatrix(const std::int32_t matrix[9])
{
    constexpr double unit = 65536.0;
    // The third column (entries 2, 5 and 8) is dropped, since an affine transform has no
    // perspective terms; 65536 in matrix[0] gives a = 1.0.
    return { matrix[0] / unit, matrix[1] / unit, matrix[3] / unit, matrix[4] / unit, matrix[6] / unit,
        matrix[7] / unit };
}

void displayMatrixFromTransform(CGAffineTransform transform, std::int32_t matrix[9])
{
    // Out-of-range or NaN entries are clamped rather than left to overflow.
    auto fixed = [](double value) {
        double scaled = value * 65536.0;
        if (!(scaled > -2147483648.0))
            return INT32_MIN;
        if (!(scaled < 2147483647.0))
            return INT32_MAX;
        return static_cast<std::int32_t>(std::lround(scaled));
    };
    matrix[0] = fixed(transform.a);
    matrix[1] = fixed(transform.b);
    matrix[2] = 0;
    matrix[3] = fixed(transform.c);
    matrix[4] = fixed(transform.d);
    matrix[5] = 0;
    matrix[6] = fixed(transform.tx);
    matrix[7] = fixed(transform.ty);
    // 1 << 30 is 1.0 in 2.30 fixed point, completing the identity third column.
    matrix[8] = 1 << 30;
}
