/*
 * Builds a live photo from file URLs on a background queue. Each URL is sorted into the single
 * JPEG still or the single movie, and the still's pixel size is read. The handler gets the new
 * object only when both files carry the same content identifier; otherwise it gets null plus an
 * error dictionary.
 */
#include "Photos/PHLivePhoto.h"

#include "Foundation/DispatchQueue.h"
#include "ImageIO/CGImageProperties.h"
#include "ImageIO/CGImageSource.h"
#include "ImageIO/ImageCodec.h"
#include "Photos/LivePhotoIdentifiers.h"
#include "Photos/PHError.h"

PHLivePhoto::PHLivePhoto(NSURL photoURL, NSURL videoURL, std::string contentIdentifier, CGSize size)
    : m_photoURL(std::move(photoURL))
    , m_videoURL(std::move(videoURL))
    , m_contentIdentifier(std::move(contentIdentifier))
    , m_size(size)
{
}

namespace {

Value::Dictionary errorInfo(const std::string& message)
{
    // Every failure reported here uses the invalid-resource code, whatever the message says.
    NSError error = makePHError(PHPhotosErrorInvalidResource, message);
    return { { PHLivePhotoInfoErrorKey,
        Value::dictionary({ { "domain", error.domain }, { "code", error.code }, { "localizedDescription", error.localizedDescription() } }) } };
}

}

void PHLivePhoto::requestLivePhotoWithResourceFileURLs(std::vector<NSURL> fileURLs, std::shared_ptr<UIImage>, CGSize,
    PHImageContentMode, ResultHandler resultHandler)
{
    if (!resultHandler)
        return;
    DispatchQueue::global()->async([fileURLs = std::move(fileURLs), resultHandler = std::move(resultHandler)] {
        std::optional<NSURL> photo, video;
        CGSize size {};
        for (const NSURL& url : fileURLs) {
            auto data = url.isFileURL() ? ImageCodec::readFile(url.path()) : std::nullopt;
            auto source = data ? CGImageSourceCreateWithData(std::move(*data)) : nullptr;
            // A URL becomes the still only if it decodes as JPEG and no still was found yet. A
            // readable non-JPEG image, a second JPEG, a non-file URL or a second undecodable file
            // fails the whole request. Example: [a.jpg, b.mov, c.mov] fails at c.mov.
            if (source && source->type() == kUTTypeJPEG && !photo) {
                const Value properties = source->propertiesAtIndex(0);
                // A missing width or height property gives 0 for that dimension.
                size = CGSize { static_cast<CGFloat>(properties[kCGImagePropertyPixelWidth].integerValue().value_or(0)),
                    static_cast<CGFloat>(properties[kCGImagePropertyPixelHeight].integerValue().value_or(0)) };
                photo = url;
            } else if (!source && url.isFileURL() && !video) {
                video = url;
            } else {
                resultHandler(nullptr, errorInfo("A live photo is one JPEG photo and one movie"));
                return;
            }
        }
        // Also catches an empty URL list.
        if (!photo || !video) {
            resultHandler(nullptr, errorInfo("A live photo is one JPEG photo and one movie"));
            return;
        }
        auto photoIdentifier = LivePhotoIdentifiers::ofPhoto(photo->path());
        auto movieIdentifier = LivePhotoIdentifiers::ofMovie(video->path());
        // A missing identifier on either side fails in the same way as a mismatch.
        if (!photoIdentifier || !movieIdentifier || *photoIdentifier != *movieIdentifier) {
            resultHandler(nullptr, errorInfo("The photo and the movie do not carry the same content identifier"));
            return;
        }
        auto livePhoto = std::make_shared<PHLivePhoto>(*photo, *video, *photoIdentifier, size);
        resultHandler(std::move(livePhoto), { { PHLivePhotoInfoIsDegradedKey, Value(false) } });
    });
}
