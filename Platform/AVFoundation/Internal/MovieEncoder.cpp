extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include "AVFoundation/Internal/FFmpegSupport.h"
#include "AVFoundation/Internal/MovieEncoder.h"
#include "AVFoundation/Internal/PictureConverter.h"
#include "AVFoundation/Internal/YUVConversion.h"

#include <algorithm>
#include <thread>

namespace {

// Export settings: x264's default constant quality, a preset chosen for speed, and the 4:2:0
// layout every player takes. Timing is the source's: pictures keep the times they are given.
constexpr const char* x264Preset = "veryfast";
constexpr const char* x264ConstantRateFactor = "23";
// A 90 kHz clock: one frame at 30 fps lasts 3000 ticks, which is frameInterval's starting value.
constexpr AVRational encoderTimeBase { 1, 90000 };
// Only a hint for rate control; the real timing comes from each picture's time.
constexpr AVRational assumedFrameRate { 30, 1 };

// One output track; the stream belongs to the format context, while codec, frame and source are
// freed by State.
struct TrackState {
    AVCodecContext* codec { nullptr };
    AVStream* stream { nullptr };
    AVFrame* frame { nullptr };
    AVFrame* source { nullptr };
    // Shared so that the copies of a TrackState made while building it all use one converter.
    std::shared_ptr<PictureConverter> converter;
    YCbCrMatrix matrix { YCbCrMatrix::BT601 };
    // admit() and encode() each keep their own last time, so neither writes a field the other
    // reads.
    std::int64_t lastPts { AV_NOPTS_VALUE };
    std::int64_t lastAdmittedPts { AV_NOPTS_VALUE };
    // The last frame's duration is not known from the next one; the interval before it stands in.
    std::int64_t frameInterval { encoderTimeBase.den * assumedFrameRate.den / assumedFrameRate.num };
};

}

struct MovieEncoder::State {
    AVFormatContext* format { nullptr };
    AVPacket* packet { nullptr };
    std::vector<TrackState> tracks;
    bool headerWritten { false };
    bool finished { false };

