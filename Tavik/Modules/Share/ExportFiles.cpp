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

// The platform writer puts its own partial file beside ours, named after ours with a dot before.
constexpr std::string_view prefix = ".tavik-export-";

std::optional<pid_t> ownerOf(std::string_view name)
{
    if (name.starts_with('.') && name.substr(1).starts_with(prefix))
        name.remove_prefix(1);
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    if (!digits || digits >= name.size() || name[digits] != '-' || pid <= 0)
        return std::nullopt;
    return pid;
}

bool isRunning(pid_t pid)
{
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
    int code = errno;
    ::unlink(temporary.c_str());
    return "cannot put the movie in place at " + destination + ": " + std::strerror(code);
}

}
