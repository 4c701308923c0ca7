/*
 * Creating a request registers it with the current thread's change scope, which keeps a shared
 * reference to it. Adding a resource only appends it to the list, in call order.
 */
#include "Photos/PHAssetCreationRequest.h"

#include "Photos/PHChangeScope.h"

std::shared_ptr<PHAssetCreationRequest> PHAssetCreationRequest::creationRequestForAsset()
{
    PHChangeScope* scope = PHChangeScope::current();
    if (!scope)
        return nullptr;
    auto request = std::make_shared<PHAssetCreationRequest>();
    scope->requests.push_back(request);
    return request;
}

void PHAssetCreationRequest::addResourceWithType(PHAssetResourceType type, const NSURL& fileURL, PHAssetResourceCreationOptions options)
{
    m_resources.push_back({ type, fileURL, std::move(options) });
}
