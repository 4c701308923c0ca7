/*
 * Checks for a graphical session and for programs on PATH, and runs a program directly with
 * posix_spawnp, blocking until it exits.
 */
#include "Foundation/DesktopHandOff.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace DesktopHandOff {

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable that is set but empty counts as no display.
        if (const char* value = std::getenv(name); value && value[0])
            return true;
    }
    return false;
}

bool isOnPath(std::string_view program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string_view folders(path);
    while (!folders.empty()) {
        auto colon = folders.find(':');
        auto folder = folders.substr(0, colon);
        // Empty PATH entries, such as a leading, trailing or doubled colon, are skipped rather
        // than read as the current folder.
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return false;
}

bool runAndWait(std::vector<std::string> arguments)
{
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0] and passes this process's environment. A failed spawn
    // returns false without waiting.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A child killed by a signal is not WIFEXITED, so it counts as failure just like a nonzero
    // exit status.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}
