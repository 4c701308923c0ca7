#pragma once

#include "Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DispatchQueue;

struct NSNotification {
    std::string name;
    // The sender, by identity only; never dereferenced here.
    const void* object {nullptr};
    Value userInfo;
};

// What addObserver returns; hand it back to removeObserver.
struct NSNotificationObserverToken {
    std::uint64_t id {0};
    bool operator==(const NSNotificationObserverToken&) const = default;
};

// Delivers posted notifications to the observers whose name and sender filters match. Without a
// queue an observer runs on the posting thread before post() returns; with one, its block is
// submitted to that queue. Observers may add and remove observers (themselves too) while a
// notification is being delivered: a removed observer receives nothing more, including what
// was already on its way to its queue.
class NSNotificationCenter {
public:
    using Block = std::function<void(const NSNotification&)>;

    static std::shared_ptr<NSNotificationCenter> defaultCenter();
    static std::shared_ptr<NSNotificationCenter> make() { return std::make_shared<NSNotificationCenter>(); }

    // `name` nullopt: every name. `object` null: every sender. `queue` null: the posting thread.
    NSNotificationObserverToken addObserver(std::optional<std::string> name, const void* object,
                                            std::shared_ptr<DispatchQueue> queue, Block block);
    void removeObserver(NSNotificationObserverToken token);

    void post(const NSNotification& notification);
    void post(std::string name, const void* object = nullptr, Value userInfo = {});

private:
    struct Observer;

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    std::uint64_t m_nextID {1};
};
