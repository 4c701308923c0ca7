/*
 * Exercises the dynamic Value type. Typed reads give nothing when the stored kind differs, and
 * subscripts yield null instead of failing. Functions compare by identity, and each kind has its
 * own description text. JSON is read and written, including the kinds JSON lacks and the errors it
 * reports.
 */
#include "Foundation/Value.h"

#include <gtest/gtest.h>

TEST(Value, TypedReadsSayWhenTheTypeDiffers)
{
    Value text("abc");
    EXPECT_EQ(text.stringValue(), "abc");
    EXPECT_FALSE(text.integerValue());
    EXPECT_FALSE(text.boolValue());
    EXPECT_EQ(text.array(), nullptr);

    Value number(3);
    EXPECT_EQ(number.integerValue(), 3);
    EXPECT_EQ(number.doubleValue(), 3.0);
    EXPECT_FALSE(number.stringValue());
    // A double converts to an integer by truncation, so 2.75 gives 2. But 1e300 is out of range
    // and gives none, and a bool never reads as an integer.
    EXPECT_EQ(Value(2.75).integerValue(), 2);
    EXPECT_FALSE(Value(1e300).integerValue());
    EXPECT_FALSE(Value(true).integerValue());
    EXPECT_EQ(Value().type(), Value::Type::Null);
}

TEST(Value, MissingMembersAndElementsReadAsNull)
{
    auto value = Value::dictionary({{"list", Value::array({1, "two"})}});
    // Lookups chain without checks: an index past the end, a missing key, or a key on a
    // non-dictionary all give null.
    EXPECT_EQ(value["list"][1].stringValue(), "two");
    EXPECT_TRUE(value["list"][7].isNull());
    EXPECT_TRUE(value["absent"]["deeper"].isNull());
    EXPECT_TRUE(Value(5)["key"].isNull());
    EXPECT_TRUE(value.contains("list"));
    EXPECT_EQ(value["list"].count(), 2u);
}

TEST(Value, FunctionsAreCalledAndEqualOnlyToThemselves)
{
    float calls = 0;
    // The lambda captures calls by reference, so each invocation returns the next count.
    Value function(Value::Function([&] { return ++calls; }));
    ASSERT_TRUE(function.isFunction());
    EXPECT_EQ((*function.function())(), 1.0f);
    EXPECT_EQ((*function.function())(), 2.0f);
    Value copy = function;
    EXPECT_EQ(copy, function);
    // Copies share the function and compare equal, while two separately made functions with
    // identical bodies do not.
    EXPECT_NE(Value(Value::Function([] { return 1.0f; })), Value(Value::Function([] { return 1.0f; })));
    EXPECT_EQ(function.description(), "(Function)");
}

TEST(Value, DescriptionIsTheStandardTextForm)
{
    struct Case {
        Value value;
        const char* text;
    };
    // Doubles always show a fraction, as in "1.0". Strings are bare at top level but quoted and
    // escaped inside containers, and dictionary keys come out sorted. An empty dictionary is
    // "[:]", data shows its byte count, and a date prints in UTC.
    const Case cases[] = {
        {Value(), "nil"},
        {Value(true), "true"},
        {Value(-12), "-12"},
        {Value(1.0), "1.0"},
        {Value(0.1), "0.1"},
        {Value(1.5f), "1.5"},
        {Value("bare"), "bare"},
        {Value::array({"a", 1, Value::array({})}), "[\"a\", 1, []]"},
        {Value::dictionary({}), "[:]"},
        {Value::dictionary({{"b", "x\"y"}, {"a", 2.5}}), "[\"a\": 2.5, \"b\": \"x\\\"y\"]"},
        {Value(Value::Data {1, 2, 3}), "3 bytes"},
        {Value(NSDate {0}), "1970-01-01 00:00:00 +0000"},
    };
    for (auto& testCase : cases)
        EXPECT_EQ(testCase.value.description(), testCase.text);
}

TEST(Value, JSONRoundTrips)
{
    auto parsed = Value::fromJSON(R"({"name": "blur", "sigma": 2.5, "count": 3, "on": true, "none": null,
        "pipeline": [{"name": "a"}, "b", -1]})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["sigma"].doubleValue(), 2.5);
    EXPECT_TRUE((*parsed)["count"].isInteger());
    EXPECT_TRUE((*parsed)["none"].isNull());
    EXPECT_EQ((*parsed)["pipeline"][0]["name"].stringValue(), "a");
    // Both output forms parse back to an equal value, so integers stay integers and null is kept.
    EXPECT_EQ(Value::fromJSON(parsed->toJSON()), parsed);
    EXPECT_EQ(Value::fromJSON(parsed->toJSON(true)), parsed);
}

TEST(Value, JSONWritesTheNonJSONTypesAsText)
{
    auto value = Value::dictionary({{"data", Value(Value::Data {'M', 'a', 'n', 'y'})}, {"date", NSDate {86400.5}},
        {"f", Value(Value::Function([] { return 1.0f; }))}, {"inf", 1.0 / 0.0}});
    // Data becomes base64 text, and the date becomes an ISO 8601 UTC time with milliseconds:
    // 86400.5 seconds is one day and half a second past the epoch. A function or infinity becomes
    // null, and the keys are sorted.
    EXPECT_EQ(value.toJSON(), R"({"data":"TWFueQ==","date":"1970-01-02T00:00:00.500Z","f":null,"inf":null})");
}

TEST(Value, TextThatIsNoJSONGivesNoValueAndAReason)
{
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "tru", "\"unterminated", "{} trailing"}) {
        std::string error;
        EXPECT_FALSE(Value::fromJSON(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A hundred thousand open brackets must be refused with a nesting message rather than parsed
    // to that depth.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(Value::fromJSON(deep, &error));
    EXPECT_NE(error.find("nesting"), std::string::npos);
}

TEST(Value, LargeUnsignedJSONNumbersBecomeDoubles)
{
    // 18446744073709551615 does not fit a signed 64-bit integer, so it becomes a double, while
    // INT64_MAX still reads as an integer.
    auto value = Value::fromJSON("[18446744073709551615, 9223372036854775807]");
    ASSERT_TRUE(value);
    EXPECT_TRUE((*value)[0].isDouble());
    EXPECT_EQ((*value)[1].integerValue(), INT64_MAX);
}
