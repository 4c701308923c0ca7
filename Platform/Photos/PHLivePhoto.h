#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "Foundation/NSURL.h"
#include "Foundation/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIImage;

enum class PHImageContentMode { AspectFit = 0, AspectFill = 1 };

// Keys of the information dictionary handed with a live photo.
inline constexpr const char* PHLivePhotoInfoErrorKey = "PHLivePhotoInfoErrorKey";
inline constexpr const char* PHLivePhotoInfoIsDegradedKey = "PHLivePhotoInfoIsDegradedKey";
inline constexpr const char* PHLivePhotoInfoCancelledKey = "PHLivePhotoInfoCancelledKey";

// A still and a movie that belong together: both carry the same content identifier.
class PHLivePhoto {
public:
    using ResultHandler = std::function<void(std::shared_ptr<PHLivePhoto>, Value::Dictionary info)>;

    PHLivePhoto(NSURL photoURL, NSURL videoURL, std::string contentIdentifier, CGSize size);

    // Reads the files on a background queue and calls `resultHandler` there, once: with the live
    // photo, or with null and an error under PHLivePhotoInfoErrorKey ({domain, code, message})
    // when there is not exactly one photo and one movie or their identifiers differ.
    // The placeholder, target size and content mode only shape what a view would show first.
    static void requestLivePhotoWithResourceFileURLs(std::vector<NSURL> fileURLs, std::shared_ptr<UIImage> placeholderImage,
        CGSize targetSize, PHImageContentMode contentMode, ResultHandler resultHandler);

    const NSURL& photoURL() const { return m_photoURL; }
    const NSURL& videoURL() const { return m_videoURL; }
    const std::string& contentIdentifier() const { return m_contentIdentifier; }
    // The still's size in pixels.
    CGSize size() const { return m_size; }

private:
    NSURL m_photoURL;
    NSURL m_videoURL;
    std::string m_contentIdentifier;
    CGSize m_size;
};
