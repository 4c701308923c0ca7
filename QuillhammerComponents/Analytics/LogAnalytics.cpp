/*
 * Formats analytics events and screen views for the general log, adding the source screen as a
 * property.
 */
#include "QuillhammerComponents/Analytics/LogAnalytics.h"

namespace quillhammer::Log {

namespace {

// Works on its own copy: with no source it returns the properties as given, even none; otherwise
// it creates a dictionary if needed and sets or overwrites "from".
Properties withSource(Properties properties, const std::optional<std::string>& source)
{
    if (!source)
        return properties;
    if (!properties)
        properties.emplace();
    (*properties)["from"] = Value(*source);
    return properties;
}

}

void analyticsEvent(const std::string& key, const Properties& properties, const std::string& groupKey,
    const std::optional<std::string>& source, SourceLocation location)
{
    log("event: " + groupKey + key, withSource(properties, source), Level::info, Topic::analytics, location);
}

void analyticsScreen(const std::string& view, const std::optional<std::string>& source, SourceLocation location)
{
    log("view: " + view, withSource(std::nullopt, source), Level::info, Topic::analytics, location);
}

}
