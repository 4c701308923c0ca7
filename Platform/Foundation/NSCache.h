/*
 * Holds shared objects in least-recently-used order. A list keeps the entries most recent first,
 * and an unordered map points from each key to its list node, so lookups, moves to the front and
 * removals need no search. Every public member takes the one mutex, and the private Locked helpers
 * expect it to be held already. A lookup moves its entry to the front; a store replaces any old
 * entry and then evicts from the back until both limits hold.
 */
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Keeps objects while they fit: when the total cost or the count goes over its limit (0: no
// limit), the least recently used objects are evicted until both fit again. An object whose own
// cost exceeds the cost limit is not kept at all. Safe to use from any thread.
template<typename Key, typename Object, typename Hash = std::hash<Key>>
class NSCache {
public:
    virtual ~NSCache() = default;

    std::shared_ptr<Object> objectForKey(const Key& key)
    {
        std::lock_guard lock(m_mutex);
        auto found = m_index.find(key);
        if (found == m_index.end())
            return nullptr;
        // splice relinks the node without copying it, so the iterators kept in m_index stay valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->object;
    }

    void setObjectForKey(std::shared_ptr<Object> object, const Key& key, std::size_t cost = 0)
    {
        std::lock_guard lock(m_mutex);
        // The old entry goes first even when the new object is null or too costly, so such a store
        // just removes the key.
        removeLocked(key);
        if (!object || (m_totalCostLimit && cost > m_totalCostLimit))
            return;
        m_entries.push_front({key, std::move(object), cost});
        m_index.emplace(key, m_entries.begin());
        m_totalCost += cost;
        evictLocked();
    }

    void removeObjectForKey(const Key& key)
    {
        std::lock_guard lock(m_mutex);
        removeLocked(key);
    }

    void removeAllObjects()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_index.clear();
        m_totalCost = 0;
    }

    std::size_t totalCostLimit() const { std::lock_guard lock(m_mutex); return m_totalCostLimit; }
    void setTotalCostLimit(std::size_t limit) { std::lock_guard lock(m_mutex); m_totalCostLimit = limit; evictLocked(); }
    std::size_t countLimit() const { std::lock_guard lock(m_mutex); return m_countLimit; }
    void setCountLimit(std::size_t limit) { std::lock_guard lock(m_mutex); m_countLimit = limit; evictLocked(); }
    std::string name() const { std::lock_guard lock(m_mutex); return m_name; }
    void setName(std::string name) { std::lock_guard lock(m_mutex); m_name = std::move(name); }

    std::size_t count() const { std::lock_guard lock(m_mutex); return m_entries.size(); }
    std::size_t totalCost() const { std::lock_guard lock(m_mutex); return m_totalCost; }

private:
    struct Entry {
        Key key;
        std::shared_ptr<Object> object;
        std::size_t cost;
    };

    void removeLocked(const Key& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end())
            return;
        // m_totalCost is kept equal to the sum of the costs of the listed entries.
        m_totalCost -= found->second->cost;
        m_entries.erase(found->second);
        m_index.erase(found);
    }

    void evictLocked()
    {
        // With a count limit of 2 and entries C, B, A (most recent first), A is removed and the
        // loop stops at two entries.
        while (!m_entries.empty() && ((m_totalCostLimit && m_totalCost > m_totalCostLimit) || (m_countLimit && m_entries.size() > m_countLimit)))
            removeLocked(Key(m_entries.back().key));
    }

    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
    std::size_t m_totalCost {0};
    std::size_t m_totalCostLimit {0};
    std::size_t m_countLimit {0};
    std::string m_name;
};
