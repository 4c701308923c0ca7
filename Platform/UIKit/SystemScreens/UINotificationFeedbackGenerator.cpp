/*
 * Keeps one process-wide observer behind a mutex. notificationOccurred copies it under the lock
 * and calls the copy after releasing it, so an observer may call setObserver without deadlocking.
 * prepare does nothing.
 */
#include "UIKit/SystemScreens/UINotificationFeedbackGenerator.h"

#include <mutex>

namespace {

struct Observer {
    std::mutex mutex;
    std::function<void(UINotificationFeedbackType)> observer;
};

Observer& shared()
{
    // Allocated and never freed, so the observer stays usable while other static objects are
    // destroyed.
    static Observer* observer = new Observer;
    return *observer;
}

}

void UINotificationFeedbackGenerator::prepare() { }

void UINotificationFeedbackGenerator::notificationOccurred(UINotificationFeedbackType type)
{
    std::function<void(UINotificationFeedbackType)> observer;
    {
        std::lock_guard lock(shared().mutex);
        observer = shared().observer;
    }
    if (observer)
        observer(type);
}

void UINotificationFeedbackGenerator::setObserver(std::function<void(UINotificationFeedbackType)> observer)
{
    std::lock_guard lock(shared().mutex);
    shared().observer = std::move(observer);
}
