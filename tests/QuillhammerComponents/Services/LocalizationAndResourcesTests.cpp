/*
 * Tests string lookup, format filling, JSON resources and the framework bundle. LocalizationTest
 * writes two .strings tables into a temporary directory and makes it the main bundle for each
 * test, then removes the override afterwards. Lookup tries the main bundle's Localizable table,
 * then its Template table, then the framework's own table, and falls back to the key itself.
 * formatString is checked case by case for printf-like and %@ specifiers, positional arguments,
 * and missing or mismatched arguments.
 */
#include "ServicesFixture.h"

#include "QuillhammerComponents/Analytics/ReviewRequest.h"
#include "QuillhammerComponents/Utils/ComponentsBundle.h"
#include "QuillhammerComponents/Utils/FormatString.h"
#include "QuillhammerComponents/Utils/JSONResource.h"
#include "QuillhammerComponents/Utils/Localize.h"

#include "Foundation/NSBundle.h"

#include "TemporaryDirectory.h"

#include <fstream>

using namespace quillhammer;

namespace {

// Decodable type for json<Palette>. decode returns nullopt unless both "name" and "colors" decode
// with the expected types, which is how a wrongly shaped file is rejected.
struct Palette {
    std::string name;
    std::vector<std::string> colors;

    void encode(KeyedEncoder& container) const
    {
        container.encode(name, "name");
        container.encode(colors, "colors");
    }
    static std::optional<Palette> decode(const KeyedDecoder& container)
    {
        auto name = container.decode<std::string>("name");
        auto colors = container.decode<std::vector<std::string>>("colors");
        if (!name || !colors)
            return std::nullopt;
        return Palette {*name, *colors};
    }
    bool operator==(const Palette&) const = default;
};

}

class LocalizationTest : public ServicesTest {
protected:
    // The base SetUp runs first, and the main bundle is redirected only after both tables are
    // written. Template.strings also defines only.main, so the test can show that Localizable
    // wins.
    void SetUp() override
    {
        ServicesTest::SetUp();
        write("Localizable.strings", "\"only.main\" = \"Main text\";\n\"rating.alert.ok\" = \"Sure\";\n"
                                     "\"items.count\" = \"%d items\";\n");
        write("Template.strings", "\"only.template\" = \"Template text\";\n\"only.main\" = \"Not this\";\n");
        NSBundle::setMainBundlePathForTesting(m_main.path());
    }
    void TearDown() override
    {
        // Clears the override so code after this test sees the default main bundle again.
        NSBundle::setMainBundlePathForTesting(std::nullopt);
        ServicesTest::TearDown();
    }
    void write(const std::string& name, const std::string& content)
    {
        std::ofstream(m_main.path() / name) << content;
    }
    // Bundle on the temporary folder, passed explicitly to the json lookups.
    std::shared_ptr<NSBundle> main() const { return NSBundle::bundleWithPath(m_main.path().string()); }

private:
    // Owns the temporary folder that serves as the main bundle for the test's lifetime.
    TemporaryDirectory m_main;
};

TEST_F(LocalizationTest, TheMainBundleComesFirstThenItsTemplateThenTheGivenBundle)
{
    EXPECT_EQ(localize("only.main"), "Main text");
    EXPECT_EQ(localize("only.template"), "Template text");
    EXPECT_EQ(localize("in.no.table"), "in.no.table");
    // The framework's own table answers what the host does not override.
    EXPECT_EQ(localize("rating.alert.title"), "Enjoying the app?");
    EXPECT_EQ(localize("rating.alert.ok"), "Sure");
    // With nullptr as the given bundle there is no framework table to fall back to, so the key
    // itself comes back.
    EXPECT_EQ(localize("rating.alert.title", nullptr), "rating.alert.title");
}

