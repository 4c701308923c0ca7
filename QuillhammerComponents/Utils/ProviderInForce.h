#pragma once

#include <memory>
#include <mutex>

namespace quillhammer {

// A settable, application-wide provider object (colours, styles) that starts as `Default`.
// Readers take a reference to the provider in force at the moment they ask.
template<typename Provider, typename Default>
class ProviderInForce {
public:
    static std::shared_ptr<const Provider> get()
    {
        std::lock_guard lock(mutex());
        return slot();
    }

    // Null restores the default.
    static void set(std::shared_ptr<const Provider> provider)
    {
        std::lock_guard lock(mutex());
        slot() = provider ? std::move(provider) : std::make_shared<Default>();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::shared_ptr<const Provider>& slot()
    {
        static std::shared_ptr<const Provider> provider = std::make_shared<Default>();
        return provider;
    }
};

}
