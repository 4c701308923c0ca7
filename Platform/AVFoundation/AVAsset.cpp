/*
 * Loads an asset's values once from its file with probeMedia, turns each probed stream into an
 * AVAssetTrack, and answers per-key status queries. m_loadMutex lets only one caller probe at a
 * time. m_mutex guards the stage and results, and is held only briefly, so statusOfValueForKey can
 * report Loading while a probe runs. Asynchronous loading marks the asset Loading and then probes
 * on the loading queue. tracks() and duration() probe synchronously on first use. The AVURLAsset
 * factories turn the URL into a file path, and an empty path later fails as "not a local file".
 */
#include "AVFoundation/AVAsset.h"

#include "AVFoundation/AVMediaFormat.h"
#include "AVFoundation/Internal/FileURL.h"
#include "AVFoundation/Internal/KitQueues.h"
#include "AVFoundation/Internal/MediaProbe.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// The only keys statusOfValueForKey accepts; any other key reports Failed with
// AVErrorOperationNotAllowed, even after a successful load.
constexpr std::string_view knownKeys[] = { "tracks", "duration", "playable" };

// Streams that are neither video nor audio are labelled "data", so tracksWithMediaType and
// isPlayable pass over them.
std::string mediaTypeOf(ProbedTrack::Kind kind)
{
    switch (kind) {
    case ProbedTrack::Kind::Video:
        return AVMediaTypeVideo;
    case ProbedTrack::Kind::Audio:
        return AVMediaTypeAudio;
    default:
        return "data";
    }
}

}

AVAsset::AVAsset(std::string filePath)
    : m_filePath(std::move(filePath))
{
}

void AVAsset::loadNow()
{
    // One reader of the file at a time; later callers find the values there.
    std::lock_guard loadLock(m_loadMutex);
    {
        // Held only to move the stage; the probe below runs without it, so status queries
        // meanwhile see Loading rather than block.
        std::lock_guard lock(m_mutex);
        // A caller that waited on m_loadMutex behind another load finds Loaded here and returns
        // without probing again, including after a failed open.
        if (m_stage == Stage::Loaded)
            return;
        m_stage = Stage::Loading;
    }
    MediaProbe probe;
    // An empty path means the URL was not a local file; the probe is skipped and its error
    // explains the failure message built below.
    if (!m_filePath.empty())
        probe = probeMedia(m_filePath);
    else
        probe.error = "not a local file";
    std::vector<std::shared_ptr<AVAssetTrack>> tracks;
    // Tracks point back weakly, so the asset owning its tracks forms no cycle; track->asset()
    // gives null once the asset is gone.
    std::weak_ptr<AVAsset> self = weak_from_this();
    for (const ProbedTrack& probed : probe.tracks) {
        AVAssetTrack::Description description;
        // Track IDs start at 1: stream index 0 becomes track ID 1.
        description.trackID = probed.streamIndex + 1;
        description.mediaType = mediaTypeOf(probed.kind);
        description.naturalSize = { static_cast<CGFloat>(probed.width), static_cast<CGFloat>(probed.height) };
        description.preferredTransform = probed.transform;
        description.timeRange = probed.timeRange;
        description.nominalFrameRate = probed.nominalFrameRate;
        description.playable = probed.decodable;
        description.streamIndex = probed.streamIndex;
        tracks.push_back(std::make_shared<AVAssetTrack>(self, std::move(description)));
    }
    // All results are published under one lock, so a reader never sees Loaded with half-filled
    // values.
    std::lock_guard lock(m_mutex);
    m_opened = probe.opened;
    // A failed open still ends in Loaded; the stored error makes statusOfValueForKey report
    // Failed.
    if (!probe.opened)
        m_error = makeAVError(AVErrorFileFormatNotRecognized, "Cannot open " + m_filePath + ": " + probe.error);
    m_tracks = std::move(tracks);
    m_duration = probe.duration;
    m_stage = Stage::Loaded;
}

void AVAsset::loadValuesAsynchronouslyForKeys(std::vector<std::string> keys, std::function<void()> handler)
{
    {
        std::lock_guard lock(m_mutex);
        // Set before posting so a status check right after this call reports Loading, not Unknown;
        // `keys` is ignored because every value loads together.
        if (m_stage == Stage::NotLoaded)
            m_stage = Stage::Loading;
    }
    // The job keeps the asset alive until the handler has run, as a pending load does.
    std::shared_ptr<AVAsset> self = shared_from_this();
    assetLoadingQueue().post([self, handler = std::move(handler)] {
        self->loadNow();
        if (handler)
            handler();
    });
}

AVKeyValueStatus AVAsset::statusOfValueForKey(const std::string& key, std::optional<AVError>* error) const
{
    std::lock_guard lock(m_mutex);
    if (error)
        error->reset();
    if (m_stage == Stage::NotLoaded)
        return AVKeyValueStatus::Unknown;
    if (m_stage == Stage::Loading)
        return AVKeyValueStatus::Loading;
    if (std::find(std::begin(knownKeys), std::end(knownKeys), key) == std::end(knownKeys)) {
        if (error)
            *error = makeAVError(AVErrorOperationNotAllowed, "Unknown key " + key);
        return AVKeyValueStatus::Failed;
    }
    if (!m_opened) {
        if (error)
            *error = m_error;
        return AVKeyValueStatus::Failed;
    }
    return AVKeyValueStatus::Loaded;
}

std::vector<std::shared_ptr<AVAssetTrack>> AVAsset::tracks()
{
    loadNow();
    std::lock_guard lock(m_mutex);
    return m_tracks;
}

std::vector<std::shared_ptr<AVAssetTrack>> AVAsset::tracksWithMediaType(const std::string& mediaType)
{
    std::vector<std::shared_ptr<AVAssetTrack>> matching;
    for (auto& track : tracks()) {
        if (track->mediaType() == mediaType)
            matching.push_back(track);
    }
    return matching;
}

CMTime AVAsset::duration()
{
    loadNow();
    std::lock_guard lock(m_mutex);
    return m_duration;
}

// True when at least one decodable video or audio track exists; an unopenable file has no tracks
// and so gives false.
bool AVAsset::isPlayable()
{
    for (auto& track : tracks()) {
        if (track->isPlayable() && (track->mediaType() == AVMediaTypeVideo || track->mediaType() == AVMediaTypeAudio))
            return true;
    }
    return false;
}

std::shared_ptr<AVURLAsset> AVURLAsset::make(const NSURL& url)
{
    return std::make_shared<AVURLAsset>(url.absoluteString(), localFilePath(url));
}

std::shared_ptr<AVURLAsset> AVURLAsset::make(const std::string& url)
{
    return std::make_shared<AVURLAsset>(url, filePathFromURL(url));
}

AVURLAsset::AVURLAsset(std::string url, std::string filePath)
    : AVAsset(std::move(filePath))
    , m_url(std::move(url))
{
}
