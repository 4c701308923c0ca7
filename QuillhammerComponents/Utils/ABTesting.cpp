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
    static ABTestingProviderType provider = ABTestingProviderType::of<EmptyABTesting>();
    return provider;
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
