/*
 * Carries out path and folder operations on the file system through POSIX calls and
 * std::filesystem. Each changing operation first passes its paths through refuse. It then checks
 * existence with lstat, so symbolic links are acted on as links. Only then does it do the work,
 * turning any errno or error_code into a FileError that names the action and the path. The user's
 * folders come from the XDG variables, read at each call, and are created before being returned;
 * one manager object serves the whole process.
 */
#include "Foundation/NSFileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool holdsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

// Such a path cannot be printed usefully, so the message describes it instead, as in "cannot
// remove an empty path: No such file or directory".
std::optional<FileError> refuse(const std::string& path, std::string_view action)
{
    if (path.empty())
        return FileError::make(ENOENT, action, "an empty path");
    if (holdsNul(path))
        return FileError::make(EINVAL, action, "a path holding a NUL character");
    return std::nullopt;
}

FileError notAFileURL(const NSURL& url, std::string_view action)
{
    return FileError::make(EINVAL, action, url.absoluteString() + " (not a file URL)");
}

// lstat does not follow links, so a dangling link counts as existing and is what remove, copy and
// move act on.
bool existsWithoutFollowing(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

fs::path homeFolder()
{
    // An empty HOME is treated as unset; the password entry is tried next and the root folder
    // last.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// XDG base folders must be absolute; anything else is ignored as the XDG rules say.
fs::path xdgFolder(const char* variable, const char* fallbackUnderHome)
{
    // XDG_CACHE_HOME=cache is relative, so it is ignored and ~/.cache is used.
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    return homeFolder() / fallbackUnderHome;
}

NSURL folderCreatedOnDemand(const fs::path& path)
{
    std::error_code ignored;
    // A folder that cannot be made shows up as errors of the operations inside it.
    fs::create_directories(path, ignored);
    return NSURL::fileURLWithPath(path.string(), true);
}

} // namespace

std::shared_ptr<NSFileManager> NSFileManager::defaultManager()
{
    // Never destroyed: writers and downloads move files on their own threads while the process exits.
    static auto* manager = new std::shared_ptr<NSFileManager>(std::make_shared<NSFileManager>());
    return *manager;
}

std::vector<NSURL> NSFileManager::URLsForDirectory(NSSearchPathDirectory directory) const
{
    switch (directory) {
    case NSSearchPathDirectory::NSDocumentDirectory:
        // Each listed kind returns exactly one URL, which documentsDirectory and cachesDirectory
        // take with front().
        return {folderCreatedOnDemand(xdgFolder("XDG_DATA_HOME", ".local/share") / "Tavik" / "Documents")};
    case NSSearchPathDirectory::NSCachesDirectory:
        return {folderCreatedOnDemand(xdgFolder("XDG_CACHE_HOME", ".cache") / "Tavik")};
    }
    return {};
}

NSURL NSFileManager::documentsDirectory() const
{
    return URLsForDirectory(NSSearchPathDirectory::NSDocumentDirectory).front();
}

NSURL NSFileManager::cachesDirectory() const
{
    return URLsForDirectory(NSSearchPathDirectory::NSCachesDirectory).front();
}

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const
{
    struct stat info;
    // stat follows links, so a dangling link gives false; on false, isDirectory is left untouched.
    if (path.empty() || holdsNul(path) || stat(path.c_str(), &info) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

std::optional<FileError> NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories) const
{
    if (auto error = refuse(path, "create folder"))
        return error;
    if (!withIntermediateDirectories) {
        // mkdir fails with EEXIST for an existing folder and with ENOENT for a missing parent; the
        // umask narrows mode 0777.
        if (mkdir(path.c_str(), 0777) != 0)
            return FileError::make(errno, "create folder", path);
        return std::nullopt;
    }
    std::error_code error;
    // create_directories reports no error when the path already exists, so its type is checked
    // afterwards: a regular file there gives EEXIST.
    fs::create_directories(path, error);
    if (error)
        return FileError::make(error.value(), "create folder", path);
    bool isDirectory = false;
    if (!fileExistsAtPath(path, &isDirectory) || !isDirectory)
        return FileError::make(EEXIST, "create folder", path);
    return std::nullopt;
}

std::optional<FileError> NSFileManager::removeItemAtPath(const std::string& path) const
{
    if (auto error = refuse(path, "remove"))
        return error;
    if (!existsWithoutFollowing(path))
        return FileError::make(ENOENT, "remove", path);
    std::error_code error;
    // remove_all removes a link itself, not what it points to.
    fs::remove_all(path, error);
    if (error)
        return FileError::make(error.value(), "remove", path);
    return std::nullopt;
}

std::optional<FileError> NSFileManager::removeItemAtURL(const NSURL& url) const
{
    return url.isFileURL() ? removeItemAtPath(url.path()) : notAFileURL(url, "remove");
}

std::optional<FileError> NSFileManager::copyItemAtPath(const std::string& source, const std::string& destination) const
{
    if (auto error = refuse(source, "copy"))
        return error;
    if (auto error = refuse(destination, "copy to"))
        return error;
    if (!existsWithoutFollowing(source))
        return FileError::make(ENOENT, "copy", source);
    if (existsWithoutFollowing(destination))
        return FileError::make(EEXIST, "copy to", destination);
    std::error_code error;
    // copy_symlinks copies links as links, and recursive brings folder contents along.
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (!error)
        return std::nullopt;
    // No half-made copy is left behind.
    std::error_code ignored;
    // The destination was checked absent above, so whatever is removed here came from this copy.
    fs::remove_all(destination, ignored);
    return FileError::make(error.value(), "copy", source);
}

std::optional<FileError> NSFileManager::copyItemAtURL(const NSURL& source, const NSURL& destination) const
{
    if (!source.isFileURL())
        return notAFileURL(source, "copy");
    if (!destination.isFileURL())
        return notAFileURL(destination, "copy to");
    return copyItemAtPath(source.path(), destination.path());
}

std::optional<FileError> NSFileManager::moveItemAtPath(const std::string& source, const std::string& destination) const
{
    if (auto error = refuse(source, "move"))
        return error;
    if (auto error = refuse(destination, "move to"))
        return error;
    if (!existsWithoutFollowing(source))
        return FileError::make(ENOENT, "move", source);
    if (existsWithoutFollowing(destination))
        return FileError::make(EEXIST, "move to", destination);
    // errno is read right after rename, before any other call can change it.
    if (rename(source.c_str(), destination.c_str()) == 0)
        return std::nullopt;
    // EXDEV means the source and the destination are on different file systems.
    if (errno != EXDEV)
        return FileError::make(errno, "move", source);
    // Across file systems a move is a copy and a removal.
    if (auto error = copyItemAtPath(source, destination))
        return error;
    // The source is removed only after the copy succeeded; if the removal fails, both copies
    // remain.
    return removeItemAtPath(source);
}

std::optional<FileError> NSFileManager::moveItemAtURL(const NSURL& source, const NSURL& destination) const
{
    if (!source.isFileURL())
        return notAFileURL(source, "move");
    if (!destination.isFileURL())
        return notAFileURL(destination, "move to");
    return moveItemAtPath(source.path(), destination.path());
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(const std::string& path, FileError* error) const
{
    auto fail = [&](FileError reason) -> std::optional<std::vector<std::string>> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    if (auto refusal = refuse(path, "list"))
        return fail(*refusal);
    std::error_code code;
    // The iterator skips "." and "..".
    fs::directory_iterator entries(path, code);
    if (code)
        return fail(FileError::make(code.value(), "list", path));
    std::vector<std::string> names;
    // increment reports errors through code instead of throwing.
    for (auto end = fs::directory_iterator(); entries != end; entries.increment(code)) {
        if (code)
            return fail(FileError::make(code.value(), "list", path));
        names.push_back(entries->path().filename().string());
    }
    // A failed increment can leave the iterator at its end and so end the loop, which is why the
    // code is checked once more here.
    if (code)
        return fail(FileError::make(code.value(), "list", path));
    // Names are sorted by byte value, so "B" comes before "a".
    std::ranges::sort(names);
    return names;
}
