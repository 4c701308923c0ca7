#pragma once

#include "AVFoundation/AVTimedMetadataGroup.h"
#include "CoreMedia/CMFormatDescription.h"
#include "CoreMedia/CMSampleBuffer.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// The tracks a writer stores as they are given instead of encoding them: compressed audio
// samples and timed metadata groups. They are kept until the encoded movie is complete, then
// added to it: audio by muxing the movie again with them, metadata as boxes of its own. Small
// enough to keep in memory: a minute of AAC is about a megabyte.
class StoredTracks {
public:
    struct MetadataEntry {
        std::string key;
        std::string value;
    };

    // Tracks are numbered in the order they are added.
    std::size_t addAudioTrack();
    std::size_t addMetadataTrack(CMFormatDescriptionRef format);

    // Times are relative to the session's start. False (with `error`) when the sample does not
    // belong to the track's format or comes out of order.
    bool appendAudio(std::size_t track, const CMSampleBufferRef& sample, CMTime sessionStart, std::string* error);
    bool appendMetadata(std::size_t track, const AVTimedMetadataGroup& group, CMTime sessionStart, std::string* error);

    bool isEmpty() const;

    // Adds the stored tracks to the complete movie at `path` (replaced atomically by the result);
    // the movie's metadata entries are written again with it. False with `error` on failure.
    bool addTo(const std::string& path, const std::vector<MetadataEntry>& movieMetadata, std::string* error);

private:
    struct Packet {
        CMSampleBuffer::DataBuffer data;
        CMTime presentation;
        CMTime decode;
        CMTime duration;
    };
    struct AudioTrack {
        CMFormatDescriptionRef format;
        std::vector<Packet> packets;
    };
    struct MetadataTrack {
        CMFormatDescriptionRef format;
        std::vector<AVTimedMetadataGroup> groups;
    };
    struct Track {
        bool isAudio { true };
        AudioTrack audio;
        MetadataTrack metadata;
    };

    bool remuxWithAudio(const std::string& path, const std::vector<MetadataEntry>& movieMetadata, std::string* error);
    bool appendTimedMetadata(const std::string& path, std::string* error);

    mutable std::mutex m_mutex;
    std::vector<Track> m_tracks;
};
