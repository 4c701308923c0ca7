#pragma once

#include "Foundation/Value.h"

#include <functional>
#include <optional>
#include <typeindex>

namespace quillhammer {

// An A/B testing provider is a type with two static operations:
//   static void start();
//   static void fetch(std::function<void(std::optional<Value>)> completion);
struct ABTestingProviderType {
    std::type_index type;
    void (*start)();
    void (*fetch)(std::function<void(std::optional<Value>)> completion);

    template<typename Provider>
    static ABTestingProviderType of()
    {
        return {typeid(Provider), &Provider::start, &Provider::fetch};
    }
    bool operator==(const ABTestingProviderType& other) const { return type == other.type; }
};

// The framework's own provider: runs no experiment, fetches nothing.
struct EmptyABTesting {
    static void start() { }
    static void fetch(std::function<void(std::optional<Value>)> completion)
    {
        if (completion)
            completion(std::nullopt);
    }
};

namespace ABTesting {

ABTestingProviderType provider();
void set(ABTestingProviderType provider);
template<typename Provider>
void set() { set(ABTestingProviderType::of<Provider>()); }
// Always empty: experiments do not feed the user properties.
Value::Dictionary userProperties();

}

}
