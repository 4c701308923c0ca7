/*
 * Reads the web API's address and access key from the environment or the user defaults, and checks
 * the pair before any request is built. current() resolves each setting on its own, so an address
 * from the environment can pair with a key from the user defaults.
 */
#include "Tavik/Modules/Detail/WebAPIConfiguration.h"

#include "Foundation/NSURL.h"
#include "Foundation/NSUserDefaults.h"

#include <algorithm>
#include <cstdlib>

namespace tavik {

namespace {

// A variable that is set but empty counts as unset, so the user default is asked instead; a
// missing default yields none and the caller's fallback applies.
std::optional<std::string> setting(const char* environment, const char* defaultsKey)
{
    if (const char* value = std::getenv(environment); value && *value)
        return std::string(value);
    return NSUserDefaults::standardUserDefaults()->stringForKey(defaultsKey);
}

// Exactly 64 characters, each 0-9 or a-f; upper-case hex digits fail.
bool isAccessKey(const std::string& key)
{
    return key.size() == 64 && std::ranges::all_of(key, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}

WebAPIConfiguration WebAPIConfiguration::current()
{
    return {
        setting(baseEndpointEnvironment, baseEndpointDefaultsKey).value_or(defaultBaseEndpoint),
        setting(accessKeyEnvironment, accessKeyDefaultsKey).value_or(""),
    };
}

// Checks the address, then whether a key is present, then its form, and reports only the first
// problem found.
std::optional<std::string> WebAPIConfiguration::problem() const
{
    auto url = NSURL::URLWithString(baseEndpoint);
    if (!url || (url->scheme() != "https" && url->scheme() != "http") || url->host().empty())
        return "the web API address '" + baseEndpoint + "' is no http(s) URL (set " + baseEndpointEnvironment
            + " or the user default " + baseEndpointDefaultsKey + ")";
    if (accessKey.empty())
        return std::string("no web API access key: set ") + accessKeyEnvironment + " or the user default " + accessKeyDefaultsKey
            + " to the application's key (64 lower-case hexadecimal digits)";
    if (!isAccessKey(accessKey))
        return std::string("the web API access key is malformed: it must be 64 lower-case hexadecimal digits (from ")
            + accessKeyEnvironment + " or the user default " + accessKeyDefaultsKey + ")";
    return std::nullopt;
}

}
