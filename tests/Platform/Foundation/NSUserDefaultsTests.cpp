/*
 * Checks NSUserDefaults, a key-value store saved as a binary property list at a given file path:
 * typed reads and their conversions, refusal of values with no property list form, persistence
 * across processes, setting aside an unreadable file, concurrent saves, failed saves and the
 * shared standard store. Every test except the last uses its own temporary folder, and some read
 * the file directly with PropertyList to see what was saved. Setters save the file without an
 * explicit synchronize, which the tests that reopen the store rely on.
 */
#include "Foundation/NSUserDefaults.h"
#include "Foundation/PropertyList.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads the whole file as bytes; a missing file gives empty data because the stream then yields
// nothing. The extra parentheses keep the line from being parsed as a function declaration.
Value::Data fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Value::Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Counts the lines that contain the given text; empty text matches every line. A newline after the
// last line adds no empty line, because the loop ends once start reaches the size, so one
// newline-terminated line counts 1 and empty output counts 0.
int countLines(const std::string& text, const std::string& containing)
{
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.substr(start, end - start).find(containing) != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}

}

TEST(NSUserDefaults, TypedReadsFollowThePlatformConversions)
{
    TemporaryDirectory folder;
    auto defaults = NSUserDefaults::make(folder.path() / "d.plist");
    struct Case {
        Value stored;
        bool asBool;
        std::int64_t asInteger;
        double asDouble;
        std::optional<std::string> asString;
    };
    // Strings parse a leading number after whitespace, so " 12abc" gives 12, while YES or true
    // count only for boolForKey. Integers clamp, so twenty nines give INT64_MAX while the double
    // is 1e20. Doubles truncate toward zero, 2.9 to 2 and -3.75 to -3. Arrays and data give false,
    // 0 and no string.
    const Case cases[] = {
        {Value(), false, 0, 0, std::nullopt},
        {"1", true, 1, 1, "1"},
        {"0", false, 0, 0, "0"},
        {"YES", true, 0, 0, "YES"},
        {"true", true, 0, 0, "true"},
        {"no", false, 0, 0, "no"},
        {" 12abc", true, 12, 12, " 12abc"},
        {"-3.75", true, -3, -3.75, "-3.75"},
        {"abc", false, 0, 0, "abc"},
        {"99999999999999999999", true, INT64_MAX, 1e20, "99999999999999999999"},
        {true, true, 1, 1, "1"},
        {false, false, 0, 0, "0"},
        {7, true, 7, 7, "7"},
        {2.9, true, 2, 2.9, "2.9"},
        {4.0, true, 4, 4, "4"},
        {0.0, false, 0, 0, "0"},
        {Value::array({1}), false, 0, 0, std::nullopt},
        {Value(Value::Data {1}), false, 0, 0, std::nullopt},
    };
    for (auto& c : cases) {
        // Each case overwrites the same key; storing the null Value removes it, which is why
        // objectForKey then equals the stored null.
        defaults->setObject(c.stored, "key");
        SCOPED_TRACE(c.stored.description());
        EXPECT_EQ(defaults->boolForKey("key"), c.asBool);
        EXPECT_EQ(defaults->integerForKey("key"), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey("key"), c.asDouble);
        EXPECT_EQ(defaults->stringForKey("key"), c.asString);
        EXPECT_EQ(defaults->objectForKey("key"), c.stored);
    }
}

TEST(NSUserDefaults, NullRemovesAndValuesWithoutPropertyListFormAreRefused)
{
    TemporaryDirectory folder;
    auto defaults = NSUserDefaults::make(folder.path() / "d.plist");
    defaults->setObject("kept", "key");
    // An array holding a null has no property list form, so the set is refused and the earlier
    // string stays.
    defaults->setObject(Value::array({1, Value()}), "key");
    EXPECT_EQ(defaults->stringForKey("key"), "kept");
    // Setting null removes the key, and removing a key that was never set does nothing, so the
    // store ends up empty.
    defaults->setObject(Value(), "key");
    EXPECT_TRUE(defaults->objectForKey("key").isNull());
    defaults->removeObjectForKey("never-set");
    EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
}

