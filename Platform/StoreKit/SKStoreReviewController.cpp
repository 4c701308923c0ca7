/*
 * Records review requests in one shared, mutex-guarded record holding a count, the last date and
 * an optional observer. When an observer is set, each request calls it instead of showing
 * anything. Otherwise, showing the prompt is queued on the main queue, where it is presented over
 * the top-most view controller of the key window.
 */
#include "StoreKit/SKStoreReviewController.h"

#include "Foundation/DispatchQueue.h"
#include "StoreKit/SKStoreReviewPrompt.h"
#include "UIKit/Application/UIWindow.h"
#include "UIKit/UIApplication.h"

#include <mutex>

namespace {

struct Record {
    std::mutex mutex;
    int count = 0;
    std::optional<NSDate> last;
    std::function<void()> observer;
};

Record& record()
{
    // Allocated once and never deleted, so it remains valid for calls made during static
    // destruction.
    static Record* shared = new Record;
    return *shared;
}

// The prompt goes over whatever the key window shows on top.
void showPromptInKeyWindow()
{
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window || window->subviews().empty())
        return;
    auto root = std::dynamic_pointer_cast<UIViewController>(window->subviews().front()->viewControllerResponder());
    if (!root)
        return;
    auto top = root;
    // Walks the presentation chain to the controller currently on top.
    while (auto presented = top->presentedViewController())
        top = presented;
    // Does nothing if a prompt is already on top or the top controller is mid-transition.
    if (std::dynamic_pointer_cast<SKStoreReviewPrompt>(top) || top->isBeingPresented() || top->isBeingDismissed())
        return;
    top->present(SKStoreReviewPrompt::make(), true);
}

}

void SKStoreReviewController::requestReview()
{
    std::function<void()> observer;
    {
        std::lock_guard lock(record().mutex);
        ++record().count;
        record().last = NSDate::now();
        // The observer is copied under the lock and called after it is released, so the observer
        // can call requestCount or setRequestObserver without deadlocking on the non-recursive
        // mutex.
        observer = record().observer;
    }
    if (observer) {
        observer();
        return;
    }
    DispatchQueue::main()->async(showPromptInKeyWindow);
}

int SKStoreReviewController::requestCount()
{
    std::lock_guard lock(record().mutex);
    return record().count;
}

std::optional<NSDate> SKStoreReviewController::lastRequestDate()
{
    std::lock_guard lock(record().mutex);
    return record().last;
}

void SKStoreReviewController::setRequestObserver(std::function<void()> observer)
{
    std::lock_guard lock(record().mutex);
    record().observer = std::move(observer);
}
