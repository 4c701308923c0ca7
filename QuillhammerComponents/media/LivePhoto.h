#pragma once

#include "Foundation/NSError.h"
#include "Foundation/Value.h"
#include "QuillhammerComponents/media/VideoAsset.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PHLivePhoto;
class PHPhotoLibrary;

namespace quillhammer {

// A written Live Photo pair: the still, the movie and the identifier they share.
struct LivePhotoPair {
    std::string imagePath;
    std::string moviePath;
    std::string assetIdentifier;
};

inline constexpr const char* LivePhotoErrorDomain = "Quillhammer.LivePhoto";
enum class LivePhotoErrorCode {
    busy = 1,      // another Live Photo is being written
    noStill = 2,   // the movie's middle frame could not be had or encoded
    stillNotWritten = 3,
    movieNotWritten = 4,
};

// Turns a movie into a Live Photo: its middle frame as a JPEG and the movie rewritten, paired by
// one new identifier, in the caches folder as IMG.JPG and IMG.MOV (each request replaces them).
// One request at a time: a request made while another runs fails at once and touches nothing.
class LivePhoto {
public:
    using Info = Value::Dictionary;

    // The pair as a live photo, through the platform's request; nothing is called when the still
    // cannot be had (see writePair for every outcome).
    static void requestLivePhoto(const VideoAsset& videoAsset,
        std::function<void(std::shared_ptr<PHLivePhoto>, Info)> completion);
    // The pair saved to the photo library; nothing is called when the still cannot be had.
    // `library` defaults to the shared library.
    static void exportLivePhoto(const VideoAsset& videoAsset, std::function<void(bool, std::optional<NSError>)> completion,
        std::shared_ptr<PHPhotoLibrary> library = nullptr);

    // Writes the pair and reports every outcome: the pair, or why there is none (a failed request
    // leaves no IMG.JPG or IMG.MOV behind). Completes off the main thread.
    static void writePair(const VideoAsset& videoAsset,
        std::function<void(std::optional<LivePhotoPair>, std::optional<NSError>)> completion);
};

}
