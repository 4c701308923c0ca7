#include "UIKit/UIApplication.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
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
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        folders.remove_prefix(colon + 1);
    }
    return false;
}

bool openWithDesktop(const NSURL& url)
{
    std::string program = "xdg-open";
    // Starts with the scheme, so the opener cannot take it for an option.
    std::string argument = url.absoluteString();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isWebAddress(const NSURL& url)
{
    std::string scheme;
    for (char c : url.scheme())
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && !url.host().empty();
}

}

std::shared_ptr<UIApplication> UIApplication::sharedApplication()
{
    static const auto shared = std::make_shared<UIApplication>();
    return shared;
}

UIApplication::URLOpener UIApplication::opener() const
{
    std::lock_guard lock(m_mutex);
    URLOpener opener = m_opener;
    if (!opener.isAvailable)
        opener.isAvailable = [] { return hasDisplay() && isOnPath("xdg-open"); };
    if (!opener.open)
        opener.open = openWithDesktop;
    return opener;
}

void UIApplication::setURLOpener(URLOpener opener)
{
    std::lock_guard lock(m_mutex);
    m_opener = std::move(opener);
}

bool UIApplication::canOpenURL(const NSURL& url) const
{
    return isWebAddress(url) && opener().isAvailable();
}

void UIApplication::openURL(const NSURL& url, const Value::Dictionary&, std::function<void(bool)> completion)
{
    bool opened = false;
    if (isWebAddress(url)) {
        auto current = opener();
        opened = current.isAvailable() && current.open(url);
    }
    if (completion)
        completion(opened);
}
