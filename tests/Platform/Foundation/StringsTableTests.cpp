/*
 * Tests StringsTable::parse, which reads a strings table into a lookup table. It handles comments,
 * escapes, unquoted tokens and key-only entries, accepts UTF-16 input marked by a byte order mark,
 * and reports errors with a line and a message. parse returns a value that tests false on failure
 * and fills the optional Error. find returns a pointer to the stored text, or null.
 */
#include "Foundation/StringsTable.h"

#include <gtest/gtest.h>

namespace {

// Maps a missing key to a marker, so a missing key and an empty value compare differently.
std::string lookup(const StringsTable& table, std::string_view key)
{
    const auto* text = table.find(key);
    return text ? *text : "<missing>";
}

} // namespace

TEST(StringsTable, ReadsEntriesCommentsEscapesAndShorthands)
{
    auto table = StringsTable::parse(R"(/* Home screen
   texts */
"share" = "Share";   // trailing comment
"quote" = "He said \"hi\" \\ bye";
"lines"="one\ntwo\tthree\r";
"unicode" = "caf\u00e9 \U2603 \uD83D\uDE00";
"raw" = "caf)" "\xC3\xA9" R"(";
unquoted_key = plain.value;
"same";
"multi
line" = "kept
as is";
"dup" = "first"; "dup" = "second";
"other\q" = "\'";
"empty" = "";
)");
    ASSERT_TRUE(table);
    EXPECT_EQ(lookup(*table, "share"), "Share");
    EXPECT_EQ(lookup(*table, "quote"), "He said \"hi\" \\ bye");
    EXPECT_EQ(lookup(*table, "lines"), "one\ntwo\tthree\r");
    EXPECT_EQ(lookup(*table, "unicode"), "caf\xC3\xA9 \xE2\x98\x83 \xF0\x9F\x98\x80");
    EXPECT_EQ(lookup(*table, "raw"), "caf\xC3\xA9");
    EXPECT_EQ(lookup(*table, "unquoted_key"), "plain.value");
    // A key with no value maps to itself.
    EXPECT_EQ(lookup(*table, "same"), "same");
    EXPECT_EQ(lookup(*table, "multi\nline"), "kept\nas is");
    // A repeated key keeps its last value.
    EXPECT_EQ(lookup(*table, "dup"), "second");
    // An unknown escape keeps only the character after the backslash, in keys as well as values.
    EXPECT_EQ(lookup(*table, "otherq"), "'");
    EXPECT_EQ(lookup(*table, "empty"), "");
    // Keys match exactly, so a trailing space makes a different key.
    EXPECT_EQ(lookup(*table, "share "), "<missing>");
    // There are eleven distinct keys, because the duplicated key counts once.
    EXPECT_EQ(table->count(), 11u);
}

TEST(StringsTable, ReadsUTF16WithByteOrderMarkAndSkipsAUTF8One)
{
    // Writes the byte order mark for the chosen order, then each UTF-16 unit with its low byte
    // first when little is true. Characters beyond 16 bits are already surrogate pairs in the
    // u16string, so the parser must join them.
    auto utf16 = [](std::u16string_view text, bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t unit : text) {
            char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += little ? low : high;
            bytes += little ? high : low;
        }
        return bytes;
    };
    for (bool little : {true, false}) {
        auto table = StringsTable::parse(utf16(u"\"k\" = \"\u00e9\U0001F600\";", little));
        ASSERT_TRUE(table) << little;
        EXPECT_EQ(lookup(*table, "k"), "\xC3\xA9\xF0\x9F\x98\x80");
    }
    // A UTF-8 byte order mark is skipped instead of becoming part of the first key.
    auto bom = StringsTable::parse("\xEF\xBB\xBF\"k\" = \"v\";");
    ASSERT_TRUE(bom);
    EXPECT_EQ(lookup(*bom, "k"), "v");

    StringsTable::Error error;
    // The explicit length keeps the bytes after the embedded zero, which a plain C string would
    // cut off.
    EXPECT_FALSE(StringsTable::parse(std::string_view("\xFF\xFE\x00\xD8", 4), &error)) << "unpaired surrogate";
    // After the mark only one byte is left, which cannot form a UTF-16 unit.
    EXPECT_FALSE(StringsTable::parse("\xFF\xFE\x41", &error)) << "odd length";
}

TEST(StringsTable, EmptyAndCommentOnlyTablesHoldNothing)
{
    // Empty text, whitespace alone and comments alone all parse to an empty table rather than
    // failing.
    for (std::string_view text : {"", "  \n\t", "/* nothing */ // here\n"}) {
        auto table = StringsTable::parse(text);
        ASSERT_TRUE(table) << text;
        EXPECT_EQ(table->count(), 0u);
    }
}

TEST(StringsTable, MalformedTablesSayWhereAndWhy)
{
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const Case cases[] = {
        {"\"a\" = \"b\"\n\"c\" = \"d\";", 2, "expected ';' after the value"},
        {"\"a\" \"b\";", 1, "expected '=' or ';' after the key"},
        {"\"a\" = \"b\";\n\n\"open = \"x;", 3, "expected '=' or ';' after the key"},
        {"\"a\" = \"b\";\n\"unterminated = x;\n", 2, "unterminated string"},
        {"\"a\" = ;", 1, "unexpected character ';'"},
        {"\"a\" =", 1, "unexpected end of the table"},
        {"/* open comment\n\"a\" = \"b\";", 1, "unterminated comment"},
        {"\"a\" = \"\\u12\";", 1, "bad \\u escape: four hexadecimal digits expected"},
        {"\"a\" = \"\\uDE00\";", 1, "bad \\u escape: unpaired surrogate"},
        {"\"a\" = \"\\uD83D\";", 1, "bad \\u escape: unpaired surrogate"},
        {"{ \"a\" = \"b\"; }", 1, "unexpected character '{'"},
        {"\"a\" = \"b\\", 1, "unterminated string"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        StringsTable::Error error;
        EXPECT_FALSE(StringsTable::parse(test.text, &error));
        EXPECT_EQ(error.line, test.line);
        EXPECT_EQ(error.message, test.message);
    }
}
