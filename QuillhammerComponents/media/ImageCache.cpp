/*
 * A least-recently-used image cache. A list ordered most recent first holds the entries, while a
 * hash map points each key at its list node, so lookup, moving to the front and removal take
 * constant time. One mutex guards the list, map, total and limit; each public method takes it, and
 * trimLocked expects it held. Memory warnings heard through make()'s observer halve the limit and
 * trim.
 */
#include "QuillhammerComponents/media/ImageCache.h"

#include <algorithm>

namespace quillhammer {

ImageCache& ImageCache::global()
{
    // Never destroyed: thumbnails made on other threads are stored while the process exits.
    static auto* cache = new std::shared_ptr<ImageCache>(make(25));
    return **cache;
}

std::shared_ptr<ImageCache> ImageCache::make(int totalCostLimit, std::shared_ptr<NSNotificationCenter> center)
{
    auto cache = std::make_shared<ImageCache>(totalCostLimit, center);
    // A null center gives a cache that never hears memory warnings; the destructor then skips
    // removal too.
    if (center) {
        std::weak_ptr<ImageCache> weakCache = cache;
        cache->m_observer = center->addObserver(std::string(memoryWarningNotification), nullptr, nullptr,
            [weakCache](const NSNotification&) {
                if (auto cache = weakCache.lock())
                    cache->halveTotalCostLimit();
            });
    }
    return cache;
}

void ImageCache::halveTotalCostLimit()
{
    std::lock_guard lock(m_mutex);
    // Integer halving: 25 becomes 12, 6, 3, 1, then 0, at which point trimLocked empties the
    // cache.
    m_totalCostLimit /= 2;
    trimLocked();
}

ImageCache::ImageCache(int totalCostLimit, std::shared_ptr<NSNotificationCenter> center)
    : m_totalCostLimit(std::max(0, totalCostLimit))
    , m_center(std::move(center))
{
}

ImageCache::~ImageCache()
{
    if (m_center)
        m_center->removeObserver(m_observer);
}

CGImageRef ImageCache::objectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // splice moves the node to the front without invalidating the iterator stored in m_index.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->image;
}

void ImageCache::setObject(CGImageRef image, const std::string& key, int cost)
{
    // A null image means removal, so the cache never holds null entries.
    if (!image) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(m_mutex);
    cost = std::max(0, cost);
    // Any entry for the key is dropped first so its cost is not counted twice; this happens even
    // when the new image is then refused.
    if (auto found = m_index.find(key); found != m_index.end()) {
        m_totalCost -= found->second->cost;
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    // Too costly to keep: storing it would only evict everything else first.
    if (cost > m_totalCostLimit || m_totalCostLimit == 0)
        return;
    // With a limit of 25 holding 16, 4 and 4 stored in that order, adding 4 makes the total 28, so
    // trimLocked evicts the oldest, the 16, leaving 12.
    m_entries.push_front({ key, std::move(image), cost });
    m_index[key] = m_entries.begin();
    m_totalCost += cost;
    trimLocked();
}

void ImageCache::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    m_totalCost -= found->second->cost;
    m_entries.erase(found->second);
    m_index.erase(found);
}

void ImageCache::removeAllObjects()
{
    std::lock_guard lock(m_mutex);
    // Empties the cache but leaves the limit as it is.
    m_entries.clear();
    m_index.clear();
    m_totalCost = 0;
}

int ImageCache::totalCostLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCostLimit;
}

void ImageCache::setTotalCostLimit(int limit)
{
    std::lock_guard lock(m_mutex);
    m_totalCostLimit = std::max(0, limit);
    trimLocked();
}

int ImageCache::totalCost() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCost;
}

std::size_t ImageCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

// Evicts from the least recently used end. A limit of 0 holds nothing: after repeated memory
// warnings the cache must shrink to nothing, not stop counting.
void ImageCache::trimLocked()
{
    while (!m_entries.empty() && (m_totalCost > m_totalCostLimit || m_totalCostLimit == 0)) {
        // Each entry keeps its key so that the map can be cleaned from the list's end.
        m_totalCost -= m_entries.back().cost;
        m_index.erase(m_entries.back().key);
        m_entries.pop_back();
    }
}

}
