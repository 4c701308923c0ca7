#include "Foundation/PropertyList.h"
#include "Foundation/PropertyListCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

TEST(PropertyList, EveryKindOfValueRoundTrips)
{
    auto value = Value::dictionary({
        {"yes", true},
        {"no", false},
        {"count", 42},
        {"negative", -7},
        {"large", 9'000'000'000'000LL},
        {"ratio", 0.25},
        {"name", "Tavik ✓"},
        {"empty", ""},
        {"bytes", Value(Value::Data {0, 1, 255})},
        {"date", NSDate::dateWithTimeIntervalSince1970(1'700'000'000.5)},
        {"list", Value::array({1, "two", Value::array({})})},
        {"nested", Value::dictionary({{"inner", Value::dictionary({})}})},
    });
    auto bytes = PropertyList::toBinary(value);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    auto back = PropertyList::fromBinary(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused)
{
    std::string error;
    EXPECT_FALSE(PropertyList::toBinary(Value(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(PropertyList::toBinary(Value::array({1, Value()})));
    EXPECT_FALSE(PropertyList::toBinary(Value::dictionary({{"f", Value(Value::Function([] { return 1.f; }))}})));
    EXPECT_FALSE(PropertyList::toBinary(Value(std::string("a\0b", 3))));
}

TEST(PropertyList, DamagedBytesGiveNoValue)
{
    auto good = *PropertyList::toBinary(Value::dictionary({{"key", Value::array({1, 2, "three"})}, {"n", 5}}));
    std::vector<Value::Data> damaged = {
        {},
        Value::Data {'b', 'p', 'l', 'i', 's', 't'},
        Value::Data(good.begin(), good.begin() + good.size() / 2),
        Value::Data(good.begin(), good.end() - 1),
        Value::Data {'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n'},
    };
    // The trailer points to the offset table: garbage there must be caught, not followed.
    Value::Data corruptTrailer = good;
    for (std::size_t i = corruptTrailer.size() - 16; i < corruptTrailer.size(); ++i)
        corruptTrailer[i] = 0xff;
    damaged.push_back(corruptTrailer);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        std::string error;
        EXPECT_FALSE(PropertyList::fromBinary(damaged[i], &error)) << "case " << i;
    }
    // Damage anywhere must never crash or read out of bounds; the result may or may not parse.
    for (std::size_t i = 8; i < good.size(); ++i) {
        Value::Data flipped = good;
        flipped[i] ^= 0x5a;
        (void)PropertyList::fromBinary(flipped);
    }
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        Value::Data mutated = good;
        for (int changes = 1 + round % 4; changes > 0; --changes)
            mutated[8 + random() % (mutated.size() - 8)] = static_cast<std::uint8_t>(random());
        (void)PropertyList::fromBinary(mutated);
    }
}

namespace {

// A binary property list of `levels` arrays, each holding `references` references to the next
// level (the last is empty); `target` overrides where the first level points.
Value::Data arrayChain(std::uint32_t levels, int references, std::optional<std::uint32_t> target = std::nullopt)
{
    auto appendBigEndian = [](Value::Data& out, std::uint64_t value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    Value::Data out {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (std::uint32_t level = 0; level < levels; ++level) {
        offsets.push_back(out.size());
        out.push_back(static_cast<std::uint8_t>(0xA0 | references));
        for (int i = 0; i < references; ++i)
            appendBigEndian(out, level == 0 && target ? *target : level + 1, 4);
    }
    offsets.push_back(out.size());
    out.push_back(0xA0);
    std::uint64_t table = out.size();
    for (auto offset : offsets)
        appendBigEndian(out, offset, 4);
    out.insert(out.end(), 6, 0);
    out.push_back(4);
    out.push_back(4);
    appendBigEndian(out, offsets.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, table, 8);
    return out;
}

}

TEST(PropertyList, HostileStructuresAreRefusedBeforeTheyAreExpanded)
{
    EXPECT_TRUE(PropertyList::fromBinary(arrayChain(100, 1)));
    EXPECT_TRUE(PropertyList::fromBinary(arrayChain(PropertyList::maxDepth, 1)));
    EXPECT_FALSE(PropertyList::fromBinary(arrayChain(PropertyList::maxDepth + 1, 1)));
    // Deep enough to overflow a recursive parser's stack.
    EXPECT_FALSE(PropertyList::fromBinary(arrayChain(200'000, 1)));
    // Shared references: 2^10 leaves are fine, 2^60 would never finish expanding.
    auto shared = PropertyList::fromBinary(arrayChain(10, 2));
    ASSERT_TRUE(shared);
    EXPECT_EQ((*shared)[0][1][0][1][0][1][0][1][0][1].count(), 0u);
    EXPECT_FALSE(PropertyList::fromBinary(arrayChain(60, 2)));
    // A container holding itself, and a reference past the last object.
    EXPECT_FALSE(PropertyList::fromBinary(arrayChain(3, 1, 0)));
    EXPECT_FALSE(PropertyList::fromBinary(arrayChain(3, 1, 99)));
}

namespace {

// A file of one-byte-offset objects: `objects` back to back after the header, the first on top.
Value::Data plistWithObjects(const std::vector<Value::Data>& objects)
{
    Value::Data bytes {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    auto table = static_cast<std::uint8_t>(bytes.size());
    bytes.insert(bytes.end(), offsets.begin(), offsets.end());
    Value::Data trailer(32, 0);
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<std::uint8_t>(objects.size());
    trailer[31] = table;
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

}

// Found by fuzzing: an 8-bit string with a byte past ASCII was read as bytes that are no UTF-8,
// so the value could not be written back (user defaults would have been lost on the next save).
TEST(PropertyList, EightBitTextIsReadAsLatin1AndWritesBack)
{
    const Value::Data string {0x52, 0xB6, 'n'};
    struct Case {
        Value::Data bytes;
        Value expected;
    };
    const Case cases[] = {
        { plistWithObjects({string}), Value("\xC2\xB6n") },
        { plistWithObjects({{0xD1, 0x01, 0x02}, {0x52, 0xE9, 't'}, {0x10, 0x05}}), Value::dictionary({{"\xC3\xA9t", 5}}) },
        { plistWithObjects({{0x53, 'c', 0xC3, 0xA9}}), Value("c\xC3\xA9") },
    };
    for (const auto& test : cases) {
        auto value = PropertyList::fromBinary(test.bytes);
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, test.expected);
        auto written = PropertyList::toBinary(*value);
        ASSERT_TRUE(written);
        EXPECT_EQ(PropertyList::fromBinary(*written), value);
    }
    // A value holding bytes that are no text is refused rather than written unreadably.
    std::string error;
    EXPECT_FALSE(PropertyList::toBinary(Value(std::string("\xB6n")), &error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos);
    EXPECT_FALSE(PropertyList::toBinary(Value::dictionary({{"\xFF", 1}})));
}

// Found by fuzzing: libplist aborts the program on a dictionary key holding a NUL character; such keys,
// and keys that are no strings, are refused as a malformed file instead.
TEST(PropertyList, DictionaryKeysThatAreNoPlainTextAreRefused)
{
    const Value::Data value {0x10, 0x05};
    const Value::Data hostileKeys[] = {
        {0x52, 'a', 0x00},             // ASCII with a NUL
        {0x61, 0x00, 0x00},            // UTF-16 NUL
        {0x10, 0x07},                  // an integer
        {0x5F, 0x10, 0x40, 'a', 'b'},  // a longer length than the file holds
    };
    for (const auto& key : hostileKeys) {
        std::string error;
        EXPECT_FALSE(PropertyList::fromBinary(plistWithObjects({{0xD1, 0x01, 0x02}, key, value}), &error));
        EXPECT_NE(error.find("malformed"), std::string::npos) << error;
    }
    // Plain keys, 8-bit and UTF-16, still read.
    EXPECT_EQ(PropertyList::fromBinary(plistWithObjects({{0xD1, 0x01, 0x02}, {0x51, 'k'}, value})),
        Value::dictionary({{"k", 5}}));
    EXPECT_EQ(PropertyList::fromBinary(plistWithObjects({{0xD1, 0x01, 0x02}, {0x61, 0x00, 'k'}, value})),
        Value::dictionary({{"k", 5}}));
}

// Found by fuzzing: a stored date libplist cannot hold (NaN, beyond ±68 years from 2001, before 2001
// with a fraction, or whose microseconds its truncation reads one short) read as one date and, once
// written, read back as another.
TEST(PropertyList, DatesOutsideTheStoredRangeReadBackAsThemselves)
{
    auto dateObject = [](double sinceReferenceDate) {
        std::uint64_t bits;
        std::memcpy(&bits, &sinceReferenceDate, sizeof bits);
        Value::Data object {0x33};
        for (int shift = 56; shift >= 0; shift -= 8)
            object.push_back(static_cast<std::uint8_t>(bits >> shift));
        return object;
    };
    for (double since : { std::nan(""), 1e12, -1e12, -1.5, -86'400.25, 2'000'000'000.999'999'9, 12.25,
             818'841'600.000'003, 818'841'600.000'003'8 }) {
        SCOPED_TRACE(since);
        auto value = PropertyList::fromBinary(plistWithObjects({dateObject(since)}));
        ASSERT_TRUE(value && value->isDate());
        // Saved again and again, it stays the same to the microsecond.
        for (int save = 0; save < 3; ++save) {
            auto written = PropertyList::toBinary(*value);
            ASSERT_TRUE(written);
            EXPECT_EQ(PropertyList::fromBinary(*written), value);
        }
    }
    // Dates before 2001 keep their fraction's sign.
    for (double since : { 12.25, -1.5, -86'400.25 })
        EXPECT_EQ(PropertyList::fromBinary(plistWithObjects({dateObject(since)})),
            Value(NSDate::dateWithTimeIntervalSinceReferenceDate(since)));
}

TEST(PropertyList, NestingBeyondTheLimitIsRefused)
{
    Value deep = 1;
    for (int i = 0; i < PropertyList::maxDepth + 2; ++i)
        deep = Value(Value::Array {deep});
    EXPECT_FALSE(PropertyList::toBinary(deep));
}

namespace {

struct Address {
    std::string city;
    std::optional<int> floor;

    void encode(KeyedEncoder& container) const
    {
        container.encode(city, "city");
        container.encode(floor, "floor");
    }
    static std::optional<Address> decode(const KeyedDecoder& container)
    {
        auto city = container.decode<std::string>("city");
        auto floor = container.decode<std::optional<int>>("floor");
        if (!city || !floor)
            return std::nullopt;
        return Address {*city, *floor};
    }
    bool operator==(const Address&) const = default;
};

struct Profile {
    std::string name;
    int age = 0;
    double score = 0;
    bool premium = false;
    std::vector<std::string> tags;
    std::map<std::string, Address> addresses;
    Value extra;

    void encode(KeyedEncoder& container) const
    {
        container.encode(name, "name");
        container.encode(age, "age");
        container.encode(score, "score");
        container.encode(premium, "premium");
        container.encode(tags, "tags");
        container.encode(addresses, "addresses");
        container.encode(extra, "extra");
    }
    static std::optional<Profile> decode(const KeyedDecoder& container)
    {
        auto name = container.decode<std::string>("name");
        auto age = container.decode<int>("age");
        auto score = container.decode<double>("score");
        auto premium = container.decode<bool>("premium");
        auto tags = container.decode<std::vector<std::string>>("tags");
        auto addresses = container.decode<std::map<std::string, Address>>("addresses");
        auto extra = container.decode<Value>("extra");
        if (!name || !age || !score || !premium || !tags || !addresses || !extra)
            return std::nullopt;
        return Profile {*name, *age, *score, *premium, *tags, *addresses, *extra};
    }
    bool operator==(const Profile&) const = default;
};

}

TEST(PropertyListCoding, AModelDecodesToWhatWasEncoded)
{
    Profile profile {"Ada", 36, 0.5, true, {"a", "b"}, {{"home", {"Paris", 3}}, {"work", {"Lyon", std::nullopt}}},
        Value::array({1, "x"})};
    auto bytes = PropertyListEncoder().encode(profile);
    auto back = PropertyListDecoder().decode<Profile>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, profile);
    // An empty optional is left out rather than stored as something else.
    auto root = PropertyList::fromBinary(bytes);
    EXPECT_FALSE((*root)["addresses"]["work"].contains("floor"));
}

TEST(PropertyListCoding, MismatchedOrMissingFieldsDecodeToNothing)
{
    auto decode = [](const Value& root) {
        return PropertyListDecoder().decode<Address>(*PropertyList::toBinary(root));
    };
    EXPECT_TRUE(decode(Value::dictionary({{"city", "Oslo"}})));
    EXPECT_FALSE(decode(Value::dictionary({{"floor", 2}})));
    EXPECT_FALSE(decode(Value::dictionary({{"city", 5}})));
    EXPECT_FALSE(decode(Value::dictionary({{"city", "Oslo"}, {"floor", "two"}})));
    EXPECT_FALSE(decode(Value::dictionary({{"city", "Oslo"}, {"floor", 1LL << 40}})));
    EXPECT_FALSE(decode(Value::array({"Oslo"})));
    EXPECT_FALSE(PropertyListDecoder().decode<Address>(Value::Data {1, 2, 3}));
}

TEST(PropertyListCoding, AModelHoldingANullValueFailsToEncode)
{
    Profile profile;
    profile.extra = Value();
    EXPECT_THROW(PropertyListEncoder().encode(profile), PropertyListEncodingError);
}
