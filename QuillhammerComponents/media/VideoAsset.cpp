/*
 * Wraps a URL asset with two asynchronous operations that both wait for the shared load step. load
 * reports whether the asset became playable. loadThumbnail finds the middle frame in the global
 * image cache, or grabs it and stores it there. thumbnail only reads the cache.
 */
#include "QuillhammerComponents/media/VideoAsset.h"

#include "Foundation/DispatchQueue.h"
#include "QuillhammerComponents/media/AVAssetExtensions.h"
#include "QuillhammerComponents/media/ImageCache.h"
#include "QuillhammerComponents/media/ImageGenerator.h"

namespace quillhammer {

VideoAsset::VideoAsset(const std::string& url)
    : path(url)
    , avasset(AVURLAsset::make(url))
{
}

void VideoAsset::load(std::function<void(std::shared_ptr<AVURLAsset>, std::optional<AssetError>)> completion) const
{
    auto asset = avasset;
    quillhammer::load(asset, [asset, completion = std::move(completion)] {
        if (!completion)
            return;
        // Any status other than Loaded, such as failed or cancelled, is reported as notFound.
        if (asset->statusOfValueForKey("playable") == AVKeyValueStatus::Loaded)
            completion(asset, std::nullopt);
        else
            completion(nullptr, AssetError::notFound());
    });
}

CGImageRef VideoAsset::thumbnail() const
{
    return ImageCache::global().objectForKey(path);
}

void VideoAsset::loadThumbnail(ImageSize size, std::function<void(CGImageRef)> completion) const
{
    auto asset = avasset;
    // Each size has its own cache key, path followed by description(size), so a thumbnail cached
    // for one size never answers a request for another.
    std::string key = path + description(size);
    quillhammer::load(asset, [asset, key, size, completion = std::move(completion)] {
        CMTime duration = asset->duration();
        // A non-numeric duration falls back to a timescale of 600; the middle is half the duration
        // in seconds at that timescale.
        std::int32_t timescale = duration.isNumeric() ? duration.timescale : 600;
        CMTime middle = CMTimeMakeWithSeconds(CMTimeGetSeconds(duration) / 2, timescale);
        if (auto cached = ImageCache::global().objectForKey(key)) {
            if (completion)
                completion(cached);
            return;
        }
        ImageGenerator::generateImageAsynchronously(asset, middle, [key, size, completion](CGImageRef image) {
            if (image)
                ImageCache::global().setObject(image, key, cacheCost(size));
            if (completion)
                completion(image);
        });
    });
}

}
