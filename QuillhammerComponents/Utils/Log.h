#pragma once

#include "QuillhammerComponents/Utils/SourceLocation.h"

#include "Foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace quillhammer {

class LoggerProvider;

// The framework's one channel for diagnostics and analytics events. Messages that pass the filter
// become one line handed to every logger provider; analytics-topic messages with a text also reach
// every analytics provider as a named event. Where lines end up is the host's choice.
namespace Log {

enum class Level : int { debug = 0, info = 10, warning = 20, error = 30, critical = 100 };
enum class Topic { general, performance, coredata, api, analytics, notifications, tests };
using Properties = std::optional<Value::Dictionary>;

// Only the five raw values of the cases make a level.
std::optional<Level> levelFromRawValue(int rawValue);
std::string_view description(Level level);
std::string_view description(Topic topic);

// Fixed for the process: every topic, and `info` and above.
const std::vector<Topic>& enabledTopics();
Level minimumLevel();

// The line handed to logger providers, e.g. "ℹ️📄 File.cpp:12\t message ".
std::string formatLine(const Value& description, const Properties& properties, Level level, Topic topic,
    const std::string& file, int line);

void log(const Value& description, const Properties& properties, Level level, Topic topic, SourceLocation location = {});

void debug(const Value& description, SourceLocation location = {});
void info(const Value& description, SourceLocation location = {});
void warning(const Value& description, SourceLocation location = {});
void error(const Value& description, const Properties& properties = std::nullopt, SourceLocation location = {});
void critical(const Value& description, const Properties& properties = std::nullopt, SourceLocation location = {});
void performance(const Value& description, Level level, SourceLocation location = {});
void coredata(const Value& description, Level level, SourceLocation location = {});
void api(const Value& description, Level level, const Properties& properties = std::nullopt, SourceLocation location = {});
void notifications(const Value& description, Level level, const Properties& properties = std::nullopt,
    SourceLocation location = {});
// "✅: name" or "❌: name", at the minimum level.
void tests(const std::string& name, bool succeed, SourceLocation location = {});

// An analytics provider is a type, not an instance, with two static operations:
//   static void logEvent(const std::string& name, const Log::Properties& properties);
//   static void setUserProperties(const Value::Dictionary& properties);
struct AnalyticsProviderType {
    std::type_index type;
    void (*logEvent)(const std::string& name, const Properties& properties);
    void (*setUserProperties)(const Value::Dictionary& properties);

    template<typename Provider>
    static AnalyticsProviderType of()
    {
        return {typeid(Provider), &Provider::logEvent, &Provider::setUserProperties};
    }
    bool operator==(const AnalyticsProviderType& other) const { return type == other.type; }
};

// Providers are kept in the order added; adding one twice makes it receive everything twice.
void addLoggerProvider(std::shared_ptr<LoggerProvider> provider);
void addAnalyticsProvider(AnalyticsProviderType provider);
template<typename Provider>
void addAnalyticsProvider() { addAnalyticsProvider(AnalyticsProviderType::of<Provider>()); }

// Hands `properties` to every analytics provider and logs "User properties sent.".
void analyticsSendUserProperties(const Value::Dictionary& properties, SourceLocation location = {});

}

class LoggerProvider {
public:
    virtual ~LoggerProvider() = default;
    virtual void log(const std::string& message, const Log::Properties& properties, Log::Level level, Log::Topic topic,
        const std::string& file, int line) = 0;
};

}
