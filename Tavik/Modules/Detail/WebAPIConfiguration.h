#pragma once

#include <optional>
#include <string>

namespace tavik {

// Where the web API is and the key it wants: the environment first (TAVIK_UNSPLASH_URL,
// TAVIK_UNSPLASH_ACCESS_KEY), then the user-default store ("UnsplashURL", "UnsplashAccessKey"),
// then the defaults: the API's secure root address and no key.
struct WebAPIConfiguration {
    std::string baseEndpoint;
    std::string accessKey;

    static constexpr const char* defaultBaseEndpoint = "https://api.unsplash.com/";
    static constexpr const char* baseEndpointEnvironment = "TAVIK_UNSPLASH_URL";
    static constexpr const char* accessKeyEnvironment = "TAVIK_UNSPLASH_ACCESS_KEY";
    static constexpr const char* baseEndpointDefaultsKey = "UnsplashURL";
    static constexpr const char* accessKeyDefaultsKey = "UnsplashAccessKey";

    static WebAPIConfiguration current();

    // Why requests cannot be made with it, in one line; none when they can.
    std::optional<std::string> problem() const;
};

}
