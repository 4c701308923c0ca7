/*
 * Carries out a review request through the store review controller or by opening the store page,
 * and dismisses a mail composer it is the delegate of.
 */
#include "QuillhammerComponents/Analytics/ReviewRequest.h"

#include "QuillhammerComponents/Utils/Remote.h"

#include "StoreKit/SKStoreReviewController.h"
#include "UIKit/UIApplication.h"

namespace quillhammer {

std::shared_ptr<ReviewRequest> ReviewRequest::make(Mode mode)
{
    // Plain new rather than make_shared, because the constructor is private.
    return std::shared_ptr<ReviewRequest>(new ReviewRequest(mode));
}

void ReviewRequest::storeRequest()
{
    if (SKStoreReviewController::isAvailable()) {
        SKStoreReviewController::requestReview();
        return;
    }
    // Without the system prompt, it falls back to the store page of Remote::itunesURL.
    requestWriteReview();
}

void ReviewRequest::request(std::function<void(bool)> completion)
{
    storeRequest();
    // The completion is optional and, when given, is told true whatever the store showed.
    if (completion)
        completion(true);
    analytics.log(Analytics::Rating::Event::showNative);
}

void ReviewRequest::requestRating()
{
    storeRequest();
}

void ReviewRequest::requestWriteReview()
{
    if (auto address = Remote::itunesURL) {
        // An address that forms no URL is dropped silently.
        if (auto url = NSURL::URLWithString(*address))
            UIApplication::sharedApplication()->openURL(*url, {}, nullptr);
        return;
    }
    if (SKStoreReviewController::isAvailable())
        SKStoreReviewController::requestReview();
}

void ReviewRequest::mailComposeControllerDidFinish(const std::shared_ptr<MFMailComposeViewController>& controller,
    MFMailComposeResult, const std::optional<std::string>&)
{
    // Dismissed whatever the result of the mail was.
    if (controller)
        controller->dismissViewControllerAnimated(true, nullptr);
}

}
