#include "StoreKit/SKStoreReviewController.h"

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
    static Record* shared = new Record;
    return *shared;
}

}

void SKStoreReviewController::requestReview()
{
    std::function<void()> observer;
    {
        std::lock_guard lock(record().mutex);
        ++record().count;
        record().last = NSDate::now();
        observer = record().observer;
    }
    if (observer)
        observer();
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