TEST(NSUserDefaults, ValuesSurviveAProcessRestart)
{
    TemporaryDirectory folder;
    // The store's folder does not exist yet, so making or saving the store must create it.
    auto file = folder.path() / "Tavik" / "store.plist";
    // The values are written in a child process, so the reload below cannot come from memory
    // shared with the writer.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto defaults = NSUserDefaults::make(file);
        defaults->setInteger(3, "count");
        defaults->setObject(Value::dictionary({{"a", Value::array({1, "b"})}}), "tree");
        defaults->setObject(NSDate::dateWithTimeIntervalSince1970(1'600'000'000), "when");
        // _exit skips atexit handlers and static destructors, so the child ends without running
        // the test framework's cleanup; the exit status reports whether synchronize succeeded.
        _exit(defaults->synchronize() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // A fresh store on the same file must see all three values, including the nested dictionary
    // and the date.
    auto reloaded = NSUserDefaults::make(file);
    EXPECT_EQ(reloaded->integerForKey("count"), 3);
    EXPECT_EQ(reloaded->objectForKey("tree"), Value::dictionary({{"a", Value::array({1, "b"})}}));
    EXPECT_EQ(reloaded->objectForKey("when").dateValue(), NSDate::dateWithTimeIntervalSince1970(1'600'000'000));
}

TEST(NSUserDefaults, AnUnreadableFileIsMovedAsideWithOneLine)
{
    auto arrayRoot = *PropertyList::toBinary(Value::array({1}));
    auto good = *PropertyList::toBinary(Value::dictionary({{"a", 1}, {"b", "text"}}));
    // The contents tried are plain text, a valid file with its last five bytes cut off, a valid
    // file whose root is an array rather than a dictionary, and an empty file.
    const std::string contents[] = {
        "garbage that is no property list",
        std::string(good.begin(), good.begin() + good.size() - 5),
        std::string(arrayRoot.begin(), arrayRoot.end()),
        "",
    };
    for (auto& content : contents) {
        TemporaryDirectory folder;
        auto file = folder.path() / "d.plist";
        writeBytes(file, content);
        // Stdout is captured around make because setting the file aside prints its report there.
        testing::internal::CaptureStdout();
        auto defaults = NSUserDefaults::make(file);
        auto output = testing::internal::GetCapturedStdout();
        // Exactly one line is printed in all, and it carries the NSUserDefaults prefix.
        EXPECT_EQ(countLines(output, "NSUserDefaults:"), 1) << output;
        EXPECT_EQ(countLines(output, ""), 1) << output;
        EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
        // The unreadable file is renamed to the .corrupt name beside it with its bytes unchanged,
        // and the store starts empty.
        auto aside = folder.path() / "d.plist.corrupt";
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(fileBytes(aside), Value::Data(content.begin(), content.end()));

        // A value set after recovery is saved under the original file name, as a new store reading
        // that file shows.
        defaults->setInteger(1, "fresh");
        EXPECT_EQ(NSUserDefaults::make(file)->integerForKey("fresh"), 1);
    }
}

TEST(NSUserDefaults, EarlierCopiesMovedAsideAreKept)
{
    TemporaryDirectory folder;
    auto file = folder.path() / "d.plist";
    writeBytes(file, "first");
    testing::internal::CaptureStdout();
    // The first unreadable file takes the .corrupt name; the second finds that name taken and uses
    // .corrupt-2 instead of replacing it.
    NSUserDefaults::make(file);
    writeBytes(file, "second");
    NSUserDefaults::make(file);
    // Ends the capture and drops its output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fileBytes(folder.path() / "d.plist.corrupt"), (Value::Data {'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(fileBytes(folder.path() / "d.plist.corrupt-2"), (Value::Data {'s', 'e', 'c', 'o', 'n', 'd'}));
}

TEST(NSUserDefaults, ALeftoverTemporaryFileFromAnInterruptedSaveIsIgnored)
{
    TemporaryDirectory folder;
    auto file = folder.path() / "d.plist";
    NSUserDefaults::make(file)->setInteger(5, "kept");
    // A stray sibling file whose name starts with the store's file name and holds a partial
    // property list must not be read in place of the store itself.
    writeBytes(folder.path() / "d.plist.Xa81Qz", "bplist00 torn half of a save");
    auto reloaded = NSUserDefaults::make(file);
    EXPECT_EQ(reloaded->integerForKey("kept"), 5);
}

TEST(NSUserDefaults, ConcurrentWritersLoseNothingAndReadersNeverSeeATornFile)
{
    TemporaryDirectory folder;
    auto file = folder.path() / "d.plist";
    auto defaults = NSUserDefaults::make(file);
    // Padding of about 4000 bytes makes every save large, widening the window in which a reader
    // could catch a file half written.
    defaults->setObject("padding to make every save span many bytes " + std::string(4000, 'x'), "padding");
    constexpr int writesPerThread = 150;
    std::atomic<int> writersDone = 0;
    std::atomic<int> tornReads = 0;
    std::atomic<int> reads = 0;
    // Each writer sets 150 distinct keys with its own prefix, so a save by one thread that dropped
    // a key of the other would show in the final count.
    auto writer = [&](std::string prefix) {
        for (int i = 0; i < writesPerThread; ++i)
            defaults->setInteger(i, prefix + std::to_string(i));
        ++writersDone;
    };
    // Reads and parses the file in a loop until both writers finish; any read that does not parse
    // to a dictionary root is counted as torn.
    std::thread reader([&] {
        while (writersDone < 2) {
            auto bytes = fileBytes(file);
            auto root = PropertyList::fromBinary(bytes);
            if (!root || !root->dictionary())
                ++tornReads;
            ++reads;
        }
    });
    std::thread first(writer, "first.");
    std::thread second(writer, "second.");
    first.join();
    second.join();
    reader.join();
    EXPECT_EQ(tornReads, 0) << "of " << reads << " reads";

    auto reloaded = NSUserDefaults::make(file);
    // 301 keys are expected: 150 from each writer plus the padding.
    EXPECT_EQ(reloaded->dictionaryRepresentation().size(), 2u * writesPerThread + 1);
    EXPECT_EQ(reloaded->integerForKey("first.149"), 149);
    EXPECT_EQ(reloaded->integerForKey("second.77"), 77);
    // No temporary files are left behind.
    int files = 0;
    // Only the store itself may remain as a regular file in the folder after all the saves.
    for (auto& entry : std::filesystem::directory_iterator(folder.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(NSUserDefaults, AFailedSaveIsReportedAndKeepsTheValueInMemory)
{
    TemporaryDirectory folder;
    writeBytes(folder.path() / "not-a-folder", "x");
    // The store path lies under a regular file, so no save can create its folder.
    auto defaults = NSUserDefaults::make(folder.path() / "not-a-folder" / "d.plist");
    testing::internal::CaptureStdout();
    defaults->setInteger(8, "count");
    auto output = testing::internal::GetCapturedStdout();
    // Exactly one line reports the failed save, while the value is still returned from memory and
    // synchronize reports false.
    EXPECT_EQ(countLines(output, "NSUserDefaults: cannot save"), 1);
    EXPECT_EQ(defaults->integerForKey("count"), 8);
    EXPECT_FALSE(defaults->synchronize());
}

TEST(NSUserDefaults, TheStandardStoreLivesInTheUserConfigFolder)
{
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults, NSUserDefaults::standardUserDefaults());
    // Requires XDG_CONFIG_HOME to be set when the test runs; the standard store is the same object
    // on each call and sits under that folder.
    EXPECT_EQ(defaults->path(), std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Tavik" / "Tavik.plist");
    defaults->setBool(true, "flag");
    EXPECT_TRUE(std::filesystem::exists(defaults->path()));

    // After a reset the store is read again from where the environment points now; the old
    // one stays usable for whoever holds it.
    TemporaryDirectory elsewhere;
    std::string saved = std::getenv("XDG_CONFIG_HOME");
    // The environment is changed only around the reset and the next standardUserDefaults call, so
    // the new store takes its path from the new value and the environment is restored at once.
    setenv("XDG_CONFIG_HOME", elsewhere.path().c_str(), 1);
    NSUserDefaults::resetStandardUserDefaults();
    auto fresh = NSUserDefaults::standardUserDefaults();
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_NE(fresh, defaults);
    EXPECT_EQ(fresh->path(), elsewhere.path() / "Tavik" / "Tavik.plist");
    EXPECT_FALSE(fresh->boolForKey("flag"));
    // The old instance keeps working after the reset for whoever still holds it.
    defaults->setInteger(2, "count");
    EXPECT_EQ(defaults->integerForKey("count"), 2);
    // After a second reset the standard store is made again from the restored environment and
    // reads back the flag saved earlier.
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("flag")) << "read back from the file";
}
