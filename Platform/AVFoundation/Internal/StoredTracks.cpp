extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "AVFoundation/Internal/FFmpegSupport.h"
#include "AVFoundation/Internal/StoredTracks.h"
#include "AVFoundation/Internal/TimedMetadataBoxes.h"

#include <filesystem>

namespace {

// Owns an output context. On destruction it closes the file if one is open, then frees the
// context. avio_closep nulls pb, so a file already closed by the code is not closed twice.
struct OutputFile {
    AVFormatContext* format { nullptr };
    ~OutputFile()
    {
        if (!format)
            return;
        if (format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

struct InputFile {
    AVFormatContext* format { nullptr };
    ~InputFile() { avformat_close_input(&format); }
};

// The allocation can fail and leave the packet null, which remuxWithAudio checks before use.
struct PacketHolder {
    AVPacket* packet { av_packet_alloc() };
    ~PacketHolder() { av_packet_free(&packet); }
};

// Copies each stream-level side data entry byte for byte. It returns false on the first allocation
// failure, with the entries copied so far left in place.
bool copyStreamSideData(const AVStream& from, AVStream& to)
{
    for (int i = 0; i < from.nb_side_data; ++i) {
        const AVPacketSideData& data = from.side_data[i];
        std::uint8_t* copy = av_stream_new_side_data(&to, data.type, data.size);
        if (!copy)
            return false;
        std::copy(data.data, data.data + data.size, copy);
    }
    return true;
}

// The value of a metadata item as its data type stores it: big-endian integers, UTF-8 text.
std::optional<std::vector<std::uint8_t>> encodedValue(const Value& value, const std::string& dataType)
{
    // Checks that the number fits a signed integer of `bytes` bytes, then writes it most
    // significant byte first. For 2 bytes the range is -32768 to 32767, and 258 becomes 0x01 0x02.
    // For 1 byte, -1 becomes 0xFF.
    auto integer = [&](int bytes) -> std::optional<std::vector<std::uint8_t>> {
        auto number = value.integerValue();
        if (!number || !value.isNumber())
            return std::nullopt;
        // Eight bytes is handled apart because shifting 1 left by 63 overflows a signed 64-bit
        // value.
        std::int64_t lowest = bytes == 8 ? INT64_MIN : -(std::int64_t(1) << (bytes * 8 - 1));
        std::int64_t highest = bytes == 8 ? INT64_MAX : (std::int64_t(1) << (bytes * 8 - 1)) - 1;
        if (*number < lowest || *number > highest)
            return std::nullopt;
        std::vector<std::uint8_t> out;
        for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(*number) >> shift));
        return out;
    };
    // Any other data type, or UTF-8 with a non-string value, yields nothing, and appendMetadata
    // then refuses the item.
    if (dataType == "com.apple.metadata.datatype.int8")
        return integer(1);
    if (dataType == "com.apple.metadata.datatype.int16")
        return integer(2);
    if (dataType == "com.apple.metadata.datatype.int32")
        return integer(4);
    if (dataType == "com.apple.metadata.datatype.int64")
        return integer(8);
    if (dataType == "com.apple.metadata.datatype.UTF-8" && value.isString())
        return std::vector<std::uint8_t>(value.stringValue()->begin(), value.stringValue()->end());
    return std::nullopt;
}

}

// The returned index is the track's position. Tracks are never removed, so indices stay valid.
std::size_t StoredTracks::addAudioTrack()
{
    std::lock_guard lock(m_mutex);
    m_tracks.push_back(Track { true, {}, {} });
    return m_tracks.size() - 1;
}

std::size_t StoredTracks::addMetadataTrack(CMFormatDescriptionRef format)
{
    std::lock_guard lock(m_mutex);
    Track track;
    track.isAudio = false;
    track.metadata.format = std::move(format);
    m_tracks.push_back(std::move(track));
    return m_tracks.size() - 1;
}

// Validates a compressed audio sample and stores it with times relative to the session start. Each
// refusal leaves the track unchanged and explains why in `error`.
bool StoredTracks::appendAudio(std::size_t index, const CMSampleBufferRef& sample, CMTime sessionStart, std::string* error)
{
    auto refuse = [&](const char* message) {
        if (error)
            *error = message;
        return false;
    };
    std::lock_guard lock(m_mutex);
    if (index >= m_tracks.size() || !m_tracks[index].isAudio)
        return refuse("not an audio input");
    if (!sample || !sample->dataBuffer() || !sample->formatDescription() || !sample->formatDescription()->codecParameters()
        || sample->formatDescription()->mediaType() != kCMMediaType_Audio)
        return refuse("not a compressed audio sample of this kit's reader");
    AudioTrack& track = m_tracks[index].audio;
    // Parameters are compared by pointer, so all samples must share the exact parameters object.
    // All samples from one PacketReader do, since it hands out a single description.
    if (track.format && track.format->codecParameters() != sample->formatDescription()->codecParameters())
        return refuse("audio samples of another format");
    CMTime decode = sample->decodeTimeStamp().isNumeric() ? sample->decodeTimeStamp() : sample->presentationTimeStamp();
    if (!decode.isNumeric())
        return refuse("an audio sample without a time");
    // With a session start of 10 s, a sample decoded at 10.5 s is stored at 0.5 s.
    decode = CMTimeSubtract(decode, sessionStart);
    // Equal decode times are allowed; only going backwards is refused.
    if (!track.packets.empty() && CMTimeCompare(decode, track.packets.back().decode) < 0)
        return refuse("audio samples must come in decoding order");
    CMTime presentation = sample->presentationTimeStamp().isNumeric()
        ? CMTimeSubtract(sample->presentationTimeStamp(), sessionStart) : decode;
    track.format = sample->formatDescription();
    track.packets.push_back({ sample->dataBuffer(), presentation, decode, sample->duration() });
    return true;
}

// Stores a metadata group with its start made relative to the session start. The group is refused
// unless its range is valid, it starts at or after the previous group's end, and every item
// matches a key of the track's format and encodes under its data type.
bool StoredTracks::appendMetadata(std::size_t index, const AVTimedMetadataGroup& group, CMTime sessionStart, std::string* error)
{
    auto refuse = [&](const std::string& message) {
        if (error)
            *error = message;
        return false;
    };
    std::lock_guard lock(m_mutex);
    if (index >= m_tracks.size() || m_tracks[index].isAudio)
        return refuse("not a metadata input");
    MetadataTrack& track = m_tracks[index].metadata;
    if (!group.timeRange.start.isNumeric() || !group.timeRange.duration.isNumeric() || group.timeRange.duration.value <= 0)
        return refuse("a timed metadata group needs a valid time range");
    AVTimedMetadataGroup relative = group;
    relative.timeRange.start = CMTimeSubtract(group.timeRange.start, sessionStart);
    if (CMTimeCompare(relative.timeRange.start, kCMTimeZero) < 0)
        return refuse("a timed metadata group before the session's start");
    // Groups may touch but not overlap. After a group spanning 0 to 2 s, a group starting at 2 s
    // is accepted and one starting at 1.5 s is refused.
    if (!track.groups.empty() && CMTimeCompare(relative.timeRange.start, track.groups.back().timeRange.end()) < 0)
        return refuse("timed metadata groups must not overlap");
    // Every item is checked before the group is pushed, so a refused group leaves the track
    // unchanged.
    for (const AVMetadataItem& item : group.items) {
        const auto& keyDescriptions = track.format->metadataSpecifications();
        auto known = std::find_if(keyDescriptions.begin(), keyDescriptions.end(), [&](const auto& keyDescription) {
            return keyDescription.keySpace == item.keySpace && keyDescription.key == item.key && keyDescription.dataType == item.dataType;
        });
        if (known == keyDescriptions.end())
            return refuse("the metadata item " + item.keySpace + "/" + item.key + " is not in the input's format");
        if (!encodedValue(item.value, item.dataType))
            return refuse("the metadata item's value does not fit its data type " + item.dataType);
    }
    track.groups.push_back(std::move(relative));
    return true;
}

bool StoredTracks::isEmpty() const
{
    std::lock_guard lock(m_mutex);
    for (const Track& track : m_tracks) {
        if (track.isAudio ? !track.audio.packets.empty() : !track.metadata.groups.empty())
            return false;
    }
    return true;
}

// The lock is held across the whole rewrite. Audio is muxed into the movie first, then the timed
// metadata is appended to the result. If the remux fails, no metadata is appended.
bool StoredTracks::addTo(const std::string& path, const std::vector<MetadataEntry>& movieMetadata, std::string* error)
{
    std::lock_guard lock(m_mutex);
    return remuxWithAudio(path, movieMetadata, error) && appendTimedMetadata(path, error);
}

// Copies every stream of the movie at `path` into a new file with each stored audio track added,
// interleaving by time. It then renames the new file over `path`. With no stored audio packets,
// the movie is not touched.
bool StoredTracks::remuxWithAudio(const std::string& path, const std::vector<MetadataEntry>& movieMetadata, std::string* error)
{
    std::vector<const AudioTrack*> audio;
    for (const Track& track : m_tracks) {
        if (track.isAudio && !track.audio.packets.empty())
            audio.push_back(&track.audio);
    }
    if (audio.empty())
        return true;
    auto fail = [&](const std::string& message, int code = 0) {
        if (error)
            *error = code ? message + ": " + describeFFmpegError(code) : message;
        return false;
    };

    InputFile input;
    if (int result = openMediaFile(path, &input.format); result < 0)
        return fail("cannot read the encoded movie", result);
    std::string muxedPath = path + ".audio";
    OutputFile output;
    if (avformat_alloc_output_context2(&output.format, nullptr, "mov", nullptr) < 0 || !output.format)
        return fail("no QuickTime muxer");
    // Input streams keep their index in the output, which the packet loop relies on when it looks
    // up the output stream by the input packet's stream index.
    for (unsigned i = 0; i < input.format->nb_streams; ++i) {
        const AVStream& from = *input.format->streams[i];
        AVStream* to = avformat_new_stream(output.format, nullptr);
        if (!to || avcodec_parameters_copy(to->codecpar, from.codecpar) < 0 || !copyStreamSideData(from, *to))
            return fail("out of memory");
        to->time_base = from.time_base;
    }
    std::size_t firstAudioStream = output.format->nb_streams;
    for (const AudioTrack* track : audio) {
        AVStream* to = avformat_new_stream(output.format, nullptr);
        auto* parameters = static_cast<const AVCodecParameters*>(track->format->codecParameters().get());
        if (!to || avcodec_parameters_copy(to->codecpar, parameters) < 0)
            return fail("out of memory");
        to->codecpar->codec_tag = 0; // the muxer picks the QuickTime tag for the codec
        // The first packet's decode timescale becomes the stream's time base, for example 1/44100.
        // A timescale that is zero or less falls back to 1/90000. Every track in `audio` has at
        // least one packet, so front() exists.
        int timescale = track->packets.front().decode.timescale;
        to->time_base = AVRational { 1, timescale > 0 ? timescale : 90000 };
    }
    for (const MetadataEntry& entry : movieMetadata)
        av_dict_set(&output.format->metadata, entry.key.c_str(), entry.value.c_str(), 0);
    AVDictionary* options = nullptr;
    // Asks the mov muxer to store the movie metadata under the entries' own keys.
    if (!movieMetadata.empty())
        av_dict_set(&options, "movflags", "use_metadata_tags", 0);
    AVDictionary* ioOptions = nullptr;
    // Only the file protocol is allowed, and the "file:" prefix keeps a colon in the path from
    // being read as a protocol name.
    av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
    std::string location = "file:" + muxedPath;
    int opened = avio_open2(&output.format->pb, location.c_str(), AVIO_FLAG_WRITE, nullptr, &ioOptions);
    av_dict_free(&ioOptions);
    if (opened < 0) {
        av_dict_free(&options);
        return fail("cannot create " + muxedPath, opened);
    }
    // Writing the header consumes the options it recognises. The rest are freed just after.
    int header = avformat_write_header(output.format, &options);
    av_dict_free(&options);
    // After the output file exists, any failure closes it and deletes the partial file before
    // reporting.
    auto discard = [&](const std::string& message, int code) {
        avio_closep(&output.format->pb);
        std::error_code ignored;
        std::filesystem::remove(muxedPath, ignored);
        return fail(message, code);
    };
    if (header < 0)
        return discard("the audio cannot be stored in a QuickTime movie", header);

    PacketHolder holder;
    if (!holder.packet)
        return discard("out of memory", AVERROR(ENOMEM));
    // Per-track index of the next stored packet still to be written.
    std::vector<std::size_t> next(audio.size(), 0);
    // Audio goes in beside the video up to each video packet's time, so the file interleaves.
    auto writeAudioUntil = [&](double seconds) -> int {
        for (std::size_t t = 0; t < audio.size(); ++t) {
            AVStream* stream = output.format->streams[firstAudioStream + t];
            // Audio packets are written up to and including the given time. For example, a video
            // packet with dts 3003 in a 1/30000 time base is at 0.1001 s, and audio decoding at or
            // before that follows it.
            while (next[t] < audio[t]->packets.size() && audio[t]->packets[next[t]].decode.seconds() <= seconds) {
                const auto& stored = audio[t]->packets[next[t]++];
                AVPacket* packet = holder.packet;
                if (av_new_packet(packet, static_cast<int>(stored.data->size())) < 0)
                    return AVERROR(ENOMEM);
                std::copy(stored.data->begin(), stored.data->end(), packet->data);
                packet->stream_index = stream->index;
                packet->dts = streamTimeFromCMTime(stored.decode, stream->time_base.num, stream->time_base.den);
                packet->pts = streamTimeFromCMTime(stored.presentation, stream->time_base.num, stream->time_base.den);
                packet->duration = stored.duration.isNumeric()
                    ? streamTimeFromCMTime(stored.duration, stream->time_base.num, stream->time_base.den) : 0;
                // Every audio packet is marked as a key frame.
                packet->flags |= AV_PKT_FLAG_KEY;
                // The interleaving writer takes the packet's data and leaves the packet blank, so
                // the one holder packet can be reused for the next write.
                if (int result = av_interleaved_write_frame(output.format, packet); result < 0)
                    return result;
            }
        }
        return 0;
    };
    for (;;) {
        int read = av_read_frame(input.format, holder.packet);
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return discard("cannot read the encoded movie", read);
        const AVStream& from = *input.format->streams[holder.packet->stream_index];
        AVStream* to = output.format->streams[holder.packet->stream_index];
        // A video packet without a dts counts as time 0, so only audio at or before 0 follows it.
        double seconds = holder.packet->dts == AV_NOPTS_VALUE ? 0 : holder.packet->dts * av_q2d(from.time_base);
        // Rescaling is needed even though the time bases were copied, because writing the header
        // may change an output stream's time base.
        av_packet_rescale_ts(holder.packet, from.time_base, to->time_base);
        if (int result = av_interleaved_write_frame(output.format, holder.packet); result < 0)
            return discard("cannot write the movie with its audio", result);
        if (int result = writeAudioUntil(seconds); result < 0)
            return discard("cannot write the movie's audio", result);
    }
    // Infinity flushes any audio that lasts beyond the last video packet.
    if (int result = writeAudioUntil(INFINITY); result < 0)
        return discard("cannot write the movie's audio", result);
    if (int result = av_write_trailer(output.format); result < 0)
        return discard("cannot complete the movie with its audio", result);
    // Closing flushes the last bytes, so its result is checked before the file replaces the
    // original.
    if (int result = avio_closep(&output.format->pb); result < 0)
        return discard("cannot complete the movie with its audio", result);
    std::error_code code;
    // The new file replaces the movie at `path`. If the rename fails, the temporary file is
    // removed.
    std::filesystem::rename(muxedPath, path, code);
    if (code) {
        std::filesystem::remove(muxedPath, code);
        return fail("cannot put the movie with its audio in place");
    }
    return true;
}

// Builds one box track per metadata track that has groups. The keys come in the order of the
// format's key specifications, and each item refers to its key by index, matched on key space and
// key. The values are encoded again here; appendMetadata already checked that each one encodes.
// The boxes are then appended to the finished file.
bool StoredTracks::appendTimedMetadata(const std::string& path, std::string* error)
{
    std::vector<TimedMetadataBoxes::Track> tracks;
    for (const Track& track : m_tracks) {
        if (track.isAudio || track.metadata.groups.empty())
            continue;
        TimedMetadataBoxes::Track boxed;
        const auto& keyDescriptions = track.metadata.format->metadataSpecifications();
        for (const auto& keyDescription : keyDescriptions)
            boxed.keys.push_back({ keyDescription.keySpace, keyDescription.key, TimedMetadataBoxes::wellKnownDataType(keyDescription.dataType) });
        for (const AVTimedMetadataGroup& group : track.metadata.groups) {
            TimedMetadataBoxes::Sample sample { group.timeRange.start, group.timeRange.duration, {} };
            for (const AVMetadataItem& item : group.items) {
                auto known = std::find_if(keyDescriptions.begin(), keyDescriptions.end(), [&](const auto& keyDescription) {
                    return keyDescription.keySpace == item.keySpace && keyDescription.key == item.key;
                });
                sample.values.push_back({ static_cast<std::size_t>(known - keyDescriptions.begin()), *encodedValue(item.value, item.dataType) });
            }
            boxed.samples.push_back(std::move(sample));
        }
        tracks.push_back(std::move(boxed));
    }
    return TimedMetadataBoxes::append(path, tracks, error);
}
