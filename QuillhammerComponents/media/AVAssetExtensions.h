#pragma once

#include "AVFoundation/AVAsset.h"
#include "CoreGraphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace quillhammer {

// Loads "tracks" and "playable" and calls `completion` on the loading queue once loading has
// ended, successfully or not.
void load(const std::shared_ptr<AVAsset>& asset, std::function<void()> completion);

// The size at which the first video track is shown (its natural size turned by its preferred
// transform); none without a video track.
std::optional<CGSize> size(AVAsset& asset);

}
