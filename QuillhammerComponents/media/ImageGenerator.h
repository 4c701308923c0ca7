#pragma once

#include "AVFoundation/AVAsset.h"
#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillhammer {

// Frame grabs from movie assets, turned upright, on background queues.
class ImageGenerator {
public:
    // Calls `completion` on a global queue, and only when there is a picture.
    static void getCurrentFrame(const std::shared_ptr<AVAsset>& asset, CMTime time,
        std::function<void(CGImageRef)> completion);
    // Calls `completion` on a global queue with the picture, or null when there is none.
    static void generateImageAsynchronously(const std::shared_ptr<AVAsset>& asset, CMTime time,
        std::function<void(CGImageRef)> completion);
    // `count` pictures (ten for the usual strip) at the middles of equal slices of the first
    // video track, delivered together, in time order, on the main queue; failed grabs are left
    // out. `imageSize` caps the pictures' size (the track's natural size when absent).
    static void generate(const std::shared_ptr<AVAsset>& asset, int count, std::optional<CGSize> imageSize,
        std::function<void(std::vector<CGImageRef>)> completion);

    // The grab itself, synchronously: the picture shown at `time`, upright, full size.
    static CGImageRef grab(const std::shared_ptr<AVAsset>& asset, CMTime time);
};

}
