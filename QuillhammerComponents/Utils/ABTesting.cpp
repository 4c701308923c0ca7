#include "QuillhammerComponents/Utils/ABTesting.h"

#include <mutex>

namespace quillhammer::ABTesting {

namespace {

std::mutex& providerMutex()
{
    static std::mutex mutex;
    return mutex;
}

ABTestingProviderType& current()
{
    // Never destroyed: any thread may ask for the provider while the process exits.
    static auto* provider = new ABTestingProviderType(ABTestingProviderType::of<EmptyABTesting>());
    return *provider;
}

}

ABTestingProviderType provider()
{
    std::lock_guard lock(providerMutex());
    return current();
}

void set(ABTestingProviderType provider)
{
    std::lock_guard lock(providerMutex());
    current() = provider;
}

Value::Dictionary userProperties()
{
    return {};
}

}
