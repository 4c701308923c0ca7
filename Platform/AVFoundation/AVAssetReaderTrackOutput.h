#pragma once

#include "AVFoundation/AVAssetTrack.h"
#include "CoreMedia/CMSampleBuffer.h"
#include "Foundation/Value.h"

#include <memory>
#include <string>

class AVAssetReader;
class FramePrefetcher;
class PacketReader;

// Decoded frames of one video track as BGRA sample buffers, in presentation order.
// Output settings: {kCVPixelBufferPixelFormatTypeKey: kCVPixelFormatType_32BGRA}, optionally
// with kCVPixelBufferWidthKey and kCVPixelBufferHeightKey to scale the frames.
// An audio track with null settings gives its compressed samples unchanged, in storage order,
// when they can be stored as they are in a QuickTime movie.
class AVAssetReaderTrackOutput {
public:
    static std::shared_ptr<AVAssetReaderTrackOutput> make(std::shared_ptr<AVAssetTrack> track, Value outputSettings);
    // The platform's spelling of make().
    static std::shared_ptr<AVAssetReaderTrackOutput> assetReaderTrackOutputWithTrack(std::shared_ptr<AVAssetTrack> track,
        Value outputSettings)
    {
        return make(std::move(track), std::move(outputSettings));
    }

    AVAssetReaderTrackOutput(std::shared_ptr<AVAssetTrack> track, Value outputSettings);
    ~AVAssetReaderTrackOutput();

    const std::shared_ptr<AVAssetTrack>& track() const { return m_track; }
    const Value& outputSettings() const { return m_outputSettings; }
    const std::string& mediaType() const { return m_track->mediaType(); }

    // The next frame, or null once the reader is no longer reading, the track has ended or
    // it cannot be decoded (the reader's status then says which). Frames are decoded a few
    // ahead while reading, so this usually returns at once.
    CMSampleBufferRef copyNextSampleBuffer();

    // Whether these settings can be honoured for this track.
    bool isSupported() const;

private:
    friend class AVAssetReader;
    bool open(const std::string& filePath, std::string* error);
    // Ends decoding ahead when reading stops early.
    void stopDecoding();

    std::shared_ptr<AVAssetTrack> m_track;
    Value m_outputSettings;
    std::weak_ptr<AVAssetReader> m_reader;
    std::unique_ptr<FramePrefetcher> m_frames;
    std::unique_ptr<PacketReader> m_packets;
    bool m_ended { false };
};
