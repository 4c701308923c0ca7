extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "AVFoundation/Internal/FFmpegSupport.h"
#include "AVFoundation/Internal/PacketReader.h"

namespace {

// Frees the parameters copy when the last shared_ptr to it goes away. It takes a const void
// pointer because the copy is held as a shared_ptr<const void>, so the const has to be cast off
// before freeing.
struct CodecParametersDeleter {
    void operator()(const void* parameters) const
    {
        auto* owned = static_cast<AVCodecParameters*>(const_cast<void*>(parameters));
        avcodec_parameters_free(&owned);
    }
};

// Builds the format description that every sample of the stream shares. Audio and video map to
// their media types; any other codec type, such as subtitles, becomes metadata. The codec tag is
// passed on as it is. It returns null if the parameters cannot be allocated or copied, and open
// reports that as out of memory.
CMFormatDescriptionRef describe(const AVStream& stream)
{
    CMMediaType type = stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? kCMMediaType_Audio
        : stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO              ? kCMMediaType_Video
                                                                         : kCMMediaType_Metadata;
    auto description = std::make_shared<CMFormatDescription>(type, stream.codecpar->codec_tag);
    // The copy belongs to the description, so it stays valid after the AVFormatContext is closed.
    AVCodecParameters* copy = avcodec_parameters_alloc();
    if (!copy || avcodec_parameters_copy(copy, stream.codecpar) < 0) {
        avcodec_parameters_free(&copy);
        return nullptr;
    }
    // The stream's time base travels with the parameters: the writer needs both.
    description->setCodecParameters(std::shared_ptr<const void>(copy, CodecParametersDeleter {}));
    return description;
}

}

// On success the reader owns the format context and the packet. On every failure path both are
// released before null is returned, and `error` is written only when it is non-null.
std::unique_ptr<PacketReader> PacketReader::open(const std::string& path, int streamIndex, std::string* error)
{
    AVFormatContext* format = nullptr;
    int result = openMediaFile(path, &format);
    if (result < 0) {
        if (error)
            *error = describeFFmpegError(result);
        return nullptr;
    }
    // The index is checked before anything touches format->streams, because the loop below and
    // describe() both index that array with it.
    if (streamIndex < 0 || streamIndex >= static_cast<int>(format->nb_streams)) {
        avformat_close_input(&format);
        if (error)
            *error = "no such stream";
        return nullptr;
    }
    // Every other stream is set to be discarded, so the demuxer can skip their data. Packets that
    // still arrive for them are filtered out in next().
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    auto description = describe(*format->streams[streamIndex]);
    AVPacket* packet = av_packet_alloc();
    if (!description || !packet) {
        av_packet_free(&packet);
        avformat_close_input(&format);
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    return std::unique_ptr<PacketReader>(new PacketReader(format, packet, streamIndex, std::move(description)));
}

PacketReader::PacketReader(AVFormatContext* format, AVPacket* packet, int streamIndex, CMFormatDescriptionRef description)
    : m_format(format)
    , m_packet(packet)
    , m_streamIndex(streamIndex)
    , m_description(std::move(description))
{
}

// The packet is freed first and the context closed second. Both calls also null the members.
PacketReader::~PacketReader()
{
    av_packet_free(&m_packet);
    avformat_close_input(&m_format);
}

// Reads packets until one belongs to the chosen stream and has data. Its bytes are copied into a
// sample buffer, and its times are converted from the stream's time base. Once a read error is
// recorded, every later call returns null without reading.
CMSampleBufferRef PacketReader::next()
{
    if (m_failed || !m_format)
        return nullptr;
    const AVStream& stream = *m_format->streams[m_streamIndex];
    for (;;) {
        int result = av_read_frame(m_format, m_packet);
        if (result == AVERROR_EOF)
            return nullptr;
        if (result < 0) {
            m_failed = true;
            m_error = describeFFmpegError(result);
            return nullptr;
        }
        // A packet for another stream, or an empty one, is released and skipped so that the next
        // read can reuse the packet.
        if (m_packet->stream_index != m_streamIndex || m_packet->size <= 0) {
            av_packet_unref(m_packet);
            continue;
        }
        int num = stream.time_base.num, den = stream.time_base.den;
        // A missing pts falls back to dts, and a missing dts to the resulting pts. The time is
        // invalid only when both are missing. For example, a pts of 180000 in a 1/90000 time base
        // stands for 2 seconds.
        std::int64_t pts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        std::int64_t dts = m_packet->dts != AV_NOPTS_VALUE ? m_packet->dts : pts;
        // The bytes must be copied before av_packet_unref below, which releases the packet's data.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>(m_packet->data, m_packet->data + m_packet->size);
        CMTime presentation = pts == AV_NOPTS_VALUE ? kCMTimeInvalid : cmTimeFromStreamTime(pts, num, den);
        CMTime decode = dts == AV_NOPTS_VALUE ? kCMTimeInvalid : cmTimeFromStreamTime(dts, num, den);
        // A duration of zero or less means the demuxer did not know it, so it is reported as
        // invalid rather than as a zero-length sample.
        CMTime duration = m_packet->duration > 0 ? cmTimeFromStreamTime(m_packet->duration, num, den) : kCMTimeInvalid;
        av_packet_unref(m_packet);
        return CMSampleBuffer::makeWithData(std::move(bytes), m_description, presentation, decode, duration);
    }
}

// Asks the muxer itself, by starting a movie in memory: its codec table alone accepts codecs
// that it then refuses when writing (Opus, FLAC).
bool PacketReader::canPassThroughToQuickTime(const std::string& path, int streamIndex)
{
    AVFormatContext* input = nullptr;
    if (openMediaFile(path, &input) < 0)
        return false;
    bool storable = false;
    AVFormatContext* output = nullptr;
    // The output is a mov muxer writing to a dynamic buffer in memory, so nothing is written to
    // disk.
    if (streamIndex >= 0 && streamIndex < static_cast<int>(input->nb_streams)
        && avformat_alloc_output_context2(&output, nullptr, "mov", nullptr) >= 0 && output) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        if (stream && avcodec_parameters_copy(stream->codecpar, input->streams[streamIndex]->codecpar) >= 0
            && avio_open_dyn_buf(&output->pb) >= 0) {
            // The input's tag may belong to another container's table. Clearing it makes the muxer
            // choose its own QuickTime tag, or fail if it has none.
            stream->codecpar->codec_tag = 0;
            stream->time_base = input->streams[streamIndex]->time_base;
            // The answer is only whether the header is accepted. No packets are written.
            storable = avformat_write_header(output, nullptr) >= 0;
            std::uint8_t* buffer = nullptr;
            // Closing the dynamic buffer frees the I/O context and hands back the bytes written,
            // which are freed here. pb is nulled so avformat_free_context does not touch the freed
            // context.
            avio_close_dyn_buf(output->pb, &buffer);
            output->pb = nullptr;
            av_free(buffer);
        }
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return storable;
}
