/*
 * Keeps a process-wide registry of logger and analytics providers and fans each message out to
 * them. log copies both lists under the registry's lock and filters by enabled topic and minimum
 * level. It then formats one line for the loggers and, separately, sends analytics-topic string
 * messages to analytics providers as events. The convenience functions only fix the level and
 * topic.
 */
#include "QuillhammerComponents/Utils/Log.h"

#include <algorithm>
#include <mutex>

namespace quillhammer::Log {

namespace {

// Providers are meant to be added at start-up, but a lock costs little and keeps a late
// registration from racing a message on another thread.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<LoggerProvider>> loggers;
    std::vector<AnalyticsProviderType> analytics;
};

Registry& registry()
{
    // Allocated and never freed, so the registry stays usable for messages logged during static
    // destruction.
    static Registry* shared = new Registry;
    return *shared;
}

std::string lastPathComponent(std::string_view path)
{
    // Trailing slashes are dropped first: "src/Log.cpp/" gives "Log.cpp". "/" stays "/", and a
    // path without a slash is returned whole.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1)
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

}

std::optional<Level> levelFromRawValue(int rawValue)
{
    // Example: 10 gives info and 15 gives none, since only exact case values match.
    for (Level level : {Level::debug, Level::info, Level::warning, Level::error, Level::critical}) {
        if (static_cast<int>(level) == rawValue)
            return level;
    }
    return std::nullopt;
}

std::string_view description(Level level)
{
    switch (level) {
    case Level::debug: return "📟";
    case Level::info: return "ℹ️";
    case Level::warning: return "⚠️";
    case Level::error: return "🚨";
    case Level::critical: return "☠️";
    }
    // Reached only for a value outside the enum's cases.
    return "";
}

std::string_view description(Topic topic)
{
    switch (topic) {
    case Topic::general: return "📄";
    case Topic::performance: return "📈";
    case Topic::coredata: return "🗄";
    case Topic::api: return "🌐";
    case Topic::analytics: return "👾";
    case Topic::notifications: return "🔔";
    case Topic::tests: return "🛠";
    }
    return "";
}

const std::vector<Topic>& enabledTopics()
{
    static const std::vector<Topic> topics = {Topic::performance, Topic::general, Topic::coredata, Topic::api,
        Topic::analytics, Topic::notifications, Topic::tests};
    return topics;
}

Level minimumLevel()
{
    return Level::info;
}

std::string formatLine(const Value& text, const Properties& properties, Level level, Topic topic,
    const std::string& file, int line)
{
    std::string out;
    out += description(level);
    out += description(topic);
    out += ' ';
    out += lastPathComponent(file);
    out += ':';
    out += std::to_string(line);
    out += "\t ";
    out += text.description();
    out += ' ';
    // Without properties, the line still ends in the space after the text.
    if (properties)
        out += Value(*properties).description();
    return out;
}

void log(const Value& text, const Properties& properties, Level level, Topic topic, SourceLocation location)
{
    auto& shared = registry();
    std::vector<std::shared_ptr<LoggerProvider>> loggers;
    std::vector<AnalyticsProviderType> analytics;
    {
        std::lock_guard lock(shared.mutex);
        // Copied under the lock so providers run without it held. A provider that logs or
        // registers from its callback does not wait on the mutex, and a late registration misses
        // only this message.
        loggers = shared.loggers;
        analytics = shared.analytics;
    }
    auto& topics = enabledTopics();
    // The topic and level filter governs only logger providers; analytics events below are sent
    // whatever the level.
    if (std::find(topics.begin(), topics.end(), topic) != topics.end() && level >= minimumLevel()) {
        auto line = formatLine(text, properties, level, topic, location.file, location.line);
        for (auto& logger : loggers)
            logger->log(line, properties, level, topic, location.file, location.line);
    }
    // Only string texts become events; another Value kind on the analytics topic reaches the
    // loggers at most.
    if (topic == Topic::analytics && text.isString()) {
        auto name = *text.stringValue();
        for (auto& provider : analytics)
            provider.logEvent(name, properties);
    }
}

void debug(const Value& text, SourceLocation location) { log(text, std::nullopt, Level::debug, Topic::general, location); }
void info(const Value& text, SourceLocation location) { log(text, std::nullopt, Level::info, Topic::general, location); }
void warning(const Value& text, SourceLocation location) { log(text, std::nullopt, Level::warning, Topic::general, location); }

void error(const Value& text, const Properties& properties, SourceLocation location)
{
    log(text, properties, Level::error, Topic::general, location);
}

void critical(const Value& text, const Properties& properties, SourceLocation location)
{
    log(text, properties, Level::critical, Topic::general, location);
}

void performance(const Value& text, Level level, SourceLocation location)
{
    log(text, std::nullopt, level, Topic::performance, location);
}

void coredata(const Value& text, Level level, SourceLocation location)
{
    log(text, std::nullopt, level, Topic::coredata, location);
}

void api(const Value& text, Level level, const Properties& properties, SourceLocation location)
{
    log(text, properties, level, Topic::api, location);
}

void notifications(const Value& text, Level level, const Properties& properties, SourceLocation location)
{
    log(text, properties, level, Topic::notifications, location);
}

void tests(const std::string& name, bool succeed, SourceLocation location)
{
    // Logged at the minimum level, so test results always pass the level filter.
    log(std::string(succeed ? "✅: " : "❌: ") + name, std::nullopt, minimumLevel(), Topic::tests, location);
}

void addLoggerProvider(std::shared_ptr<LoggerProvider> provider)
{
    // A null logger is ignored rather than stored, so log never calls through an empty entry.
    if (!provider)
        return;
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.loggers.push_back(std::move(provider));
}

void addAnalyticsProvider(AnalyticsProviderType provider)
{
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.analytics.push_back(provider);
}

void analyticsSendUserProperties(const Value::Dictionary& properties, SourceLocation location)
{
    auto& shared = registry();
    std::vector<AnalyticsProviderType> analytics;
    {
        std::lock_guard lock(shared.mutex);
        analytics = shared.analytics;
    }
    for (auto& provider : analytics)
        provider.setUserProperties(properties);
    // The confirmation goes to the general topic at info level, so loggers see it but analytics
    // providers get no event.
    log("User properties sent.", std::nullopt, Level::info, Topic::general, location);
}

}
