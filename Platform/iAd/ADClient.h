#pragma once

#include "Foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// Search-ads attribution. This platform has no attribution service: the default one answers, on
// the global queue, with no details and an error saying so.
class ADClient {
public:
    using AttributionHandler
        = std::function<void(std::optional<Value::Dictionary> details, std::optional<std::string> error)>;
    // Whatever answers the requests; it must call the handler exactly once, on any thread.
    using AttributionService = std::function<void(AttributionHandler handler)>;

    static std::shared_ptr<ADClient> sharedClient();

    void requestAttributionDetailsWithBlock(AttributionHandler handler);

    // Replaces the service behind the client; an empty function restores the default.
    void setAttributionService(AttributionService service);

private:
    std::mutex m_mutex;
    AttributionService m_service;
};
