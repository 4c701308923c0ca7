/*
 * Tests that the App, User and Ratings defaults groups store values under a prefixed key, read
 * typed values with fallbacks on a fresh install, and round-trip models as data. Each test runs on
 * ServicesTest, whose SetUp wipes the standard user defaults, so every case starts with no stored
 * keys. Reminder's encode and decode mirror each other field by field. Unstorable's payload is a
 * default Value, which makes setModel throw.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Utils/UserDefaultGroups.h"

#include "Foundation/NSUserDefaults.h"

#include <unordered_set>

using namespace quillhammer;

using UserDefaultGroupsTest = ServicesTest;

namespace {

// Reads raw defaults, so tests can check the exact stored key and value rather than going through
// a group.
std::shared_ptr<NSUserDefaults> defaults()
{
    return NSUserDefaults::standardUserDefaults();
}

// Each field has its own key; decode returns nullopt as soon as any one field fails to decode,
// which is why non-model entries below read as none.
struct Reminder {
    std::string title;
    NSDate due;
    std::vector<int> repeatDays;

    void encode(KeyedEncoder& container) const
    {
        container.encode(title, "title");
        container.encode(due, "due");
        container.encode(repeatDays, "repeatDays");
    }
    static std::optional<Reminder> decode(const KeyedDecoder& container)
    {
        auto title = container.decode<std::string>("title");
        auto due = container.decode<NSDate>("due");
        auto repeatDays = container.decode<std::vector<int>>("repeatDays");
        if (!title || !due || !repeatDays)
            return std::nullopt;
        return Reminder {*title, *due, *repeatDays};
    }
    // Defaulted equality compares all three fields, so the round trip checks title, date and days
    // together.
    bool operator==(const Reminder&) const = default;
};

// Only encode is exercised: a default-constructed Value payload is what makes encoding fail.
struct Unstorable {
    Value payload;
    void encode(KeyedEncoder& container) const { container.encode(payload, "payload"); }
    static std::optional<Unstorable> decode(const KeyedDecoder&) { return std::nullopt; }
};

}

TEST_F(UserDefaultGroupsTest, KeysAreStoredUnderTheGroupPrefix)
{
    // The stored key is "Quillhammer.", the group name, a dot and the key's raw value, which can
    // differ from the enum name: numberOfActions is stored as app_actions_count.
    EXPECT_EQ(App::storedKey(App::Key::numberOfLaunches), "Quillhammer.App.number_of_launches");
    EXPECT_EQ(App::storedKey(App::Key::numberOfActions), "Quillhammer.App.app_actions_count");
    EXPECT_EQ(User::storedKey(User::Key::email), "Quillhammer.User.email");
    EXPECT_EQ(Ratings::storedKey(Ratings::Key::hasAcceptedToRateTheApp),
        "Quillhammer.Ratings.has_accepted_to_rate_the_app");
    EXPECT_EQ(Ratings::storedKey(Ratings::Key::hasAcceptedToReviewTheApp),
        "Quillhammer.Ratings.has_accepted_to_review_the_app");

    EXPECT_EQ(User::keyFromRawValue("email"), User::Key::email);
    EXPECT_EQ(App::keyFromRawValue("app_actions_count"), App::Key::numberOfActions);
    // Lookup is by raw value only, so the enum name and an empty string both give no key.
    EXPECT_FALSE(App::keyFromRawValue("numberOfActions"));
    EXPECT_FALSE(User::keyFromRawValue(""));
    // Two equal keys collapse to one in the set, which checks that Key hashes and compares as a
    // value.
    std::unordered_set<Ratings::Key> keys {Ratings::Key::hasAcceptedToRateTheApp, Ratings::Key::hasAcceptedToRateTheApp};
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(UserDefaultGroupsTest, AFreshInstallationReadsTheDefaults)
{
    // With nothing stored, counters read 0, strings read as none and flags read false.
    EXPECT_EQ(App::numberOfLaunches(), 0);
    EXPECT_EQ(App::numberOfActions(), 0);
    EXPECT_EQ(App::doubleForKey(App::Key::numberOfActions), 0);
    EXPECT_FALSE(User::stringForKey(User::Key::email));
    EXPECT_FALSE(Ratings::boolForKey(Ratings::Key::hasAcceptedToRateTheApp));
    EXPECT_FALSE(Ratings::boolForKey(Ratings::Key::hasAcceptedToReviewTheApp));
}

TEST_F(UserDefaultGroupsTest, IncrementCountsUnderThePrefixedKeyOnly)
{
    for (int i = 0; i < 3; ++i)
        App::increment(App::Key::numberOfActions);
    EXPECT_EQ(App::numberOfActions(), 3);
    // The count is stored as an integer Value under the prefixed key, and nothing lands under the
    // bare raw key.
    EXPECT_EQ(defaults()->objectForKey("Quillhammer.App.app_actions_count"), Value(3));
    EXPECT_TRUE(defaults()->objectForKey("app_actions_count").isNull());
    // Incrementing one key leaves other counters at their default.
    EXPECT_EQ(App::numberOfLaunches(), 0);
}

TEST_F(UserDefaultGroupsTest, TypedReadsConvertAndRemoveIsHarmless)
{
    User::set("1", User::Key::email);
    // A key is not bound to one type: the string "1" reads as integer 1, as true and as itself.
    EXPECT_EQ(User::integerForKey(User::Key::email), 1);
    EXPECT_TRUE(User::boolForKey(User::Key::email));
    EXPECT_EQ(User::stringForKey(User::Key::email), "1");
    User::set(2.5, User::Key::email);
    EXPECT_EQ(User::doubleForKey(User::Key::email), 2.5);
    User::remove(User::Key::email);
    // A second remove of a missing key is allowed; afterwards the store has no entries at all, so
    // set wrote nothing under any other key.
    User::remove(User::Key::email);
    EXPECT_FALSE(User::stringForKey(User::Key::email));
    EXPECT_TRUE(defaults()->dictionaryRepresentation().empty());
}

TEST_F(UserDefaultGroupsTest, ModelsRoundTripAndOtherEntriesReadAsNone)
{
    Reminder reminder {"Stretch", NSDate::dateWithTimeIntervalSince1970(1'700'000'000), {1, 3, 5}};
    User::setModel(reminder, User::Key::email);
    // A model is stored as a data value, not as a dictionary.
    EXPECT_TRUE(defaults()->objectForKey("Quillhammer.User.email").isData());
    EXPECT_EQ(User::model<Reminder>(User::Key::email), reminder);

    // A plain string, arbitrary bytes and a missing entry all read back as none rather than
    // throwing.
    User::set("a string", User::Key::email);
    EXPECT_FALSE(User::model<Reminder>(User::Key::email));
    User::set(Value(Value::Data {1, 2, 3}), User::Key::email);
    EXPECT_FALSE(User::model<Reminder>(User::Key::email));
    User::remove(User::Key::email);
    EXPECT_FALSE(User::model<Reminder>(User::Key::email));
}

TEST_F(UserDefaultGroupsTest, AModelThatCannotBeEncodedThrowsAndStoresNothing)
{
    User::set("previous", User::Key::email);
    EXPECT_THROW(User::setModel(Unstorable {Value()}, User::Key::email), PropertyListEncodingError);
    // The earlier value survives, so nothing is written when encoding fails.
    EXPECT_EQ(User::stringForKey(User::Key::email), "previous");
}
