/*
 * Builds a Live Photo pair from a movie and hands it to three kinds of callers. prepare claims a
 * process-wide busy flag, loads the asset and takes its middle frame as PNG. It then passes the
 * frame to generate, which writes the JPEG still and then the rewritten movie under one fresh
 * identifier. Every path past the flag ends in finish, which clears the flag before reporting. The
 * public methods differ only in how they turn that outcome into their own completion.
 */
#include "QuillhammerComponents/media/LivePhoto.h"

#include "Foundation/NSFileManager.h"
#include "Foundation/NSUUID.h"
#include "ImageIO/ImageCodec.h"
#include "Photos/PHAssetCreationRequest.h"
#include "Photos/PHLivePhoto.h"
#include "Photos/PHPhotoLibrary.h"
#include "QuillhammerComponents/media/AVAssetExtensions.h"
#include "QuillhammerComponents/media/JPEG.h"
#include "QuillhammerComponents/media/QuickTimeMov.h"
#include "UIKit/UIScreen.h"

#include <atomic>

namespace quillhammer {

namespace {

// Set from the moment a request wins the flag until finish; compare-exchange lets exactly one of
// several concurrent callers win.
std::atomic<bool> writing { false };

NSError livePhotoError(LivePhotoErrorCode code, std::string message)
{
    return NSError::make(LivePhotoErrorDomain, static_cast<long>(code), { { NSLocalizedDescriptionKey, Value(std::move(message)) } });
}

// Called at most once: when the still is missing the described operations end silently, and
// only writePair's callers hear of it.
using Outcome = std::function<void(std::optional<LivePhotoPair>, std::optional<NSError>, bool stillMissing)>;

LivePhotoPair generate(const std::string& stillData, const std::string& moviePath, std::optional<NSError>* error);

void prepare(const VideoAsset& videoAsset, Outcome outcome)
{
    bool expected = false;
    // A losing request reports busy without touching the running request's files, and stillMissing
    // is false, so all three public callers hear of it.
    if (!writing.compare_exchange_strong(expected, true)) {
        outcome(std::nullopt, livePhotoError(LivePhotoErrorCode::busy, "A Live Photo is being written"), false);
        return;
    }
    // Clearing the flag before calling out means a completion that starts another request is not
    // refused as busy.
    auto finish = [outcome](std::optional<LivePhotoPair> pair, std::optional<NSError> error, bool stillMissing) {
        writing = false;
        outcome(std::move(pair), std::move(error), stillMissing);
    };
    VideoAsset asset = videoAsset;
    load(asset.avasset, [asset, finish] {
        asset.loadThumbnail(ImageSize::original, [asset, finish](CGImageRef image) {
            // A null frame and a frame that fails to encode both end as an empty buffer, so one
            // check covers them.
            ImageCodec::Data png = image ? ImageCodec::encodePNG(*image) : ImageCodec::Data {};
            if (png.empty()) {
                finish(std::nullopt, livePhotoError(LivePhotoErrorCode::noStill, "The movie's middle frame cannot be had as a picture"), true);
                return;
            }
            std::optional<NSError> error;
            // generate reports failure through error and returns an empty pair then, so error, not
            // the pair, decides which outcome is sent.
            LivePhotoPair pair = generate(std::string(png.begin(), png.end()), asset.avasset->filePath(), &error);
            if (error)
                finish(std::nullopt, error, false);
            else
                finish(pair, std::nullopt, false);
        });
    });
}

LivePhotoPair generate(const std::string& stillData, const std::string& moviePath, std::optional<NSError>* error)
{
    auto files = NSFileManager::defaultManager();
    std::string stillPath = files->documentsDirectory().path() + "/image.jpg";
    files->writeData(Value::Data(stillData.begin(), stillData.end()), stillPath);
    std::string assetIdentifier = NSUUID().UUIDString();
    std::string outputDirectory = files->cachesDirectory().path() + "/";
    files->createDirectoryAtPath(outputDirectory, true);
    LivePhotoPair pair { outputDirectory + "/IMG.JPG", outputDirectory + "/IMG.MOV", assetIdentifier };
    // Each old file goes on its own: a stale movie must not survive a missing still.
    files->removeItemAtPath(pair.imagePath);
    files->removeItemAtPath(pair.moviePath);

    bool stillWritten = JPEG(stillPath).write(pair.imagePath, assetIdentifier);
    // The movie is attempted only after the still succeeded, so a failed still costs no
    // re-encoding.
    bool movieWritten = stillWritten && QuickTimeMov(moviePath).write(pair.moviePath, assetIdentifier);
    if (stillWritten && movieWritten)
        return pair;
    // Removing the still too when only the movie failed keeps the two files in step: either both
    // exist from this request or neither does.
    files->removeItemAtPath(pair.imagePath);
    files->removeItemAtPath(pair.moviePath);
    *error = stillWritten ? livePhotoError(LivePhotoErrorCode::movieNotWritten, "Cannot write the movie " + pair.moviePath)
                          : livePhotoError(LivePhotoErrorCode::stillNotWritten, "Cannot write the still " + pair.imagePath);
    return {};
}

}

void LivePhoto::writePair(const VideoAsset& videoAsset, std::function<void(std::optional<LivePhotoPair>, std::optional<NSError>)> completion)
{
    // The stillMissing flag is ignored here, so this is the only entry point that reports a
    // missing still.
    prepare(videoAsset, [completion](std::optional<LivePhotoPair> pair, std::optional<NSError> error, bool) {
        if (completion)
            completion(std::move(pair), std::move(error));
    });
}

void LivePhoto::requestLivePhoto(const VideoAsset& videoAsset, std::function<void(std::shared_ptr<PHLivePhoto>, Info)> completion)
{
    prepare(videoAsset, [completion](std::optional<LivePhotoPair> pair, std::optional<NSError> error, bool stillMissing) {
        // A null completion still runs the whole request and writes the files; only the reporting
        // is skipped.
        if (stillMissing || !completion)
            return;
        if (!pair) {
            // The error is flattened into the info dictionary under the platform's error key, as
            // domain, code and description.
            completion(nullptr, { { PHLivePhotoInfoErrorKey,
                Value::dictionary({ { "domain", error->domain }, { "code", error->code }, { "localizedDescription", error->localizedDescription() } }) } });
            return;
        }
        // The live photo is requested at the main screen's size, fitted, with the movie URL first
        // and the still second.
        CGSize targetSize = UIScreen::main()->bounds().size;
        PHLivePhoto::requestLivePhotoWithResourceFileURLs({ NSURL::fileURLWithPath(pair->moviePath), NSURL::fileURLWithPath(pair->imagePath) },
            nullptr, targetSize, PHImageContentMode::AspectFit, completion);
    });
}

void LivePhoto::exportLivePhoto(const VideoAsset& videoAsset, std::function<void(bool, std::optional<NSError>)> completion,
    std::shared_ptr<PHPhotoLibrary> library)
{
    if (!library)
        library = PHPhotoLibrary::sharedPhotoLibrary();
    prepare(videoAsset, [completion, library](std::optional<LivePhotoPair> pair, std::optional<NSError> error, bool stillMissing) {
        if (stillMissing)
            return;
        if (!pair) {
            if (completion)
                completion(false, error);
            return;
        }
        // completion is passed straight to performChanges, which reports the save result.
        library->performChanges(
            [pair] {
                auto request = PHAssetCreationRequest::creationRequestForAsset();
                request->addResourceWithType(PHAssetResourceType::PairedVideo, NSURL::fileURLWithPath(pair->moviePath));
                request->addResourceWithType(PHAssetResourceType::Photo, NSURL::fileURLWithPath(pair->imagePath));
            },
            completion);
    });
}

}
