#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVError.h"
#include "CoreGraphics/CGImage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class FrameDecoder;

enum class AVAssetImageGeneratorResult { Succeeded, Failed, Cancelled };

// Still pictures of an asset's first video track at chosen times.
class AVAssetImageGenerator : public std::enable_shared_from_this<AVAssetImageGenerator> {
public:
    using CompletionHandler = std::function<void(CMTime requestedTime, CGImageRef image, CMTime actualTime,
        AVAssetImageGeneratorResult result, std::optional<AVError> error)>;

    static std::shared_ptr<AVAssetImageGenerator> make(std::shared_ptr<AVAsset> asset);
    static std::shared_ptr<AVAssetImageGenerator> assetImageGeneratorWithAsset(std::shared_ptr<AVAsset> asset)
    {
        return make(std::move(asset));
    }

    explicit AVAssetImageGenerator(std::shared_ptr<AVAsset> asset);
    ~AVAssetImageGenerator();

    const std::shared_ptr<AVAsset>& asset() const { return m_asset; }

    // Turns the picture as the track's preferred transform says (quarter turns and mirrors).
    bool appliesPreferredTrackTransform { false };
    // The picture is scaled down, keeping its proportions, to fit; zero means no limit.
    CGSize maximumSize {};
    // The frame shown at the requested time always satisfies these; they are kept for callers
    // that set them.
    CMTime requestedTimeToleranceBefore { kCMTimePositiveInfinity };
    CMTime requestedTimeToleranceAfter { kCMTimePositiveInfinity };

    // The frame displayed at `requestedTime`: the last one whose presentation time is not later.
    CGImageRef copyCGImageAtTime(CMTime requestedTime, CMTime* actualTime = nullptr, std::optional<AVError>* error = nullptr);

    // Calls `handler` once per time, in order, on the kit's image generation queue.
    void generateCGImagesAsynchronouslyForTimes(std::vector<CMTime> requestedTimes, CompletionHandler handler);
    // Requests not yet served are answered with the result cancelled.
    void cancelAllCGImageGeneration();

private:
    std::shared_ptr<AVAsset> m_asset;
    std::mutex m_mutex;
    std::unique_ptr<FrameDecoder> m_decoder;
    std::atomic<unsigned> m_generation { 0 };
};
