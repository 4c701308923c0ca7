/*
 * Keeps the search-ads and app user properties behind one mutex and merges them with remote
 * settings for the analytics log. fetchSearchAdsProperties asks the shared ADClient, turns its
 * details into properties and stores them. sendUserProperties sends at once when properties are
 * stored and fetches them first otherwise.
 */
#include "QuillhammerComponents/Analytics/Analytics.h"

#include "QuillhammerComponents/Utils/Remote.h"

#include "iAd/ADClient.h"

#include <mutex>

namespace quillhammer::Analytics {

namespace {

// Written from the attribution service's thread, read from the host's.
struct State {
    std::mutex mutex;
    Value::Dictionary searchAds;
    Value::Dictionary appUserProperties;
};

State& state()
{
    // Never freed, so it outlives any late attribution answer.
    static State* shared = new State;
    return *shared;
}

}

Value::Dictionary searchAdsProperties()
{
    std::lock_guard lock(state().mutex);
    return state().searchAds;
}

void setSearchAdsProperties(const Value::Dictionary& properties)
{
    std::lock_guard lock(state().mutex);
    state().searchAds = properties;
}

void setAppUserProperties(const Value::Dictionary& properties)
{
    std::lock_guard lock(state().mutex);
    state().appUserProperties = properties;
}

Value::Dictionary userProperties()
{
    // Precedence is remote values, then app properties, then search-ads properties: a key present
    // in both later maps takes the search-ads value.
    Value::Dictionary properties {
        {"withAdOnLaunch", Value(Remote::withAdOnLaunch)},
        {"scrollIsEnabled", Value(Remote::scrollIsEnabled)},
        {"adsFrequency", Value(static_cast<long long>(Remote::adsFrequency))},
    };
    std::lock_guard lock(state().mutex);
    for (auto& [key, value] : state().appUserProperties)
        properties[key] = value;
    for (auto& [key, value] : state().searchAds)
        properties[key] = value;
    return properties;
}

std::optional<Value::Dictionary> searchAdsPropertiesFromDetails(const Value::Dictionary& details)
{
    if (details.empty())
        return std::nullopt;
    // Uses the first entry: {"k": {"a": 1}} gives {"a": 1, "iad-key": "k"}, and a value that is
    // not a dictionary gives nothing.
    auto& [version, value] = *details.begin();
    auto* members = value.dictionary();
    if (!members)
        return std::nullopt;
    Value::Dictionary properties = *members;
    properties["iad-key"] = Value(version);
    return properties;
}

void fetchSearchAdsProperties(std::function<void()> completion)
{
    ADClient::sharedClient()->requestAttributionDetailsWithBlock(
        [completion = std::move(completion)](std::optional<Value::Dictionary> details, std::optional<std::string>) {
            if (details) {
                if (auto properties = searchAdsPropertiesFromDetails(*details)) {
                    std::lock_guard lock(state().mutex);
                    state().searchAds = std::move(*properties);
                }
            }
            // The completion runs on the service's thread, even when no details came.
            if (completion)
                completion();
        });
}

void sendUserProperties()
{
    if (!searchAdsProperties().empty()) {
        Log::analyticsSendUserProperties(userProperties());
        return;
    }
    // Sends even when the fetch fails, in that case without search-ads properties.
    fetchSearchAdsProperties([] { Log::analyticsSendUserProperties(userProperties()); });
}

}
