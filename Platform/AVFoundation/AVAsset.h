#pragma once

#include "AVFoundation/AVAssetTrack.h"
#include "AVFoundation/AVError.h"
#include "AVFoundation/AVMetadataItem.h"
#include "CoreMedia/CMTime.h"
#include "Foundation/NSURL.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class AVKeyValueStatus { Unknown, Loading, Loaded, Failed, Cancelled };

// A movie in a file. Its values ("tracks", "duration", "playable") are read from the file once,
// either on the loading queue when asked asynchronously, or on first synchronous use.
class AVAsset : public std::enable_shared_from_this<AVAsset> {
public:
    virtual ~AVAsset() = default;

    // Reads the values on the kit's loading queue and calls `handler` there, whether or not
    // they could be read.
    void loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler);
    AVKeyValueStatus statusOfValueForKey(const std::string& key, std::optional<AVError>* error = nullptr) const;

    // These read the file on first use if nobody loaded it yet; an unreadable file has no tracks.
    std::vector<std::shared_ptr<AVAssetTrack>> tracks();
    std::vector<std::shared_ptr<AVAssetTrack>> tracksWithMediaType(const std::string& mediaType);
    CMTime duration();
    bool isPlayable();
    // The movie's own metadata items (QuickTime "mdta" keys as UTF-8 strings), read from the file
    // at each call; none for an unreadable file.
    std::vector<AVMetadataItem> metadata() const;

    // The local file behind the asset.
    const std::string& filePath() const { return m_filePath; }

protected:
    explicit AVAsset(std::string filePath);

private:
    enum class Stage { NotLoaded, Loading, Loaded };
    void loadNow();

    std::string m_filePath;
    mutable std::mutex m_mutex;
    std::mutex m_loadMutex;
    Stage m_stage { Stage::NotLoaded };
    bool m_opened { false };
    std::optional<AVError> m_error;
    std::vector<std::shared_ptr<AVAssetTrack>> m_tracks;
    CMTime m_duration { kCMTimeZero };
};

// An asset made from a file URL ("file:///path") or a plain path. Other URLs make an asset
// whose values fail to load.
class AVURLAsset final : public AVAsset {
public:
    static std::shared_ptr<AVURLAsset> make(const NSURL& url);
    static std::shared_ptr<AVURLAsset> make(const std::string& url);
    // The platform's spelling of make().
    static std::shared_ptr<AVURLAsset> assetWithURL(const NSURL& url) { return make(url); }

    const std::string& URL() const { return m_url; }

    AVURLAsset(std::string url, std::string filePath);

private:
    std::string m_url;
};
