/*
 * Passes attribution requests to a replaceable service; without one, it answers on the global
 * queue with no details and an error.
 */
#include "iAd/ADClient.h"

#include "Foundation/DispatchQueue.h"

namespace {

void answerWithoutDetails(ADClient::AttributionHandler handler)
{
    DispatchQueue::global()->async([handler = std::move(handler)] {
        handler(std::nullopt, std::string("search-ads attribution is not available on this platform"));
    });
}

}

std::shared_ptr<ADClient> ADClient::sharedClient()
{
    // Never destroyed: its answers arrive on another thread, maybe while the process exits.
    static const auto* shared = new std::shared_ptr<ADClient>(std::make_shared<ADClient>());
    return *shared;
}

void ADClient::requestAttributionDetailsWithBlock(AttributionHandler handler)
{
    // A request without a handler is ignored.
    if (!handler)
        return;
    // The service is copied under the lock and called outside it, so it can call back into the
    // client without deadlocking.
    AttributionService service;
    {
        std::lock_guard lock(m_mutex);
        service = m_service;
    }
    if (service)
        service(std::move(handler));
    else
        answerWithoutDetails(std::move(handler));
}

void ADClient::setAttributionService(AttributionService service)
{
    std::lock_guard lock(m_mutex);
    m_service = std::move(service);
}
