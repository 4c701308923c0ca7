/*
 * Two asset helpers: one starts asynchronous loading of an asset's "tracks" and "playable" keys,
 * the other measures how its first video track is displayed.
 */
#include "QuillhammerComponents/media/AVAssetExtensions.h"

#include "AVFoundation/AVMediaFormat.h"
#include "CoreGraphics/CGAffineTransform.h"

#include <cmath>

namespace quillhammer {

void load(const std::shared_ptr<AVAsset>& asset, std::function<void()> completion)
{
    // With a null asset nothing loads and completion is never called.
    if (!asset)
        return;
    asset->loadValuesAsynchronouslyForKeys({ "tracks", "playable" }, std::move(completion));
}

std::optional<CGSize> size(AVAsset& asset)
{
    auto tracks = asset.tracksWithMediaType(AVMediaTypeVideo);
    if (tracks.empty())
        return std::nullopt;
    CGSize shown = CGSizeApplyAffineTransform(tracks.front()->naturalSize(), tracks.front()->preferredTransform());
    // A rotating transform can give negative extents; for example, a 1920×1080 track turned a
    // quarter may give -1080 by 1920, so both are made positive.
    return CGSize { std::fabs(shown.width), std::fabs(shown.height) };
}

}
