/*
 * Names, sweeps up and commits the hidden temporary movies of an export. temporaryExportPath puts
 * this process's id and a per-process counter into the name. removeStaleExportFiles reads that id
 * back, or the id in the platform writer's ".partial" name, and deletes files whose process no
 * longer runs. replaceWithCompleteFile renames the finished file over the destination, or deletes
 * it when it cannot.
 */
#include "Tavik/Modules/Share/ExportFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavik {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view prefix = ".tavik-export-";
constexpr std::string_view partialSuffix = ".partial";

// Reads at most 9 digits, so `pid * 10` stays inside a 32-bit range, and requires a '-' right
// after them and a value above 0: "123-4.mov" gives 123, while "123.mov", "-4" and "0-1" give
// nothing.
std::optional<pid_t> leadingPid(std::string_view digits)
{
    pid_t pid = 0;
    std::size_t count = 0;
    for (; count < digits.size() && count < 9 && digits[count] >= '0' && digits[count] <= '9'; ++count)
        pid = pid * 10 + (digits[count] - '0');
    if (!count || count >= digits.size() || digits[count] != '-' || pid <= 0)
        return std::nullopt;
    return pid;
}

// The process that made a temporary export file: ".tavik-export-PID-N.mov", or the platform
// writer's ".NAME.PID-N.partial" (beside ours, or beside a movie of the documents folder).
std::optional<pid_t> ownerOf(std::string_view name)
{
    if (!name.starts_with('.'))
        return std::nullopt;
    if (name.ends_with(partialSuffix)) {
        name.remove_suffix(partialSuffix.size());
        auto dot = name.rfind('.');
        // For ".clip.mov.4321-7.partial" the suffix goes, the last dot leaves "4321-7" and the
        // owner is 4321; `dot == 0` rejects a name whose only dot is the leading one.
        return dot == std::string_view::npos || dot == 0 ? std::nullopt : leadingPid(name.substr(dot + 1));
    }
    if (!name.starts_with(prefix))
        return std::nullopt;
    return leadingPid(name.substr(prefix.size()));
}

bool isRunning(pid_t pid)
{
    // Signal 0 only checks that the process exists; EPERM means it exists under another user, so
    // it still counts as running.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}

std::string temporaryExportPath(const std::string& destination)
{
    static std::atomic<unsigned> counter { 0 };
    fs::path folder = fs::path(destination).parent_path();
    std::string name(prefix);
    name += std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".mov";
    return (folder / name).string();
}

int removeStaleExportFiles(const std::string& folder)
{
    std::error_code error;
    int removed = 0;
    // An empty folder means the current directory; with the error-code form, a folder that cannot
    // be opened yields no entries and 0 is returned instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        auto pid = ownerOf(entry.path().filename().native());
        if (!pid || isRunning(*pid) || !entry.is_regular_file(error))
            continue;
        if (fs::remove(entry.path(), error))
            ++removed;
    }
    return removed;
}

std::optional<std::string> replaceWithCompleteFile(const std::string& temporary, const std::string& destination)
{
    if (::rename(temporary.c_str(), destination.c_str()) == 0)
        return std::nullopt;
    // errno is saved before unlink can overwrite it.
    int code = errno;
    ::unlink(temporary.c_str());
    return "cannot put the movie in place at " + destination + ": " + std::strerror(code);
}

}
