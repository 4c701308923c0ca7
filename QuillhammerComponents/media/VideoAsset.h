#pragma once

#include "AVFoundation/AVAsset.h"
#include "CoreGraphics/CGImage.h"
#include "QuillhammerComponents/media/AssetError.h"
#include "QuillhammerComponents/media/ImageSize.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillhammer {

// A movie by URL, with playability checking and cached thumbnails.
struct VideoAsset {
    // The URL's absolute string; thumbnails are cached under keys made from it.
    std::string path;
    std::shared_ptr<AVURLAsset> avasset;

    explicit VideoAsset(const std::string& url);

    // Equal when they hold the same asset object; `path` is not compared.
    bool operator==(const VideoAsset& other) const { return avasset == other.avasset; }

    // On the loading queue: the asset when "playable" loaded, otherwise AssetError::notFound.
    void load(std::function<void(std::shared_ptr<AVURLAsset>, std::optional<AssetError>)> completion) const;
    // The thumbnail cached under `path` itself, if any.
    CGImageRef thumbnail() const;
    // The middle frame, from the global cache when there, else grabbed and cached with the size
    // class's cost. Completes off the main thread, with null when no picture could be had.
    void loadThumbnail(ImageSize size, std::function<void(CGImageRef)> completion) const;
};

}
