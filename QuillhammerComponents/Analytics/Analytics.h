#pragma once

#include "QuillhammerComponents/Analytics/EventGroups.h"

#include "Foundation/Value.h"

#include <functional>
#include <optional>

namespace quillhammer::Analytics {

// The attribution details of the search-ads service, once fetched (empty before).
Value::Dictionary searchAdsProperties();
// Replaces them, e.g. with details a host kept from an earlier launch.
void setSearchAdsProperties(const Value::Dictionary& properties);
// The host's own user properties; replaces what was set before.
void setAppUserProperties(const Value::Dictionary& properties);

// The remote values, then the host's properties, then the attribution details; a later source
// wins when two share a key.
Value::Dictionary userProperties();

// Hands userProperties() to every analytics provider. Without attribution details yet, it first
// asks the attribution service and sends once that answers (details or not).
void sendUserProperties();

// Asks the attribution service and keeps its details; `completion` runs when it has answered,
// on the thread the service answered on.
void fetchSearchAdsProperties(std::function<void()> completion);

// The attribution service keys its details by a version name: the first entry's dictionary,
// tagged with "iad-key" = that name. None when the first entry holds no dictionary.
std::optional<Value::Dictionary> searchAdsPropertiesFromDetails(const Value::Dictionary& details);

}
