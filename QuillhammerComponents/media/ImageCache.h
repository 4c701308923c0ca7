#pragma once

#include "CoreGraphics/CGImage.h"
#include "Foundation/NSNotificationCenter.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quillhammer {

// Thumbnails by key, bounded by a total cost: storing past the limit evicts the least recently
// used entries. Usable from any thread. Each memory warning halves the limit.
class ImageCache {
public:
    // Posted by the application when the system asks it to give memory back.
    static constexpr const char* memoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";

    // The process-wide cache, made on first use with a limit of 25.
    static ImageCache& global();
    static std::shared_ptr<ImageCache> make(int totalCostLimit,
        std::shared_ptr<NSNotificationCenter> center = NSNotificationCenter::defaultCenter());

    // Use make(): only a cache made there hears memory warnings.
    ImageCache(int totalCostLimit, std::shared_ptr<NSNotificationCenter> center);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    CGImageRef objectForKey(const std::string& key);
    // An image that costs more than the whole limit is not kept. A limit of 0 keeps nothing.
    void setObject(CGImageRef image, const std::string& key, int cost = 0);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    int totalCostLimit() const;
    void setTotalCostLimit(int limit);
    int totalCost() const;
    std::size_t count() const;

private:
    struct Entry {
        std::string key;
        CGImageRef image;
        int cost;
    };
    void trimLocked();
    void halveTotalCostLimit();

    mutable std::mutex m_mutex;
    int m_totalCostLimit;
    int m_totalCost { 0 };
    // Most recently used first.
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::shared_ptr<NSNotificationCenter> m_center;
    NSNotificationObserverToken m_observer;
};

}