TEST_F(LocalizationTest, ReviewTextsComeFromTheTables)
{
    auto rating = ReviewRequest::make(ReviewRequestMode::rating);
    EXPECT_EQ(rating->title(), "Enjoying the app?");
    // okTitle takes the host's "Sure" over the framework text, the same precedence that localize
    // shows.
    EXPECT_EQ(rating->okTitle(), "Sure");
    auto review = ReviewRequest::make(ReviewRequestMode::writeReview);
    EXPECT_EQ(review->title(), "Tell us what you think");
    EXPECT_EQ(review->message(), "A few words in the store help us more than you know.");
    EXPECT_EQ(review->okTitle(), "Write a review");
}

TEST_F(LocalizationTest, FormatsAreLocalisedThenFilled)
{
    // The key is first localised to "%d items", then filled with 3.
    EXPECT_EQ(localizeFormat("items.count", {3}), "3 items");
    // A key found in no table is used as the format itself.
    EXPECT_EQ(localizeFormat("%@ and %@", {"a", 2}), "a and 2");
}

TEST(FormatString, FillsLikeThePlatformAndNeverReadsMissingArguments)
{
    // "%2$@" selects arguments by position. A missing argument yields empty text, as in "%d and
    // %d" with one value or "%9$@". A non-number under %d yields 0, and an unknown specifier such
    // as %q yields nothing. "%3@" pads "é" to width 3, counting it as one character.
    const std::tuple<const char*, std::vector<Value>, std::string> cases[] = {
        {"%d items", {3}, "3 items"},
        {"%ld/%lld/%zd", {1, 2, 3}, "1/2/3"},
        {"%05.1f|%-4d|%4s|", {2.25, 7, "ab"}, "002.2|7   |  ab|"},
        {"%x %X %o %u", {255, 255, 8, 42}, "ff FF 10 42"},
        {"%2$@ before %1$@", {"first", "second"}, "second before first"},
        {"%@", {Value::array({1, "x"})}, "[1, \"x\"]"},
        {"100%% of %@", {"it"}, "100% of it"},
        {"%.2s|%3@|", {"abcdef", "é"}, "ab|  é|"},
        {"%d and %d", {1}, "1 and "},
        {"%d", {"not a number"}, "0"},
        {"%d %f", {true, 2}, "1 2.000000"},
        {"%9$@", {1}, ""},
        {"%q", {1}, ""},
        {"trailing %", {}, "trailing "},
        {"%c", {65}, "A"},
    };
    for (auto& [format, arguments, expected] : cases)
        EXPECT_EQ(formatString(format, arguments), expected) << format;
    // A width far beyond reason is capped instead of allocating it.
    EXPECT_LE(formatString("%999999999d", {1}).size(), 5000u);
}

TEST_F(LocalizationTest, JSONResourcesDecodeOrGiveNone)
{
    write("palette.json", R"({"name": "Sea", "colors": ["#003366", "#66ccff"]})");
    write("shape.json", R"({"name": "Sea", "colors": "blue"})");
    write("broken.json", R"({"name": )");
    // A directory named like a JSON resource must give no value, just as a missing or unreadable
    // file does.
    std::filesystem::create_directory(std::filesystem::path(main()->bundlePath()) / "folder.json");

    EXPECT_EQ(json<Palette>("palette", main()), (Palette {"Sea", {"#003366", "#66ccff"}}));
    EXPECT_EQ(json<Value>("palette", main())->operator[]("name"), Value("Sea"));
    // Missing, wrongly shaped, unparsable, directory and "../" names are all refused for Palette.
    for (const char* name : {"missing", "shape", "broken", "folder", "../palette"})
        EXPECT_FALSE(json<Palette>(name, main())) << name;
    // Without a bundle, even a name that exists gives no value.
    EXPECT_FALSE(json<Palette>("palette", nullptr));
}

TEST_F(LocalizationTest, TheComponentsBundleIsTheFrameworkFolder)
{
    auto bundle = componentsBundle();
    ASSERT_TRUE(bundle);
    // The bundle is the folder that holds the shared library. Repeated calls return the same
    // object.
    EXPECT_EQ(std::filesystem::path(bundle->bundlePath()).filename(), "QuillhammerComponents.framework");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(bundle->bundlePath()) / "libQuillhammerComponents.so"));
    EXPECT_EQ(bundle, componentsBundle());
}
