#pragma once

#include <string>
#include <string_view>

// Why a file operation failed: the system's error number and a sentence naming the path.
struct FileError {
    int code = 0;
    std::string message;

    // "cannot <action> <path>: <the system's text for code>"
    static FileError make(int code, std::string_view action, std::string_view path);

    bool operator==(const FileError&) const = default;
};
