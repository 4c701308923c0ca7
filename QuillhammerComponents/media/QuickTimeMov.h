#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAssetReader.h"
#include "AVFoundation/AVAssetWriterInputMetadataAdaptor.h"
#include "AVFoundation/AVMetadataItem.h"
#include "CoreMedia/CMTimeRange.h"

#include <memory>
#include <string>

namespace quillhammer {

// Rewrites a movie as the movie half of a Live Photo: the asset identifier in its QuickTime
// metadata, a timed still-image-time marker, the video re-encoded and the audio copied.
class QuickTimeMov {
public:
    static constexpr const char* kKeyContentIdentifier = "com.apple.quicktime.content.identifier";
    static constexpr const char* kKeyStillImageTime = "com.apple.quicktime.still-image-time";
    static constexpr const char* kKeySpaceQuickTimeMetadata = "mdta";

    explicit QuickTimeMov(std::string path)
        : m_path(std::move(path))
    {
    }

    const std::string& path() const { return m_path; }
    // The time range of the marker sample.
    CMTimeRange dummyTimeRange() const { return CMTimeRangeMake(CMTimeMake(0, 1000), CMTimeMake(200, 3000)); }
    // The source movie, made on first use.
    const std::shared_ptr<AVURLAsset>& asset();

    // Writes the movie at `path` to `destination` with the identifier and returns when writing
    // has ended. True only when the whole movie was written (a result the platform's version does
    // not give): a movie cut short by a failed reader or writer is not a Live Photo's movie.
    bool write(const std::string& destination, const std::string& assetIdentifier);

private:
    std::shared_ptr<AVAssetTrack> track(const std::string& mediaType);
    std::shared_ptr<AVAssetReader> reader(const std::shared_ptr<AVAssetTrack>& track, const Value& settings,
        std::shared_ptr<AVAssetReaderTrackOutput>* output);
    std::shared_ptr<AVAssetWriterInputMetadataAdaptor> metadataAdaptorForStillImageTime();
    AVMetadataItem metadataForAssetID(const std::string& assetIdentifier) const;
    AVMetadataItem metadataForStillImageTime() const;

    std::string m_path;
    std::shared_ptr<AVURLAsset> m_asset;
};

}
