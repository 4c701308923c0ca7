/*
 * Turns a path into an open regular file and, for scripts, into a parsed VSScript. Both public
 * functions go through openRegularFile, which opens the path once and then inspects the opened
 * descriptor. inputFileProblem stops there. readScriptFile goes on to read that same descriptor in
 * chunks, holds the text to the script size limit, parses it as JSON and hands an object to
 * VSScript::make. Each descriptor is owned by a FileDescriptor, so every early return closes it.
 */
#include "Tavik/CommandLine/InputFiles.h"

#include "Tavik/VideoProcessing/MetalVideoShaders/VSScript.h"

#include "Foundation/NSURL.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavik {

namespace {

constexpr std::size_t largestScriptBytes = VSScript::largestScriptFileBytes;

// Closes the descriptor when it goes out of scope. A value of -1 means nothing was opened, so
// callers start it at -1 before openRegularFile fills it.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// ENOENT gets a shorter message of its own. Any other code is described with strerror's text after
// the path.
std::string describeErrno(const std::string& path, int code)
{
    if (code == ENOENT)
        return path + ": no such file";
    return path + ": " + std::strerror(code);
}

// Opens without blocking (a FIFO would wait for a writer) and checks what was opened, not the
// name, so that the file cannot be swapped in between.
std::optional<std::string> openRegularFile(const std::string& path, FileDescriptor& file, struct stat& info)
{
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        return describeErrno(path, errno);
    if (::fstat(file.fd, &info) != 0)
        return describeErrno(path, errno);
    if (S_ISDIR(info.st_mode))
        return path + ": is a folder";
    if (!S_ISREG(info.st_mode))
        return path + ": not a regular file (a pipe, socket or device)";
    return std::nullopt;
}

// nlohmann's messages: "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
std::string parseErrorText(const std::string& raw)
{
    auto at = raw.find("parse error");
    std::string text = at == std::string::npos ? raw : raw.substr(at);
    auto comma = text.find(", column");
    if (comma != std::string::npos)
        text.replace(comma, 1, "");
    return text;
}

}

std::optional<std::string> inputFileProblem(const std::string& path)
{
    FileDescriptor file { -1 };
    struct stat info {};
    return openRegularFile(path, file, info);
}

std::shared_ptr<VSScript> readScriptFile(const std::string& path, std::string& error)
{
    FileDescriptor file { -1 };
    struct stat info {};
    if (auto problem = openRegularFile(path, file, info)) {
        error = *problem;
        return nullptr;
    }
    // Checked before reading, so a file that is already too large is refused without being loaded.
    if (static_cast<std::size_t>(info.st_size) > largestScriptBytes) {
        error = path + ": larger than " + std::to_string(largestScriptBytes / (1024 * 1024)) + " MB, the most a script may be";
        return nullptr;
    }
    std::string text;
    char chunk[65536];
    while (true) {
        ssize_t count = ::read(file.fd, chunk, sizeof chunk);
        // A read cut short by a signal is retried, not reported.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = describeErrno(path, errno);
            return nullptr;
        }
        if (count == 0)
            break;
        text.append(chunk, static_cast<std::size_t>(count));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > largestScriptBytes) {
            error = path + ": larger than " + std::to_string(largestScriptBytes / (1024 * 1024)) + " MB, the most a script may be";
            return nullptr;
        }
    }
    std::string parseError;
    auto json = Value::fromJSON(text, &parseError);
    if (!json) {
        error = path + ": " + parseErrorText(parseError);
        return nullptr;
    }
    if (!json->isDictionary()) {
        error = path + ": the script is not a JSON object";
        return nullptr;
    }
    return VSScript::make(*json);
}

}
