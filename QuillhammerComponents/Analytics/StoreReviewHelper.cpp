/*
 * Decides when to ask for a store review, makes the request through ReviewRequest, then records it
 * in the Ratings flags and logs the rating showNative event. Every path checks the flags first, so
 * once either flag is set no further request is made.
 */
#include "QuillhammerComponents/Analytics/StoreReviewHelper.h"

#include "QuillhammerComponents/Analytics/ReviewRequest.h"
#include "QuillhammerComponents/Utils/Remote.h"
#include "QuillhammerComponents/Utils/UserDefaultGroups.h"

namespace quillhammer {

namespace {

// With 12, the alert is considered at 0, 12, 24… actions.
constexpr int defaultPeriod = 12;

bool alreadyAsked()
{
    return Ratings::boolForKey(Ratings::Key::hasAcceptedToRateTheApp)
        || Ratings::boolForKey(Ratings::Key::hasAcceptedToReviewTheApp);
}

}

void StoreReviewHelper::displayReviewPromptIfNeeded()
{
    displayReviewPromptIfNeeded(defaultPeriod);
}

void StoreReviewHelper::displayReviewPromptIfNeeded(int period)
{
    // A period below 1 has no multiples to wait for; it would divide by zero.
    if (period < 1)
        return;
    if (App::numberOfActions() % period == 0)
        displayRatingAlert();
}

void StoreReviewHelper::displayRatingAlert()
{
    if (alreadyAsked())
        return;
    auto request = ReviewRequest::make(ReviewRequestMode::rating);
    request->storeRequest();
    // The platform says nothing about what it showed: asking counts as asked.
    Ratings::set(true, Ratings::Key::hasAcceptedToRateTheApp);
    request->analytics.log(Analytics::Rating::Event::showNative);
}

void StoreReviewHelper::show(ReviewRequestMode mode, std::function<void(bool)> completion)
{
    // Already asked: the completion still gets true, but no request is made and nothing is logged.
    if (alreadyAsked()) {
        if (completion)
            completion(true);
        return;
    }
    auto request = ReviewRequest::make(mode);
    request->storeRequest();
    // Only the flag of the requested mode is set, though either flag blocks later requests.
    Ratings::set(true, mode == ReviewRequestMode::rating ? Ratings::Key::hasAcceptedToRateTheApp
                                                         : Ratings::Key::hasAcceptedToReviewTheApp);
    if (completion)
        completion(true);
    request->analytics.log(Analytics::Rating::Event::showNative);
}

void StoreReviewHelper::show(std::function<void(bool)> completion)
{
    show(Remote::reviewRequestMode, std::move(completion));
    Analytics::Rating().log(Analytics::Rating::Event::showNative);
}

}
