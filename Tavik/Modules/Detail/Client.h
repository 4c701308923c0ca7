#pragma once

#include "Tavik/Modules/Detail/APIError.h"
#include "Tavik/Modules/Detail/RecordCoding.h"
#include "Tavik/Modules/Detail/Result.h"

#include "Foundation/NSError.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLResponse.h"
#include "Foundation/NSURLSession.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavik {

// Reads the web API: every request a fresh GET on the shared session whose outcome reaches the
// completion once, on the session's delegate queue (never the main thread). No state, no cache.
// Where the API is and its key come from WebAPIConfiguration at each request.
class Client {
public:
    using APIError = tavik::APIError;
    enum class Route { photos, userPhotos, photoStatistics };

    static constexpr double requestTimeout = 60;

    // The base endpoint with `path` appended; with `parameters`, a query of one item per entry
    // (string values; other values give a bare name). None when no URL results.
    std::optional<NSURL> makeURL(const std::string& path, const std::optional<Value::Dictionary>& parameters) const;

    // GETs `path` with the access key and decodes the body into T. A path that forms no URL sends
    // nothing and never completes.
    template<typename T>
    void request(const std::string& path, std::function<void(Result<T>)> completion) const
    {
        auto url = makeURL(path, Value::Dictionary {{"client_id", accessKey()}});
        if (!url)
            return;
        NSURLRequest request(*url, NSURLRequestCachePolicy::UseProtocolCachePolicy, requestTimeout);
        auto task = NSURLSession::sharedSession()->dataTaskWithRequest(request,
            [completion = std::move(completion)](std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response,
                                                 std::optional<NSError> error) {
                if (auto failure = validate(data, response, error))
                    return completion(Result<T>::error(*failure));
                auto value = decodeJSON<T>(*data);
                completion(value ? Result<T>::success(std::move(*value)) : Result<T>::error(APIError::parsing));
            });
        task->resume();
    }

    // None when the body should be decoded, `network` otherwise; logs the transport error's
    // description or, for a status other than 200, "Response error:" and the body.
    static std::optional<APIError> validate(const std::optional<Value::Data>& data, const std::shared_ptr<NSURLResponse>& response,
                                            const std::optional<NSError>& error);

private:
    static std::string accessKey();
};

}
