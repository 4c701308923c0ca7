/*
 * Appends timed metadata tracks to a finished QuickTime movie by rewriting the file from the old
 * index's offset onward. append first validates every track and works out each track's timing. It
 * then walks the top-level boxes, loads the trailing 'moov' into memory and reads the movie
 * timescale, duration and next track ID from its 'mvhd'. Every track's samples are serialised into
 * one shared buffer, and each track gets a 'trak' whose single chunk points at its stretch of that
 * buffer. The buffer is written as a new 'mdat' over the old index, followed by the grown index
 * with its size, duration and next track ID patched.
 */
#include "AVFoundation/Internal/TimedMetadataBoxes.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace TimedMetadataBoxes {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The index of a movie this module handles: anything larger is not a phone movie's.
constexpr std::uint64_t largestIndex = 64u << 20;

// Big-endian, most significant byte first, like every multi-byte field written here.
void put16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// High word first: 0x0000000100000002 becomes the bytes 00 00 00 01 00 00 00 02.
void put64(Bytes& out, std::uint64_t value)
{
    put32(out, static_cast<std::uint32_t>(value >> 32));
    put32(out, static_cast<std::uint32_t>(value));
}

// Copies exactly four bytes, so `type` must point at four characters or more.
void putType(Bytes& out, const char* type) { out.insert(out.end(), type, type + 4); }

