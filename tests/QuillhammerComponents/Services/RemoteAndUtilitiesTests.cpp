/*
 * Checks the process-wide Remote defaults, the replaceable A/B testing provider, the exported
 * version symbols and the ExecutionTime stopwatch. The A/B test swaps the provider for a type
 * whose static start and fetch are reached through ABTesting::provider(). The stopwatch test
 * installs a manual clock so elapsed times are exact, then clears it at the end.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Utils/ABTesting.h"
#include "QuillhammerComponents/Utils/ExecutionTime.h"
#include "QuillhammerComponents/Utils/Remote.h"
#include "QuillhammerComponents/Utils/Version.h"

#include "Foundation/Clock.h"

#include <dlfcn.h>
#include <string_view>

using namespace quillhammer;

using RemoteAndUtilitiesTest = ServicesTest;

namespace {

// Provider used only through static members: start counts calls, and fetch answers synchronously
// with a fixed variant.
struct ExperimentService {
    static inline int starts = 0;
    static void start() { ++starts; }
    static void fetch(std::function<void(std::optional<Value>)> completion) { completion(Value("variant-b")); }
};

}

TEST_F(RemoteAndUtilitiesTest, RemoteValuesStartAtTheirDefaults)
{
    // The fixture resets them; these are the values a process starts with.
    EXPECT_EQ(Remote::reviewRequestMode, ReviewRequestMode::rating);
    EXPECT_FALSE(Remote::itunesURL);
    EXPECT_FALSE(Remote::previewScreen);
    EXPECT_FALSE(Remote::withAdOnLaunch);
    EXPECT_FALSE(Remote::scrollIsEnabled);
    EXPECT_EQ(Remote::adsFrequency, 6);
}

TEST_F(RemoteAndUtilitiesTest, TheABTestingProviderIsReplaceableAndNeverFeedsUserProperties)
{
    EXPECT_EQ(ABTesting::provider(), ABTestingProviderType::of<EmptyABTesting>());
    // The nested optional tells apart a completion that never ran (outer empty) from one that ran
    // with no value (inner empty).
    std::optional<std::optional<Value>> fetched;
    ABTesting::provider().fetch([&](std::optional<Value> value) { fetched = value; });
    ASSERT_TRUE(fetched);
    EXPECT_FALSE(*fetched);
    // User properties stay empty whichever provider is installed.
    EXPECT_TRUE(ABTesting::userProperties().empty());

    ABTesting::set<ExperimentService>();
    EXPECT_EQ(ABTesting::provider(), ABTestingProviderType::of<ExperimentService>());
    ABTesting::provider().start();
    EXPECT_EQ(ExperimentService::starts, 1);
    ABTesting::provider().fetch([&](std::optional<Value> value) { fetched = value; });
    EXPECT_EQ(*fetched, Value("variant-b"));
    EXPECT_TRUE(ABTesting::userProperties().empty());
}

TEST_F(RemoteAndUtilitiesTest, TheLibraryExportsItsVersion)
{
    // Looks the symbols up by name across the loaded images, so both must be exported.
    auto* number = static_cast<const double*>(dlsym(RTLD_DEFAULT, "QuillhammerComponentsVersionNumber"));
    auto* text = static_cast<const char*>(dlsym(RTLD_DEFAULT, "QuillhammerComponentsVersionString"));
    ASSERT_TRUE(number);
    ASSERT_TRUE(text);
    EXPECT_EQ(*number, 1.0);
    std::string_view what(text);
    // The text starts with "@(#)" and names both the library and "Components-1".
    EXPECT_EQ(what.substr(0, 4), "@(#)");
    EXPECT_NE(what.find("QuillhammerComponents"), std::string_view::npos);
    EXPECT_NE(what.find("Components-1"), std::string_view::npos);
}

TEST_F(RemoteAndUtilitiesTest, AStopwatchStartsWhenMadeUnlessGivenAStart)
{
    // The manual clock starts at a fixed time and moves only on advance, so the elapsed time is
    // exactly 2.5.
    auto clock = ManualClock::install(100);
    ExecutionTime started;
    EXPECT_EQ(started.startTime, NSDate::now());
    clock->advance(2.5);
    EXPECT_DOUBLE_EQ(NSDate::now().timeIntervalSinceDate(started.startTime), 2.5);
    ExecutionTime given {NSDate::dateWithTimeIntervalSince1970(5)};
    EXPECT_EQ(given.startTime.timeIntervalSince1970, 5);
    given.end();
    // Clears the current clock so later code reads real time again.
    Clock::setCurrent(nullptr);
}
