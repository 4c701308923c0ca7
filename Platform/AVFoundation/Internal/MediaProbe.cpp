extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include "AVFoundation/Internal/FFmpegSupport.h"
#include "AVFoundation/Internal/MediaProbe.h"

namespace {

// Fills one ProbedTrack from a stream's codec parameters and timing; size, rotation and frame rate
// are read for video tracks only.
ProbedTrack describeStream(const AVStream& stream)
{
    ProbedTrack track;
    track.streamIndex = stream.index;
    const AVCodecParameters& parameters = *stream.codecpar;
    switch (parameters.codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        track.kind = ProbedTrack::Kind::Video;
        break;
    case AVMEDIA_TYPE_AUDIO:
        track.kind = ProbedTrack::Kind::Audio;
        break;
    default:
        track.kind = ProbedTrack::Kind::Other;
        break;
    }
    // Checked before cover art is demoted, so it tells whether a decoder exists for a stream of
    // any kind.
    track.decodable = avcodec_find_decoder(parameters.codec_id) != nullptr;
    // Cover art is a one-picture "video" stream; it is not a track one can play.
    if (track.kind == ProbedTrack::Kind::Video && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
        track.kind = ProbedTrack::Kind::Other;
    if (track.kind == ProbedTrack::Kind::Video) {
        track.width = parameters.width;
        track.height = parameters.height;
        // The display matrix side data holds nine 32-bit values, which become the track's
        // transform.
        if (const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))
            track.transform = transformFromDisplayMatrix(reinterpret_cast<const std::int32_t*>(matrix));
        AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            track.nominalFrameRate = static_cast<float>(av_q2d(rate));
    }
    int num = stream.time_base.num;
    int den = stream.time_base.den;
    // A missing start counts as zero; a missing duration stays invalid so that probeMedia can put
    // in the container's.
    CMTime start = stream.start_time == AV_NOPTS_VALUE ? kCMTimeZero : cmTimeFromStreamTime(stream.start_time, num, den);
    CMTime duration = stream.duration == AV_NOPTS_VALUE ? kCMTimeInvalid : cmTimeFromStreamTime(stream.duration, num, den);
    track.timeRange = { start.isNumeric() ? start : kCMTimeZero, duration };
    return track;
}

}

// A file that cannot be opened gives opened false and an error text, with no tracks.
MediaProbe probeMedia(const std::string& path)
{
    MediaProbe probe;
    AVFormatContext* format = nullptr;
    int result = openMediaFile(path, &format);
    if (result < 0) {
        probe.error = describeFFmpegError(result);
        return probe;
    }
    probe.opened = true;
    // Container durations are in AV_TIME_BASE units, microseconds, so 12,500,000 gives 12.5 s; an
    // unknown one counts as zero.
    CMTime formatDuration = format->duration == AV_NOPTS_VALUE ? kCMTimeZero
                                                               : CMTimeMake(format->duration, AV_TIME_BASE);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        ProbedTrack track = describeStream(*format->streams[i]);
        if (!track.timeRange.duration.isNumeric())
            track.timeRange.duration = formatDuration;
        probe.tracks.push_back(track);
    }
    probe.duration = formatDuration;
    // The movie lasts until the latest track end: a 10 s track starting at 1 s in a 10 s container
    // makes it 11 s.
    for (const ProbedTrack& track : probe.tracks) {
        if (CMTimeCompare(track.timeRange.end(), probe.duration) > 0)
            probe.duration = track.timeRange.end();
    }
    avformat_close_input(&format);
    return probe;
}