std::uint32_t get32(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

std::uint64_t get64(const std::uint8_t* bytes) { return (std::uint64_t(get32(bytes)) << 32) | get32(bytes + 4); }

// Patches a field already inside a buffer; used for the index's size, its duration and its next
// track ID.
void set32(std::uint8_t* bytes, std::uint32_t value)
{
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

// The 32-bit size counts the 8-byte header as well, so a 12-byte payload gives a size of 20.
Bytes box(const char* type, const Bytes& payload)
{
    Bytes out;
    put32(out, static_cast<std::uint32_t>(payload.size() + 8));
    putType(out, type);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The version goes in the top byte and only the low 24 bits of `flags` survive: version 1 with
// flags 1 gives 01 00 00 01.
Bytes fullBoxHeader(std::uint8_t version, std::uint32_t flags)
{
    Bytes out;
    put32(out, (std::uint32_t(version) << 24) | (flags & 0xFFFFFF));
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

void putMatrix(Bytes& out)
{
    // The nine 32-bit values of the transformation matrix, written row by row.
    const std::array<std::uint32_t, 9> identity { 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000 };
    for (std::uint32_t value : identity)
        put32(out, value);
}

// `size` always includes the header; `headerSize` is 16 when the box carries a 64-bit size.
struct BoxHeader {
    std::uint64_t offset { 0 };
    std::uint64_t size { 0 };
    std::uint32_t headerSize { 8 };
    std::string type;
};

// The top-level boxes, read from their headers only.
std::optional<std::vector<BoxHeader>> topLevelBoxes(std::fstream& file, std::uint64_t fileSize)
{
    std::vector<BoxHeader> boxes;
    std::uint64_t offset = 0;
    // Each box's checked size is at least its header, so `offset` grows on every pass and the walk
    // ends exactly at `fileSize` or fails.
    while (offset < fileSize) {
        if (fileSize - offset < 8)
            return std::nullopt;
        std::uint8_t header[16];
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(header), 8);
        if (!file)
            return std::nullopt;
        BoxHeader box;
        box.offset = offset;
        box.size = get32(header);
        box.type.assign(reinterpret_cast<char*>(header + 4), 4);
        // Size 1 means a 64-bit size follows the type; size 0 means the box runs to the end of the
        // file.
        if (box.size == 1) {
            file.read(reinterpret_cast<char*>(header + 8), 8);
            if (!file)
                return std::nullopt;
            box.size = get64(header + 8);
            box.headerSize = 16;
        } else if (box.size == 0) {
            box.size = fileSize - offset;
        }
        // Rejects a box smaller than its own header or one that runs past the end of the file.
        if (box.size < box.headerSize || box.size > fileSize - offset)
            return std::nullopt;
        boxes.push_back(box);
        offset += box.size;
    }
    return boxes;
}

struct Timing {
    std::int32_t mediaTimescale { 0 };
    std::vector<std::uint32_t> deltas;
    std::uint64_t mediaDuration { 0 };
    std::uint64_t startTicks { 0 };
};

std::optional<Timing> timingOf(const Track& track, std::string* error)
{
    if (track.samples.empty()) {
        *error = "a timed metadata track without samples";
        return std::nullopt;
    }
    Timing timing;
    // The media timescale comes from the first sample's duration, with 600 used when that
    // timescale is not positive.
    timing.mediaTimescale = track.samples.front().duration.timescale;
    if (timing.mediaTimescale <= 0)
        timing.mediaTimescale = 600;
    std::vector<std::int64_t> starts;
    for (const Sample& sample : track.samples) {
        if (!sample.start.isNumeric() || !sample.duration.isNumeric() || sample.duration.value <= 0) {
            *error = "a timed metadata sample without a valid time range";
            return std::nullopt;
        }
        starts.push_back(CMTimeConvertScale(sample.start, timing.mediaTimescale).value);
    }
    if (starts.front() < 0) {
        *error = "a timed metadata sample before the start of the movie";
        return std::nullopt;
    }
    // Each delta is the gap to the next start, and the last sample uses its own duration. With
    // starts 0, 1000 and 2500 and a last duration of 500, the deltas are 1000, 1500 and 500, and
    // mediaDuration is 3000.
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::int64_t delta = i + 1 < starts.size() ? starts[i + 1] - starts[i]
                                                   : CMTimeConvertScale(track.samples[i].duration, timing.mediaTimescale).value;
        // An equal or earlier start gives a delta of zero or less; deltas must also fit the 32-bit
        // 'stts' field.
        if (delta <= 0 || delta > 0xFFFFFFFF) {
            *error = "timed metadata samples out of time order";
            return std::nullopt;
        }
        timing.deltas.push_back(static_cast<std::uint32_t>(delta));
        timing.mediaDuration += static_cast<std::uint64_t>(delta);
    }
    // Ticks before the first sample are kept apart and become an empty edit in trackBox.
    timing.startTicks = static_cast<std::uint64_t>(starts.front());
    return timing;
}

Bytes sampleBytes(const Sample& sample)
{
    Bytes out;
    for (const Value& value : sample.values) {
        // Each value is a box whose type field holds the local key ID (index + 1). A 4-byte value
        // for key 0 becomes 00 00 00 0C, 00 00 00 01, then its 4 bytes.
        put32(out, static_cast<std::uint32_t>(value.bytes.size() + 8));
        put32(out, static_cast<std::uint32_t>(value.keyIndex + 1));
        out.insert(out.end(), value.bytes.begin(), value.bytes.end());
    }
    return out;
}

// The sample description: one 'mebx' entry whose key table maps local key IDs 1, 2, ... to keys.
Bytes sampleDescription(const Track& track)
{
    Bytes keyTable;
    for (std::size_t i = 0; i < track.keys.size(); ++i) {
        const Key& key = track.keys[i];
        Bytes keyd;
        keyd.insert(keyd.end(), key.keySpace.begin(), key.keySpace.end());
        keyd.insert(keyd.end(), key.key.begin(), key.key.end());
        Bytes dtyp;
        put32(dtyp, 0); // the well-known type namespace
        put32(dtyp, key.dataType);
        Bytes entry = concat({ box("keyd", keyd), box("dtyp", dtyp) });
        Bytes localKey;
        // A local key entry is a box whose type is the ID `i + 1` and whose payload is the 'keyd'
        // and 'dtyp' boxes; sampleBytes relies on the same numbering.
        put32(localKey, static_cast<std::uint32_t>(entry.size() + 8));
        put32(localKey, static_cast<std::uint32_t>(i + 1));
        localKey.insert(localKey.end(), entry.begin(), entry.end());
        keyTable.insert(keyTable.end(), localKey.begin(), localKey.end());
    }
    // The data reference index 1 points at the single 'alis' entry that trackBox writes into
    // 'dref'.
    Bytes entry(6, 0); // reserved
    put16(entry, 1);   // data reference index
    Bytes keys = box("keys", keyTable);
    entry.insert(entry.end(), keys.begin(), keys.end());
    Bytes stsd = fullBoxHeader(0, 0);
    // Entry count: exactly one sample description.
    put32(stsd, 1);
    Bytes described = box("mebx", entry);
    stsd.insert(stsd.end(), described.begin(), described.end());
    return box("stsd", stsd);
}

Bytes sampleTable(const Track& track, const Timing& timing, const std::vector<std::uint32_t>& sizes, std::uint64_t firstOffset)
{
    // One entry per sample, each with a count of 1 and that sample's delta, so uneven gaps are
    // kept exactly.
    Bytes stts = fullBoxHeader(0, 0);
    put32(stts, static_cast<std::uint32_t>(timing.deltas.size()));
    for (std::uint32_t delta : timing.deltas) {
        put32(stts, 1);
        put32(stts, delta);
    }
    // One chunk holds every sample, one after the other.
    Bytes stsc = fullBoxHeader(0, 0);
    // Entry count 1, first chunk 1, all samples in that chunk, and sample description 1.
    put32(stsc, 1);
    put32(stsc, 1);
    put32(stsc, static_cast<std::uint32_t>(sizes.size()));
    put32(stsc, 1);
    Bytes stsz = fullBoxHeader(0, 0);
    // A default sample size of 0 means that every sample's size follows.
    put32(stsz, 0);
    put32(stsz, static_cast<std::uint32_t>(sizes.size()));
    for (std::uint32_t size : sizes)
        put32(stsz, size);
    Bytes chunkOffsets = fullBoxHeader(0, 0);
    put32(chunkOffsets, 1);
    // 'co64' replaces 'stco' only when the chunk starts beyond what 32 bits can address.
    bool large = firstOffset > 0xFFFFFFFFu;
    if (large)
        put64(chunkOffsets, firstOffset);
    else
        put32(chunkOffsets, static_cast<std::uint32_t>(firstOffset));
    return box("stbl", concat({ sampleDescription(track), box("stts", stts), box("stsc", stsc), box("stsz", stsz),
                              box(large ? "co64" : "stco", chunkOffsets) }));
}

Bytes handler(const char* componentType, const char* subtype, const std::string& name)
{
    Bytes out = fullBoxHeader(0, 0);
    putType(out, componentType);
    putType(out, subtype);
    // Twelve zero bytes follow the two types, then the name prefixed by a one-byte length.
    out.resize(out.size() + 12, 0);
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return box("hdlr", out);
}

Bytes trackBox(const Track& track, const Timing& timing, std::uint32_t trackID, std::uint32_t movieTimescale,
    const std::vector<std::uint32_t>& sizes, std::uint64_t firstOffset)
{
    // Media ticks to movie ticks, rounded down: with media timescale 1000 and movie timescale 600,
    // 2500 ticks become 1500.
    auto toMovie = [&](std::uint64_t ticks) {
        return ticks * movieTimescale / static_cast<std::uint64_t>(timing.mediaTimescale);
    };
    // The track's duration includes the leading gap, so the track ends where its last sample does.
    std::uint64_t movieDuration = toMovie(timing.startTicks + timing.mediaDuration);

    Bytes tkhd = fullBoxHeader(1, 0x000001); // enabled
    put64(tkhd, 0);
    put64(tkhd, 0);
    put32(tkhd, trackID);
    put32(tkhd, 0);
    put64(tkhd, movieDuration);
    put64(tkhd, 0);
    put16(tkhd, 0); // layer
    put16(tkhd, 0); // alternate group
    put16(tkhd, 0); // volume
    put16(tkhd, 0);
    putMatrix(tkhd);
    put32(tkhd, 0);
    put32(tkhd, 0);

    // A track that starts later begins with an empty edit.
    Bytes elst = fullBoxHeader(1, 0);
    // Two edits when the track starts late (the gap, then the samples); otherwise one.
    put32(elst, timing.startTicks ? 2 : 1);
    if (timing.startTicks) {
        put64(elst, toMovie(timing.startTicks));
        // A media time of -1 marks the edit as empty; 0x10000 is a rate of 1.0 in 16.16 fixed
        // point.
        put64(elst, static_cast<std::uint64_t>(-1));
        put32(elst, 0x10000);
    }
    // Plays the media from its start for its whole duration.
    put64(elst, toMovie(timing.mediaDuration));
    put64(elst, 0);
    put32(elst, 0x10000);

    Bytes mdhd = fullBoxHeader(1, 0);
    put64(mdhd, 0);
    put64(mdhd, 0);
    put32(mdhd, static_cast<std::uint32_t>(timing.mediaTimescale));
    put64(mdhd, timing.mediaDuration);
    put16(mdhd, 0x55C4); // undetermined language
    put16(mdhd, 0);

    Bytes alias = fullBoxHeader(0, 0x000001); // the data is in this file
    Bytes dref = fullBoxHeader(0, 0);
    put32(dref, 1);
    Bytes aliasBox = box("alis", alias);
    dref.insert(dref.end(), aliasBox.begin(), aliasBox.end());

    Bytes minf = box("minf", concat({ box("nmhd", fullBoxHeader(0, 0)), handler("dhlr", "alis", "DataHandler"),
                                 box("dinf", box("dref", dref)), sampleTable(track, timing, sizes, firstOffset) }));
    Bytes mdia = box("mdia", concat({ box("mdhd", mdhd), handler("mhlr", "meta", "TimedMetadataHandler"), minf }));
    return box("trak", concat({ box("tkhd", tkhd), box("edts", box("elst", elst)), mdia }));
}

struct MovieHeader {
    std::size_t offset { 0 }; // of the mvhd box within the index
    std::uint32_t timescale { 0 };
    std::uint64_t duration { 0 };
    std::uint8_t version { 0 };
};

std::optional<MovieHeader> movieHeader(const Bytes& moov, std::size_t headerSize)
{
    std::size_t offset = headerSize;
    // Scans only the index's direct children; a child with size 0 or 1 is refused, because its
    // 32-bit size is below 8.
    while (offset + 8 <= moov.size()) {
        std::uint64_t size = get32(&moov[offset]);
        if (size < 8 || size > moov.size() - offset)
            return std::nullopt;
        if (std::equal(moov.begin() + offset + 4, moov.begin() + offset + 8, "mvhd")) {
            MovieHeader header;
            header.offset = offset;
            const std::uint8_t* payload = &moov[offset + 8];
            header.version = payload[0];
            // Smallest payload for each version; the next track ID sits in its last four bytes.
            std::size_t needed = header.version == 1 ? 112 : 100;
            if (size - 8 < needed)
                return std::nullopt;
            // Version 1 stores 64-bit creation and modification times, which moves the timescale
            // from 12 to 20 and the duration from 16 to 24.
            header.timescale = get32(payload + (header.version == 1 ? 20 : 12));
            header.duration = header.version == 1 ? get64(payload + 24) : get32(payload + 16);
            if (header.timescale == 0)
                return std::nullopt;
            return header;
        }
        offset += size;
    }
    return std::nullopt;
}

}

std::uint32_t wellKnownDataType(const std::string& name)
{
    // A plain table: the writer's thread may still read it while the process exits.
    static constexpr std::pair<std::string_view, std::uint32_t> types[] {
        { "com.apple.metadata.datatype.UTF-8", 1 },
        { "com.apple.metadata.datatype.UTF-16", 2 },
        { "com.apple.metadata.datatype.JPEG", 13 },
        { "com.apple.metadata.datatype.PNG", 14 },
        { "com.apple.metadata.datatype.float32", 23 },
        { "com.apple.metadata.datatype.float64", 24 },
        { "com.apple.metadata.datatype.int8", 65 },
        { "com.apple.metadata.datatype.int16", 66 },
        { "com.apple.metadata.datatype.int32", 67 },
        { "com.apple.metadata.datatype.int64", 74 },
        { "com.apple.metadata.datatype.uint8", 75 },
        { "com.apple.metadata.datatype.uint16", 76 },
        { "com.apple.metadata.datatype.uint32", 77 },
        { "com.apple.metadata.datatype.uint64", 78 },
    };
    auto found = std::find_if(std::begin(types), std::end(types), [&](const auto& type) { return type.first == name; });
    return found == std::end(types) ? 0 : found->second;
}

bool append(const std::string& path, const std::vector<Track>& tracks, std::string* error)
{
    std::string ignored;
    // `error` may be null; messages then go to a local string.
    std::string& message = error ? *error : ignored;
    auto fail = [&](std::string text) {
        message = std::move(text);
        return false;
    };
    // With no tracks, the file is not opened at all.
    if (tracks.empty())
        return true;
    // Every track is checked before the file is opened, so a malformed track leaves it as it was.
    for (const Track& track : tracks) {
        if (track.keys.empty())
            return fail("a timed metadata track without keys");
        for (const Key& key : track.keys) {
            if (key.keySpace.size() != 4 || key.key.empty())
                return fail("a timed metadata key needs a four-character key space and a name");
        }
        for (const Sample& sample : track.samples) {
            for (const Value& value : sample.values) {
                if (value.keyIndex >= track.keys.size())
                    return fail("a timed metadata value for a key the track does not have");
            }
        }
    }

    std::error_code code;
    std::uint64_t fileSize = std::filesystem::file_size(path, code);
    if (code)
        return fail("cannot read " + path + ": " + code.message());
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return fail("cannot open " + path);
    auto boxes = topLevelBoxes(file, fileSize);
    if (!boxes || boxes->empty())
        return fail("not a QuickTime movie: " + path);
    // Only a trailing index can be rewritten in place without moving any sample data before it.
    const BoxHeader index = boxes->back();
    if (index.type != "moov")
        return fail("the movie's index is not at its end: " + path);
    // The index's 32-bit size field is later rewritten by set32, so a 16-byte header is refused.
    if (index.size > largestIndex || index.headerSize != 8)
        return fail("the movie's index is too large: " + path);

    Bytes moov(index.size);
    file.seekg(static_cast<std::streamoff>(index.offset));
    file.read(reinterpret_cast<char*>(moov.data()), static_cast<std::streamsize>(moov.size()));
    if (!file)
        return fail("cannot read the movie's index");
    auto header = movieHeader(moov, index.headerSize);
    if (!header)
        return fail("the movie has no valid header");
    // The start of 'mvhd' plus its 8-byte header plus the offset of its last field.
    std::size_t nextTrackIDOffset = header->offset + 8 + (header->version == 1 ? 108 : 96);
    std::uint32_t nextTrackID = get32(&moov[nextTrackIDOffset]);

    // Timings are computed before anything is written, so a timing error also leaves the file
    // untouched.
    std::vector<Timing> timings;
    for (const Track& track : tracks) {
        auto timing = timingOf(track, &message);
        if (!timing)
            return false;
        timings.push_back(*timing);
    }

    // New layout from the index's old place: mdat with every track's samples, then the index.
    Bytes data;
    std::vector<Bytes> traks;
    // The new 'mdat' starts where the index did, and its 8-byte header comes before the samples.
    std::uint64_t dataStart = index.offset + 8;
    std::uint64_t longestMovieDuration = header->duration;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        std::vector<std::uint32_t> sizes;
        // Each track's chunk starts where its samples land in the shared buffer, so the tracks
        // follow one another.
        std::uint64_t firstOffset = dataStart + data.size();
        for (const Sample& sample : tracks[t].samples) {
            Bytes bytes = sampleBytes(sample);
            sizes.push_back(static_cast<std::uint32_t>(bytes.size()));
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        // New tracks take consecutive IDs from the movie's next track ID.
        traks.push_back(trackBox(tracks[t], timings[t], nextTrackID++, header->timescale, sizes, firstOffset));
        // The track's end, gap included, in movie ticks; the movie's duration becomes the longest
        // of the existing duration and every new track's end.
        std::uint64_t end = (timings[t].startTicks + timings[t].mediaDuration) * header->timescale
            / static_cast<std::uint64_t>(timings[t].mediaTimescale);
        longestMovieDuration = std::max(longestMovieDuration, end);
    }

    // Stores the ID after the last one given out, so later edits do not reuse any of them.
    set32(&moov[nextTrackIDOffset], nextTrackID);
    if (longestMovieDuration != header->duration) {
        std::uint8_t* payload = &moov[header->offset + 8];
        if (header->version == 1) {
            set32(payload + 24, static_cast<std::uint32_t>(longestMovieDuration >> 32));
            set32(payload + 28, static_cast<std::uint32_t>(longestMovieDuration));
        } else if (longestMovieDuration <= 0xFFFFFFFFu) {
            set32(payload + 16, static_cast<std::uint32_t>(longestMovieDuration));
        }
    }
    // The new 'trak' boxes go at the end of the index, after every existing child.
    for (const Bytes& trak : traks)
        moov.insert(moov.end(), trak.begin(), trak.end());
    if (moov.size() > 0xFFFFFFFFu)
        return fail("the movie's index is too large");
    // Rewrites the index's own size now that it has grown.
    set32(moov.data(), static_cast<std::uint32_t>(moov.size()));

    Bytes mdat = box("mdat", data);
    // The 'mdat' and the larger index together are longer than the old index alone, so the file
    // only grows and nothing needs truncating.
    file.seekp(static_cast<std::streamoff>(index.offset));
    file.write(reinterpret_cast<const char*>(mdat.data()), static_cast<std::streamsize>(mdat.size()));
    file.write(reinterpret_cast<const char*>(moov.data()), static_cast<std::streamsize>(moov.size()));
    file.flush();
    if (!file)
        return fail("cannot write the timed metadata into " + path);
    return true;
}

}
