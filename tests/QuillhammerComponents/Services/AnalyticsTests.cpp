/*
 * Checks the analytics layer against the recording providers set up by ServicesFixture: each
 * action runs, then the recorded events, log lines and user properties are compared with what is
 * expected. Event groups build a name from a group key plus an event suffix, put "event: " or
 * "view: " in front, and may attach a properties dictionary. User properties are merged from
 * Remote values, host values and search-ads details. Sending them waits for the ADClient
 * attribution service to answer.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Analytics/Analytics.h"
#include "QuillhammerComponents/Analytics/EventGroups.h"
#include "QuillhammerComponents/Utils/Remote.h"

#include "iAd/ADClient.h"

#include <future>
#include <unordered_set>

using namespace quillhammer;

using AnalyticsTest = ServicesTest;

namespace {

// Minimal screen type. Its rawValue() supplies the view name, or the "from" property when it is
// passed as the origin, as the cases below expect.
struct Screen {
    std::string name;
    std::string rawValue() const { return name; }
};

// Event type with only a name() method. The last case expects Log::analytics to log it as "event:
// " plus that name, with no properties.
struct Purchase {
    std::string name() const { return "purchase.done"; }
};

}

TEST_F(AnalyticsTest, EventGroupsRecordTheirNamesAndProperties)
{
    using Properties = Log::Properties;
    // Pairs one recording action with the single event name and properties it must produce. A
    // properties value of nullopt means the event carries none.
    struct Case {
        std::function<void()> record;
        std::string name;
        Properties properties;
    };
    // A Rating group with a replaced groupKey, showing that the key is a plain prefix: showNative
    // becomes "review.showNative". The case captures it by reference, so it must outlive the
    // table.
    Analytics::Rating renamed;
    renamed.groupKey = "review.";
    // Names are the key followed directly by the suffix, with nothing added between them.
    // Flow("onboarding.") gives "onboarding.flow_start", while Flow("onboarding") gives
    // "onboardingflow_dismiss". NotificationDeprecated keeps one fixed name and moves the choice
    // into a property. A Screen origin adds "from" alongside any existing properties, for example
    // {"choice": "allowed", "from": "settings"}.
    const Case cases[] = {
        {[] { Analytics::Rating().log(Analytics::Rating::Event::showNative); }, "event: rating.showNative",
            std::nullopt},
        {[] { Analytics::Rating().log(Analytics::Rating::Event::notNow); }, "event: rating.prepopup.notNow",
            std::nullopt},
        {[] { Analytics::Rating().log(Analytics::Rating::Event::rateIt); }, "event: rating.prepopup.rateIt",
            std::nullopt},
        {[] { Analytics::Rating().log(Analytics::Rating::Event::sendFeedback); },
            "event: rating.prepopup.sendFeedback", std::nullopt},
        {[&] { renamed.log(Analytics::Rating::Event::showNative); }, "event: review.showNative", std::nullopt},
        {[] { Analytics::Notification().log(Analytics::Notification::Event::allowed); }, "event: notification.allow",
            std::nullopt},
        {[] { Analytics::Notification().log(Analytics::Notification::Event::forbid); }, "event: notification.forbid",
            std::nullopt},
        {[] { Analytics::NotificationDeprecated().log(Analytics::NotificationDeprecated::Event::forbid); },
            "event: Notification", Value::Dictionary {{"choice", "forbidden"}}},
        {[] { Analytics::NotificationDeprecated().log(Analytics::NotificationDeprecated::Event::allowed); },
            "event: Notification", Value::Dictionary {{"choice", "allowed"}}},
        {[] { Analytics::Interstitiel().log(Analytics::Interstitiel::Event::notReady); },
            "event: interstitiel.notReady", std::nullopt},
        {[] { Analytics::Interstitiel().log(Analytics::Interstitiel::Event::dismiss); }, "event: interstitiel.dismiss",
            std::nullopt},
        {[] { Analytics::Flow("onboarding.").start(); }, "event: onboarding.flow_start", std::nullopt},
        {[] { Analytics::Flow("onboarding").dismiss(); }, "event: onboardingflow_dismiss", std::nullopt},
        {[] { Analytics::Flow("paywall.").log(Analytics::Flow::Event::success); }, "event: paywall.flow_success",
            std::nullopt},
        {[] { Analytics::Rating().success(); }, "event: rating.flow_success", std::nullopt},
        {[] { Log::analytics(Analytics::Rating::Event(Analytics::Rating::Event::rateIt), "custom.", Screen {"home"}); },
            "event: custom.prepopup.rateIt", Value::Dictionary {{"from", "home"}}},
        {[] { Log::analytics(Analytics::NotificationDeprecated::Event(Analytics::NotificationDeprecated::Event::allowed), "",
                  Screen {"settings"}); },
            "event: Notification", Value::Dictionary {{"choice", "allowed"}, {"from", "settings"}}},
        {[] { Log::analyticsView(Screen {"share"}); }, "view: share", std::nullopt},
        {[] { Log::analyticsView(Screen {"share"}, Screen {"home"}); }, "view: share",
            Value::Dictionary {{"from", "home"}}},
        {[] { Log::analytics(Purchase {}); }, "event: purchase.done", std::nullopt},
    };
    // Clearing before each case isolates its single event and single line from the previous cases.
    for (auto& c : cases) {
        Recorded::clear();
        c.record();
        auto events = Recorded::events();
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].properties, c.properties) << c.name;
        auto lines = Recorded::lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, Log::Level::info);
        EXPECT_EQ(lines[0].topic, Log::Topic::analytics);
        // The line carries the event name between a tab-plus-space and a trailing space. LogTests
        // pins the rest of that format.
        EXPECT_NE(lines[0].message.find("\t " + c.name + " "), std::string::npos) << lines[0].message;
    }
}

TEST_F(AnalyticsTest, EventsCompareAndHashByCase)
{
    using Event = Analytics::Rating::Event;
    // notNow is inserted twice but is stored once, so equality and std::hash follow the enum case
    // alone.
    std::unordered_set<Event> seen {Event::notNow, Event::rateIt, Event::notNow};
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.count(Event::rateIt));
    EXPECT_EQ(Event(Event::showNative), Event(Event::showNative));
    EXPECT_NE(Event(Event::showNative), Event(Event::notNow));
}

TEST_F(AnalyticsTest, UserPropertiesStartFromRemoteValuesThenHostThenSearchAds)
{
    // With nothing set, only the three Remote-derived entries appear, at their defaults:
    // adsFrequency 6 and two false flags.
    EXPECT_EQ(Analytics::userProperties(),
        (Value::Dictionary {{"adsFrequency", 6}, {"withAdOnLaunch", false}, {"scrollIsEnabled", false}}));

    // Later sources win key by key. The host's adsFrequency 9 replaces Remote's 3, and the
    // search-ads plan "campaign" replaces the host's "free".
    Remote::adsFrequency = 3;
    Analytics::setAppUserProperties({{"plan", "free"}, {"adsFrequency", 9}});
    Analytics::setSearchAdsProperties({{"plan", "campaign"}, {"iad-key", "Version3.1"}});
    EXPECT_EQ(Analytics::userProperties(),
        (Value::Dictionary {{"adsFrequency", 9}, {"withAdOnLaunch", false}, {"scrollIsEnabled", false},
            {"plan", "campaign"}, {"iad-key", "Version3.1"}}));
}

TEST_F(AnalyticsTest, SearchAdsPropertiesComeFromTheFirstDetailsEntry)
{
    // Only the first details entry is used. Its dictionary is copied and its key is added under
    // "iad-key"; the "Version4" entry contributes nothing.
    auto properties = Analytics::searchAdsPropertiesFromDetails(
        {{"Version3.1", Value::dictionary({{"iad-attribution", "true"}})}, {"Version4", Value::dictionary({})}});
    EXPECT_EQ(properties, (Value::Dictionary {{"iad-attribution", "true"}, {"iad-key", "Version3.1"}}));
    // An empty map, or a first entry whose value is not a dictionary, yields no properties at all
    // rather than an empty dictionary.
    EXPECT_FALSE(Analytics::searchAdsPropertiesFromDetails({}));
    EXPECT_FALSE(Analytics::searchAdsPropertiesFromDetails({{"Version3.1", "not a dictionary"}}));
}

TEST_F(AnalyticsTest, UserPropertiesWaitForTheAttributionAnswer)
{
    // The service keeps the handler instead of answering, so the test decides when the attribution
    // answer arrives.
    ADClient::AttributionHandler pending;
    int requests = 0;
    ADClient::sharedClient()->setAttributionService([&](ADClient::AttributionHandler handler) {
        ++requests;
        pending = std::move(handler);
    });
    // Sending first asks for attribution. Until the handler runs, no properties are sent and no
    // line is logged.
    Analytics::sendUserProperties();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(Recorded::userProperties().empty());
    EXPECT_TRUE(Recorded::lines().empty());

    // The answer's details are merged with the Remote default adsFrequency 6 and the "iad-key",
    // then sent once. A single general-topic line confirms the send.
    pending(Value::Dictionary {{"Version3.1", Value::dictionary({{"iad-org-name", "Shop"}})}}, std::nullopt);
    auto sent = Recorded::userProperties();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["iad-org-name"], Value("Shop"));
    EXPECT_EQ(sent[0]["iad-key"], Value("Version3.1"));
    EXPECT_EQ(sent[0]["adsFrequency"], Value(6));
    ASSERT_EQ(Recorded::lines().size(), 1u);
    EXPECT_NE(Recorded::lines()[0].message.find("\t User properties sent. "), std::string::npos);
    EXPECT_EQ(Recorded::lines()[0].topic, Log::Topic::general);

    // With details at hand, the next send goes out at once.
    Analytics::sendUserProperties();
    // requests stays at 1 because the stored details are reused without asking the service again.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(Recorded::userProperties().size(), 2u);
}

TEST_F(AnalyticsTest, WithoutAttributionDetailsPropertiesAreStillSentOnceTheServiceAnswers)
{
    // The platform's own service: no details, answered on another thread.
    std::promise<void> answered;
    // The completion may run on another thread, so the test waits on a promise with a ten-second
    // bound before reading the result.
    Analytics::fetchSearchAdsProperties([&] { answered.set_value(); });
    ASSERT_EQ(answered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The default service gives no details, so the stored search-ads properties stay empty.
    EXPECT_TRUE(Analytics::searchAdsProperties().empty());

    // A service that answers with an error and no details still lets the send go out. What is sent
    // equals the current merged user properties.
    ADClient::sharedClient()->setAttributionService(
        [](ADClient::AttributionHandler handler) { handler(std::nullopt, std::string("unavailable")); });
    Analytics::sendUserProperties();
    ASSERT_EQ(Recorded::userProperties().size(), 1u);
    EXPECT_EQ(Recorded::userProperties()[0], Analytics::userProperties());
}

TEST_F(AnalyticsTest, ExplicitUserPropertiesGoToEveryProviderAsGiven)
{
    // Explicit properties skip the merge: the recorded dictionary is exactly the one given, and
    // one line is logged.
    Log::analyticsSendUserProperties({{"a", 1}});
    EXPECT_EQ(Recorded::userProperties(), (std::vector<Value::Dictionary> {{{"a", 1}}}));
    EXPECT_EQ(Recorded::lines().size(), 1u);
}
