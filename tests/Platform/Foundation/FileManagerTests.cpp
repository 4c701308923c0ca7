/*
 * Exercises NSFileManager against a per-test temporary folder: resolving the user data and cache
 * folders from the XDG variables and HOME, creating, listing, copying, moving and removing items,
 * reading file contents and replacing files by atomic write. Failing calls return an engaged error
 * whose code is an errno value, and some checks also require the failing path in its message;
 * success returns an empty result. ScopedEnvironment keeps environment changes inside one test.
 * The NSFileManagerFiles fixture gives each test a fresh folder and builds absolute paths inside
 * it.
 */
#include "Foundation/NSFileManager.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Turns text into byte data so expected file contents can be compared directly with what
// contentsAtPath returns.
Value::Data bytes(std::string_view text) { return Value::Data(text.begin(), text.end()); }

void writeFile(const fs::path& path, std::string_view text)
{
    // Missing parent folders are created first, so a nested file such as tree/sub/a.txt can be
    // written in one call.
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the caller reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value)
    {
        // Only the first set of a name records its prior value, so repeated sets in one test still
        // restore what was there before the test; a variable that was unset is kept as nullopt so
        // the destructor unsets it rather than setting it empty.
        if (!m_saved.contains(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value unsets the variable, which lets a test check the fallback for an unset
        // variable.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // Prior value per variable name, or nullopt when the variable was unset before its first set.
    std::map<std::string, std::optional<std::string>> m_saved;
};

class NSFileManagerFiles : public testing::Test {
protected:
    // Joins a relative name onto the fixture's folder, giving the absolute string path that the
    // path-based NSFileManager methods take.
    std::string path(std::string_view relative) const { return (m_folder.path() / relative).string(); }

    // Each test gets its own folder, so the fixed names used below cannot collide between tests.
    TemporaryDirectory m_folder;
    std::shared_ptr<NSFileManager> m_files = NSFileManager::defaultManager();
};

} // namespace

TEST(NSFileManager, UserFoldersFollowXDGAndAreCreatedOnDemand)
{
    TemporaryDirectory home;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", (home.path() / "data").c_str());
    environment.set("XDG_CACHE_HOME", (home.path() / "cache").c_str());
    // The same manager is used after the environment changes further down, so these expectations
    // require the folders to be resolved from the environment on each call rather than once.
    auto files = NSFileManager::defaultManager();

    // Asking for the folder is what creates it; the checks below confirm it exists afterwards and
    // that the URL is marked as a directory.
    auto documents = files->documentsDirectory();
    EXPECT_EQ(documents.path(), (home.path() / "data/Tavik/Documents").string());
    EXPECT_TRUE(documents.hasDirectoryPath());
    EXPECT_TRUE(fs::is_directory(documents.path()));
    // URLsForDirectory returns a list; only its first entry is compared, against the cache root,
    // which has no Documents subfolder.
    EXPECT_EQ(files->URLsForDirectory(NSSearchPathDirectory::NSCachesDirectory).front().path(), (home.path() / "cache/Tavik").string());
    EXPECT_TRUE(fs::is_directory(home.path() / "cache/Tavik"));

    // Unset and relative values fall back to the folders under HOME.
    environment.set("HOME", home.path().c_str());
    environment.set("XDG_DATA_HOME", nullptr);
    // A relative XDG_CACHE_HOME is treated like an unset one, so the cache folder moves under
    // HOME/.cache instead of resolving against the working directory.
    environment.set("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(files->documentsDirectory().path(), (home.path() / ".local/share/Tavik/Documents").string());
    EXPECT_EQ(files->cachesDirectory().path(), (home.path() / ".cache/Tavik").string());
    EXPECT_TRUE(fs::is_directory(home.path() / ".cache/Tavik"));
}

TEST_F(NSFileManagerFiles, CreatesFoldersWithOrWithoutIntermediates)
{
    // An empty result means success: with intermediates the whole chain a/b/c is made in one call.
    EXPECT_FALSE(m_files->createDirectoryAtPath(path("a/b/c"), true));
    bool isDirectory = false;
    EXPECT_TRUE(m_files->fileExistsAtPath(path("a/b/c"), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_FALSE(m_files->createDirectoryAtPath(path("a/b/c"), true)) << "an existing folder is fine";

    // Without intermediates the call is strict: an existing folder gives EEXIST, and a missing
    // parent gives ENOENT with the failing path in the message.
    auto existing = m_files->createDirectoryAtPath(path("a/b/c"), false);
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->code, EEXIST);
    auto missingParent = m_files->createDirectoryAtPath(path("x/y"), false);
    ASSERT_TRUE(missingParent);
    EXPECT_EQ(missingParent->code, ENOENT);
    EXPECT_NE(missingParent->message.find(path("x/y")), std::string::npos) << missingParent->message;

    writeFile(path("file"), "x");
    // A regular file in the way fails the call even with intermediates, both at that path and for
    // a path below it.
    EXPECT_TRUE(m_files->createDirectoryAtPath(path("file"), true));
    EXPECT_TRUE(m_files->createDirectoryAtPath(path("file/below"), true));
    EXPECT_TRUE(m_files->fileExistsAtPath(path("file"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(m_files->fileExistsAtPath(path("nothing")));
    // An empty path counts as not existing.
    EXPECT_FALSE(m_files->fileExistsAtPath(""));
}

TEST_F(NSFileManagerFiles, ListsRemovesMovesAndCopies)
{
    writeFile(path("tree/b.txt"), "b");
    writeFile(path("tree/.hidden"), "h");
    writeFile(path("tree/sub/a.txt"), "a");
    // Hidden entries are listed too, the names come back in this sorted order, and no '.' or '..'
    // entries appear.
    EXPECT_EQ(m_files->contentsOfDirectoryAtPath(path("tree")), (std::vector<std::string> {".hidden", "b.txt", "sub"}));

    // Copying a folder copies it recursively, as reading the nested file from the copy shows.
    EXPECT_FALSE(m_files->copyItemAtPath(path("tree"), path("copy")));
    EXPECT_EQ(m_files->contentsAtPath(path("copy/sub/a.txt")), bytes("a"));
    // Copying onto an existing file fails with EEXIST and leaves the destination's contents
    // untouched.
    auto copyOver = m_files->copyItemAtPath(path("tree/b.txt"), path("copy/sub/a.txt"));
    ASSERT_TRUE(copyOver);
    EXPECT_EQ(copyOver->code, EEXIST);
    EXPECT_EQ(m_files->contentsAtPath(path("copy/sub/a.txt")), bytes("a"));

    // The URL form of move refuses an existing destination the same way; copy/b.txt exists because
    // of the recursive copy above.
    auto moveOver = m_files->moveItemAtURL(NSURL::fileURLWithPath(path("tree/b.txt")), NSURL::fileURLWithPath(path("copy/b.txt")));
    ASSERT_TRUE(moveOver);
    EXPECT_EQ(moveOver->code, EEXIST);
    EXPECT_FALSE(m_files->moveItemAtPath(path("tree/b.txt"), path("moved.txt")));
    EXPECT_FALSE(m_files->fileExistsAtPath(path("tree/b.txt")));
    EXPECT_EQ(m_files->contentsAtPath(path("moved.txt")), bytes("b"));

    // Removing a folder removes its contents too; removing the same path a second time then
    // reports ENOENT.
    EXPECT_FALSE(m_files->removeItemAtURL(NSURL::fileURLWithPath(path("copy"))));
    EXPECT_FALSE(m_files->fileExistsAtPath(path("copy")));
    auto missing = m_files->removeItemAtPath(path("copy"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->code, ENOENT);
    // A URL that is not a file URL is refused with an error instead of being treated as a path.
    EXPECT_TRUE(m_files->removeItemAtURL(*NSURL::URLWithString("https://example.com/tree")));
    // Moving a source that does not exist returns an error.
    EXPECT_TRUE(m_files->moveItemAtPath(path("nothing"), path("elsewhere")));

    // The variant with an error out-parameter returns an empty result and fills error: ENOTDIR for
    // a file and ENOENT for a missing path.
    FileError error;
    EXPECT_FALSE(m_files->contentsOfDirectoryAtPath(path("moved.txt"), &error));
    EXPECT_EQ(error.code, ENOTDIR);
    EXPECT_FALSE(m_files->contentsOfDirectoryAtPath(path("nothing"), &error));
    EXPECT_EQ(error.code, ENOENT);
}

TEST_F(NSFileManagerFiles, ReadingGivesNoneForWhatIsNoReadableFile)
{
    writeFile(path("folder/inside"), "x");
    // A named pipe exists but is no regular file, and reading it must be refused with EINVAL
    // rather than waiting for a writer.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        int code;
    };
    // Each case pairs a path with the errno it must give: a file used as a folder gives ENOTDIR,
    // and an embedded NUL gives EINVAL rather than reading the file named by the text before it.
    const Case cases[] = {
        {path("missing"), ENOENT},
        {path("folder"), EISDIR},
        {path("pipe"), EINVAL},
        {path("folder/inside/deeper"), ENOTDIR},
        {"", ENOENT},
        {std::string(path("folder/inside")) + std::string(1, '\0') + "tail", EINVAL},
    };
    for (const auto& test : cases) {
        // SCOPED_TRACE prints the path with any failure, and every failure must also carry a
        // non-empty message.
        SCOPED_TRACE(test.path);
        FileError error;
        EXPECT_FALSE(m_files->contentsAtPath(test.path, &error));
        EXPECT_EQ(error.code, test.code) << error.message;
        EXPECT_FALSE(error.message.empty());
    }
    // A non-file URL reads as nothing, while the file URL of the same file returns its bytes.
    EXPECT_FALSE(m_files->contentsAtURL(*NSURL::URLWithString("https://example.com/folder/inside")));
    EXPECT_EQ(m_files->contentsAtURL(NSURL::fileURLWithPath(path("folder/inside"))), bytes("x"));
    // Files under /proc report a size of zero although reading them yields text, so this checks
    // that reading does not stop at the reported size.
    EXPECT_EQ(m_files->contentsAtPath("/proc/self/comm")->empty(), false) << "files of unknown size read whole";
}

TEST_F(NSFileManagerFiles, AtomicWritesReplaceContentWholeAndLeaveNoTemporaryFile)
{
    // The bytes follow i*7 mod 256 (byte 37 is 259 mod 256 = 3), so a truncated or misordered
    // write would not compare equal.
    Value::Data large(300'000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_TRUE(m_files->writeData(large, path("out/movie.bin"))) << "a missing folder is an error, not created";
    // The folder is made explicitly, since the write above had to fail rather than create it.
    ASSERT_FALSE(m_files->createDirectoryAtPath(path("out"), true));
    EXPECT_FALSE(m_files->writeData(large, path("out/movie.bin")));
    EXPECT_EQ(m_files->contentsAtPath(path("out/movie.bin")), large);

    ASSERT_EQ(chmod(path("out/movie.bin").c_str(), 0640), 0);
    // Rewriting through the URL form with shorter data must leave exactly the new bytes and
    // nothing of the old tail.
    EXPECT_FALSE(m_files->writeData(bytes("short"), NSURL::fileURLWithPath(path("out/movie.bin"))));
    EXPECT_EQ(m_files->contentsAtPath(path("out/movie.bin")), bytes("short"));
    struct stat info;
    ASSERT_EQ(stat(path("out/movie.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "replacing keeps the file's permissions";
    // Writing empty data creates an empty file.
    EXPECT_FALSE(m_files->writeData({}, path("out/empty")));
    EXPECT_EQ(m_files->contentsAtPath(path("out/empty")), Value::Data {});
    // The listing holds only the two written files, so neither write left a temporary file beside
    // them.
    EXPECT_EQ(m_files->contentsOfDirectoryAtPath(path("out")), (std::vector<std::string> {"empty", "movie.bin"}));

    // A write that cannot land leaves what was there and no temporary file.
    ASSERT_FALSE(m_files->createDirectoryAtPath(path("out/folder"), false));
    // Writing onto a folder fails with EISDIR, and the listing afterwards must match the earlier
    // one plus the folder itself.
    auto ontoFolder = m_files->writeData(bytes("data"), path("out/folder"));
    ASSERT_TRUE(ontoFolder);
    EXPECT_EQ(ontoFolder->code, EISDIR);
    EXPECT_EQ(m_files->contentsOfDirectoryAtPath(path("out")), (std::vector<std::string> {"empty", "folder", "movie.bin"}));
    // A non-file URL and an empty path are both refused with an error.
    EXPECT_TRUE(m_files->writeData(bytes("data"), *NSURL::URLWithString("https://example.com/out")));
    EXPECT_TRUE(m_files->writeData(bytes("data"), ""));
}
