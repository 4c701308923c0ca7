/*
 * Keeps a mutex-guarded list of shared observer records and delivers each posted notification to
 * those whose filters match. post() copies the matching records under the lock and runs them after
 * unlocking, so blocks may add or remove observers without deadlocking. removeObserver sets the
 * record's atomic removed flag, which both direct and queued deliveries check before running the
 * block. Ids start at 1, so the default token (id 0) never finds an observer.
 */
#include "Foundation/NSNotificationCenter.h"

#include "Foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>

struct NSNotificationCenter::Observer {
    std::uint64_t id;
    std::optional<std::string> name;
    const void* object;
    std::shared_ptr<DispatchQueue> queue;
    Block block;
    std::atomic<bool> removed {false};

    bool matches(const NSNotification& notification) const
    {
        // An absent name or a null object matches everything; otherwise the field must be equal,
        // and the object is compared by pointer identity.
        return (!name || *name == notification.name) && (!object || object == notification.object);
    }
};

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::defaultCenter()
{
    // Never destroyed: observers may post from other threads while the process exits.
    static auto* center = new std::shared_ptr<NSNotificationCenter>(make());
    return *center;
}

NSNotificationObserverToken NSNotificationCenter::addObserver(std::optional<std::string> name, const void* object,
                                                              std::shared_ptr<DispatchQueue> queue, Block block)
{
    // An empty block gets the zero token, which removeObserver ignores.
    if (!block)
        return {};
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->object = object;
    observer->queue = std::move(queue);
    observer->block = std::move(block);
    std::lock_guard lock(m_mutex);
    // Ids are taken under the lock, so each observer gets a distinct, increasing id.
    observer->id = m_nextID++;
    m_observers.push_back(observer);
    return {observer->id};
}

void NSNotificationCenter::removeObserver(NSNotificationObserverToken token)
{
    std::shared_ptr<Observer> removed;
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_observers.begin(), m_observers.end(), [&](auto& observer) { return observer->id == token.id; });
    if (found == m_observers.end())
        return;
    // `removed` is declared before the guard, so the record and its block's captures are released
    // only after unlocking.
    removed = std::move(*found);
    // Deliveries already snapshotted by post() or queued check this flag and skip the block.
    removed->removed = true;
    m_observers.erase(found);
}

void NSNotificationCenter::post(const NSNotification& notification)
{
    std::vector<std::shared_ptr<Observer>> receivers;
    {
        std::lock_guard lock(m_mutex);
        for (auto& observer : m_observers) {
            if (observer->matches(notification))
                receivers.push_back(observer);
        }
    }
    for (auto& observer : receivers) {
        if (observer->removed)
            continue;
        if (!observer->queue) {
            observer->block(notification);
            continue;
        }
        // The lambda captures copies of the observer pointer and the notification, which keeps
        // both alive until the queue runs it; the removed check is made at run time.
        observer->queue->async([observer, notification] {
            if (!observer->removed)
                observer->block(notification);
        });
    }
}

void NSNotificationCenter::post(std::string name, const void* object, Value userInfo)
{
    post(NSNotification {std::move(name), object, std::move(userInfo)});
}
