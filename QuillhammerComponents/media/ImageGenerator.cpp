/*
 * Wraps AVAssetImageGenerator for single frames and evenly spaced strips. The single-frame calls
 * run grab on a global queue. generate computes the strip times itself and makes one batched
 * request. It collects the answers into ordered slots under a mutex, then delivers the non-null
 * images on the main queue once a dispatch group sees every time answered.
 */
#include "QuillhammerComponents/media/ImageGenerator.h"

#include "AVFoundation/AVAssetImageGenerator.h"
#include "AVFoundation/AVMediaFormat.h"
#include "Foundation/DispatchGroup.h"
#include "Foundation/DispatchQueue.h"

#include <algorithm>
#include <mutex>

namespace quillhammer {

namespace {

// Upper bound on strip length, so a large count cannot queue unbounded requests.
constexpr int maximumStripCount = 100;

}

CGImageRef ImageGenerator::grab(const std::shared_ptr<AVAsset>& asset, CMTime time)
{
    if (!asset)
        return nullptr;
    auto generator = AVAssetImageGenerator::make(asset);
    generator->appliesPreferredTrackTransform = true;
    // A zero maximum size means no limit, so the grab is full size.
    generator->maximumSize = CGSizeZero;
    return generator->copyCGImageAtTime(time);
}

void ImageGenerator::getCurrentFrame(const std::shared_ptr<AVAsset>& asset, CMTime time,
    std::function<void(CGImageRef)> completion)
{
    DispatchQueue::global()->async([asset, time, completion = std::move(completion)] {
        // A failed grab or an empty completion leads to no call at all.
        if (auto image = grab(asset, time); image && completion)
            completion(image);
    });
}

void ImageGenerator::generateImageAsynchronously(const std::shared_ptr<AVAsset>& asset, CMTime time,
    std::function<void(CGImageRef)> completion)
{
    DispatchQueue::global()->async([asset, time, completion = std::move(completion)] {
        auto image = grab(asset, time);
        if (completion)
            completion(image);
    });
}

void ImageGenerator::generate(const std::shared_ptr<AVAsset>& asset, int count, std::optional<CGSize> imageSize,
    std::function<void(std::vector<CGImageRef>)> completion)
{
    // Every outcome of generate, empty or not, reaches completion through this, on the main queue.
    auto deliver = [completion](std::vector<CGImageRef> images) {
        DispatchQueue::main()->async([completion, images = std::move(images)] {
            if (completion)
                completion(images);
        });
    };
    // A null asset, or one without video tracks, delivers an empty vector.
    auto tracks = asset ? asset->tracksWithMediaType(AVMediaTypeVideo) : std::vector<std::shared_ptr<AVAssetTrack>> {};
    if (tracks.empty()) {
        deliver({});
        return;
    }
    // count is clamped to 1 through 100, so zero or a negative count asks for one frame.
    count = std::clamp(count, 1, maximumStripCount);
    CMTimeRange range = tracks.front()->timeRange();
    // A non-numeric duration falls back to timescale 600 with zero duration, so every time equals
    // the start.
    std::int32_t timescale = range.duration.isNumeric() ? range.duration.timescale : 600;
    std::int64_t start = CMTimeConvertScale(range.start, timescale).value;
    std::int64_t duration = range.duration.isNumeric() ? range.duration.value : 0;
    std::vector<CMTime> times;
    // Each time is the middle of slice i: start + (2i+1)·duration/(2·count). For example, 6000 at
    // timescale 600 with count 10 gives 300, 900, … 5700, that is 0.5 s to 9.5 s.
    for (int i = 0; i < count; ++i)
        times.push_back(CMTimeMake(start + (2 * i + 1) * duration / (2 * count), timescale));

    auto generator = AVAssetImageGenerator::make(asset);
    generator->appliesPreferredTrackTransform = true;
    // Zero tolerance asks for frames at exactly the computed times rather than at nearby ones.
    generator->requestedTimeToleranceBefore = kCMTimeZero;
    generator->requestedTimeToleranceAfter = kCMTimeZero;
    generator->maximumSize = imageSize.value_or(tracks.front()->naturalSize());

    struct Collected {
        std::mutex mutex;
        std::vector<CGImageRef> slots;
        std::size_t answered { 0 };
    };
    auto collected = std::make_shared<Collected>();
    // One slot per time keeps the images in request order; failed grabs leave null slots.
    collected->slots.resize(times.size());
    auto group = DispatchGroup::make();
    // The group is entered once per time before any request, so notify cannot fire before every
    // answer has arrived.
    for (std::size_t i = 0; i < times.size(); ++i)
        group->enter();
    generator->generateCGImagesAsynchronouslyForTimes(times,
        [collected, group](CMTime, CGImageRef image, CMTime, AVAssetImageGeneratorResult, std::optional<AVError>) {
            // Answers come once per time, in the order asked.
            {
                std::lock_guard lock(collected->mutex);
                // The slot comes from the count of answers so far; the bound check ignores any
                // answer beyond the requested times.
                std::size_t slot = collected->answered++;
                if (slot < collected->slots.size())
                    collected->slots[slot] = std::move(image);
            }
            group->leave();
        });
    // The generator must live until every request has been answered.
    group->notify(DispatchQueue::global(), [generator, collected, deliver] {
        // Null slots are dropped, so fewer than count images may be delivered.
        std::vector<CGImageRef> images;
        for (auto& image : collected->slots) {
            if (image)
                images.push_back(image);
        }
        deliver(std::move(images));
    });
}

}
