/*
 * Captures every log line, analytics event and user-property dictionary that the log hands to
 * providers in one mutex-guarded static store, and resets shared process state before each
 * services test. RecordingLogger and RecordingAnalytics append to the store under its lock. The
 * Recorded accessors return copies taken under the same lock, so a test never iterates a vector
 * while it is being appended to. ServicesTest::SetUp registers both recorders once per process,
 * then empties the store, the standard user defaults and the Remote settings, and snapshots the
 * review request count.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Analytics/Analytics.h"
#include "QuillhammerComponents/Utils/ABTesting.h"
#include "QuillhammerComponents/Utils/Remote.h"

#include "Foundation/NSUserDefaults.h"
#include "StoreKit/SKStoreReviewController.h"
#include "UIKit/UIApplication.h"
#include "iAd/ADClient.h"

using namespace quillhammer;

namespace {

// All three vectors share one mutex, so clear() empties them together and no reader sees one
// cleared while another still holds old entries.
struct Store {
    std::mutex mutex;
    std::vector<LoggedLine> lines;
    std::vector<RecordedEvent> events;
    std::vector<Value::Dictionary> userProperties;
};

Store& store()
{
    // A function-local static is built on first call and then shared, so recorders registered in
    // the first test keep writing here in every later test.
    static Store shared;
    return shared;
}

class RecordingLogger final : public LoggerProvider {
public:
    void log(const std::string& message, const Log::Properties& properties, Log::Level level, Log::Topic topic,
        const std::string& file, int line) override
    {
        std::lock_guard lock(store().mutex);
        store().lines.push_back({message, properties, level, topic, file, line});
    }
};

// Registered by type rather than as an object, so its hooks are static and write straight to the
// shared store.
struct RecordingAnalytics {
    static void logEvent(const std::string& name, const Log::Properties& properties)
    {
        std::lock_guard lock(store().mutex);
        store().events.push_back({name, properties});
    }
    static void setUserProperties(const Value::Dictionary& properties)
    {
        std::lock_guard lock(store().mutex);
        store().userProperties.push_back(properties);
    }
};

}

std::vector<LoggedLine> Recorded::lines()
{
    std::lock_guard lock(store().mutex);
    // Returns a copy made while the lock is held, so callers can iterate it after the lock is
    // released.
    return store().lines;
}

std::vector<RecordedEvent> Recorded::events()
{
    std::lock_guard lock(store().mutex);
    return store().events;
}

std::vector<Value::Dictionary> Recorded::userProperties()
{
    std::lock_guard lock(store().mutex);
    return store().userProperties;
}

std::vector<std::string> Recorded::eventNames()
{
    std::vector<std::string> names;
    // Works on the snapshot from events(), so names keep the order in which events were logged.
    for (auto& event : events())
        names.push_back(event.name);
    return names;
}

void Recorded::clear()
{
    std::lock_guard lock(store().mutex);
    store().lines.clear();
    store().events.clear();
    store().userProperties.clear();
}

void ServicesTest::SetUp()
{
    // Providers cannot be removed, so this static runs its lambda only once per process;
    // registering in every SetUp would add one more recorder per test.
    static bool registered = [] {
        Log::addLoggerProvider(std::make_shared<RecordingLogger>());
        Log::addAnalyticsProvider<RecordingAnalytics>();
        return true;
    }();
    (void)registered;
    Recorded::clear();
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Every key is removed, including those written by earlier tests, so each test reads as a
    // fresh install.
    for (auto& [key, value] : defaults->dictionaryRepresentation())
        defaults->removeObjectForKey(key);
    // Remote values are process-wide, so a test that changes one would otherwise leak it into
    // later tests.
    Remote::reviewRequestMode = ReviewRequestMode::rating;
    Remote::itunesURL.reset();
    Remote::previewScreen = Remote::withAdOnLaunch = Remote::scrollIsEnabled = false;
    Remote::adsFrequency = 6;
    Analytics::setAppUserProperties({});
    Analytics::setSearchAdsProperties({});
    ABTesting::set<EmptyABTesting>();
    // The request counter is never reset, so its value is snapshotted here instead.
    m_requestsAtStart = SKStoreReviewController::requestCount();
}

void ServicesTest::TearDown()
{
    // Detaches hooks a test may have installed, so later tests don't call into objects from this
    // one.
    ADClient::sharedClient()->setAttributionService(nullptr);
    UIApplication::sharedApplication()->setURLOpener({});
}

int ServicesTest::storeRequestsSinceStart() const
{
    // E.g. a counter of 5 at SetUp and 7 now gives 2.
    return SKStoreReviewController::requestCount() - m_requestsAtStart;
}
