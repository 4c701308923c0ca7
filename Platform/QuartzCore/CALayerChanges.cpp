/*
 * Keeps process-wide state that tells the screen when layers changed: a count of notes, an
 * acknowledged flag, the union of noted areas, and a flag for any other change. Each note bumps
 * the count; only the first after acknowledge calls the handler. takeChangedArea hands over and
 * clears the area.
 */
#include "QuartzCore/CALayerChanges.h"

#include "Foundation/NSThread.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<std::uint64_t> changeCount { 0 };
std::atomic<bool> acknowledged { true };
// Since the screen last took them: the areas noted, and whether any other change came.
CGRect area = CGRect::null();
std::atomic<bool> wholeChanged { true };

std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& handler()
{
    // Never destroyed: layers change on other threads while the process exits.
    static auto* current = new std::function<void()>;
    return *current;
}

}

namespace CALayerChanges {

void note()
{
    wholeChanged = true;
    // A null area adds nothing to the area but still counts and can wake the handler.
    noteArea(CGRect::null());
}

void noteArea(const CGRect& rect)
{
    if (!rect.isNull()) {
        NSThread::assertMainThread();
        area = area.unionWith(rect);
    }
    changeCount.fetch_add(1, std::memory_order_relaxed);
    // The exchange lets only one of several notes see true, so the handler runs once per
    // acknowledge.
    if (!acknowledged.exchange(false))
        return;
    std::function<void()> call;
    {
        std::lock_guard lock(handlerMutex());
        // Copied out under the lock so the handler runs without holding the mutex.
        call = handler();
    }
    if (call)
        call();
}

void setHandler(std::function<void()> newHandler)
{
    std::lock_guard lock(handlerMutex());
    handler() = std::move(newHandler);
}

void acknowledge() { acknowledged = true; }

std::optional<CGRect> takeChangedArea()
{
    NSThread::assertMainThread();
    bool whole = wholeChanged.exchange(false);
    CGRect taken = area;
    area = CGRect::null();
    // After any other change the collected area is dropped and the whole picture counts as
    // changed.
    if (whole)
        return std::nullopt;
    return taken;
}

std::uint64_t generation() { return changeCount.load(std::memory_order_relaxed); }

}
