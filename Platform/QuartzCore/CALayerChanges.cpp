#include "QuartzCore/CALayerChanges.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::atomic<std::uint64_t> changeCount { 0 };
std::atomic<bool> acknowledged { true };

std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& handler()
{
    static std::function<void()> current;
    return current;
}

std::mutex& contentsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::weak_ptr<CALayer>>& contentsChanges()
{
    static std::vector<std::weak_ptr<CALayer>> layers;
    return layers;
}

void callHandlerOnce()
{
    if (!acknowledged.exchange(false))
        return;
    std::function<void()> call;
    {
        std::lock_guard lock(handlerMutex());
        call = handler();
    }
    if (call)
        call();
}

}

namespace CALayerChanges {

void note()
{
    changeCount.fetch_add(1, std::memory_order_relaxed);
    callHandlerOnce();
}

void noteContents(const std::shared_ptr<CALayer>& layer)
{
    {
        std::lock_guard lock(contentsMutex());
        auto& layers = contentsChanges();
        bool known = std::any_of(layers.begin(), layers.end(), [&](const auto& noted) { return noted.lock() == layer; });
        if (!known)
            layers.push_back(layer);
    }
    callHandlerOnce();
}

std::vector<std::weak_ptr<CALayer>> takeContentsChanges()
{
    std::lock_guard lock(contentsMutex());
    return std::exchange(contentsChanges(), {});
}

void setHandler(std::function<void()> newHandler)
{
    std::lock_guard lock(handlerMutex());
    handler() = std::move(newHandler);
}

bool hasContentsChanges()
{
    std::lock_guard lock(contentsMutex());
    return !contentsChanges().empty();
}

void acknowledge() { acknowledged = true; }

std::uint64_t generation() { return changeCount.load(std::memory_order_relaxed); }

}
