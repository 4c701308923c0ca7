#pragma once

#include "CoreMedia/CMTime.h"

#include <cstdint>
#include <string>
#include <vector>

// Adds boxed ('mebx') timed metadata tracks to a finished QuickTime movie: the muxer underneath
// has no such track type, so the boxes are written here. The movie's index ('moov') must be the
// file's last box, as the muxer leaves it; the samples go into a new 'mdat' in its place and the
// index follows them, so every existing chunk offset stays valid.
namespace TimedMetadataBoxes {

struct Key {
    std::string keySpace; // four characters, "mdta"
    std::string key;
    // The well-known data type: 1 UTF-8, 65 signed 8-bit integer, 67 signed 32-bit integer, ...
    std::uint32_t dataType { 0 };
    bool operator==(const Key&) const = default;
};

struct Value {
    std::size_t keyIndex { 0 }; // into Track::keys
    std::vector<std::uint8_t> bytes;
};

struct Sample {
    CMTime start;
    CMTime duration;
    std::vector<Value> values;
};

struct Track {
    std::vector<Key> keys;
    // In increasing, non-overlapping time order.
    std::vector<Sample> samples;
};

// False, with `error` set and the file as it was, when the file is not such a movie or a track is
// malformed. A failure while writing leaves the file damaged: callers work on a temporary copy.
bool append(const std::string& path, const std::vector<Track>& tracks, std::string* error);

// The well-known type for a platform data-type name ("com.apple.metadata.datatype.int8"); 0 when unknown.
std::uint32_t wellKnownDataType(const std::string& name);

}
