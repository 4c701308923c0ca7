#pragma once

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreMedia/CMTimeRange.h"

#include <memory>
#include <string>

class AVAsset;

// One track of an asset, as its container describes it.
class AVAssetTrack {
public:
    struct Description {
        int trackID { 0 };
        std::string mediaType;
        CGSize naturalSize;
        CGAffineTransform preferredTransform;
        CMTimeRange timeRange;
        float nominalFrameRate { 0 };
        bool playable { false };
        int streamIndex { -1 };
    };

    AVAssetTrack(std::weak_ptr<AVAsset> asset, Description description)
        : m_asset(std::move(asset))
        , m_description(std::move(description))
    {
    }

    std::shared_ptr<AVAsset> asset() const { return m_asset.lock(); }
    int trackID() const { return m_description.trackID; }
    const std::string& mediaType() const { return m_description.mediaType; }
    // The size of the stored frames, before the preferred transform.
    CGSize naturalSize() const { return m_description.naturalSize; }
    // How the frames are turned for display: the movie's display matrix.
    CGAffineTransform preferredTransform() const { return m_description.preferredTransform; }
    CMTimeRange timeRange() const { return m_description.timeRange; }
    float nominalFrameRate() const { return m_description.nominalFrameRate; }
    bool isPlayable() const { return m_description.playable; }
    // Index of the stream inside the file, for the kit's readers.
    int streamIndex() const { return m_description.streamIndex; }

private:
    std::weak_ptr<AVAsset> m_asset;
    Description m_description;
};
