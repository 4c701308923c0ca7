#pragma once

#include "QuillhammerComponents/Analytics/EventRepresentable.h"
#include "QuillhammerComponents/Utils/Log.h"

#include <optional>
#include <string>

// The analytics family of the log: every event goes out at `info` on the `analytics` topic, its
// description being the event name that analytics providers receive.
namespace quillhammer::Log {

// "event: " + groupKey + key, with the event's properties and, given a source, "from" = the
// source screen's raw value.
void analyticsEvent(const std::string& key, const Properties& properties, const std::string& groupKey,
    const std::optional<std::string>& source, SourceLocation location);
// "view: " + the screen's raw value, with "from" when a source is given.
void analyticsScreen(const std::string& view, const std::optional<std::string>& source, SourceLocation location);

template<EventRepresentable Event>
void analytics(const Event& event, const std::string& groupKey, SourceLocation location = {})
{
    analyticsEvent(event.key(), event.properties(), groupKey, std::nullopt, location);
}

template<EventRepresentable Event, ViewRepresentable Source>
void analytics(const Event& event, const std::string& groupKey, const Source& source, SourceLocation location = {})
{
    analyticsEvent(event.key(), event.properties(), groupKey, std::string(source.rawValue()), location);
}

template<ViewRepresentable View>
void analyticsView(const View& view, SourceLocation location = {})
{
    analyticsScreen(view.rawValue(), std::nullopt, location);
}

template<ViewRepresentable View, ViewRepresentable Source>
void analyticsView(const View& view, const Source& source, SourceLocation location = {})
{
    analyticsScreen(view.rawValue(), std::string(source.rawValue()), location);
}

// "event: " + the event's name, without properties.
template<AnalyticsEvent Event>
void analytics(const Event& event, SourceLocation location = {})
{
    log("event: " + std::string(event.name()), std::nullopt, Level::info, Topic::analytics, location);
}

}
