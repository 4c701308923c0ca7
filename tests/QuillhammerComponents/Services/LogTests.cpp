/*
 * Pins down the Log facade: the exact text of each line, which providers receive what, and the
 * level and topic rules. Each call builds one line from a level marker, a topic marker, the file's
 * last path component and line number, a tab, and the message description followed by any
 * properties. That line goes to the logger providers. Analytics-topic messages whose description
 * is text also reach analytics providers as events. Debug lines are dropped from loggers, but
 * debug analytics events still arrive.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Analytics/LogAnalytics.h"
#include "QuillhammerComponents/Utils/Log.h"

using namespace quillhammer;

using LogTest = ServicesTest;

TEST_F(LogTest, LinesHaveTheExactFormat)
{
    // Fixed location, so every expected line can name File.swift:12. Only the last path component
    // appears in the message.
    SourceLocation here("/Users/someone/Project/Sources/File.swift", 12);
    struct Case {
        std::function<void()> send;
        std::string line;
        Log::Level level;
        Log::Topic topic;
    };
    // Without properties a line ends with the message and one space; with them, the dictionary's
    // description follows that space, as in ["code": 3]. Log::tests puts a pass or fail mark
    // before the message.
    const Case cases[] = {
        {[&] { Log::info("message", here); }, "ℹ️📄 File.swift:12\t message ", Log::Level::info, Log::Topic::general},
        {[&] { Log::warning(Value::array({1, "a"}), here); }, "⚠️📄 File.swift:12\t [1, \"a\"] ", Log::Level::warning,
            Log::Topic::general},
        {[&] { Log::error("boom", Value::Dictionary {{"code", 3}}, here); }, "🚨📄 File.swift:12\t boom [\"code\": 3]",
            Log::Level::error, Log::Topic::general},
        {[&] { Log::critical(42, std::nullopt, here); }, "☠️📄 File.swift:12\t 42 ", Log::Level::critical,
            Log::Topic::general},
        {[&] { Log::performance("slow", Log::Level::warning, here); }, "⚠️📈 File.swift:12\t slow ",
            Log::Level::warning, Log::Topic::performance},
        {[&] { Log::coredata("saved", Log::Level::info, here); }, "ℹ️🗄 File.swift:12\t saved ", Log::Level::info,
            Log::Topic::coredata},
        {[&] { Log::api("GET", Log::Level::error, Value::Dictionary {{"status", 500}}, here); },
            "🚨🌐 File.swift:12\t GET [\"status\": 500]", Log::Level::error, Log::Topic::api},
        {[&] { Log::notifications("granted", Log::Level::info, std::nullopt, here); }, "ℹ️🔔 File.swift:12\t granted ",
            Log::Level::info, Log::Topic::notifications},
        {[&] { Log::tests("launch", true, here); }, "ℹ️🛠 File.swift:12\t ✅: launch ", Log::Level::info,
            Log::Topic::tests},
        {[&] { Log::tests("launch", false, here); }, "ℹ️🛠 File.swift:12\t ❌: launch ", Log::Level::info,
            Log::Topic::tests},
        {[&] { Log::log("event: x", std::nullopt, Log::Level::info, Log::Topic::analytics, here); },
            "ℹ️👾 File.swift:12\t event: x ", Log::Level::info, Log::Topic::analytics},
    };
    for (auto& c : cases) {
        Recorded::clear();
        c.send();
        auto lines = Recorded::lines();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].message, c.line);
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].topic, c.topic);
        // Providers receive the full path, not the shortened name shown in the message.
        EXPECT_EQ(lines[0].file, here.file);
        EXPECT_EQ(lines[0].line, 12);
    }
}

TEST_F(LogTest, OnlyTheLastPathComponentOfTheFileIsShown)
{
    // A trailing slash is ignored, so "folder/" shows "folder", and an empty path stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"a/b/c/Deep.cpp", "Deep.cpp"},
        {"Plain.cpp", "Plain.cpp"},
        {"/Root.cpp", "Root.cpp"},
        {"folder/", "folder"},
        {"", ""},
    };
    // No clear runs between cases. Lines accumulate in order, so line i matches case i.
    for (auto& [path, shown] : cases)
        Log::info("m", SourceLocation(path, 1));
    auto lines = Recorded::lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].message, "ℹ️📄 " + cases[i].second + ":1\t m ");
}

TEST_F(LogTest, TheCallersFileAndLineAreTakenByDefault)
{
    // __LINE__ + 1 is the line of the Log::info call, which must be captured as the default
    // SourceLocation.
    int line = __LINE__ + 1;
    Log::info("here");
    auto lines = Recorded::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, line);
    EXPECT_EQ(lines[0].message, "ℹ️📄 LogTests.cpp:" + std::to_string(line) + "\t here ");
}

TEST_F(LogTest, DebugMessagesAreDroppedButDebugAnalyticsEventsStillReachAnalytics)
{
    // Debug is below the minimum level info, so these produce neither a line nor an event.
    Log::debug("hidden");
    Log::log("detail", std::nullopt, Log::Level::debug, Log::Topic::api);
    EXPECT_TRUE(Recorded::lines().empty());
    EXPECT_TRUE(Recorded::events().empty());

    // On the analytics topic, a debug message still becomes an event with its properties, though
    // no line is written.
    Log::log("event: quiet", Value::Dictionary {{"k", 1}}, Log::Level::debug, Log::Topic::analytics);
    EXPECT_TRUE(Recorded::lines().empty());
    auto events = Recorded::events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "event: quiet");
    EXPECT_EQ(events[0].properties, (Value::Dictionary {{"k", 1}}));
}

TEST_F(LogTest, AnalyticsEventsReachBothKindsOfProvider)
{
    Log::log("event: shown", std::nullopt, Log::Level::info, Log::Topic::analytics, SourceLocation("F.cpp", 3));
    ASSERT_EQ(Recorded::lines().size(), 1u);
    EXPECT_EQ(Recorded::lines()[0].message, "ℹ️👾 F.cpp:3\t event: shown ");
    EXPECT_EQ(Recorded::eventNames(), std::vector<std::string> {"event: shown"});

    // Only a text makes an event name; other descriptions stay in the log.
    Log::log(Value::array({"event"}), std::nullopt, Log::Level::info, Log::Topic::analytics);
    Log::log(7, std::nullopt, Log::Level::info, Log::Topic::analytics);
    EXPECT_EQ(Recorded::lines().size(), 3u);
    EXPECT_EQ(Recorded::events().size(), 1u);

    // Other topics never reach analytics providers.
    Log::info("event: not analytics");
    EXPECT_EQ(Recorded::events().size(), 1u);
}

namespace {

// Counts every call whatever its arguments, to measure how often one provider is invoked.
struct CountingLogger final : LoggerProvider {
    int count = 0;
    void log(const std::string&, const Log::Properties&, Log::Level, Log::Topic, const std::string&, int) override
    {
        ++count;
    }
};

}

TEST_F(LogTest, AProviderAddedTwiceReceivesEverythingTwice)
{
    auto logger = std::make_shared<CountingLogger>();
    // Registration does not deduplicate. Each message reaches the provider twice, so two messages
    // give a count of 4.
    Log::addLoggerProvider(logger);
    Log::addLoggerProvider(logger);
    Log::info("one");
    Log::warning("two");
    EXPECT_EQ(logger->count, 4);
}

TEST_F(LogTest, LevelsComeOnlyFromTheirRawValuesAndCompareByThem)
{
    // Only raw values 0, 10, 20, 30 and 100 map to a level; values next to or between them give
    // none. Levels compare by raw value.
    for (int raw : {0, 10, 20, 30, 100})
        EXPECT_EQ(static_cast<int>(*Log::levelFromRawValue(raw)), raw);
    for (int raw : {-1, 1, 15, 99, 101})
        EXPECT_FALSE(Log::levelFromRawValue(raw)) << raw;
    EXPECT_LT(Log::Level::debug, Log::Level::info);
    EXPECT_LT(Log::Level::error, Log::Level::critical);
    // The default minimum is info, and seven topics are enabled, with performance first.
    EXPECT_EQ(Log::minimumLevel(), Log::Level::info);
    EXPECT_EQ(Log::enabledTopics().size(), 7u);
    EXPECT_EQ(Log::enabledTopics().front(), Log::Topic::performance);
}