    // Streams go with avformat_free_context; pb is closed here only when finish() has not already
    // closed it and left it null.
    ~State()
    {
        for (TrackState& track : tracks) {
            av_frame_free(&track.source);
            av_frame_free(&track.frame);
            avcodec_free_context(&track.codec);
        }
        av_packet_free(&packet);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Moves every packet the encoder has ready into the file.
    int drain(TrackState& track)
    {
        for (;;) {
            int result = avcodec_receive_packet(track.codec, packet);
            // Draining stops when the encoder wants more input (EAGAIN) or has ended (EOF); both
            // are normal and give 0.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            if (packet->duration <= 0)
                packet->duration = track.frameInterval;
            // Rescaled from 1/90000 to the stream's time base, which the muxer may have changed
            // when writing the header.
            av_packet_rescale_ts(packet, track.codec->time_base, track.stream->time_base);
            packet->stream_index = track.stream->index;
            // The interleaving write takes over the packet's data and leaves packet empty for the
            // next receive.
            result = av_interleaved_write_frame(format, packet);
            if (result < 0)
                return result;
        }
    }
};

// Builds the muxer, one x264 encoder per track and the file, then writes the header; on any
// failure fail() returns null and the State destructor frees what was made.
std::unique_ptr<MovieEncoder> MovieEncoder::create(const std::string& path, Container container,
    const std::vector<VideoTrack>& tracks, const std::vector<MetadataEntry>& metadata, std::string* error)
{
    quietFFmpegLogging();
    auto state = std::make_unique<State>();
    auto fail = [&](const std::string& message) -> std::unique_ptr<MovieEncoder> {
        if (error)
            *error = message;
        return nullptr;
    };
    const char* formatName = container == Container::QuickTime ? "mov" : "mp4";
    if (avformat_alloc_output_context2(&state->format, nullptr, formatName, nullptr) < 0 || !state->format)
        return fail("no muxer for the file type");
    state->packet = av_packet_alloc();
    if (!state->packet)
        return fail("out of memory");
    // The encoder is looked up by name, so only libx264 is accepted, not another H.264 encoder.
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return fail("no H.264 encoder");

    for (const VideoTrack& description : tracks) {
        if (description.width <= 0 || description.height <= 0 || description.width > 16384 || description.height > 16384)
            return fail("invalid video size");
        // 4:2:0 chroma needs whole chroma samples.
        if (description.width % 2 || description.height % 2)
            return fail("H.264 in 4:2:0 needs an even width and height");
        TrackState track;
        track.codec = avcodec_alloc_context3(encoder);
        track.frame = av_frame_alloc();
        track.source = av_frame_alloc();
        track.converter = std::make_shared<PictureConverter>();
        track.stream = avformat_new_stream(state->format, nullptr);
        // Pushed before checking so the State destructor frees whatever was allocated if a step
        // fails; the finished copy replaces it at the end of the loop, carrying the matrix set
        // afterwards.
        state->tracks.push_back(track);
        if (!track.codec || !track.frame || !track.source || !track.stream)
            return fail("out of memory");
        AVCodecContext& codec = *track.codec;
        codec.width = description.width;
        codec.height = description.height;
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.time_base = encoderTimeBase;
        codec.framerate = assumedFrameRate;
        // Left to itself x264 starts one and a half threads per core, while the decoder and the
        // filter keep threads of their own busy beside it: it takes the cores but one, at least two.
        codec.thread_count = static_cast<int>(std::max(2u, std::max(1u, std::thread::hardware_concurrency()) - 1));
        // Converted with the platform writer's matrix for the size, and tagged so, so that every
        // player shows the colours that went in.
        track.matrix = defaultMatrixForSize(description.width, description.height);
        // BT.709 sizes are tagged BT.709 throughout; the others get SMPTE 170M primaries, transfer
        // and matrix.
        bool highDefinition = track.matrix == YCbCrMatrix::BT709;
        codec.colorspace = highDefinition ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
        codec.color_primaries = highDefinition ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
        codec.color_trc = highDefinition ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
        // Tagged limited range; the scaling path converts with fullRange false to match.
        codec.color_range = AVCOL_RANGE_MPEG;
        // When the muxer asks for global headers, the encoder puts its parameter sets in
        // extradata, which avcodec_parameters_from_context then copies to the stream.
        if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
            codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(codec.priv_data, "preset", x264Preset, 0);
        av_opt_set(codec.priv_data, "crf", x264ConstantRateFactor, 0);
        int result = avcodec_open2(&codec, encoder, nullptr);
        if (result < 0)
            return fail("cannot open the H.264 encoder: " + describeFFmpegError(result));
        if (avcodec_parameters_from_context(track.stream->codecpar, &codec) < 0)
            return fail("cannot describe the video track");
        // A request only; the muxer may pick another time base at the header, which drain() allows
        // for.
        track.stream->time_base = encoderTimeBase;
        // A rotation or flip is stored as a nine-value display matrix; the identity writes none.
        if (description.transform != CGAffineTransformIdentity) {
            auto* matrix = reinterpret_cast<std::int32_t*>(
                av_stream_new_side_data(track.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
            if (!matrix)
                return fail("out of memory");
            displayMatrixFromTransform(description.transform, matrix);
        }
        track.frame->format = AV_PIX_FMT_YUV420P;
        track.frame->width = description.width;
        track.frame->height = description.height;
        if (av_frame_get_buffer(track.frame, 0) < 0)
            return fail("out of memory");
        state->tracks.back() = track;
    }

    // Each entry becomes a container metadata tag; a repeated key keeps the last value, as
    // av_dict_set replaces by default.
    for (const MetadataEntry& entry : metadata)
        av_dict_set(&state->format->metadata, entry.key.c_str(), entry.value.c_str(), 0);
    AVDictionary* options = nullptr;
    // Keys in reverse-DNS form ("com.example.key") are written as QuickTime metadata keys.
    if (!metadata.empty())
        av_dict_set(&options, "movflags", "use_metadata_tags", 0);
    AVDictionary* ioOptions = nullptr;
    // The file protocol alone is allowed, and the explicit "file:" prefix keeps a path with a
    // colon, such as "a:b.mov", from being read as another protocol.
    av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
    std::string location = "file:" + path;
    int result = avio_open2(&state->format->pb, location.c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
    av_dict_free(&ioOptions);
    if (result < 0) {
        av_dict_free(&options);
        return fail("cannot create the file: " + describeFFmpegError(result));
    }
    // avformat_write_header takes the options it knows out of the dictionary; what is left is
    // freed.
    result = avformat_write_header(state->format, &options);
    av_dict_free(&options);
    if (result < 0)
        return fail("cannot write the movie header: " + describeFFmpegError(result));
    state->headerWritten = true;
    return std::unique_ptr<MovieEncoder>(new MovieEncoder(std::move(state)));
}

MovieEncoder::MovieEncoder(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

MovieEncoder::~MovieEncoder() = default;

// Only checks and notes the time; nothing is encoded. At 1/30 s the time is 3000 ticks, and a
// second picture at 3000 or earlier is refused.
bool MovieEncoder::admit(std::size_t trackIndex, const CVPixelBuffer& picture, CMTime time, std::string* error)
{
    auto refuse = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    State& s = *m_state;
    if (s.finished || trackIndex >= s.tracks.size())
        return refuse("the movie is finished");
    if (picture.pixelFormatType() != kCVPixelFormatType_32BGRA || !picture.baseAddress())
        return refuse("pictures must be BGRA");
    TrackState& track = s.tracks[trackIndex];
    std::int64_t pts = streamTimeFromCMTime(time, encoderTimeBase.num, encoderTimeBase.den);
    if (pts == AV_NOPTS_VALUE || pts < 0)
        return refuse("the picture's time is before the start of the session");
    if (track.lastAdmittedPts != AV_NOPTS_VALUE && pts <= track.lastAdmittedPts)
        return refuse("pictures must come in increasing time order");
    track.lastAdmittedPts = pts;
    return true;
}

// Trusts admit() for pixel format and order, and repeats only the finished and index checks.
bool MovieEncoder::encode(std::size_t trackIndex, const CVPixelBuffer& picture, CMTime time, std::string* error)
{
    auto fail = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    State& s = *m_state;
    if (s.finished || trackIndex >= s.tracks.size())
        return fail("the movie is finished");
    TrackState& track = s.tracks[trackIndex];
    std::int64_t pts = streamTimeFromCMTime(time, encoderTimeBase.num, encoderTimeBase.den);
    // The encoder may still hold a reference to the previous picture's buffers; this gives frame
    // buffers of its own before they are overwritten.
    if (av_frame_make_writable(track.frame) < 0)
        return fail("out of memory");
    AVFrame& frame = *track.frame;
    // A picture of the track's size is converted directly into the three planes of frame.
    if (static_cast<int>(picture.width()) == frame.width && static_cast<int>(picture.height()) == frame.height) {
        convertBGRAToYUV420(track.matrix, picture.baseAddress(), picture.bytesPerRow(), frame.width, frame.height, frame.data[0],
            frame.linesize[0], frame.data[1], frame.linesize[1], frame.data[2], frame.linesize[2]);
    } else {
        // A picture of another size is scaled to the track's size. The scaler only reads the source.
        bool converted = PictureConverter::wrapBGRA(*track.source, const_cast<std::uint8_t*>(picture.baseAddress()),
                             picture.bytesPerRow(), static_cast<int>(picture.width()), static_cast<int>(picture.height()))
            && track.converter->convert(*track.source, frame, YCbCrEncoding { track.matrix, false });
        // The wrapper only borrowed the picture's memory and is reset whether or not conversion
        // worked.
        av_frame_unref(track.source);
        if (!converted)
            return fail("cannot convert the picture");
    }
    track.frame->pts = pts;
    int sent = avcodec_send_frame(track.codec, track.frame);
    if (sent < 0)
        return fail("cannot encode the picture: " + describeFFmpegError(sent));
    // The interval between pictures, 3000 ticks for times 1/30 s apart, stands in for packet
    // durations the encoder leaves unset.
    if (track.lastPts != AV_NOPTS_VALUE)
        track.frameInterval = pts - track.lastPts;
    track.lastPts = pts;
    // Draining after every picture writes packets as they become ready instead of at finish().
    int drained = s.drain(track);
    if (drained < 0)
        return fail("cannot write the movie: " + describeFFmpegError(drained));
    return true;
}

// Marks the movie finished first, so later calls are refused even if completing fails; then
// flushes each encoder, writes the trailer and closes the file, keeping the first error.
bool MovieEncoder::finish(std::string* error)
{
    State& s = *m_state;
    if (s.finished)
        return true;
    s.finished = true;
    int result = 0;
    for (TrackState& track : s.tracks) {
        int sent = avcodec_send_frame(track.codec, nullptr);
        if (sent < 0 && result == 0)
            result = sent;
        int drained = s.drain(track);
        if (drained < 0 && result == 0)
            result = drained;
    }
    int trailer = av_write_trailer(s.format);
    if (trailer < 0 && result == 0)
        result = trailer;
    // avio_closep leaves pb null, so the State destructor does not close it again.
    int closed = avio_closep(&s.format->pb);
    if (closed < 0 && result == 0)
        result = closed;
    if (result < 0 && error)
        *error = "cannot complete the movie: " + describeFFmpegError(result);
    return result >= 0;
}
