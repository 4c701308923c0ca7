#pragma once

#include "Foundation/FileError.h"
#include "Foundation/NSURL.h"
#include "Foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class NSSearchPathDirectory {
    NSDocumentDirectory, // $XDG_DATA_HOME/Tavik/Documents
    NSCachesDirectory,   // $XDG_CACHE_HOME/Tavik
};

// The file system. Operations that only act give an empty optional on success and the error
// otherwise; operations that read give their result, or none with the reason in `error`.
// Paths holding a NUL character are refused rather than cut short.
class NSFileManager {
public:
    static std::shared_ptr<NSFileManager> defaultManager();

    // The user's folder of that kind, created when missing. Follows the XDG variables as they
    // are at the call (unset or relative values fall back to ~/.local/share and ~/.cache).
    std::vector<NSURL> URLsForDirectory(NSSearchPathDirectory directory) const;
    NSURL documentsDirectory() const;
    NSURL cachesDirectory() const;

    // Follows symbolic links.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;

    // With intermediates an existing folder is fine; without, it is an error as is a missing parent.
    std::optional<FileError> createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories) const;
    // Removes folders with everything in them. A missing item is an error.
    std::optional<FileError> removeItemAtPath(const std::string& path) const;
    std::optional<FileError> removeItemAtURL(const NSURL& url) const;
    // Both refuse to replace an existing destination.
    std::optional<FileError> moveItemAtPath(const std::string& source, const std::string& destination) const;
    std::optional<FileError> moveItemAtURL(const NSURL& source, const NSURL& destination) const;
    std::optional<FileError> copyItemAtPath(const std::string& source, const std::string& destination) const;
    std::optional<FileError> copyItemAtURL(const NSURL& source, const NSURL& destination) const;

    // Names (not paths) of the folder's entries, hidden ones included, sorted.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path, FileError* error = nullptr) const;

    // The whole content of a regular file; none for missing, unreadable or special files
    // (folders, pipes: reading never blocks).
    std::optional<Value::Data> contentsAtPath(const std::string& path, FileError* error = nullptr) const;
    std::optional<Value::Data> contentsAtURL(const NSURL& url, FileError* error = nullptr) const;
    // Atomic: readers see the old content or the new, never a part; a failed write leaves the
    // old file as it was and no temporary file behind.
    std::optional<FileError> writeData(const Value::Data& data, const std::string& path) const;
    std::optional<FileError> writeData(const Value::Data& data, const NSURL& url) const;
};
